/*
 * Holds small helpers shared across the program: two ready-made messages, a rounded quotient, and
 * the clearing and testing of cycle rows.
 */
#include "model/basConst.h"

#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

Message WarningMessage(const std::string& text)
{
    return {text, Buttons::OK, Icon::Warning, "Ondara"};
}

Message LoadQuotesNotice()
{
    return {"Please use File Open option to load a quote data file", Buttons::OK, Icon::Information,
            "ONX"};
}

int IntQuotient(int a, int b)
{
    // Division in double precision would give an infinity or NaN here, not an error, so zero is
    // tested first.
    if (b == 0)
        throw RuntimeError("Division by zero");
    // For a = 10 and b = 4, 9.5 / 4 = 2.375 gives 2; for a = 4 and b = 1, the half 3.5 goes to the
    // even 4.
    return toInt16((a - 0.5) / b);
}

void ClearCycleTable(ProgramState& state)
{
    for (int i = 1; i <= MaxCycles; ++i) {
        CycleRecord& cycle = state.Cycles[static_cast<std::size_t>(i)];
        cycle.Weight = 0;
        cycle.Period = 0;
        cycle.Shift = 0;
        cycle.Decay = 0;
    }
}

bool IsActiveCycle(const CycleRecord& cycle)
{
    // Only exact zeros switch a row off, so a negative weight still counts as active.
    return cycle.Weight != 0 && cycle.Period != 0;
}

bool HasActiveCycle(const ProgramState& state)
{
    for (int row = 1; row <= MaxCycles; ++row)
        if (IsActiveCycle(state.Cycles[slot(row)]))
            return true;
    return false;
}
