#pragma once
// The cycle scan window: the chart of amplitude against period (Pic1) with the peaks marked, a
// line saying what was scanned (lblSummary), the ten strongest peaks with a check box each
// (lstPeaks; significant ones come ticked), and the commands Use (writes the ticked peaks into
// the parameter panel and closes), Print (the chart and the list on the program's printer) and
// Exit (closes without changing anything).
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

private:
    void buildControls();
    std::vector<bool> pickedFlags() const;
    template <class Body> void trapped(Body body);

    ProgramState& m_state;
    CycleScan m_scan;
    PictureBox* m_pic1 = nullptr;
    QLabel* m_summary = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_use = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_exit = nullptr;
    bool m_used = false;
    std::vector<ScanPeak> m_usedPeaks;
};
