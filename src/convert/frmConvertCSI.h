#pragma once
// The CSI converter window: the description lblTop with the export layout, and the common
// source ("CSI Source File Name") and destination frames. Convert checks the names and
// converts; Help shows the steps in a message box.
//
// The main window opens it as:
//     frmConvertCSI dialog(m_state, this);
//     showModal(dialog);
#include "convert/frmConverterBase.h"

class QLabel;

// The text of the Help box, with its CR LF line breaks.
std::string csiHelpText();

class frmConvertCSI final : public frmConverterBase {
    Q_OBJECT
public:
    // Builds the window and runs its load: centred on the screen, the description set.
    explicit frmConvertCSI(ProgramState& state, QWidget* parent = nullptr);

public slots:
    // CheckCSIInput; when it passes, ConvertCSIFile.
    void cmdConvert_Click() override;
    // The steps of a conversion (information icon, title "Data Conversion Utility").
    void mnuHelp_Click() override;

private:
    void Form_Load();

    QLabel* m_lblTop = nullptr;
};
