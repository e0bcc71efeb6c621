#pragma once
// The cycle stability window: the cycle scan of a window sliding over the quotes, ending at every
// day. Across the top the window length (spnWindow, default half the range, at least 100) and
// "Use the whole file (N quotes)" (chkWholeFile, off); the commands down the right (cmdRun,
// cmdCancel, cmdPrint, cmdExportData, cmdExportChart, cmdExit) and the progress of a run
// (prgRun); the map (Pic1), the summary of the stable periods and those significant only some of
// the time with the market regime (txtSummary), and the scan list of the day whose column was
// last clicked (lblDay, lstPeaks).
//
// The map is run when the window opens and by Run, off the window's thread: the progress bar
// counts the windows scanned, the window stays usable, and Cancel stops the run. Only a finished
// run is shown; a cancelled one leaves the previous map as it was. Closing the window during a
// run cancels it and waits for it to stop.
//
// The Parameters > Automate > Cycle Stability command opens it once a quote file is loaded:
//     frmStability window(state, this);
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
#include "stability/basStability.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class PictureBox;

// What computes the map (RunStability; tests give their own). Runs off the window's thread.
using StabilityRunner =
    std::function<Reported<StabilityMap>(std::span<const QuoteRecord>, const StabilitySettings&,
                                         std::atomic<int>*, const std::atomic<bool>*)>;

// What a run hands back: the map, and the market regime of the same quotes (computed with it,
// off the window's thread, as a whole file makes it long too).
struct StabilityRun {
    Reported<StabilityMap> Map;
    std::vector<std::string> Regime;
};

class frmStability final : public ActivatingDialog {
    Q_OBJECT
public:
    // Builds the window, centred, caption "ONX Cycle Stability - [" the quote file name "]", and
    // starts the map of the working range with the default window.
    frmStability(ProgramState& state, QWidget* parent = nullptr, StabilityRunner runner = {});
    ~frmStability() override;

    StabilitySettings settings() const;
    bool running() const { return m_job.running(); }
    // The map shown (empty before the first finished run) and the quotes it was run on.
    const StabilityMap& map() const { return m_map; }
    const std::vector<QuoteRecord>& mappedQuotes() const { return m_mapped; }
    // What the summary box shows: the map's lines, a blank line, the regime's lines.
    std::vector<std::string> summaryLines() const;
    // The end day whose scan the list shows (0: none yet).
    int selectedEndDay() const { return m_selected; }
    // Shows the scan of the window ending at `endDay` in the list and marks its column.
    void selectEndDay(int endDay);

public slots:
    void Form_Activate() override;
    void cmdRun_Click();
    void cmdCancel_Click();
    void cmdPrint_Click();
    void cmdExportData_Click();
    void cmdExportChart_Click();
    void cmdExit_Click();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    bool quotesToMap(std::vector<QuoteRecord>& quotes);
    void runFinished(StabilityRun finished);
    void setRunning(bool running);
    void drawChart();
    void showDay();
    std::string proposedPath(const std::string& ending) const;

    ProgramState& m_state;
    StabilityRunner m_runner;
    QSpinBox* m_window = nullptr;
    QCheckBox* m_wholeFile = nullptr;
    QProgressBar* m_progress = nullptr;
    PictureBox* m_pic1 = nullptr;
    QPlainTextEdit* m_summary = nullptr;
    QLabel* m_day = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_exportData = nullptr;
    QPushButton* m_exportChart = nullptr;
    QPushButton* m_exit = nullptr;

    // The run under way: its quotes (kept until it ends), the run itself after them, so that it
    // stops before they go.
    std::vector<QuoteRecord> m_runQuotes;
    StabilitySettings m_runSettings;
    BackgroundRun<StabilityRun> m_job;

    StabilityMap m_map;
    std::vector<QuoteRecord> m_mapped;
    std::vector<std::string> m_regimeLines;
    int m_selected = 0;
};
