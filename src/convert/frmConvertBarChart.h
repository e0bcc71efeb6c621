#pragma once
// The Barchart converter window: the description lblTop, the eight layouts as option buttons
// optFormat_C to optFormat_Y in Frame1 (S selected when the window opens), and the common
// source and destination frames. Convert checks the names, takes the selected layout and
// converts; Help opens "ConvertCustom.rtf" in the help viewer.
//
// The main window opens it as:
//     frmConvertBarChart dialog(m_state, this);
//     showModal(dialog);
#include <array>
#include <cstdint>

#include "convert/basConvertBarChart.h"
#include "convert/frmConverterBase.h"

class QGroupBox;
class QLabel;
class QRadioButton;

class frmConvertBarChart final : public frmConverterBase {
    Q_OBJECT
public:
    // Builds the window and runs its load: centred on the screen, the description and the
    // option captions set, layout S selected.
    explicit frmConvertBarChart(ProgramState& state, QWidget* parent = nullptr);

    // The BarchartFormat of the selected button: C 1, D 2, E 3, F 4, G 5, N 6, S 7, otherwise 8.
    std::int16_t selectedFormat() const;
    const BarchartSettings& settings() const { return m_settings; }

public slots:
    // CheckBarchartInput; when it passes, BarchartFormat from the selected button, then
    // ConvertBarchartFile.
    void cmdConvert_Click() override;
    // HelpFileName "ConvertCustom.rtf" and the help viewer, modally.
    void mnuHelp_Click() override;

private:
    void Form_Load();

    BarchartSettings m_settings;
    QLabel* m_lblTop = nullptr;
    QGroupBox* m_frame1 = nullptr;
    std::array<QRadioButton*, 8> m_optFormat{};
};
