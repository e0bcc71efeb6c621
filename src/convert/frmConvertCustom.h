#pragma once
// The custom converter window: the source layout in Frame1 (number of fields, field delimiter,
// date format, and chkHeaderLine "First line holds column names", off), the role of each source
// field in Frame4 (ten rows of txtField and cboField, rows 5 to 10 shown up to the number of
// fields), the required output format in Label1, and the common source ("Custom Source File Name")
// and destination frames. Convert checks the names and the field map and converts; Help opens
// "ConvertCustom.rtf" in the help viewer.
//
// The main window (its File > Convert entry and its toolbar button) opens it as:
//     frmConvertCustom dialog(m_state, this);
//     showModal(dialog);
#include <array>

#include "convert/basConvertCustom.h"
#include "convert/frmConverterBase.h"

class QCheckBox;
class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QShowEvent;

class frmConvertCustom final : public frmConverterBase {
    Q_OBJECT
public:
    // Builds the window and runs its load: centred on the screen, the combo boxes filled and
    // set to 7 fields, comma, "mm/dd/yy" and the map date, open, high, low, close, volume, open
    // interest, not used, not used, not used.
    explicit frmConvertCustom(ProgramState& state, QWidget* parent = nullptr);

    // The texts of the settings and field boxes, as the check routine reads them.
    CustomFormatInput formatInput() const;
    const CustomSettings& settings() const { return m_settings; }
    // The common choices and the first line of column names of chkHeaderLine.
    ConvertOptions convertOptions() const override;

public slots:
    // Shows the field rows for the number of fields.
    void Form_Activate();
    // The user picked a number of fields: the rows follow.
    void cboNumFields_Click();
    // CheckCustomInput; when it passes, ConvertCustomFile.
    void cmdConvert_Click() override;
    // HelpFileName "ConvertCustom.rtf" and the help viewer, modally.
    void mnuHelp_Click() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Form_Load();
    void showFieldRows();

    CustomSettings m_settings;
    QGroupBox* m_frame1 = nullptr;
    QGroupBox* m_frame4 = nullptr;
    QComboBox* m_cboNumFields = nullptr;
    QComboBox* m_cboFieldDelimiter = nullptr;
    QComboBox* m_cboDateFormat = nullptr;
    QCheckBox* m_chkHeaderLine = nullptr;
    std::array<QLineEdit*, 11> m_txtField{};
    std::array<QComboBox*, 11> m_cboField{};
    QLabel* m_label1 = nullptr;
};
