#pragma once
// The quote file chooser: the "*.Txt" files of the data folder in a sorted list. OK loads the
// selected file; Cancel leaves no quote file loaded; closing by the close box changes nothing.
//
// The command that opens it creates it, loads it and shows it only when the load found files:
//     frmQuotes dialog(state, this);
//     if (dialog.load())
//         showModal(dialog);
// or, in one call, frmQuotes::run(state, this, [this](QDialog& d) { return showModal(d); }).
#include <functional>

#include "model/basConst.h"
#include "platform/qt/ChooserDialog.h"

class frmQuotes final : public ChooserDialog {
    Q_OBJECT
public:
    explicit frmQuotes(ProgramState& state, QWidget* parent = nullptr);

    // The dialog's Form_Load: centres the dialog and lists the files of DataPath matching "*.Txt"
    // (letter case ignored, plain files only). When none matches it shows "Cannot find daily quote
    // text files." and answers false: the dialog must then not be shown.
    bool load() override;

    // Creates the dialog, loads it and, when there are files to choose from, runs it modally
    // through `exec` (which gets the dialog and returns the exec() result). True when the dialog
    // was shown, whatever its ending.
    static bool run(ProgramState& state, QWidget* parent, const std::function<int(QDialog&)>& exec);

public slots:
    // QuoteFileName becomes the selected name (empty when nothing is selected), NumQuotes the
    // result of reading it; then the dialog closes (accepted). A failed read has shown its
    // description and leaves no quote file loaded.
    void cmdOK_Click() override;
    // No quote file is loaded any more (QuoteFileName empty); the dialog closes (rejected).
    void cmdCancel_Click() override;

private:
    ProgramState& m_state;
};
