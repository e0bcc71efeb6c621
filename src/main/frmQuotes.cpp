#include "main/frmQuotes.h"

#include <exception>

#include "model/basQuotes.h"
#include "platform/Files.h"
#include "platform/qt/Forms.h"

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

frmQuotes::frmQuotes(ProgramState& state, QWidget* parent)
    : ChooserDialog(QuotesLayout, parent), m_state(state)
{
}

bool frmQuotes::load()
{
    CenterForm(this);
    // DataPath always ends in "/", so the names go straight after it.
    const std::vector<std::string> names = listMatchingFiles(m_state.DataPath, "*.Txt");
    if (names.empty()) {
        ShowWarning("Cannot find daily quote text files.");
        return false;
    }
    setNames(names);
    return true;
}

bool frmQuotes::run(ProgramState& state, QWidget* parent, const std::function<int(QDialog&)>& exec)
{
    frmQuotes dialog(state, parent);
    if (!dialog.load())
        return false;
    exec(dialog);
    return true;
}

void frmQuotes::cmdOK_Click()
{
    RunTrapped([&] {
        m_state.QuoteFileName = selectedName();
        m_state.NumQuotes = ReadQuoteFile(m_state);
    });
    accept();
}

void frmQuotes::cmdCancel_Click()
{
    m_state.QuoteFileName.clear();
    reject();
}
