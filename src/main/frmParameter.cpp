#include "main/frmParameter.h"

#include <exception>

#include "model/basDisk.h"
#include "platform/Files.h"
#include "platform/qt/Forms.h"

namespace {
const ChooserLayout ParameterLayout = {
    "frmParameter",
    "ONX - Select Cycle Parameter File",
    3165,
    3645,
    {120, 120, 2895, 2205},
    {120, 2520, 2895, 255},
    {120, 3120, 1335, 400},
    {1680, 3120, 1335, 400},
};

std::string parameterFolder(const ProgramState& state)
{
    return state.AppPath + "/";
}
} // namespace

frmParameter::frmParameter(ProgramState& state, QWidget* parent)
    : ChooserDialog(ParameterLayout, parent), m_state(state)
{
}

bool frmParameter::load()
{
    CenterForm(this);
    const std::vector<std::string> names = listMatchingFiles(parameterFolder(m_state), "*.dat");
    if (names.empty()) {
        ShowWarning("Cannot find Cycle Parameter text files.");
        return false;
    }
    setNames(names);
    return true;
}

bool frmParameter::run(ProgramState& state, QWidget* parent,
                       const std::function<int(QDialog&)>& exec)
{
    frmParameter dialog(state, parent);
    if (!dialog.load())
        return false;
    exec(dialog);
    return true;
}

void frmParameter::cmdOK_Click()
{
    RunTrapped([&] {
        const std::string name = selectedName();
        m_state.ParamFileName = parameterFolder(m_state) + name;
        ReadParameterFile(m_state, m_state.ParamFileName);
        // The folder is no parameter file: leaving its path as the current file would send a
        // later Parameters Save to it.
        if (name.empty())
            m_state.ParamFileName.clear();
    });
    accept();
}

void frmParameter::cmdCancel_Click()
{
    m_state.ParamFileName.clear();
    reject();
}
