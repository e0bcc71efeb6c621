/*
 * Checks reading and writing of the cycle parameter file, four numbers to a record and up to ten
 * records. The tests start from a cycle table filled with known old values, so that a row which
 * was not read can be told from one that was. Reading is tested both through ReadParameterFile,
 * whose failures are shown in a dialog, and through parseParameterText on plain text. Writing is
 * tested by reading the text back and by making the file impossible to write.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/basDisk.h"
#include "platform/Dialogs.h"
#include "platform/RuntimeError.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {
using Row = std::array<double, 4>;

// Cycles rows 1..10 set to (i, 10 i, 100 i, 1000 i), as after an earlier set of ten cycles.
std::unique_ptr<ProgramState> stateWithTenCycles()
{
    auto state = std::make_unique<ProgramState>();
    for (std::size_t i = 1; i <= 10; ++i) {
        const double v = static_cast<double>(i);
        state->Cycles[i].Weight = v;
        state->Cycles[i].Period = 10 * v;
        state->Cycles[i].Shift = 100 * v;
        state->Cycles[i].Decay = 1000 * v;
    }
    return state;
}

// Copies a record into an array, which can be compared as a whole and printed by the test library.
Row rowOf(const ProgramState& state, std::size_t i)
{
    const CycleRecord& c = state.Cycles[i];
    return {c.Weight, c.Period, c.Shift, c.Decay};
}

// Must follow the same formula as stateWithTenCycles; a change to only one of them breaks each
// check for untouched rows.
Row oldRow(std::size_t i)
{
    const double v = static_cast<double>(i);
    return {v, 10 * v, 100 * v, 1000 * v};
}

// Record i is (5i, i + 10, 0, 0), from 5, 11 up to 50, 20. The zeros in the last two fields make
// every record differ from the old row it replaces.
std::string tenRecords()
{
    std::string text;
    for (int i = 1; i <= 10; ++i)
        text += std::to_string(i * 5) + ", " + std::to_string(i + 10) + ", 0, 0\r\n";
    return text;
}
} // namespace

// Fields are taken four at a time, whether a comma or a line end divides them, and CR, LF and the
// pair all count as line ends. An empty line between records is therefore an empty field: it
// supplies a 0, then 30, 40 and 10 complete the record. Empty lines at the end start no record.
TEST(ReadParameterFile, StoresRecordsInFileOrderAndKeepsTheRowsAfterThem)
{
    struct Case {
        const char* name;
        std::string text;
        int count;
        std::vector<Row> rows; // rows 1.. as read; the rest keep their old values
    };
    const Case cases[] = {
        {"three records, one a line",
         "50, 20, 5, 0\r\n30, 40, 10, 0\r\n20, 64, 0, 0\r\n",
         3,
         {{50, 20, 5, 0}, {30, 40, 10, 0}, {20, 64, 0, 0}}},
        {"values on separate lines read like one record a line",
         "50\r\n20\r\n5\r\n0\r\n30\n40\n10\n0\n20\r64\r0\r0\r",
         3,
         {{50, 20, 5, 0}, {30, 40, 10, 0}, {20, 64, 0, 0}}},
        {"an empty file changes nothing", "", 0, {}},
        {"a file of empty lines changes nothing", "\r\n\r\n\r\n\r\n\r\n", 0, {}},
        {"a period that is no number stores 0", "50, abc, 5, 0\r\n", 1, {{50, 0, 5, 0}}},
        {"quoted values and decimals are read by their leading number",
         "\"12.5\", \"20 days\", -3, 1e2\r\n",
         1,
         {{12.5, 20, -3, 100}}},
        {"trailing empty lines make no record",
         "50, 20, 5, 0\r\n30, 40, 10, 0\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
         2,
         {{50, 20, 5, 0}, {30, 40, 10, 0}}},
        {"an empty line inside the file is an empty first field",
         "50, 20, 5, 0\r\n\r\n30, 40, 10\r\n",
         2,
         {{50, 20, 5, 0}, {0, 30, 40, 10}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        auto state = stateWithTenCycles();
        ScriptedDialogs dialogs;

        EXPECT_EQ(Shown(ReadParameterFile(*state, dir.write("p.dat", row.text))), row.count);
        EXPECT_TRUE(dialogs.boxes().empty());
        for (std::size_t i = 1; i <= 10; ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            // `rows` counts from 0 and the table from 1. Rows past those read must still hold
            // their old values, so a short file does not clear the rest.
            EXPECT_EQ(rowOf(*state, i), i <= row.rows.size() ? row.rows[i - 1] : oldRow(i));
        }
    }
}

// Records are stored as they are completed and are not taken back on failure. The record "30, 40"
// lacks two fields, so row 1 is new and row 2 stays wholly old, with no half-filled record.
TEST(ReadParameterFile, AFailureIsShownAndKeepsTheRowsAlreadyStored)
{
    struct Case {
        const char* name;
        std::string text; // no file when empty
        std::string description;
        std::size_t stored; // rows taken from the file before the failure
    };
    const Case cases[] = {
        {"eleven records: ten stored, the eleventh has no row", tenRecords() + "1, 2, 3, 4\r\n",
         "Subscript out of range", 10},
        {"a record cut short", "50, 20, 5, 0\r\n30, 40\r\n", "Input past end of file", 1},
        {"a missing file", "", "File not found: p.dat", 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string path =
            row.text.empty() ? dir.withSlash() + "p.dat" : dir.write("p.dat", row.text);
        auto state = stateWithTenCycles();
        ScriptedDialogs dialogs;

        // A failed read yields 0, even when rows were stored before the failure.
        EXPECT_EQ(Shown(ReadParameterFile(*state, path)), 0);
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{row.description});
        EXPECT_EQ(dialogs.boxes()[0].title, "ONX");
        EXPECT_EQ(dialogs.boxes()[0].icon, Icon::None);
        for (std::size_t i = 1; i <= 10; ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            // Compares two truth values and so checks both ways: rows up to `stored` must have
            // changed, rows after it must not.
            EXPECT_EQ(rowOf(*state, i) == oldRow(i), i > row.stored);
        }
    }
}

// The table is full after ten records, so an empty line taken for an eleventh would fail with
// "Subscript out of range".
TEST(ReadParameterFile, TenRecordsWithTrailingEmptyLinesAreAllRead)
{
    auto state = stateWithTenCycles();
    ScriptedDialogs dialogs;
    EXPECT_EQ(parseParameterText(*state, tenRecords() + "\r\n\r\n\r\n\r\n\r\n"), 10);
    EXPECT_EQ(rowOf(*state, 10), (Row{50, 20, 0, 0}));
}

TEST(ParameterFileText, WritesTenLinesThatReadBackIntoTheSameRows)
{
    // Row 0 has no line in the file. Rows 4 to 10 stay zero and are written out as "0, 0, 0, 0",
    // which, unlike empty lines, do read back as records, so the count is ten.
    CycleParameters rows{};
    rows[1] = {60, 20, 5, 0};
    rows[2] = {40, 64, -3, 2};
    // Fractions, a very large value and negatives have to come back exactly, which the comparison
    // below demands.
    rows[3] = {12.5, 0.25, 1e20, -0.5};
    const std::string text = parameterFileText(rows);
    // The first 33 characters are a line of 14, a line of 15 and "12.5"; the last 24 are two lines
    // of zeros, line ends included.
    EXPECT_EQ(text.substr(0, 33), "60, 20, 5, 0\r\n40, 64, -3, 2\r\n12.5");
    EXPECT_EQ(text.substr(text.size() - 24), "0, 0, 0, 0\r\n0, 0, 0, 0\r\n");

    auto state = stateWithTenCycles();
    EXPECT_EQ(parseParameterText(*state, text), 10);
    for (std::size_t i = 1; i <= 10; ++i)
        EXPECT_EQ(rowOf(*state, i), rows[i]) << "row " << i;
}

TEST(WriteParameterFile, ReplacesTheFileOrThrowsAndKeepsIt)
{
    TempDir dir;
    CycleParameters rows{};
    rows[1] = {100, 30, 0, 0};
    const std::string path = dir.write("set.dat", "old");
    WriteParameterFile(path, rows);
    EXPECT_EQ(dir.read("set.dat"), parameterFileText(rows));

    // A directory in the place of the file and a folder that does not exist are two ways to make
    // the write fail. The last check shows that neither attempt touched the file written before.
    std::filesystem::create_directory(dir.path() / "folder.dat");
    EXPECT_THROW(WriteParameterFile(dir.withSlash() + "folder.dat", rows), RuntimeError);
    EXPECT_THROW(WriteParameterFile(dir.withSlash() + "missing/set.dat", rows), RuntimeError);
    EXPECT_EQ(dir.read("set.dat"), parameterFileText(rows));
}
