/*
 * Lets the user pick a cycle parameter file and loads its rows into the shared program state. The
 * base chooser is given the layout, the file pattern and the not-found text, and asks folder()
 * where to look. OK joins that same folder to the selected name, reads the file and closes; Cancel
 * only drops the name.
 */
#include "main/frmParameter.h"

#include <exception>

#include "model/basDisk.h"
#include "platform/Dialogs.h"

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

// AppPath carries no final slash, so it is added here, once for both the listing and the path OK
// builds.
std::string parameterFolder(const ProgramState& state)
{
    return state.AppPath + "/";
}
} // namespace

frmParameter::frmParameter(ProgramState& state, QWidget* parent)
    : frmFileChooser(ParameterLayout, {"*.dat", "Cannot find Cycle Parameter text files."}, parent),
      m_state(state)
{
}

std::string frmParameter::folder() const
{
    return parameterFolder(m_state);
}

bool frmParameter::run(ProgramState& state, QWidget* parent,
                       const std::function<int(QDialog&)>& exec)
{
    return frmFileChooser::run<frmParameter>(state, parent, exec);
}

void frmParameter::cmdOK_Click()
{
    RunTrapped([&] {
        const std::string name = selectedName();
        m_state.ParamFileName = parameterFolder(m_state) + name;
        // The path is already stored when the read starts, so a failed read of a named file leaves
        // it set.
        Shown(ReadParameterFile(m_state, m_state.ParamFileName));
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
