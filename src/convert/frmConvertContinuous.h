#pragma once
// The continuous contract converter window: the source contracts in Frame2 ("Contract Source
// Files": lstSources with each file's first and last date and record count, ordered by last
// date, earliest expiry first; cmdAdd "Add..." and cmdRemove "Remove"), the roll rule in Frame1
// (optRollDays with spnRollDays, 10 to begin with; optRollVolume; optRollInterest), the
// adjustment in Frame4 (optAdjustDifference, chosen to begin with; optAdjustRatio;
// optAdjustNone), the roll days in Frame5 (grdRolls: date, from, to, gap and the rule that
// decided, and lblSeries under it: the series the conversion would write, or why none) and the
// common destination frame. The roll days follow every change of the sources and choices, before
// anything is converted. Convert reads the files again and writes the spliced series, or shows
// why not and writes nothing. File > Print prints the sources and the roll days; Help opens
// "ConvertCustom.rtf", the converters' guide.
//
// The main window's File > Convert entry opens it as:
//     frmConvertContinuous dialog(m_state, this);
//     showModal(dialog);
#include <vector>

#include "convert/basConvertContinuous.h"
#include "convert/frmConverterBase.h"

class QLabel;
class QRadioButton;
class QSpinBox;
class QTableWidget;

class frmConvertContinuous final : public frmConverterBase {
    Q_OBJECT
public:
    explicit frmConvertContinuous(ProgramState& state, QWidget* parent = nullptr);

    // The sources in the list, in its order (by last date).
    const std::vector<ContinuousSource>& sources() const { return m_sources; }
    // The roll rule, adjustment and common choices as the window's controls stand.
    ContinuousOptions continuousOptions() const;
    // The full names of the sources in the list's order.
    std::vector<std::string> sourceFiles() const;
    // The series of the last preview, when the sources splice.
    const std::optional<ContinuousSeries>& preview() const { return m_preview; }

    // Adds the contract file at `fileName` as Add... does once the name is chosen: read with the
    // program's reader (a file it cannot take is told and left out), then the list is ordered
    // again and the roll days follow.
    void addSource(const std::string& fileName);

public slots:
    // The program's Open-file dialog, one contract file at a time, then addSource.
    void cmdAdd_Click();
    // Takes the selected rows out of the list.
    void cmdRemove_Click();
    // CheckContinuousNames and, when they pass, ConvertContinuous on the listed files.
    void cmdConvert_Click() override;
    // The sources and the roll days on the program's printer.
    void mnuFilePrint_Click() override;
    // HelpFileName "ConvertCustom.rtf" and the help viewer, modally.
    void mnuHelp_Click() override;

private:
    void showSources();
    // The roll days of the listed sources with the current choices (SpliceContinuous, nothing
    // shown in boxes: a refusal stands in lblSeries).
    void refreshPreview();
    std::vector<std::string> printedLines() const;

    std::vector<ContinuousSource> m_sources;
    std::optional<ContinuousSeries> m_preview;
    QTableWidget* m_lstSources = nullptr;
    QRadioButton* m_optRollDays = nullptr;
    QRadioButton* m_optRollVolume = nullptr;
    QRadioButton* m_optRollInterest = nullptr;
    QSpinBox* m_spnRollDays = nullptr;
    QRadioButton* m_optAdjustDifference = nullptr;
    QRadioButton* m_optAdjustRatio = nullptr;
    QRadioButton* m_optAdjustNone = nullptr;
    QTableWidget* m_grdRolls = nullptr;
    QLabel* m_lblSeries = nullptr;
};
