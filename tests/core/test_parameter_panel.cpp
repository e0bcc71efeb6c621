// The parameter panel: normalising the weights, copying into the cycle table and back.
#include <gtest/gtest.h>

#include "main/basData.h"
#include "support/ScriptedDialogs.h"
#include "support/TablePanel.h"

namespace {
// Rows of the panel. A cell is addressed by row and then column, and column i holds cycle i, so
// the table lies on its side compared with Cycles.
constexpr int Weight = 1, Period = 2, Shift = 3, Decay = 4;

// Starts at column 1 because column 0 holds the row headers.
std::vector<std::string> weights(const TablePanel& panel, int count)
{
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(panel.cell(Weight, i));
    return out;
}
} // namespace

// Weights below 0, above 100 or not numeric become 0 first, and only then is the total taken: 150
// and 50 give 0 and 50, hence 0 and 100. Each share is rounded by itself, so three equal weights
// show 33 each and add up to 99.
TEST(ParameterPanel, WeightsBecomePercentagesOfTheirTotal)
{
    struct Case {
        const char* name;
        std::vector<std::string> typed;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"weights adding up to 100 stay", {"30", "30", "40"}, {"30", "30", "40"}},
        {"equal weights share the hundred", {"1", "1", "1"}, {"33", "33", "33"}},
        {"a weight above 100 is reset", {"150", "50"}, {"0", "100"}},
        {"a negative weight is reset", {"-20", "50", "50"}, {"0", "50", "50"}},
        {"a weight that is not a number is reset", {"abc", "25"}, {"0", "100"}},
        {"a fraction counts with its value", {"60.4", "39.6"}, {"60", "40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ProgramState state;
        TablePanel panel;
        for (std::size_t i = 0; i < c.typed.size(); ++i) {
            panel.setCell(Weight, static_cast<int>(i) + 1, c.typed[i]);
            panel.setCell(Period, static_cast<int>(i) + 1, "20");
        }
        ApplyParameterPanel(state, panel);
        EXPECT_EQ(weights(panel, static_cast<int>(c.shown.size())), c.shown);
        // The table gets the rounded share that the panel shows, 33 and not 33.33.
        for (std::size_t i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(state.Cycles[i + 1].Weight, std::stod(c.shown[i]));
        EXPECT_EQ(dialogs.doEventsCount(), 1);
    }
}

// 12.5 and 2.5 tell the rules apart: halves to even would give 12 and 2. Showing cycles from the
// table, tested further down, does round to even.
TEST(ParameterPanel, ValuesAreRoundedToWholeNumbersHalvesAwayFromZero)
{
    ScriptedDialogs dialogs;
    ProgramState state;
    TablePanel panel;
    panel.setCell(Weight, 1, "100");
    panel.setCell(Period, 1, "12.5");
    panel.setCell(Shift, 1, "2.5");
    panel.setCell(Decay, 1, "-1.5");
    ApplyParameterPanel(state, panel);
    EXPECT_EQ(state.Cycles[1].Period, 13);
    EXPECT_EQ(state.Cycles[1].Shift, 3);
    EXPECT_EQ(state.Cycles[1].Decay, -2);
    EXPECT_EQ(panel.cell(Period, 1), "13");
    EXPECT_EQ(panel.cell(Shift, 1), "3");
    EXPECT_EQ(panel.cell(Decay, 1), "-2");
}

// Resetting -5 to 0 leaves a total of zero and nothing to share out. The reset cell is still
// written, but the routine stops there: 17.5 is not rounded, cycle 2 keeps its row and events are
// not processed.
TEST(ParameterPanel, WithoutAUsableWeightTheCycleTableStaysAsItWas)
{
    ScriptedDialogs dialogs;
    ProgramState state;
    state.Cycles[2] = {50, 20, 5, 0};
    TablePanel panel;
    panel.setCell(Weight, 1, "-5");
    panel.setCell(Period, 1, "17.5");
    ApplyParameterPanel(state, panel);
    EXPECT_EQ(panel.cell(Weight, 1), "0");
    EXPECT_EQ(panel.cell(Period, 1), "17.5");
    EXPECT_EQ(state.Cycles[2].Weight, 50);
    EXPECT_EQ(state.Cycles[2].Period, 20);
    EXPECT_EQ(dialogs.doEventsCount(), 0);
}

// Values go into the table first and back to the panel afterwards. 40000 fits the table but not 16
// bits, so the write-back ends at that cell without a message, while cycle 2 already holds its
// rounded period.
TEST(ParameterPanel, AValueBeyondSixteenBitsStopsTheWriteBackWhereItStands)
{
    ScriptedDialogs dialogs;
    ProgramState state;
    TablePanel panel;
    panel.setCell(Weight, 1, "50");
    panel.setCell(Period, 1, "40000");
    panel.setCell(Weight, 2, "50");
    panel.setCell(Period, 2, "20.4");
    ApplyParameterPanel(state, panel);
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(state.Cycles[1].Period, 40000);
    EXPECT_EQ(state.Cycles[2].Period, 20);
    EXPECT_EQ(panel.cell(Weight, 1), "50");
    EXPECT_EQ(panel.cell(Period, 1), "40000");
    EXPECT_EQ(panel.cell(Period, 2), "20.4"); // never reached
}

// 20.5 goes to 20 and 3.5 to 4, the even neighbours. Each cycle is written from the weight on, so
// the weight of cycle 2 is in place when its period of 40000 throws.
TEST(ParameterPanel, CyclesAreShownRoundedHalvesToEven)
{
    ProgramState state;
    state.Cycles[1] = {60.4, 20.5, 3.5, 0};
    state.Cycles[2] = {39.6, 40000, 0, 0};
    TablePanel panel;
    EXPECT_THROW(ShowCyclesInPanel(state, panel), std::exception);
    EXPECT_EQ(panel.cell(Weight, 1), "60");
    EXPECT_EQ(panel.cell(Period, 1), "20");
    EXPECT_EQ(panel.cell(Shift, 1), "4");
    EXPECT_EQ(panel.cell(Weight, 2), "40");
    EXPECT_EQ(panel.cell(Period, 2), "0");
}

TEST(ParameterPanel, ClearingShowsFortyZerosAndLeavesTheHeaders)
{
    TablePanel panel;
    panel.setCell(0, 3, "Cycle 3");
    panel.setCell(2, 0, "Period");
    panel.setCell(Weight, 4, "25");
    ClearParameterPanel(panel);
    int zeros = 0;
    // Row 0 and column 0 are headers, so the cleared area is 4 rows by 10 columns.
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 10; ++column)
            zeros += panel.cell(row, column) == "0";
    EXPECT_EQ(zeros, 40);
    EXPECT_EQ(panel.cell(0, 3), "Cycle 3");
    EXPECT_EQ(panel.cell(2, 0), "Period");
}
