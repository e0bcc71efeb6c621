#pragma once
// The cycle scan window: the chart of amplitude against period (Pic1) with the peaks marked, a
// line saying what was scanned (lblSummary), the box "Use the whole file (N quotes)"
// (chkWholeFile, off when the window opens), the regime check of the same closes (lblRegime),
// the ten strongest peaks with a check box each (lstPeaks; significant ones come ticked), and the
// commands Use (writes the ticked peaks into the parameter panel and closes), Print (the chart,
// the regime and the list on the program's printer) and Exit (closes without changing anything).
//
// With the box ticked the scan and the regime check are made again of every record of the quote
// file (ReadQuoteHistory, up to MaxHistoryQuotes), so that cycles longer than the working range
// allows can be found; unticked, the working range's are shown again. The whole file's phases
// are moved to the working range's first day (moveScanOrigin), so the shifts listed, and those
// Use writes, are the panel's on the working range. Where the working range is not one run of
// the file's records (the file changed since it was loaded) no shift could be moved there: Use
// is then disabled while the box is ticked, and the summary says why.
//
// The Parameters > Automate > Cycle Scan command scans first and opens the window only when the
// scan found a peak:
//     const CycleScan scan = ScanCycles(state);
//     if (scan.Peaks.empty()) { ShowMessages(WarningMessage(scan.Message)); return; }
//     frmScan dialog(state, scan, this);
//     showModal(dialog);
//     if (dialog.used()) { UseScanPeaks(state, panel, dialog.usedPeaks()); Form_Activate(); }
#include <vector>

#include "analysis/basScan.h"
#include "model/basConst.h"
#include "platform/qt/ActivatingDialog.h"

#include "analysis/basRegime.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class PictureBox;

class frmScan final : public ActivatingDialog {
    Q_OBJECT
public:
    // Builds the window and runs its load: centred, caption "ONX Cycle Scan - [" the quote file
    // name "]", the list filled from the scan.
    frmScan(ProgramState& state, CycleScan scan, QWidget* parent = nullptr);

    // Whether Use closed the window, and the peaks it was chosen for (the caller writes them
    // into the panel and refreshes the main window).
    bool used() const { return m_used; }
    const std::vector<ScanPeak>& usedPeaks() const { return m_usedPeaks; }
    // The listed peaks whose box is ticked, in list order.
    std::vector<ScanPeak> pickedPeaks() const;

public slots:
    // Draws the chart.
    void Form_Activate() override;
    // With no peak ticked a warning; otherwise the window closes with the ticked peaks.
    void cmdUse_Click();
    void cmdPrint_Click();
    void cmdExit_Click();
    // Scans the whole quote file (ticked) or the working range (unticked) and shows it.
    void chkWholeFile_Click();

private:
    void buildControls();
    void fillList();
    void showScan();
    std::vector<bool> pickedFlags() const;
    template <class Body> void trapped(Body body);

    ProgramState& m_state;
    CycleScan m_scan;      // what the window shows
    RegimeCheck m_regime;  // of the same closes
    CycleScan m_rangeScan; // the working range's, shown again when the box is unticked
    RegimeCheck m_rangeRegime;
    bool m_useAllowed = true; // false: the whole file's shifts could not be moved to the range
    PictureBox* m_pic1 = nullptr;
    QLabel* m_summary = nullptr;
    QCheckBox* m_wholeFile = nullptr;
    QLabel* m_regimeLines = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_use = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_exit = nullptr;
    bool m_used = false;
    std::vector<ScanPeak> m_usedPeaks;
};
