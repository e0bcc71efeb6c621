/*
 * Fills the chooser with the matching file names of its folder, or warns and declines when there
 * are none.
 */
#include "main/frmFileChooser.h"

#include <vector>

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/qt/Forms.h"

frmFileChooser::frmFileChooser(const ChooserLayout& layout, const FileChooserFiles& files,
                               QWidget* parent)
    : ChooserDialog(layout, parent), m_files(files)
{
}

bool frmFileChooser::load()
{
    CenterForm(this);
    // folder() is virtual, so the base constructor could not reach the derived class's answer.
    const std::vector<std::string> names = listMatchingFiles(folder(), m_files.pattern);
    if (names.empty()) {
        ShowMessages(WarningMessage(m_files.noFilesMessage));
        return false;
    }
    setNames(names);
    return true;
}
