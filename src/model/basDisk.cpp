/*
 * Reads and writes the cycle table as text, four numbers to a record in the order Weight, Period,
 * Shift, Decay. Reading fills the state's rows directly and hands a failure back as a description
 * beside the count, while writing builds the whole text first and reports failure by throwing.
 */
#include "model/basDisk.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <vector>

#include "platform/FieldGroups.h"
#include "platform/Files.h"
#include "platform/Homes.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace {
constexpr std::size_t FieldsPerCycle = 4;
} // namespace

int parseParameterText(ProgramState& state, std::string_view text)
{
    FieldGroupReader reader(text, FieldsPerCycle);
    std::vector<std::string> fields;
    int count = 0;
    // Records fill the rows from 1 upwards as they are read. A file with three records sets rows 1
    // to 3 and leaves rows 4 to 10 as they were, since nothing here clears the table.
    while (reader.next(fields)) {
        // An eleventh record has no row to go to; the ten before it stay stored.
        if (++count > MaxCycles)
            throw RuntimeError("Subscript out of range");
        CycleRecord& cycle = state.Cycles[static_cast<std::size_t>(count)];
        cycle.Weight = leadingNumber(fields[0]);
        cycle.Period = leadingNumber(fields[1]);
        cycle.Shift = leadingNumber(fields[2]);
        cycle.Decay = leadingNumber(fields[3]);
    }
    return count;
}

Reported<int> ReadParameterFile(ProgramState& state, const std::string& path)
{
    try {
        return {parseParameterText(state, readTextFile(path)), {}};
    } catch (const std::exception& failure) {
        // The count is 0 even when some rows were stored before the failure, so it does not show
        // that the table is unchanged.
        return {0, ErrorDescription(failure)};
    }
}

std::string parameterFileText(const CycleParameters& rows)
{
    std::string text;
    // All ten rows are written, inactive ones too, so each keeps its position when the file is
    // read back.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(MaxCycles); ++i) {
        const std::array<double, 4>& row = rows[i];
        text += decimalText(row[0]) + ", " + decimalText(row[1]) + ", " + decimalText(row[2]) +
                ", " + decimalText(row[3]) + "\r\n";
    }
    return text;
}

void WriteParameterFile(const std::string& path, const CycleParameters& rows)
{
    try {
        writeFileAtomically(path, parameterFileText(rows));
    } catch (const RuntimeError& failure) {
        // A folder that cannot be used is named: it is the user's to mend.
        const std::string description = saveFailureDescription(
            failure.what(), std::filesystem::path(path).parent_path().string());
        // An unchanged description means there is nothing to add, so the original exception goes
        // on as it is.
        if (description == failure.what())
            throw;
        throw RuntimeError(description);
    }
}
