/*
 * Reads each shipped sample as raw bytes, parses it with the program's own reader, writes the
 * records again with its own writer and demands the same text back. Both sample tests take their
 * files from one directory listing filtered by extension. They insist on a minimum number of files
 * first, because a loop over an empty list would pass without checking anything. The last test
 * compares that listing with the text files in the folder of the built program. The folders and
 * the program path are ONDARA_ macros that must be defined when this is compiled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "model/basDisk.h"
#include "model/basQuotes.h"
#include "platform/Dates.h"

// The quote and parameter files that ship beside the program (data/, made by
// scripts/make_sample_data.py) must be files the program reads as it would have written them.

namespace {

// Binary mode keeps CR LF pairs intact on platforms whose text mode translates them; the
// comparisons with written text depend on it. A file that cannot be opened gives an empty string,
// not an error.
std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The extension is compared in lower case, so pass it in lower case with its dot. A folder that
// cannot be opened throws from directory_iterator. The result is sorted because the iterator
// promises no order.
std::vector<std::filesystem::path> shippedFiles(const std::string& extension)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ONDARA_SHIPPED_DATA)) {
        std::string ext = entry.path().extension().string();
        // The lambda takes unsigned char because std::tolower is undefined for the negative values
        // a plain char can hold.
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && ext == extension)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The lines of a text whose every line ends in CR LF; false when some line does not.
bool crlfLines(const std::string& text, std::vector<std::string>& lines)
{
    // An empty text gives true and no lines. After a false result, lines still holds those
    // gathered before the bad one.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            return false;
        const std::string line = text.substr(start, end - start);
        // Catches a lone CR or LF: "a\nb\r\n" is cut at its CR LF into the piece "a\nb", which is
        // refused here.
        if (line.find_first_of("\r\n") != std::string::npos)
            return false;
        lines.push_back(line);
        start = end + 2;
    }
    return true;
}

TEST(SampleData, QuoteFilesReadBackAsTheProgramWritesThem)
{
    const std::vector<std::filesystem::path> files = shippedFiles(".txt");
    ASSERT_GE(files.size(), 4u) << "sample quote files in " << ONDARA_SHIPPED_DATA;
    bool someFileExceedsTheCap = false;

    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string text = readBytes(file);
        std::vector<std::string> lines;
        if (!crlfLines(text, lines)) {
            ADD_FAILURE() << "every line ends in CR LF";
            continue;
        }

        // Records count from 1, hence the extra slot. The array is static and keeps the records of
        // the previous file, so slots above count must not be read.
        static std::array<QuoteRecord, MaxQuotes + 1> quotes;
        QuoteTextSummary summary;
        const int count = parseQuoteText(text, "####0.00", quotes, &summary);
        // With a cap of 500, a sample of 620 lines must give a count of 500 while UsableRecords
        // still reports 620.
        const int expected = std::min(static_cast<int>(lines.size()), MaxQuotes);
        EXPECT_EQ(count, expected);
        // A save over a sample in the default format loses nothing but the lines past 500.
        EXPECT_EQ(summary.UsableRecords, static_cast<int>(lines.size()));
        EXPECT_FALSE(summary.Rounded);
        EXPECT_GE(count, MinQuotes);
        if (static_cast<int>(lines.size()) > MaxQuotes)
            someFileExceedsTheCap = true;

        // Starts empty for each file, so the date order is checked from the second record on.
        std::optional<Date> previous;
        for (int i = 1; i <= count; ++i) {
            const QuoteRecord& q = quotes[static_cast<std::size_t>(i)];
            SCOPED_TRACE("record " + std::to_string(i) + ": " + q.Date);
            // Nothing was dropped or shifted: record i is line i, character for character.
            EXPECT_EQ(quoteLine(q, "####0.00"), lines[static_cast<std::size_t>(i - 1)]);

            const std::optional<Date> date = parseDate(q.Date);
            // Must be an ASSERT: the next line dereferences the date.
            ASSERT_TRUE(date.has_value());
            const int weekday = dayOfWeek(*date);
            EXPECT_TRUE(weekday >= 2 && weekday <= 6) << "a trading day is Monday to Friday";
            if (previous) {
                EXPECT_GT(daysBetween(*previous, *date), 0) << "dates strictly increase";
            }
            previous = date;

            EXPECT_GT(q.Low, 0);
            EXPECT_LE(q.Low, q.Open);
            EXPECT_LE(q.Low, q.Close);
            EXPECT_LE(q.Open, q.High);
            EXPECT_LE(q.Close, q.High);
            // The cast drops any fraction, so equality holds for whole numbers alone.
            EXPECT_EQ(q.Volume, static_cast<double>(static_cast<long>(q.Volume)));
            EXPECT_EQ(q.OpenInterest, static_cast<double>(static_cast<long>(q.OpenInterest)));
        }
    }
    EXPECT_TRUE(someFileExceedsTheCap) << "one sample is longer than the 500 the program takes";
}

TEST(SampleData, ParameterFilesHoldTenWholeNumberRowsWeightedToOneHundred)
{
    const std::vector<std::filesystem::path> files = shippedFiles(".dat");
    ASSERT_GE(files.size(), 2u) << "sample parameter files in " << ONDARA_SHIPPED_DATA;

    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string text = readBytes(file);
        // A fresh state for each file, so rows of the previous one cannot stand in for rows that
        // were not read.
        ProgramState state;
        ASSERT_EQ(parseParameterText(state, text), MaxCycles);

        CycleParameters rows{};
        double activeWeights = 0;
        int active = 0;
        for (std::size_t i = 1; i <= static_cast<std::size_t>(MaxCycles); ++i) {
            const CycleRecord& c = state.Cycles[i];
            rows[i] = {c.Weight, c.Period, c.Shift, c.Decay};
            // A row with weight 30 and period 0 counts as no cycle and then fails below, since all
            // four values must be zero there.
            if (c.Weight != 0 && c.Period != 0) {
                activeWeights += c.Weight;
                ++active;
            } else {
                EXPECT_TRUE(c.Weight == 0 && c.Period == 0 && c.Shift == 0 && c.Decay == 0)
                    << "row " << i << " without a cycle is all zeros";
            }
        }
        EXPECT_GE(active, 2);
        EXPECT_EQ(activeWeights, 100);
        // Whole numbers in the program's own layout: "w, p, s, d" and CR LF a line.
        EXPECT_EQ(parameterFileText(rows), text);
    }
}

} // namespace

TEST(SampleData, TheProgramsFolderHoldsTheProgramAndWhatShipsWithItOnly)
{
    // The quote chooser lists the "*.Txt" files of the data folder, by default the program's:
    // there it finds the samples and nothing of the build (CMakeCache.txt ...).
    const std::filesystem::path program(ONDARA_PROGRAM);
    EXPECT_EQ(program.parent_path(), std::filesystem::path(ONDARA_PROGRAM_FOLDER));
    EXPECT_TRUE(std::filesystem::exists(program));
    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(ONDARA_PROGRAM_FOLDER)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Unlike shippedFiles this does not ask for a regular file, so a folder whose name ends in
        // .txt would also count as an extra entry.
        if (ext == ".txt")
            listed.push_back(entry.path().filename().string());
    }
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> shipped;
    for (const std::filesystem::path& file : shippedFiles(".txt"))
        shipped.push_back(file.filename().string());
    EXPECT_EQ(listed, shipped);
    // Two empty lists would compare equal above.
    EXPECT_FALSE(shipped.empty());
}
