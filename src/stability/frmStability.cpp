/*
 * Runs a sliding-window cycle scan on a background job and shows its result as a clickable map, a
 * text summary and one day's peak list. cmdRun_Click checks the input, parks the quotes in
 * m_runQuotes and starts m_job; runFinished then moves the result into m_map, m_mapped and
 * m_regimeLines together, and the drawing, printing and exporting methods read from there.
 * m_selected ties the map to the list: a click reaches selectEndDay, which refreshes both.
 * m_runQuotes must stay untouched while the job runs, because the worker reads it through a span.
 */
#include "stability/frmStability.h"

#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "analysis/basAnalysis.h"
#include "analysis/basExport.h"
#include "analysis/basRegime.h"
#include "model/basQuotes.h"
#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/qt/ChartPicture.h"
#include "platform/qt/Forms.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/ToolWindow.h"
#include "platform/qt/Twips.h"
#include "stability/basStabilityChart.h"

namespace {
// The client area, in twips: the choices across the top, the commands down the right, the map
// below the choices, the summary and the chosen day's scan list under it.
constexpr double ClientWidth = 11640;
constexpr double ClientHeight = 9600;
// The right margin matches the 120 twips used on the left: 10200 + 1320 = 11520, and the client is
// 11640 wide.
constexpr double ButtonLeft = 10200;
constexpr double ButtonWidth = 1320;

QPushButton* commandButton(const char* name, const char* caption, QWidget* parent, double top)
{
    return toolButton(name, caption, parent, ButtonLeft, top, ButtonWidth);
}

// The date of a day as the summary and the chart write it.
// The columns of the scan list the window shows: period, amplitude, false alarm, significant.
constexpr int ListedFields[] = {0, 1, 4, 5};
// Must equal the number of entries in ListedFields, since the heading and cell loops index that
// array up to this count.
constexpr int ListColumns = 4;
} // namespace

// An empty runner falls back to RunStability. The job's callbacks use widgets that buildControls
// creates, so no run may start before it has returned.
frmStability::frmStability(ProgramState& state, QWidget* parent, StabilityRunner runner)
    : ActivatingDialog(parent), m_state(state),
      m_runner(runner ? std::move(runner) : StabilityRunner(RunStability)),
      m_job(
          this, [this](int done) { m_progress->setValue(std::min(done, m_progress->maximum())); },
          [this](StabilityRun finished) { runFinished(std::move(finished)); })
{
    setObjectName(QStringLiteral("frmStability"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Holds the dialog to the size hint of its fixed-size client, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    buildControls();
    setRunning(false);
    trapped([this] {
        setWindowTitle(
            QString::fromStdString("ONX Cycle Stability - [" + m_state.QuoteFileName + "]"));
        // The size is settled first, because centring depends on it.
        adjustSize();
        CenterForm(this);
    });
    // The working range's map with the default window, at once: 500 quotes take moments.
    cmdRun_Click();
}

frmStability::~frmStability()
{
    // Members are destroyed in reverse order, so m_map, m_mapped and m_regimeLines would go before
    // m_job. Stopping here ends the run while all of them still exist.
    m_job.stop();
}

void frmStability::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("frmStabilityClient"));
    setFixedSizeTwips(client, ClientWidth, ClientHeight);
    layout()->addWidget(client);

    const int days = WorkingQuoteCount(m_state);
    m_window = new QSpinBox(client);
    m_window->setObjectName(QStringLiteral("spnWindow"));
    // The range goes in before the value: a new spin box accepts 0 to 99 and clamps to that, so a
    // default of 250 would be cut to 99.
    m_window->setRange(StabilityShortestWindow, MaxHistoryQuotes);
    m_window->setValue(defaultStabilityWindow(days));
    m_window->setSuffix(QStringLiteral(" quotes"));
    setGeometryTwips(m_window, 1560, 120, 1500, 315);
    auto* windowCaption = new QLabel(QStringLiteral("&Window length:"), client);
    windowCaption->setBuddy(m_window);
    windowCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGeometryTwips(windowCaption, 120, 120, 1380, 315);

    m_wholeFile = new QCheckBox(
        QString::fromStdString("Use the whole file (" +
                               std::to_string(m_state.LoadedFrom.FileQuotes) + " quotes)"),
        client);
    m_wholeFile->setObjectName(QStringLiteral("chkWholeFile"));
    setGeometryTwips(m_wholeFile, 3300, 120, 3000, 315);
    // The window's default follows the quotes it will slide over.
    connect(m_wholeFile, &QCheckBox::toggled, this, [this](bool whole) {
        // The file's count is capped at MaxHistoryQuotes, which is also the spin box's upper
        // limit. Toggling the box either way replaces a length the user has typed.
        const int quotes = whole ? std::min(m_state.LoadedFrom.FileQuotes, MaxHistoryQuotes)
                                 : WorkingQuoteCount(m_state);
        m_window->setValue(defaultStabilityWindow(quotes));
    });

    m_progress = new QProgressBar(client);
    m_progress->setObjectName(QStringLiteral("prgRun"));
    // A range of 0 to 0 would make Qt show a moving busy bar; 0 to 1 keeps it still until a run
    // sets the real number of windows.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setFormat(QStringLiteral("%v of %m windows"));
    setGeometryTwips(m_progress, 6480, 150, 3600, 255);

    m_pic1 = new PictureBox(palette().color(QPalette::Base), client);
    m_pic1->setObjectName(QStringLiteral("Pic1"));
    m_pic1->setToolTip(QStringLiteral("Click a column to list that day's scan"));
    setGeometryTwips(m_pic1, 120, 540, 9960, 4800);
    m_pic1->installEventFilter(this);
    connect(m_pic1, &PictureBox::resolutionChanged, this, [this] { drawChart(); });

    m_summary = new QPlainTextEdit(client);
    m_summary->setObjectName(QStringLiteral("txtSummary"));
    m_summary->setReadOnly(true);
    m_summary->setFont(listingFont());
    setGeometryTwips(m_summary, 120, 5460, 4920, 4020);

    m_day = new QLabel(client);
    m_day->setObjectName(QStringLiteral("lblDay"));
    // Without this the label would guess the format and could render a scan message containing
    // markup as rich text.
    m_day->setTextFormat(Qt::PlainText);
    m_day->setFont(toolFont(8.25));
    setGeometryTwips(m_day, 5160, 5460, 4920, 255);

    m_list = new QTreeWidget(client);
    m_list->setObjectName(QStringLiteral("lstPeaks"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setColumnCount(ListColumns);
    QStringList headings;
    const auto allHeadings = scanListHeadings();
    // Headings and cells are both picked through ListedFields, so changing that array moves the
    // two together.
    for (const int field : ListedFields)
        headings << QString::fromStdString(allHeadings[static_cast<std::size_t>(field)]);
    m_list->setHeaderLabels(headings);
    m_list->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_list->header()->setStretchLastSection(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFont(listingFont());
    m_list->header()->setFont(toolFont(8.25, true));
    setGeometryTwips(m_list, 5160, 5760, 4920, 3720);
    // The three shares come to 0.68, which leaves about a third of the width to the stretched last
    // column. They are applied after the list's geometry is set, as they are fractions of its
    // actual width.
    const double shares[ListColumns - 1] = {0.17, 0.24, 0.27};
    for (int column = 0; column < ListColumns - 1; ++column)
        m_list->setColumnWidth(column, static_cast<int>(m_list->width() * shares[column]));

    m_run = commandButton("cmdRun", "&Run", client, 120);
    m_cancel = commandButton("cmdCancel", "&Cancel", client, 600);
    m_print = commandButton("cmdPrint", "&Print", client, 1320);
    m_exportData = commandButton("cmdExportData", "Export &Data...", client, 1800);
    m_exportChart = commandButton("cmdExportChart", "Export C&hart...", client, 2280);
    m_exit = commandButton("cmdExit", "E&xit", client, 3000);
    connect(m_run, &QPushButton::clicked, this, &frmStability::cmdRun_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmStability::cmdCancel_Click);
    connect(m_print, &QPushButton::clicked, this, &frmStability::cmdPrint_Click);
    connect(m_exportData, &QPushButton::clicked, this, &frmStability::cmdExportData_Click);
    connect(m_exportChart, &QPushButton::clicked, this, &frmStability::cmdExportChart_Click);
    connect(m_exit, &QPushButton::clicked, this, &frmStability::cmdExit_Click);
}

// Reads the controls as they stand now, which may differ from the run on show; code describing the
// shown map uses m_map.Window instead.
StabilitySettings frmStability::settings() const
{
    StabilitySettings chosen;
    chosen.Window = m_window->value();
    chosen.MovingAverageLength = movingAverageLength(m_state);
    return chosen;
}

std::string frmStability::proposedPath(const std::string& ending) const
{
    return proposedExportName(m_state.DataPath, m_state.QuoteFileName, ending);
}

void frmStability::Form_Activate()
{
    trapped([this] { drawChart(); });
}

void frmStability::drawChart()
{
    DrawStabilityPanel(*m_pic1, m_map, m_mapped, m_selected);
    m_pic1->update();
}

bool frmStability::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pic1 && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton && m_map.Complete) {
            // The click arrives in widget pixels and is converted to twips before it is matched
            // against the plot.
            const double x = pixelsToTwipsX(m_pic1, static_cast<int>(press->position().x()));
            const StabilityPlot plot = stabilityPlotArea(
                *m_pic1, m_map, ChartArea{0, 0, m_pic1->width(), m_pic1->height()});
            const int day = stabilityEndDayAt(plot, m_map, x);
            // A result of zero or less means that no column was hit: the selection stays, but the
            // press is still consumed.
            if (day > 0)
                trapped([&] { selectEndDay(day); });
            return true;
        }
    }
    // Everything not handled above must go on to the base class, or its own event handling would
    // be cut off.
    return ActivatingDialog::eventFilter(watched, event);
}

// Days outside the map are pulled to its nearest end: with columns ending on days 100 to 500, 40
// becomes 100 and 600 becomes 500. An empty map is left alone, since front() and back() need at
// least one column.
void frmStability::selectEndDay(int endDay)
{
    if (m_map.Columns.empty())
        return;
    const int first = m_map.Columns.front().EndDay;
    m_selected = std::clamp(endDay, first, m_map.Columns.back().EndDay);
    showDay();
    drawChart();
}

// Rebuilds the list from m_selected. The old rows go first, so with nothing selected both the list
// and its label end up blank.
void frmStability::showDay()
{
    m_list->clear();
    if (m_selected == 0 || m_map.Columns.empty()) {
        m_day->clear();
        return;
    }
    // Finds the column by subtraction, which relies on one column per consecutive end day: with a
    // first end day of 100, day 130 is at index 30. m_selected must therefore lie within the map,
    // as selectEndDay and runFinished ensure.
    const StabilityColumn& column =
        m_map.Columns[static_cast<std::size_t>(m_selected - m_map.Columns.front().EndDay)];
    // The window includes both its ends: for end day 130 and a length of 100 it starts on day 130
    // - 100 + 1 = 31.
    m_day->setText(QString::fromStdString("Scan of the window from " +
                                          shownDayDate(m_mapped, column.EndDay - m_map.Window + 1) +
                                          " to " + shownDayDate(m_mapped, column.EndDay) +
                                          (column.Message.empty() ? "" : ": " + column.Message)));
    // A column may hold more peaks than are listed; the rows are the first ones in their stored
    // order.
    const std::size_t listed =
        std::min(column.Peaks.size(), static_cast<std::size_t>(ScanListedPeaks));
    for (std::size_t k = 0; k < listed; ++k) {
        const ScanPeak& peak = column.Peaks[k];
        auto* item = new QTreeWidgetItem(m_list);
        const auto fields = scanListFields(peak);
        for (int c = 0; c < ListColumns; ++c) {
            item->setText(
                c, QString::fromStdString(fields[static_cast<std::size_t>(ListedFields[c])]));
            item->setTextAlignment(c, (c + 1 < ListColumns ? Qt::AlignRight : Qt::AlignHCenter) |
                                          Qt::AlignVCenter);
        }
        // Only the last cell of a significant peak's row turns red.
        if (peak.Significant)
            item->setForeground(ListColumns - 1, QColor(255, 0, 0));
    }
}

std::vector<std::string> frmStability::summaryLines() const
{
    if (!m_map.Complete)
        return {};
    std::vector<std::string> lines = stabilityLines(m_map, m_mapped);
    // The blank separator is added only when regime lines follow it, so the text never ends in an
    // empty line of its own making.
    if (!m_regimeLines.empty()) {
        lines.emplace_back();
        lines.insert(lines.end(), m_regimeLines.begin(), m_regimeLines.end());
    }
    return lines;
}

// Returns false only when the whole file was asked for and gave no quotes. An empty working range
// returns true and is left to the window length check in cmdRun_Click.
bool frmStability::quotesToMap(std::vector<QuoteRecord>& quotes)
{
    const bool wholeFile = m_wholeFile->isChecked();
    quotes = Shown(QuotesToAnalyse(m_state, wholeFile));
    return !wholeFile || !quotes.empty();
}

void frmStability::cmdRun_Click()
{
    trapped([this] {
        // A second start would replace m_runQuotes while the worker is still reading it.
        if (running())
            return;
        const StabilitySettings chosen = settings();
        std::vector<QuoteRecord> quotes;
        if (!quotesToMap(quotes))
            return;
        const std::string problem =
            stabilityWindowProblem(static_cast<int>(quotes.size()), chosen.Window);
        if (!problem.empty()) {
            ShowMessages(WarningMessage(problem));
            return;
        }
        // The quotes must be in their final place before the job starts, because the span handed
        // to it points into this vector's storage.
        m_runQuotes = std::move(quotes);
        m_runSettings = chosen;
        // One step for each window position: 500 quotes and a window of 250 give 500 - 250 + 1 =
        // 251 windows.
        m_progress->setRange(0, static_cast<int>(m_runQuotes.size()) - chosen.Window + 1);
        m_progress->setValue(0);
        setRunning(true);
        // The job reads only what it was given; the window keeps the quotes until it has ended
        // (the destructor and done() wait for it).
        m_job.start([runner = m_runner, quotes = std::span<const QuoteRecord>(m_runQuotes),
                     chosen](std::atomic<int>* done, const std::atomic<bool>* cancel) {
            StabilityRun run;
            try {
                run.Map = runner(quotes, chosen, done, cancel);
                // The regime test is skipped for an incomplete or cancelled run, whose result
                // would not be worth the wait.
                if (run.Map.Value.Complete && !cancel->load())
                    run.Regime = regimeLines(checkRegime(closesOf(quotes)));
            } catch (const std::exception& failure) {
                // A failure becomes a message in a fresh result, which runFinished passes to
                // ShowMessages. This also drops a finished map when it was the regime test that
                // threw.
                run.Map = {};
                run.Map.Told.add(ErrorDescription(failure));
            }
            return run;
        });
    });
}

void frmStability::runFinished(StabilityRun finished)
{
    trapped([&] {
        // Taken out first, so the run's copy is released whichever way it ended; only a complete
        // run keeps it, as m_mapped.
        std::vector<QuoteRecord> quotes = std::move(m_runQuotes);
        m_runQuotes.clear();
        if (finished.Map.Value.Complete) {
            // Map, quotes and regime lines are replaced together, since day numbers in the map
            // refer to m_mapped. summaryLines reads all three and so has to come after them.
            m_map = std::move(finished.Map.Value);
            m_mapped = std::move(quotes);
            m_regimeLines = std::move(finished.Regime);
            m_summary->setPlainText(joinedLines(summaryLines()));
            m_progress->setValue(m_progress->maximum());
            // The last day's scan, what the user sees today, until a column is clicked.
            m_selected = m_map.Columns.empty() ? 0 : m_map.Columns.back().EndDay;
            showDay();
            drawChart();
        } else {
            m_progress->setValue(0);
        }
        // Comes after m_map is replaced, because setRunning looks at m_map.Complete. Messages come
        // last, when the controls are already back in their idle state.
        setRunning(false);
        ShowMessages(finished.Map.Told);
    });
}

// The parameter hides the method running(), so the state applied is the caller's and not the
// job's. Call it again whenever m_map.Complete may have changed.
void frmStability::setRunning(bool running)
{
    enableForRun(running, m_map.Complete, {m_window, m_wholeFile, m_run}, m_cancel,
                 {m_print, m_exportData, m_exportChart});
}

void frmStability::cmdCancel_Click()
{
    // Only asks the job to end; the progress bar and the buttons are reset in runFinished.
    m_job.cancel();
}

void frmStability::done(int result)
{
    if (running()) {
        // The job has to be stopped before the quotes are cleared, as its span still points at
        // them. The controls are then reset here instead of in runFinished.
        m_job.stop();
        m_runQuotes.clear();
        setRunning(false);
        m_progress->setValue(0);
    }
    ActivatingDialog::done(result);
}

void frmStability::cmdPrint_Click()
{
    trapped([this] {
        // The slot is public and can be called whatever the button's state, so it checks for a
        // finished map itself.
        if (!m_map.Complete)
            return;
        runPrintJob(printoutName(m_state.QuoteFileName, "cycle stability"), m_state.DataPath,
                    [this](Surface& printer) {
                        PrintStability(printer, m_map, m_mapped, m_state.QuoteFileName);
                    });
    });
}

void frmStability::cmdExportData_Click()
{
    trapped([this] {
        if (!m_map.Complete)
            return;
        const std::string path = askDataFileName(m_state.DataPath, proposedPath(" stability.csv"));
        // An empty path means no file was chosen, and nothing is written.
        if (path.empty())
            return;
        writeCsvFile(path, stabilityCsv(m_map, m_mapped));
    });
}

void frmStability::cmdExportChart_Click()
{
    trapped([this] {
        if (!m_map.Complete)
            return;
        const std::string path = askChartFileName(m_state.DataPath, proposedPath(" stability.png"));
        if (path.empty())
            return;
        // The panel is drawn afresh for the file with the same arguments as in drawChart, so the
        // selected day is passed along too.
        writePanelPicture(path, *m_pic1, palette().color(QPalette::Window), [this](Surface& panel) {
            DrawStabilityPanel(panel, m_map, m_mapped, m_selected);
        });
    });
}

void frmStability::cmdExit_Click()
{
    // QDialog's reject goes through done(), so leaving this way also stops a run in progress.
    reject();
}
