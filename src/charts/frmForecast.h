#pragma once
// The forecast window: the chart of the last 25 quotes and the 25 estimates (Pic1), the list of
// the last 25 closes (List1) and the list of the estimates with their dates (List2). Every
// activation recomputes ForecastValues and redraws chart and lists from the current quotes and
// cycle table. File Print prints the window on the program's printer (the chart drawn again at
// the printer's resolution, both lists whole); File Export writes the estimates as a table.
//
// The Forecast command checks the working range first and opens the window modally:
//     std::string message;
//     if (!forecastPossible(state, message)) {
//         ShowMessages(WarningMessage(message));
//         return;
//     }
//     frmForecast dialog(state, this);
//     showModal(dialog);

#include "analysis/basAnalysis.h"
#include "model/basConst.h"
#include "platform/qt/ActivatingDialog.h"

class QAction;
class QLabel;
class QListWidget;
class PictureBox;

class frmForecast final : public ActivatingDialog {
    Q_OBJECT
public:
    // Builds the window and runs its load: centred on the screen, caption "ONX Forecast - [" the
    // quote file name "]".
    frmForecast(ProgramState& state, ChartSeries& last, QWidget* parent = nullptr);

public slots:
    // The chart and both lists, redone from the current state: the analysis with the estimates
    // (a forecast that cannot be made ends it); then, once pending events have run, the chart
    // (PlotForecastChart) and the lists. A failure is shown (ShowErrorDescription). An activation
    // while the drawing step waits replaces it.
    void Form_Activate() override;
    // Prints the window (PrintForecast: its caption, the chart drawn from the current state, and
    // every line of both lists as the window shows them) on the program's printer with the busy
    // pointer showing; when printing to files, the file's name is asked for first, proposing
    // "<quote file name> forecast.pdf" in the data folder. A failure (no printer) is shown.
    void mnuFilePrint_Click();
    // Writes the 25 estimates the window shows as a CSV file chosen in a Save-file dialog
    // (proposed: "<quote file name> forecast.csv" in the data folder). A failure is shown.
    void mnuFileExport_Click();
    void mnuFileExit_Click();

private:
    void Form_Load();
    void buildMenu();
    void buildControls();
    // Runs a handler's body, showing any failure; boxes it shows do not count as leaving the
    // window.
    template <class Body> bool trapped(Body body);

    ProgramState& m_state;
    // The main window's last analysis: the window starts from it and leaves its estimates there.
    ChartSeries& m_last;
    QWidget* m_client = nullptr;
    PictureBox* m_pic1 = nullptr;
    QLabel* m_label1 = nullptr;
    QListWidget* m_list1 = nullptr;
    QLabel* m_label2 = nullptr;
    QListWidget* m_list2 = nullptr;
    QAction* m_print = nullptr;
    QAction* m_export = nullptr;
    QAction* m_exit = nullptr;

    // Counts the activations: a queued drawing step runs only for the latest.
    unsigned m_drawRequest = 0;
};
