/*
 * Ties the shared file chooser to quote loading: the chosen name and the quote count reach the
 * program only through the ProgramState passed in.
 */
#include "main/frmQuotes.h"

#include <exception>

#include "model/basQuotes.h"
#include "platform/Dialogs.h"

namespace {
const ChooserLayout QuotesLayout = {
    "frmQuotes",
    "ONX- Select Quote File",
    3675,
    4800,
    {120, 120, 3495, 3540},
    {240, 3840, 3255, 255},
    {240, 4200, 1455, 400},
    {2040, 4200, 1455, 400},
};
} // namespace

void OpenQuoteFile(ProgramState& state, const std::string& fileName)
{
    // Set before the read, because ReadQuoteFile is handed only the state.
    state.QuoteFileName = fileName;
    state.NumQuotes = Shown(ReadQuoteFile(state));
}

frmQuotes::frmQuotes(ProgramState& state, QWidget* parent)
    : frmFileChooser(QuotesLayout, {"*.Txt", "Cannot find daily quote text files."}, parent),
      m_state(state)
{
}

std::string frmQuotes::folder() const
{
    return m_state.DataPath;
}

bool frmQuotes::run(ProgramState& state, QWidget* parent, const std::function<int(QDialog&)>& exec)
{
    return frmFileChooser::run<frmQuotes>(state, parent, exec);
}

void frmQuotes::cmdOK_Click()
{
    RunTrapped([&] { OpenQuoteFile(m_state, selectedName()); });
    // Stands outside the trap, so the dialog also closes after a failed read.
    accept();
}

void frmQuotes::cmdCancel_Click()
{
    // NumQuotes keeps its old count; only the name is emptied.
    m_state.QuoteFileName.clear();
    reject();
}
