/*
 * Moves cycle weights, periods, shifts and decays between a text panel and the program's cycle
 * table, with the panel's cells as the working copy. Panel row 1 holds weights, 2 periods, 3
 * shifts and 4 decays, with one column per cycle, both counted from 1. An edit is applied by
 * rescaling the weights in the panel, then copying the panel into the table. Fitted cycles and
 * scan peaks are written to the panel alone and need that same copy to reach the table.
 */
#include "main/basData.h"

#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace {
constexpr int WeightRow = 1;

// The 16-bit conversion comes first, so a value outside that range fails instead of being shown.
std::string wholeNumberText(double value)
{
    return formatNumber(toInt16(value), "##0");
}

CycleRecord& cycleRow(ProgramState& state, int i)
{
    return state.Cycles[slot(i)];
}
} // namespace

void ClearParameterPanel(ParameterPanel& panel)
{
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= MaxCycles; ++column)
            panel.setCell(row, column, "0");
}

double cellValue(const ParameterPanel& panel, int row, int column)
{
    return leadingNumber(panel.cell(row, column));
}

// Adds the weights as typed, including those NormaliseWeights would set to 0.
double sumOfWeights(const ParameterPanel& panel)
{
    double sum = 0;
    for (int i = 1; i <= MaxCycles; ++i)
        sum += cellValue(panel, WeightRow, i);
    return sum;
}

// Turns the weights into whole percentages of their sum: 30 and 10 become 75 and 25. Rounding can
// miss 100, as three equal weights give 33 each.
bool NormaliseWeights(ParameterPanel& panel)
{
    try {
        double total = 0;
        for (int i = 1; i <= MaxCycles; ++i) {
            const double w = cellValue(panel, WeightRow, i);
            if (w > 0 && w <= 100)
                total += w;
            else
                panel.setCell(WeightRow, i, "0");
        }
        // Avoids dividing by zero; rejected weights already read 0 by now.
        if (total == 0)
            return false;

        for (int i = 1; i <= MaxCycles; ++i) {
            const double w = cellValue(panel, WeightRow, i);
            panel.setCell(WeightRow, i, std::to_string(toInt16(w * 100 / total)));
        }
        return true;
    } catch (const RuntimeError&) {
        // A value beyond 16 bits ends the update where it stands; the cells written stay.
        return false;
    }
}

void CopyPanelIntoCycles(ProgramState& state, ParameterPanel& panel)
{
    try {
        for (int i = 1; i <= MaxCycles; ++i) {
            CycleRecord& cycle = cycleRow(state, i);
            cycle.Weight = roundToPattern(cellValue(panel, 1, i), "##0");
            cycle.Period = roundToPattern(cellValue(panel, 2, i), "##0");
            cycle.Shift = roundToPattern(cellValue(panel, 3, i), "##0");
            cycle.Decay = roundToPattern(cellValue(panel, 4, i), "##0");
        }
        // Writes the rounded values back so panel and table agree; a failure above skips this.
        ShowCyclesInPanel(state, panel);
    } catch (const RuntimeError&) {
        // As in NormaliseWeights: what was written stays.
    }
}

void ApplyParameterPanel(ProgramState& state, ParameterPanel& panel)
{
    // Without a usable weight the cycle table keeps its old values.
    if (!NormaliseWeights(panel))
        return;
    // Let the new weights be painted before the drawing starts.
    DoEvents();
    CopyPanelIntoCycles(state, panel);
}

void ShowCyclesInPanel(const ProgramState& state, ParameterPanel& panel)
{
    for (int i = 1; i <= MaxCycles; ++i) {
        const CycleRecord& cycle = state.Cycles[static_cast<std::size_t>(i)];
        panel.setCell(1, i, wholeNumberText(cycle.Weight));
        panel.setCell(2, i, wholeNumberText(cycle.Period));
        panel.setCell(3, i, wholeNumberText(cycle.Shift));
        panel.setCell(4, i, wholeNumberText(cycle.Decay));
    }
}

// Index 0 of the result stays zero, and k runs one behind the panel's row: k = 0 is the weight.
CycleParameters panelParameters(const ParameterPanel& panel)
{
    CycleParameters rows{};
    for (int i = 1; i <= MaxCycles; ++i)
        for (int k = 0; k < 4; ++k)
            rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] =
                cellValue(panel, k + 1, i);
    return rows;
}

Messages ShowFittedCycles(ParameterPanel& panel, const FittedCycles& fitted)
{
    // A fit that did not run leaves the panel as it was.
    if (!fitted.Ran)
        return {};
    ClearParameterPanel(panel);
    for (int k = 1; k <= fitted.Count; ++k) {
        const FittedRow& row = fitted.Rows[slot(k)];
        panel.setCell(1, k, formatNumber(row.Weight, "##0"));
        panel.setCell(2, k, formatNumber(row.Period, "##0"));
        panel.setCell(3, k, formatNumber(row.Shift, "##0"));
        panel.setCell(4, k, "0");
    }
    // The rows already written stay; the failed row and the ones after it keep their 0.
    if (fitted.Failure != FitFailure::None)
        return WarningMessage(fitFailureMessage(fitted.FailedCycle, fitted.Failure));
    return {};
}

void UseScanPeaks(ProgramState& state, ParameterPanel& panel, const std::vector<ScanPeak>& picked)
{
    ClearCycleTable(state);
    ClearParameterPanel(panel);
    // Weights are worked out over all the picks, even those past MaxCycles that get no column.
    const std::vector<int> weights = scanWeights(picked);
    const int rows = std::min(static_cast<int>(picked.size()), MaxCycles);
    for (int k = 1; k <= rows; ++k) {
        const auto index = static_cast<std::size_t>(k - 1);
        panel.setCell(1, k, formatNumber(weights[index], "##0"));
        panel.setCell(2, k, formatNumber(picked[index].Period, "##0"));
        panel.setCell(3, k, formatNumber(picked[index].Shift, "##0"));
        panel.setCell(4, k, "0");
    }
}

// Starts each cell at "0", as a cleared panel does.
PanelTexts::PanelTexts()
{
    ClearParameterPanel(*this);
}

std::string PanelTexts::cell(int row, int column) const
{
    return m_cells.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

void PanelTexts::setCell(int row, int column, const std::string& text)
{
    // Indexes are used unshifted, and at() throws on one outside the array.
    m_cells.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = text;
}
