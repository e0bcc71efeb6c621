#pragma once
// The walk-forward test window: how well the cycles fitted on the past projected what followed.
// Across the top the choices (cboMethod, cboHorizon, spnFirstOrigin, chkWholeFile), the commands
// down the right (cmdRun, cmdCancel, cmdPrint, cmdExportData, cmdExportChart, cmdExit), and below
// the choices the progress of a run (prgRun); the chart (Pic1), the report (txtReport) and the
// market regime of the quotes tested (txtRegime) fill the rest.
//
// Run takes the working range, or with "Use the whole file (N quotes)" ticked every record of
// the quote file read again (a failed read is shown, and nothing runs), says why when the range
// is too short for the first origin and the horizon, and otherwise runs the test off the
// window's thread: the progress bar counts the series done (the quotes and each surrogate), the
// window stays usable, and Cancel stops the run. Only a finished run is shown; a cancelled one
// leaves the previous report and chart as they were. Closing the window during a run cancels it
// and waits for it to stop.
//
// The Parameters > Automate > Walk-Forward Test command opens it once a quote file is loaded:
//     frmWalkForward window(state, this);
//     showModal(window);
#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "model/basConst.h"
#include "platform/Messages.h"
#include "platform/qt/ActivatingDialog.h"
#include "platform/qt/BackgroundRun.h"
#include "walkforward/basWalkForward.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class PictureBox;

// What computes the test (RunWalkForward; tests give their own). Runs off the window's thread.
using WalkRunner = std::function<Reported<WalkForwardResult>(
    std::span<const QuoteRecord>, const WalkSettings&, std::atomic<int>*,
    const std::atomic<bool>*)>;

class frmWalkForward final : public ActivatingDialog {
    Q_OBJECT
public:
    // Builds the window, centred, caption "ONX Walk-Forward Test - [" the quote file name "]".
    frmWalkForward(ProgramState& state, QWidget* parent = nullptr, WalkRunner runner = {});
    ~frmWalkForward() override;

    // The settings the controls hold.
    WalkSettings settings() const;
    // Whether a run is under way.
    bool running() const { return m_job.running(); }
    // The result shown (empty before the first finished run) and the quotes it was run on.
    const WalkForwardResult& result() const { return m_result; }
    const std::vector<QuoteRecord>& testedQuotes() const { return m_tested; }

public slots:
    // Draws the chart.
    void Form_Activate() override;
    void cmdRun_Click();
    void cmdCancel_Click();
    void cmdPrint_Click();
    void cmdExportData_Click();
    void cmdExportChart_Click();
    void cmdExit_Click();

protected:
    // Closing the window during a run cancels the run and waits for it first.
    void done(int result) override;

private:
    void buildControls();
    // The quotes a run takes: the working range, or the whole file (false when its read failed,
    // after its messages were shown).
    bool quotesToTest(std::vector<QuoteRecord>& quotes);
    struct RunOutcome;
    void runFinished(RunOutcome outcome);
    // The controls as a run, or its end, leaves them.
    void setRunning(bool running);
    void drawChart();
    std::string proposedPath(const std::string& ending) const;
    static std::vector<std::string> regimeLinesOf(std::span<const QuoteRecord> quotes);

    ProgramState& m_state;
    WalkRunner m_runner;
    QComboBox* m_method = nullptr;
    QComboBox* m_horizon = nullptr;
    QSpinBox* m_firstOrigin = nullptr;
    QCheckBox* m_wholeFile = nullptr;
    QCheckBox* m_withForecast = nullptr;
    QProgressBar* m_progress = nullptr;
    PictureBox* m_pic1 = nullptr;
    QPlainTextEdit* m_report = nullptr;
    QPlainTextEdit* m_regime = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_exportData = nullptr;
    QPushButton* m_exportChart = nullptr;
    QPushButton* m_exit = nullptr;

    // What a run hands back: the test and the regime of the quotes it tested, both computed off
    // the window's thread.
    struct RunOutcome {
        Reported<WalkForwardResult> Test;
        std::vector<std::string> Regime;
    };
    // The run under way: its quotes and settings (kept until it ends), the run itself after
    // them, so that it stops before they go.
    std::vector<QuoteRecord> m_runQuotes;
    WalkSettings m_runSettings;
    BackgroundRun<RunOutcome> m_job;

    // What is shown: the last finished run and its quotes and regime.
    WalkForwardResult m_result;
    std::vector<QuoteRecord> m_tested;
    std::vector<std::string> m_reportLines;
    std::vector<std::string> m_regimeLines;
};
