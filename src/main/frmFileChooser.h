#pragma once
// The base of the main window's two file choosers: the files of one folder that match one
// pattern, listed in the shared chooser design. A chooser names its folder; loading it centres it
// and lists the files, or shows the chooser's warning when there are none.
#include <functional>
#include <string>

#include "model/basConst.h"
#include "platform/qt/ChooserDialog.h"

struct FileChooserFiles {
    const char* pattern;        // "*.Txt": letter case ignored, plain files only
    const char* noFilesMessage; // the warning (WarningMessage) shown when no file matches
};

class frmFileChooser : public ChooserDialog {
    Q_OBJECT
public:
    // The dialog's Form_Load: centres the dialog and lists the matching files of folder(). When
    // none matches it shows the chooser's warning and answers false: the dialog must then not be
    // shown.
    bool load() final;

    // Creates a Chooser, loads it and, when there are files to choose from, runs it modally
    // through `exec` (which gets the dialog and returns the exec() result). True when the dialog
    // was shown, whatever its ending.
    template <class Chooser>
    static bool run(ProgramState& state, QWidget* parent, const std::function<int(QDialog&)>& exec)
    {
        Chooser dialog(state, parent);
        if (!dialog.load())
            return false;
        exec(dialog);
        return true;
    }

protected:
    frmFileChooser(const ChooserLayout& layout, const FileChooserFiles& files, QWidget* parent);

    // The folder the files are listed from, ending in "/".
    virtual std::string folder() const = 0;

private:
    FileChooserFiles m_files;
};
