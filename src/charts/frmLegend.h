#pragma once
// The legend window "ONX - Legend": what the colours of the main window's four chart panels
// mean. Four framed groups (Frame1 to Frame4) hold five colour swatches (Picture1 to Picture5,
// picture boxes filled with the colour) and their texts (Label1 to Label5); nothing in it depends
// on the data. Its one menu entry, "E&xit" (mnuExit), closes it.
//
// The Legend command opens it modally, with or without a quote file loaded:
//     frmLegend dialog(state, this);
//     showModal(dialog);
#include <QDialog>

#include "model/basConst.h"

class frmLegend final : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs its load: centred on the screen. The state is taken like every
    // window of the program takes it; the legend reads nothing from it.
    explicit frmLegend(ProgramState& state, QWidget* parent = nullptr);

public slots:
    void mnuExit_Click();

private:
    void Form_Load();
    void buildMenu();
    void buildControls();

    QWidget* m_client = nullptr;
};
