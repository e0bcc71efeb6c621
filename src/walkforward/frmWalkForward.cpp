/*
 * Lets the user choose a walk-forward test, runs it in a background job and shows, prints or
 * exports the last finished result. Run copies the quotes and the chosen settings, then starts the
 * job; its outcome comes back through runFinished, which replaces the shown result, quotes and
 * texts together, and only when the run is complete. Drawing, printing and exporting read that
 * shown set, never the quotes of the run under way. The result and its quotes must stay a pair,
 * because the origins are day numbers into those quotes. Closing goes through done(), which stops
 * the job before its quotes are cleared.
 */
#include "walkforward/frmWalkForward.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "analysis/basAnalysis.h"
#include "analysis/basExport.h"
#include "analysis/basRegime.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/qt/ChartPicture.h"
#include "platform/qt/Forms.h"
#include "platform/qt/PictureBox.h"
#include "platform/qt/PrintJob.h"
#include "platform/qt/ToolWindow.h"
#include "platform/qt/Twips.h"
#include "walkforward/basWalkForwardChart.h"

namespace {
// The client area, in twips: the choices across the top, the commands down the right, the
// chart, the report and the regime below the choices.
constexpr double ClientWidth = 11640;
// The rows add up with gaps of 120: the chart from 960 to 5760, the report from 5880 to 8760, the
// regime from 8880 to 10320, and a margin of 120 below. Across, the buttons end at 10200 + 1320 =
// 11520, again 120 short of the edge.
constexpr double ClientHeight = 10440;
constexpr double ButtonLeft = 10200;
constexpr double ButtonWidth = 1320;

// The order is that of the entries in cboMethod: settings() turns the chosen index back into a
// method through this array, so its upper bound of 3 has to follow any change in length.
constexpr WalkMethod Methods[] = {WalkMethod::Automate1, WalkMethod::Automate2,
                                  WalkMethod::Automate3, WalkMethod::Scan};

QPushButton* commandButton(const char* name, const char* caption, QWidget* parent, double top)
{
    return toolButton(name, caption, parent, ButtonLeft, top, ButtonWidth);
}

// The buddy makes the caption's & shortcut move the focus to the control beside it. The top is
// fixed at 120, so this serves the first row only.
QLabel* caption(const char* text, QWidget* buddy, QWidget* parent, double left, double width)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(buddy);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGeometryTwips(label, left, 120, width, 315);
    return label;
}

QPlainTextEdit* textBox(const char* name, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setFont(listingFont());
    return box;
}
} // namespace

// An empty runner is replaced by RunWalkForward. Both callbacks of the job touch widgets, which Qt
// allows on the GUI thread only; they use m_progress, still null here, so no run may start before
// buildControls. The count is held to the bar's maximum.
frmWalkForward::frmWalkForward(ProgramState& state, QWidget* parent, WalkRunner runner)
    : ActivatingDialog(parent), m_state(state),
      m_runner(runner ? std::move(runner) : WalkRunner(RunWalkForward)),
      m_job(
          this, [this](int done) { m_progress->setValue(std::min(done, m_progress->maximum())); },
          [this](RunOutcome outcome) { runFinished(std::move(outcome)); })
{
    setObjectName(QStringLiteral("frmWalkForward"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog takes the size of its fixed client widget and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    buildControls();
    // Quotes in the state start at index 1, while m_tested starts at 0: day i moves from index i
    // to i - 1, the position the chart and the CSV expect.
    const std::span<const QuoteRecord> range(m_state.Quotes.data() + 1,
                                             static_cast<std::size_t>(WorkingQuoteCount(m_state)));
    m_tested.assign(range.begin(), range.end());
    // The chart is drawn before any run, so the empty result already carries the horizon the
    // controls show.
    m_result.Settings.Horizon = m_horizon->currentText().toInt();
    m_regimeLines = regimeLinesOf(m_tested);
    m_regime->setPlainText(joinedLines(m_regimeLines));
    setRunning(false);
    trapped([this] {
        setWindowTitle(
            QString::fromStdString("ONX Walk-Forward Test - [" + m_state.QuoteFileName + "]"));
        adjustSize();
        CenterForm(this);
    });
}

frmWalkForward::~frmWalkForward()
{
    // m_result, m_tested and the lines are declared after m_job and so would be destroyed before
    // it; stopping here ends the run while they all still exist.
    m_job.stop();
}

void frmWalkForward::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("frmWalkForwardClient"));
    setFixedSizeTwips(client, ClientWidth, ClientHeight);
    layout()->addWidget(client);

    m_method = new QComboBox(client);
    m_method->setObjectName(QStringLiteral("cboMethod"));
    for (const WalkMethod method : Methods)
        m_method->addItem(QString::fromStdString(walkMethodName(method)));
    // Index 2 of Methods, Automate3, is the choice at opening.
    m_method->setCurrentIndex(2);
    setGeometryTwips(m_method, 900, 120, 2520, 315);
    caption("&Method:", m_method, client, 120, 720);

    m_horizon = new QComboBox(client);
    m_horizon->setObjectName(QStringLiteral("cboHorizon"));
    for (const int days : WalkHorizons)
        m_horizon->addItem(QString::number(days));
    // A combo box that is not editable ignores a text it has no entry for, so WalkDefaultHorizon
    // has to be one of WalkHorizons.
    m_horizon->setCurrentText(QString::number(WalkDefaultHorizon));
    setGeometryTwips(m_horizon, 4380, 120, 780, 315);
    caption("H&orizon:", m_horizon, client, 3480, 840);

    m_firstOrigin = new QSpinBox(client);
    m_firstOrigin->setObjectName(QStringLiteral("spnFirstOrigin"));
    // The lower bound keeps the origin shown equal to the one used, as the test raises smaller
    // ones. The upper bound does not depend on the quotes loaded; walkForwardProblem refuses an
    // origin too late for them.
    m_firstOrigin->setRange(WalkShortestHistory, MaxHistoryQuotes);
    m_firstOrigin->setValue(WalkShortestHistory);
    setGeometryTwips(m_firstOrigin, 6300, 120, 900, 315);
    caption("&First origin:", m_firstOrigin, client, 5220, 1020);

    m_wholeFile = new QCheckBox(
        QString::fromStdString("Use the whole file (" +
                               std::to_string(m_state.LoadedFrom.FileQuotes) + " quotes)"),
        client);
    m_wholeFile->setObjectName(QStringLiteral("chkWholeFile"));
    setGeometryTwips(m_wholeFile, 7380, 120, 2700, 315);

    m_withForecast = new QCheckBox(QStringLiteral("Forecast pro&jections"), client);
    m_withForecast->setObjectName(QStringLiteral("chkForecast"));
    m_withForecast->setChecked(true);
    setGeometryTwips(m_withForecast, 120, 540, 2400, 315);
    // Connected only after setChecked(true), whose toggled signal would otherwise reach drawChart
    // while m_pic1 is still null.
    connect(m_withForecast, &QCheckBox::toggled, this, [this] { drawChart(); });

    m_progress = new QProgressBar(client);
    m_progress->setObjectName(QStringLiteral("prgRun"));
    // An idle bar needs a range that is not empty: Qt shows a minimum and maximum of 0 as a busy
    // indicator. Run sets the real maximum.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setFormat(QStringLiteral("%v of %m series"));
    setGeometryTwips(m_progress, 2640, 570, 7440, 255);

    m_pic1 = new PictureBox(palette().color(QPalette::Base), client);
    m_pic1->setObjectName(QStringLiteral("Pic1"));
    setGeometryTwips(m_pic1, 120, 960, WalkChartWidth, WalkChartHeight);
    connect(m_pic1, &PictureBox::resolutionChanged, this, [this] { drawChart(); });

    m_report = textBox("txtReport", client);
    setGeometryTwips(m_report, 120, 5880, 9960, 2880);
    m_regime = textBox("txtRegime", client);
    setGeometryTwips(m_regime, 120, 8880, 9960, 1440);

    m_run = commandButton("cmdRun", "&Run", client, 120);
    m_cancel = commandButton("cmdCancel", "&Cancel", client, 600);
    m_print = commandButton("cmdPrint", "&Print", client, 1320);
    m_exportData = commandButton("cmdExportData", "Export &Data...", client, 1800);
    m_exportChart = commandButton("cmdExportChart", "Export C&hart...", client, 2280);
    m_exit = commandButton("cmdExit", "E&xit", client, 3000);
    connect(m_run, &QPushButton::clicked, this, &frmWalkForward::cmdRun_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmWalkForward::cmdCancel_Click);
    connect(m_print, &QPushButton::clicked, this, &frmWalkForward::cmdPrint_Click);
    connect(m_exportData, &QPushButton::clicked, this, &frmWalkForward::cmdExportData_Click);
    connect(m_exportChart, &QPushButton::clicked, this, &frmWalkForward::cmdExportChart_Click);
    connect(m_exit, &QPushButton::clicked, this, &frmWalkForward::cmdExit_Click);
}

WalkSettings frmWalkForward::settings() const
{
    WalkSettings chosen;
    // The index is -1 when nothing is selected; the clamp turns that into the first method. Fields
    // not set here, the number of surrogates among them, keep the defaults of WalkSettings.
    chosen.Method = Methods[std::clamp(m_method->currentIndex(), 0, 3)];
    chosen.Horizon = m_horizon->currentText().toInt();
    chosen.FirstOrigin = m_firstOrigin->value();
    chosen.MovingAverageLength = movingAverageLength(m_state);
    return chosen;
}

// Static because the job calls it too, away from the window's thread: it works on the quotes
// passed in and touches no member.
std::vector<std::string> frmWalkForward::regimeLinesOf(std::span<const QuoteRecord> quotes)
{
    return regimeLines(checkRegime(closesOf(quotes)));
}

std::string frmWalkForward::proposedPath(const std::string& ending) const
{
    return proposedExportName(m_state.DataPath, m_state.QuoteFileName, ending);
}

void frmWalkForward::Form_Activate()
{
    trapped([this] { drawChart(); });
}

void frmWalkForward::drawChart()
{
    drawWalkForwardPanel(*m_pic1, m_result, m_tested, m_withForecast->isChecked());
    m_pic1->update();
}

bool frmWalkForward::quotesToTest(std::vector<QuoteRecord>& quotes)
{
    const bool wholeFile = m_wholeFile->isChecked();
    quotes = Shown(QuotesToAnalyse(m_state, wholeFile));
    // An empty whole file counts as a failed read and ends the run quietly. An empty working range
    // passes, and walkForwardProblem then reports it as too short.
    return !wholeFile || !quotes.empty();
}

void frmWalkForward::cmdRun_Click()
{
    trapped([this] {
        if (running())
            return;
        const WalkSettings chosen = settings();
        std::vector<QuoteRecord> quotes;
        if (!quotesToTest(quotes))
            return;
        // The same check the computation makes, done before the job starts so that a refusal
        // leaves the progress bar and the controls untouched.
        const std::string problem = walkForwardProblem(static_cast<int>(quotes.size()), chosen);
        if (!problem.empty()) {
            ShowMessages(WarningMessage(problem));
            return;
        }
        // Moved into the member before the job's span is taken: the span points into this vector,
        // which must not change while the job runs.
        m_runQuotes = std::move(quotes);
        m_runSettings = chosen;
        // Set before the start because the progress callback limits its count to this maximum: 200
        // surrogates give 201 series.
        m_progress->setRange(0, chosen.Surrogates + 1);
        m_progress->setValue(0);
        setRunning(true);
        // The job reads only what it was given; the window keeps the quotes until it has ended
        // (the destructor and done() wait for it).
        m_job.start([runner = m_runner, quotes = std::span<const QuoteRecord>(m_runQuotes),
                     chosen](std::atomic<int>* done, const std::atomic<bool>* cancel) {
            RunOutcome outcome;
            try {
                outcome.Test = runner(quotes, chosen, done, cancel);
                if (outcome.Test.Value.Complete)
                    outcome.Regime = regimeLinesOf(quotes);
            } catch (const std::exception& failure) {
                // An exception becomes a message, as it must not leave the job. The test is reset
                // because the regime may be what failed, after a test already marked complete,
                // which runFinished would otherwise show.
                outcome.Test = {};
                outcome.Test.Told.add(ErrorDescription(failure));
            }
            return outcome;
        });
    });
}

void frmWalkForward::runFinished(RunOutcome outcome)
{
    trapped([&] {
        Reported<WalkForwardResult>& finished = outcome.Test;
        // Taken out of the member whatever the outcome, so a cancelled or failed run leaves no
        // quotes behind.
        std::vector<QuoteRecord> quotes = std::move(m_runQuotes);
        m_runQuotes.clear();
        if (finished.Value.Complete) {
            // Result and quotes are replaced before the lines and the chart are made from them.
            m_result = std::move(finished.Value);
            m_tested = std::move(quotes);
            m_reportLines = walkForwardLines(m_result);
            m_regimeLines = std::move(outcome.Regime);
            m_report->setPlainText(joinedLines(m_reportLines));
            m_regime->setPlainText(joinedLines(m_regimeLines));
            m_progress->setValue(m_progress->maximum());
            drawChart();
        } else {
            m_progress->setValue(0);
        }
        // Follows the replacement of m_result, whose Complete flag setRunning passes on. The
        // messages come last, when the controls are already back.
        setRunning(false);
        ShowMessages(finished.Told);
    });
}

void frmWalkForward::setRunning(bool running)
{
    // Complete belongs to the result shown, not to the run just ended: after a cancelled run an
    // earlier finished result still counts.
    enableForRun(running, m_result.Complete,
                 {m_method, m_horizon, m_firstOrigin, m_wholeFile, m_run}, m_cancel,
                 {m_print, m_exportData, m_exportChart});
}

void frmWalkForward::cmdCancel_Click()
{
    // Only asks the run to end; the controls are set back later, in runFinished.
    m_job.cancel();
}

// QDialog passes accept and reject through here, cmdExit's included. The job is stopped before
// m_runQuotes is cleared, because it reads them through a span.
void frmWalkForward::done(int result)
{
    if (running()) {
        m_job.stop();
        m_runQuotes.clear();
        setRunning(false);
        m_progress->setValue(0);
    }
    ActivatingDialog::done(result);
}

void frmWalkForward::cmdPrint_Click()
{
    trapped([this] {
        if (!m_result.Complete)
            return;
        runPrintJob(printoutName(m_state.QuoteFileName, "walk-forward test"), m_state.DataPath,
                    [this](Surface& printer) {
                        // Prints the last finished run with its own report lines, even if the
                        // choices have been changed since; only the forecast box is read as it
                        // stands now.
                        printWalkForward(printer, m_result, m_tested, m_reportLines,
                                         m_regimeLines, m_state.QuoteFileName,
                                         m_withForecast->isChecked());
                    });
    });
}

void frmWalkForward::cmdExportData_Click()
{
    trapped([this] {
        if (!m_result.Complete)
            return;
        const std::string path =
            askDataFileName(m_state.DataPath, proposedPath(" walk-forward.csv"));
        if (path.empty())
            return;
        // m_tested rather than the working range, which may have changed since or differ from a
        // whole file tested: the dates are looked up by day number.
        writeCsvFile(path, walkForwardCsv(m_result, m_tested));
    });
}

void frmWalkForward::cmdExportChart_Click()
{
    trapped([this] {
        if (!m_result.Complete)
            return;
        const std::string path =
            askChartFileName(m_state.DataPath, proposedPath(" walk-forward.png"));
        if (path.empty())
            return;
        // The callback draws the chart again from the result on the surface it is given, with the
        // forecast box as it stands when it is called.
        writePanelPicture(path, *m_pic1, palette().color(QPalette::Window), [this](Surface& panel) {
            drawWalkForwardPanel(panel, m_result, m_tested, m_withForecast->isChecked());
        });
    });
}

void frmWalkForward::cmdExit_Click()
{
    reject();
}
