#pragma once
// The data set properties window "ONX - Quote Data Set Properties": a read-only summary of the
// working range in ten value boxes (lblQuoteFileName, lblStartDate, lblEndDate, lblNumQuotes,
// lblOpen, lblHigh, lblLow, lblClose, lblRange, lblMean) with their captions (Label1 to Label9)
// and an "Exit" button (cmdExit). Every activation fills the boxes from the current state.
//
// The Properties command and its toolbar button open it only while a quote file is loaded:
//     if (state.QuoteFileName.empty()) { /* the notice */ return; }
//     frmProperties dialog(state, this);
//     showModal(dialog);

#include "model/basConst.h"
#include "platform/qt/ActivatingDialog.h"

class QLabel;
class QPushButton;

class frmProperties final : public ActivatingDialog {
    Q_OBJECT
public:
    // Builds the window and runs its load: centred on the screen, the boxes still empty.
    explicit frmProperties(ProgramState& state, QWidget* parent = nullptr);

public slots:
    // Computes the summary of Quotes 1..NumQuotes and fills the ten boxes. A failure is shown.
    void Form_Activate() override;
    void cmdExit_Click();

private:
    void Form_Load();
    void buildControls();
    template <class Body> void trapped(Body body);

    ProgramState& m_state;
    QLabel* m_lblQuoteFileName = nullptr;
    QLabel* m_lblStartDate = nullptr;
    QLabel* m_lblEndDate = nullptr;
    QLabel* m_lblNumQuotes = nullptr;
    QLabel* m_lblOpen = nullptr;
    QLabel* m_lblHigh = nullptr;
    QLabel* m_lblLow = nullptr;
    QLabel* m_lblClose = nullptr;
    QLabel* m_lblRange = nullptr;
    QLabel* m_lblMean = nullptr;
    QPushButton* m_cmdExit = nullptr;
};
