// The three converters run over the cases in tests/data/convert/<case>/: case.txt names the
// converter and its settings, source.txt is the vendor file; expected.txt (LF line ends here,
// CR LF in the written file) is the quote file the run must write, messages.txt the boxes it
// must show (icon|title|text, "\r\n" for a line break, {source} and {dest} for the two paths);
// existing.txt, when present, is a file of the destination's name already there.
// A run without expected.txt must leave no destination but the untouched existing file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "convert/basConvertBarChart.h"
#include "convert/basConvertCSI.h"
#include "convert/basConvertCustom.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// ONDARA_TEST_DATA has to come from the build as a path. The folder under it is scanned when the
// tests are registered, so a missing folder raises its exception outside any single test.
const fs::path CasesFolder = fs::path(ONDARA_TEST_DATA) / "convert";

// A final line break adds no empty entry, but an empty line in the middle stays as one: "a\n\nb\n"
// gives "a", "" and "b". A carriage return before the break would stay in the line.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Each line is split at its first equals sign, so a value may hold one itself: "delimiter==" gives
// the value "=". Lines without the sign are passed over, and a repeated key keeps its last value.
std::map<std::string, std::string> readSettings(const fs::path& folder)
{
    std::map<std::string, std::string> settings;
    for (const std::string& line : splitLines(readFile(folder / "case.txt"))) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            settings[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return settings;
}

// The search goes on behind the text just put in. When "\n" becomes "\r\n" in "a\nb", the hit is
// at 1 and the next search starts at 3, so the new "\n" is not found again. An empty search text
// would never end the loop.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

const char* iconName(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return "None";
    case Icon::Information:
        return "Information";
    case Icon::Warning:
        return "Warning";
    case Icon::Question:
        return "Question";
    case Icon::Critical:
        return "Critical";
    }
    return "?";
}

// A line break inside a box becomes the four characters backslash r backslash n, so that one box
// compares with one line of messages.txt, in the order the boxes were recorded.
std::vector<std::string> shownBoxes(const ScriptedDialogs& dialogs)
{
    std::vector<std::string> shown;
    for (const RecordedBox& box : dialogs.boxes())
        shown.push_back(std::string(iconName(box.icon)) + "|" + box.title + "|" +
                        replaceAll(box.text, "\r\n", "\\r\\n"));
    return shown;
}

// Runs the check and, when it passes, the conversion, as the window's Convert button does.
void runConverter(const std::map<std::string, std::string>& settings, const std::string& source,
                  const std::string& dest)
{
    // A setting that the chosen converter needs but case.txt lacks makes at() throw, which fails
    // the test instead of running it with an empty value.
    const std::string converter = settings.at("converter");
    ConvertFileNames names;
    if (converter == "barchart") {
        BarchartSettings barchart;
        if (Shown(CheckBarchartInput(source, dest, barchart))) {
            // The format is set after the check and comes from the first character of the layout
            // setting alone.
            barchart.BarchartFormat = barchartFormatOf(settings.at("layout").at(0));
            Shown(ConvertBarchartFile(names, source, dest, barchart));
        }
    } else if (converter == "csi") {
        if (Shown(CheckCSIInput(source, dest)))
            Shown(ConvertCSIFile(names, source, dest));
    } else if (converter == "custom") {
        CustomFormatInput input;
        input.NumFields = settings.at("fields");
        input.FieldDelimiter = settings.at("delimiter");
        input.DateFormat = settings.at("date");
        // The roles are a comma list for fields counted from 1. "a,b" fills fields 1 and 2 and
        // leaves the counter at 3, from where the second loop marks 3 to 10 as "not used"; names
        // past the tenth are ignored.
        std::istringstream roles(settings.at("map"));
        std::size_t field = 1;
        for (std::string role; field <= 10 && std::getline(roles, role, ','); ++field)
            input.FieldRoles[field] = role;
        for (; field <= 10; ++field)
            input.FieldRoles[field] = "not used";
        CustomSettings custom;
        if (Shown(CheckCustomInput(source, dest, input, custom)))
            Shown(ConvertCustomFile(names, source, dest, custom));
    } else {
        // FAIL returns from this helper only; the test goes on to its comparisons, already marked
        // as failed.
        FAIL() << "unknown converter " << converter;
    }
}

std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(CasesFolder))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    // A folder is listed in no fixed order, so the names are sorted to keep the order of the tests
    // the same everywhere.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

class ConvertGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(ConvertGolden, WritesTheExpectedFileOrShowsTheExpectedMessages)
{
    const fs::path folder = CasesFolder / GetParam();
    const std::map<std::string, std::string> settings = readSettings(folder);
    SCOPED_TRACE(settings.count("description") ? settings.at("description") : GetParam());
    // The files present decide what is checked: expected.txt means the run must succeed, and
    // messages.txt alone means it must write nothing.
    const bool succeeds = fs::exists(folder / "expected.txt");
    const bool hasExisting = fs::exists(folder / "existing.txt");
    ASSERT_TRUE(succeeds || fs::exists(folder / "messages.txt")) << "case without an outcome";

    TempDir temp;
    const std::string source = (folder / "source.txt").string();
    const std::string dest = (temp.path() / "Converted.txt").string();
    const std::string existing = hasExisting ? readFile(folder / "existing.txt") : std::string();
    if (hasExisting)
        temp.write("Converted.txt", existing);

    // The dialogs are not handed to runConverter, yet the boxes are read from them afterwards, so
    // they must exist before the run starts.
    ScriptedDialogs dialogs;
    runConverter(settings, source, dest);

    std::vector<std::string> expectedBoxes;
    // Without messages.txt the only box allowed is the one that reports success.
    if (fs::exists(folder / "messages.txt")) {
        for (const std::string& line : splitLines(readFile(folder / "messages.txt")))
            expectedBoxes.push_back(
                replaceAll(replaceAll(line, "{source}", source), "{dest}", dest));
    } else {
        expectedBoxes.push_back("Information|Data Conversion Utility|Data file " + dest +
                                " created successfully");
    }
    EXPECT_EQ(shownBoxes(dialogs), expectedBoxes);

    if (succeeds) {
        // expected.txt must be stored with bare LF, since a CR LF in it would turn into CR CR LF
        // here.
        const std::string expected = replaceAll(readFile(folder / "expected.txt"), "\n", "\r\n");
        EXPECT_EQ(temp.read("Converted.txt"), expected);
    } else if (hasExisting) {
        EXPECT_EQ(temp.read("Converted.txt"), existing) << "the existing file was changed";
    } else {
        EXPECT_FALSE(fs::exists(dest)) << "a destination was left behind";
    }
    // No temporary file or other leftover beside the destination.
    const auto left = std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator());
    // The condition groups as (succeeds || hasExisting) ? 1 : 0, so a refused run over an existing
    // file still counts one entry.
    EXPECT_EQ(left, succeeds || hasExisting ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertGolden, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             // The folder name becomes the test's name, so it may hold only
                             // letters, digits and underscores, as GoogleTest asks.
                             return param.param;
                         });
