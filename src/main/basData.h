#pragma once
// The cycle parameter panel: five rows of eleven cells (row 0 the cycle labels, rows 1-4
// Weight, Period, Shift, Decay; column 0 the header column, columns 1-10 the cycles). The
// main window implements it over its text boxes; tests over a table of texts.
#include <array>
#include <string>
#include <vector>

#include "analysis/basAutomate.h"
#include "analysis/basScan.h"
#include "model/basConst.h"
#include "model/basDisk.h"

class ParameterPanel {
public:
    virtual ~ParameterPanel() = default;
    // Row k is the text box array Text<k>, column i its element i.
    virtual std::string cell(int row, int column) const = 0;
    virtual void setCell(int row, int column, const std::string& text) = 0;
};

// The parameter panel as a 5 x 11 table of texts, for a run without a window (the command line)
// and for tests. It starts as ClearParameterPanel leaves a panel.
class PanelTexts final : public ParameterPanel {
public:
    PanelTexts();
    std::string cell(int row, int column) const override;
    void setCell(int row, int column, const std::string& text) override;

private:
    std::array<std::array<std::string, MaxCycles + 1>, 5> m_cells{};
};

// Every editable cell (rows 1-4, columns 1-10) shows "0"; header and label cells untouched.
void ClearParameterPanel(ParameterPanel& panel);

// The numeric value of a cell: the leading number of its text, 0 when there is none.
double cellValue(const ParameterPanel& panel, int row, int column);

// The sum of the numeric values of the ten Weight cells.
double sumOfWeights(const ParameterPanel& panel);

// Normalises the weights to percentages of their total, copies the panel into the parameters of
// Cycles rounded to whole numbers and writes them back. With no weight in 0 < w <= 100 the
// table and the other rows stay as they are. A value that cannot be shown as a 16-bit whole
// number ends the routine where it stands, without a message.
void ApplyParameterPanel(ProgramState& state, ParameterPanel& panel);

// The two halves of ApplyParameterPanel, for a caller that lets pending events run between them
// its own way. NormaliseWeights resets the weights outside 0 < w <= 100 and writes the others as
// percentages of their total; true when that total was not 0 and every weight was written (the
// copy follows then). CopyPanelIntoCycles copies the panel into Cycles rounded to whole numbers
// and writes them back. A value beyond 16 bits ends either where it stands, without a message.
bool NormaliseWeights(ParameterPanel& panel);
void CopyPanelIntoCycles(ProgramState& state, ParameterPanel& panel);

// Shows the parameters of Cycles rows 1..10 in the panel as 16-bit whole numbers (halves to
// even) through "##0". Throws RuntimeError("Overflow") at the first value beyond 16 bits; the
// cells written so far stay.
void ShowCyclesInPanel(const ProgramState& state, ParameterPanel& panel);

// The four values of the ten panel columns, as the parameter file writer takes them.
CycleParameters panelParameters(const ParameterPanel& panel);

// Shows what the automatic fitting found: nothing when it did not run; otherwise every editable
// cell shows "0" (ClearParameterPanel), row k of the fitted rows fills column k (Weight, Period,
// Shift through "##0", Decay "0"), and a fit that could not be completed is then reported in one
// warning (WarningMessage), told, naming the cycle and the reason.
Messages ShowFittedCycles(ParameterPanel& panel, const FittedCycles& fitted);

// Use of the cycle scan: clears the cycle table and the panel and writes the picked peaks (at
// most ten) into rows 1.. of the panel: the weight of scanWeights, the period, the shift and
// Decay 0.
void UseScanPeaks(ProgramState& state, ParameterPanel& panel, const std::vector<ScanPeak>& picked);
