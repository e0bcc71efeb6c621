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

#include "model/basConst.h"
#include "platform/qt/ChooserDialog.h"

class frmParameter final : public ChooserDialog {
    Q_OBJECT
public:
    explicit frmParameter(ProgramState& state, QWidget* parent = nullptr);

    // The dialog's Form_Load: centres the dialog and lists the files of AppPath matching "*.dat"
    // (letter case ignored, plain files only). When none matches it shows "Cannot find Cycle
    // Parameter text files." and answers false: the dialog must then not be shown.
    bool load() override;

    // Creates the dialog, loads it and, when there are files to choose from, runs it modally
    // through `exec` (which gets the dialog and returns the exec() result). True when the dialog
    // was shown, whatever its ending.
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
    ProgramState& m_state;
};
