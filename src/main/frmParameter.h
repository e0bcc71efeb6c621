#pragma once
// The cycle parameter file chooser: the "*.dat" files of the program's folder in a sorted list.
// OK reads the selected file into Cycles; Cancel leaves ParamFileName empty; closing by the
// close box changes nothing.
//
// The command that opens it creates it, loads it and shows it only when the load found files:
//     frmParameter dialog(state, this);
//     if (dialog.load())
//         showModal(dialog);
// or, in one call, frmParameter::run(state, this, [this](QDialog& d) { return showModal(d); }).
#include <functional>

#include "main/frmFileChooser.h"
#include "model/basConst.h"

class frmParameter final : public frmFileChooser {
    Q_OBJECT
public:
    explicit frmParameter(ProgramState& state, QWidget* parent = nullptr);

    // Creates the dialog, loads it and, when there are files to choose from, runs it modally
    // through `exec` (see frmFileChooser::run).
    static bool run(ProgramState& state, QWidget* parent, const std::function<int(QDialog&)>& exec);

public slots:
    // ParamFileName becomes AppPath + "/" + the selected name and the file is read into Cycles
    // (a failed read has shown its description; the rows read before it stay). With nothing
    // selected the folder itself cannot be read: that failure is shown and ParamFileName is left
    // empty, as after Cancel. The dialog then closes (accepted).
    void cmdOK_Click() override;
    // ParamFileName becomes empty, Cycles stay; the dialog closes (rejected).
    void cmdCancel_Click() override;

private:
    // The program's folder, AppPath + "/".
    std::string folder() const override;

    ProgramState& m_state;
};
