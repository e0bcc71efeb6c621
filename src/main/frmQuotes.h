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
#include <string>

#include "main/frmFileChooser.h"
#include "model/basConst.h"

// What the chooser's OK does with a file of the data folder: QuoteFileName becomes `fileName` and
// NumQuotes the result of reading it, its messages shown (the notice of a file longer than the
// program takes among them); a failed read has shown its description and leaves no quote file
// loaded. The market scanner opens its rows' files through it too.
void OpenQuoteFile(ProgramState& state, const std::string& fileName);

class frmQuotes final : public frmFileChooser {
    Q_OBJECT
public:
    explicit frmQuotes(ProgramState& state, QWidget* parent = nullptr);

    // Creates the dialog, loads it and, when there are files to choose from, runs it modally
    // through `exec` (see frmFileChooser::run).
    static bool run(ProgramState& state, QWidget* parent, const std::function<int(QDialog&)>& exec);

public slots:
    // QuoteFileName becomes the selected name (empty when nothing is selected), NumQuotes the
    // result of reading it; then the dialog closes (accepted). A failed read has shown its
    // description and leaves no quote file loaded.
    void cmdOK_Click() override;
    // No quote file is loaded any more (QuoteFileName empty); the dialog closes (rejected).
    void cmdCancel_Click() override;

private:
    // DataPath, which always ends in "/".
    std::string folder() const override;

    ProgramState& m_state;
};
