/*
 * Runs the forecast window, from its menu and fixed-size controls to drawing, printing and CSV
 * export. Each activation works in two steps: the first analyses the quotes and puts the estimates
 * into the ChartSeries shared with the caller; the second, queued behind pending events, draws the
 * chart and fills both lists. Printing analyses again for its chart but takes its text from the
 * title and the lists, while export uses the shared estimates, so both depend on an earlier
 * activation.
 */
#include "charts/frmForecast.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/basAnalysis.h"
#include "analysis/basExport.h"
#include "analysis/basForecast.h"
#include "charts/basForecastChart.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "platform/qt/Forms.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/Twips.h"

namespace {
// The client area, in twips: the chart on the left, the two lists on the right.
constexpr double ClientWidth = ForecastWindowLayout::ClientWidth;
constexpr double ClientHeight = ForecastWindowLayout::ClientHeight;

// Unpacks a layout rectangle; the leading :: names the global four-number version, not this
// overload.
void setGeometryTwips(QWidget* widget, const TwipsRect& rect)
{
    ::setGeometryTwips(widget, rect.left, rect.top, rect.width, rect.height);
}

QFont captionFont()
{
    QFont font = designFont(9.75);
    font.setBold(true);
    return font;
}

QFont listFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(8.25);
    return font;
}

QLabel* captionLabel(const char* name, const char* text, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(captionFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QListWidget* valueList(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setFont(listFont());
    // Rows must stay in the order they were added, because listLines reads them back by index for
    // the printout.
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

std::vector<std::string> listLines(const QListWidget* list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

void fill(QListWidget* list, const std::vector<std::string>& lines)
{
    list->clear();
    for (const std::string& line : lines)
        list->addItem(QString::fromStdString(line));
}
} // namespace

frmForecast::frmForecast(ProgramState& state, ChartSeries& last, QWidget* parent)
    : ActivatingDialog(parent), m_state(state), m_last(last)
{
    setObjectName(QStringLiteral("frmForecast"));
    // The menu comes first because buildControls adds the client area to the layout that buildMenu
    // sets up. Form_Load comes last because it sizes and centres the window around finished
    // controls.
    buildMenu();
    buildControls();
    Form_Load();
}

void frmForecast::buildMenu()
{
    const FileMenu menu = addFileMenu(this);
    m_print = menu.print;
    m_exit = menu.exit;
    connect(m_print, &QAction::triggered, this, &frmForecast::mnuFilePrint_Click);
    connect(m_exit, &QAction::triggered, this, &frmForecast::mnuFileExit_Click);
    // Export... follows Print.
    m_export = new QAction(QStringLiteral("&Export..."), this);
    m_export->setObjectName(QStringLiteral("mnuFileExport"));
    QMenu* file = menu.bar->findChild<QMenu*>(QStringLiteral("mnuFile"));
    // insertAction places the new entry before the one given, here the second of the menu, so
    // Print, Exit becomes Print, Export, Exit. With fewer than two entries value(1) is null and Qt
    // appends instead.
    file->insertAction(file->actions().value(1), m_export);
    connect(m_export, &QAction::triggered, this, &frmForecast::mnuFileExport_Click);
    // The window keeps its designed size.
    menu.layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmForecast::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("frmForecastClient"));
    setFixedSizeTwips(m_client, ClientWidth, ClientHeight);
    layout()->addWidget(m_client);

    m_pic1 = new PictureBox(palette().color(QPalette::Base), m_client);
    m_pic1->setObjectName(QStringLiteral("Pic1"));
    setGeometryTwips(m_pic1, ForecastWindowLayout::Pic1);
    // On a screen of another resolution the chart is drawn again at the new one.
    connect(m_pic1, &PictureBox::resolutionChanged, this, [this] {
        // A change reported while the window is hidden starts no analysis.
        if (isVisible())
            Form_Activate();
    });

    m_label1 = captionLabel("Label1", PreviousClosesCaption, QColor(0, 0, 255), m_client);
    setGeometryTwips(m_label1, ForecastWindowLayout::Label1);
    m_list1 = valueList("List1", m_client);
    setGeometryTwips(m_list1, ForecastWindowLayout::List1);

    m_label2 = captionLabel("Label2", EstimatedValuesCaption, QColor(255, 0, 0), m_client);
    setGeometryTwips(m_label2, ForecastWindowLayout::Label2);
    m_list2 = valueList("List2", m_client);
    setGeometryTwips(m_list2, ForecastWindowLayout::List2);
}

template <class Body> bool frmForecast::trapped(Body body)
{
    // The scope is declared first so that it still stands while RunTrapped shows a failure.
    const HandlerScope scope(*this);
    return RunTrapped(body);
}

void frmForecast::Form_Load()
{
    trapped([this] {
        setWindowTitle(QString::fromStdString(forecastCaption(m_state)));
        adjustSize();
        CenterForm(this);
    });
}

void frmForecast::Form_Activate()
{
    // Each activation starts afresh; a drawing step still queued from an earlier one is dropped.
    const unsigned request = ++m_drawRequest;
    ChartSeries series;
    const bool begun = trapped([this, &series] {
        series = AnalyseWorkingRange(m_state, m_last);
        // The window computes the estimates anew on every activation; the rest stays as the
        // main window's last refresh left it.
        m_last.ForecastValues = series.ForecastValues;
        // Thrown only after the estimates are stored, so m_last already holds this analysis's
        // values when the failure is shown.
        if (!series.ForecastFailure.empty())
            throw RuntimeError(series.ForecastFailure);
    });
    // After a failure nothing is queued, and the chart and lists stay as they were. The counter
    // has already risen, so a drawing step still waiting from an earlier activation is dropped as
    // well.
    if (!begun)
        return;
    // Pending events run before the chart is drawn: the drawing is the next step.
    const QPointer<frmForecast> self(this);
    DoEventsThen([self, request, series = std::move(series)] {
        // The window may be gone by the time this runs; QPointer is then null and has to be tested
        // before the counter is read through it. If activation 1 is waiting when activation 2
        // starts, the counter reads 2, so the first step (request 1) returns and only the second
        // draws.
        if (!self || self->m_drawRequest != request)
            return;
        // This step runs outside the trapped call above, so it needs its own to have a drawing
        // failure shown. A failure in the chart leaves both lists unfilled.
        self->trapped([&] {
            PlotForecastChart(self->m_state, series, *self->m_pic1);
            fill(self->m_list1, previousClosesLines(self->m_state));
            fill(self->m_list2, estimatedValuesLines(self->m_state, self->m_last.ForecastValues));
        });
    });
}

void frmForecast::mnuFilePrint_Click()
{
    trapped([this] {
        // The window as it shows: its caption, the chart drawn again on paper, the lists' lines.
        const ChartSeries series = AnalyseWorkingRange(m_state, m_last);
        const std::string caption = windowTitle().toStdString();
        const std::vector<std::string> previous = listLines(m_list1);
        const std::vector<std::string> estimated = listLines(m_list2);
        // The printing function refers to this body's local variables, so it has to run before the
        // body ends.
        runPrintJob(printoutName(m_state.QuoteFileName, "forecast"), m_state.DataPath,
                    [&](Surface& printer) {
                        PrintForecast(printer, m_state, series, caption, previous, estimated);
                    });
    });
}

void frmForecast::mnuFileExport_Click()
{
    trapped([this] {
        // stem() drops any folder and the last extension: "abc.txt" proposes "abc forecast.csv".
        // DataPath is put in front as it stands, so it needs its own trailing separator.
        const std::string proposed = m_state.DataPath +
                                     std::filesystem::path(m_state.QuoteFileName).stem().string() +
                                     " forecast.csv";
        const std::string path = GetSaveFileName("Export Forecast", m_state.DataPath, proposed,
                                                 {{"CSV Files (*.csv)", "*.csv"}});
        // Without a chosen path nothing is written.
        if (path.empty())
            return;
        // The estimates the window shows, as its last activation computed them.
        writeCsvFile(path, forecastCsvText(m_state, m_last.ForecastValues));
    });
}

void frmForecast::mnuFileExit_Click()
{
    close();
}
