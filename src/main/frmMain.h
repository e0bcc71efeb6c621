#pragma once
// The main window: menu bar, toolbar strip, the cycle parameter panel and the four chart panels.
// Every other window is opened from it as a modal dialog.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "analysis/basAnalysis.h"
#include "main/basData.h"
#include "main/basScale.h"
#include "model/basConst.h"
#include "platform/Dialogs.h"

class QAction;
class QColor;
class QPalette;
class QDialog;
class QFrame;
class QLineEdit;
class QMenu;
class QToolButton;
class PictureBox;

class frmMain final : public QMainWindow, public ParameterPanel, public LayoutTarget {
    Q_OBJECT
public:
    explicit frmMain(ProgramState& state, QWidget* parent = nullptr);

    // Start-up: centre the window, forty "0"s in the panel, read the settings. False when a
    // step failed (its description has been shown); the program then ends.
    bool Form_Load();
    // The window's one redraw operation: the caption, the layout for the window's size, the panels
    // cleared and the weights normalised; then, once pending events have run (the new weights
    // painted), the panel copied into the cycle table, the analysis and the drawing. A request
    // made while that drawing step waits replaces it.
    void Form_Activate();
    // Whether the drawing step of a refresh is queued and has not yet run.
    bool refreshWaiting() const { return m_refreshEnded != m_refreshRequest; }

    // ParameterPanel over the text boxes Text0..Text4.
    std::string cell(int row, int column) const override;
    void setCell(int row, int column, const std::string& text) override;
    // LayoutTarget over the controls, by name.
    void place(const std::string& control, double left, double top, double width,
               double height) override;

    // The background of chart panel Pic<index> (1..4) with the window's palette: the window
    // background, light grey, light yellow, light cyan.
    static QColor panelBackground(int index, const QPalette& palette);

    PictureBox* picture(int index) const { return m_pictures[static_cast<std::size_t>(index)]; }
    ProgramState& state() { return m_state; }
    // The series of the last analysis the window ran: what its panels show.
    const ChartSeries& lastAnalysis() const { return *m_last; }

    // Runs a modal window that a command opened; the activation refresh follows when the
    // command has finished.
    int showModal(QDialog& dialog);

public slots:
    void mnuFileOpen_Click();
    void mnuFileClose_Click();
    void mnuFileEdit_Click();
    void mnuFileSaveAs_Click();
    void mnuFileConvertCSI_Click();
    void mnuFileConvertBARCHART_Click();
    void mnuFileConvertCustom_Click();
    void mnuFileConvertContinuous_Click();
    void mnuFilePrint_Click();
    void mnuFilePrintSetup_Click();
    void mnuFileExportChart_Click();
    void mnuFileExportData_Click();
    void mnuFileProperties_Click();
    void mnuFileScanMarkets_Click();
    void mnuFileExit_Click();
    void mnuParametersNew_Click();
    void mnuParametersOpen_Click();
    void mnuParametersSave_Click();
    void mnuParametersSaveAs_Click();
    void mnuParametersAutomate1_Click();
    void mnuParametersAutomate2_Click();
    void mnuParametersAutomate3_Click();
    void mnuParametersAutomateScan_Click();
    void mnuParametersAutomateWalk_Click();
    void mnuParametersAutomateStability_Click();
    void mnuParametersPrint_Click();
    void mnuRefresh_Click();
    void mnuForecast_Click();
    void mnuCorrelation_Click();
    void mnuPreferences_Click();
    void mnuLegend_Click();
    void mnuHelpReadMe_Click();
    void mnuHelpQuickStart_Click();
    void mnuHelpUserManual_Click();
    void mnuHelpIndex_Click();
    void mnuHelpCommoditySymbols_Click();
    void mnuHelpAbout_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildPanel();
    // A command of a menu or of the menu bar itself, run through runCommand.
    QAction* addCommand(QWidget* menu, const char* name, const char* caption,
                        void (frmMain::*handler)());
    // True while a quote file is loaded; otherwise the notice is shown (by default "Please use
    // File Open option to load a quote data file") and the command has nothing to work on.
    bool quoteFileLoaded(const Message& notice = LoadQuotesNotice());
    // Runs a handler with the failure trap every command has, then the activation refresh when
    // the handler opened a modal window.
    void runCommand(void (frmMain::*handler)());
    // Form_Activate, the drawing step queued after or ahead of the repaints pending.
    void refresh(QueuedStep where);
    std::string caption() const;
    // DataPath, the quote file's name without extension and `ending`: "Gold chart.png".
    std::string proposedExportPath(const std::string& ending) const;
    // Writes the four panels as they show to a PNG or SVG file (by the name's extension).
    void exportChart(const std::string& path);
    // The Automate commands with one, two or three cycles.
    void automate(int count);
    // Analyses the working range into the last analysis and draws it on the price panel.
    ChartSeries drawPriceChart();
    // A Help command: the help viewer on one of the program's documents.
    void showHelp(const char* document);

    ProgramState& m_state;
    // The window's last analysis; a step that fails keeps the series it held.
    std::unique_ptr<ChartSeries> m_last = std::make_unique<ChartSeries>();
    QWidget* m_client = nullptr;
    QWidget* m_picIcon = nullptr;
    QFrame* m_frame1 = nullptr;
    QFrame* m_shape1 = nullptr;
    std::array<std::array<QLineEdit*, MaxCycles + 1>, 5> m_cells{};
    std::array<PictureBox*, 5> m_pictures{}; // Pic1..Pic4 in slots 1..4
    // The controls the layout has placed, by name.
    std::unordered_map<std::string, QPointer<QWidget>> m_placed;
    bool m_shown = false;
    bool m_modalShown = false;
    bool m_inCommand = false;
    // Counts the refreshes asked for: a queued drawing step runs only for the latest.
    unsigned m_refreshRequest = 0;
    // The last request whose refresh has ended (drawn, or stopped by a failure).
    unsigned m_refreshEnded = 0;
};
