#pragma once
// The About window "About Ondara": the program's icon (picIcon), name (lblTitle), version
// (lblVersion), the legal warning (lblDisclaimer), the rights notice (lblCopyright) and the web
// address (lblActive, with a pointing hand over it; clicking it does nothing), two separating
// lines (Line1(0), Line1(1)), OK (cmdOK, the default and cancel button: Enter and Escape close
// the window) and "&System Info..." (cmdSysInfo), which starts the System Information tool.
//
// The Help > About command opens it modally:
//     frmAbout dialog(state, this);
//     showModal(dialog);
#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

#include "about/SystemInfo.h"
#include "model/basConst.h"

class QLabel;
class QPushButton;

inline constexpr const char* AboutCopyright =
    "Copyright \u00a9 2026 The Ondara developers. All rights reserved.";
inline constexpr const char* AboutWebAddress = "www.ondara-project.org";
inline constexpr const char* AboutDisclaimer =
    "Warning: This computer program is protected by copyright law and international treaties. "
    "Unauthorized reproduction or distribution of this program, or any portion of it, may result "
    "in severe civil and criminal penalties.";

class frmAbout final : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs its load: centred on the screen, the rights notice and the
    // warning set. The System Information tool is looked for in the folders of PATH. The state
    // is taken like every window of the program takes it; the About window reads nothing from it.
    explicit frmAbout(ProgramState& state, QWidget* parent = nullptr);

    // The folders the System Information lookup searches (PATH's absolute folders unless set).
    void setSearchFolders(std::vector<std::filesystem::path> folders);

    // Starts the System Information tool found through the registry lookup, with a normal
    // window, or shows "System Information Is Unavailable At This Time".
    void StartSysInfo();
    // Reads a value of the registry lookup (see GetKeyValue in about/SystemInfo.h).
    bool GetKeyValue(RegistryRoot KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                     std::string& KeyVal) const;

public slots:
    void cmdOK_Click();
    void cmdSysInfo_Click();

private:
    void Form_Load();
    void buildControls();

    std::vector<std::filesystem::path> m_searchFolders;
    QLabel* m_lblCopyright = nullptr;
    QLabel* m_lblDisclaimer = nullptr;
    QPushButton* m_cmdOK = nullptr;
};
