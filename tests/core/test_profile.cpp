/*
 * Checks how INI settings are read and written, first on plain text and then on files. Tables of
 * cases go through profileString, which looks up one key, and profileWithValue, which returns the
 * whole text with one key set; each written text is also fed back to the reader. The file tests
 * use a temporary folder of their own and cover a missing file, a folder in the file's place and a
 * write that has nowhere to go. No test depends on another, but in the writing test each call
 * builds on the file left by the one before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Profile.h"
#include "support/TempDir.h"

namespace {

// One lookup and its result. Where the expected text is "def", the key must not be found and the
// default comes back.
struct ReadCase {
    const char* name;
    std::string ini;
    std::string section;
    std::string key;
    std::string defaultValue;
    // Counts one more than the characters that fit, like a C buffer with its terminator: 128 lets
    // 127 through, 4 lets 3 through, and both 1 and 0 leave nothing.
    std::size_t size;
    std::string expected;
};

TEST(ProfileString, FollowsThePrivateProfileRules)
{
    const std::string long200(200, 'x');
    // The cases also fix the order of the steps. Blanks around the value go first, then one
    // matching pair of quotes, so blanks inside the quotes survive. The cut comes last: "abcdef"
    // in quotes with size 4 gives abc, where cutting first would leave the opening quote and ab. A
    // default is treated differently from a value, as it loses only its trailing blanks and keeps
    // the leading ones.
    const ReadCase cases[] = {
        {"a key is found in its section", "[Globals]\r\nChartType=Line Chart\r\n", "Globals",
         "ChartType", "def", 128, "Line Chart"},
        {"section and key names are matched without regard to case",
         "[gLoBaLs]\r\ncharttype=Line Chart\r\n", "GLOBALS", "ChartType", "def", 128, "Line Chart"},
        {"blanks around the section name, the key name and the value are trimmed",
         "  [  Globals  ]  \r\n \t ChartType \t =  Line Chart \t \r\n", "Globals", "ChartType",
         "def", 128, "Line Chart"},
        {"the first of two lines with the same key wins", "[Globals]\r\nKey=one\r\nKEY=two\r\n",
         "Globals", "Key", "def", 128, "one"},
        {"the first of two sections with the same name wins",
         "[Globals]\r\nKey=one\r\n[globals]\r\nKey=two\r\n", "Globals", "Key", "def", 128, "one"},
        {"a key of the same name in another section is not taken",
         "[Other]\r\nKey=other\r\n[Globals]\r\nName=x\r\n[More]\r\nKey=more\r\n", "Globals", "Key",
         "def", 128, "def"},
        {"a key in a later section does not leak into the one before",
         "[Globals]\r\nName=x\r\n[Other]\r\nKey=other\r\n", "Globals", "Key", "def", 128, "def"},
        {"a key before any section header is ignored", "Key=orphan\r\n[Globals]\r\nName=x\r\n",
         "Globals", "Key", "def", 128, "def"},
        {"a value with an equals sign inside keeps everything after the first one",
         "[Globals]\r\nKey=a=b = c\r\n", "Globals", "Key", "def", 128, "a=b = c"},
        {"one pair of double quotes around the value is removed",
         "[Globals]\r\nKey=\"  spaced  \"\r\n", "Globals", "Key", "def", 128, "  spaced  "},
        {"one pair of single quotes around the value is removed", "[Globals]\r\nKey='abc'\r\n",
         "Globals", "Key", "def", 128, "abc"},
        {"only the outer pair of quotes is removed", "[Globals]\r\nKey=\"\"abc\"\"\r\n", "Globals",
         "Key", "def", 128, "\"abc\""},
        {"quotes that do not match are kept", "[Globals]\r\nKey='abc\"\r\n", "Globals", "Key",
         "def", 128, "'abc\""},
        {"a lone quote is kept", "[Globals]\r\nKey=\"\r\n", "Globals", "Key", "def", 128, "\""},
        {"quotes inside the value are kept", "[Globals]\r\nKey=a \"b\" c\r\n", "Globals", "Key",
         "def", 128, "a \"b\" c"},
        {"an empty value is a value, not a missing key", "[Globals]\r\nKey=\r\n", "Globals", "Key",
         "def", 128, ""},
        {"a line without an equals sign is not a key", "[Globals]\r\nKey\r\n", "Globals", "Key",
         "def", 128, "def"},
        {"a comment line is not a key", "[Globals]\r\n;Key=commented\r\n", "Globals", "Key", "def",
         128, "def"},
        {"a section header with a comment after it still opens the section",
         "[Globals] ; main settings\r\nKey=v\r\n", "Globals", "Key", "def", 128, "v"},
        {"LF line ends are read", "[Globals]\nA=1\nKey=lf\n", "Globals", "Key", "def", 128, "lf"},
        {"CR line ends are read", "[Globals]\rA=1\rKey=cr\r", "Globals", "Key", "def", 128, "cr"},
        {"a last line without a line end is read", "[Globals]\r\nKey=last", "Globals", "Key", "def",
         128, "last"},
        {"a byte order mark before the first header is ignored",
         "\xEF\xBB\xBF[Globals]\r\nKey=v\r\n", "Globals", "Key", "def", 128, "v"},
        {"empty text gives the default", "", "Globals", "Key", "def", 128, "def"},
        {"a missing section gives the default", "[Other]\r\nKey=v\r\n", "Globals", "Key", "def",
         128, "def"},
        {"a value is cut to 127 characters with size 128", "[Globals]\r\nKey=" + long200 + "\r\n",
         "Globals", "Key", "def", 128, std::string(127, 'x')},
        {"a value that fits exactly is not cut", "[Globals]\r\nKey=abc\r\n", "Globals", "Key",
         "def", 4, "abc"},
        {"a value one too long for the size loses its last character", "[Globals]\r\nKey=abcd\r\n",
         "Globals", "Key", "def", 4, "abc"},
        {"the cut is taken after the quotes are removed", "[Globals]\r\nKey=\"abcdef\"\r\n",
         "Globals", "Key", "def", 4, "abc"},
        {"size 0 gives empty text", "[Globals]\r\nKey=abc\r\n", "Globals", "Key", "def", 0, ""},
        {"size 1 gives empty text", "[Globals]\r\nKey=abc\r\n", "Globals", "Key", "def", 1, ""},
        {"the default loses its trailing blanks", "", "Globals", "Key", "one two  ", 128,
         "one two"},
        {"the default keeps its leading blanks", "", "Globals", "Key", "  lead", 128, "  lead"},
        {"the default is cut like a value", "", "Globals", "Key", long200, 128,
         std::string(127, 'x')},
    };
    for (const ReadCase& c : cases) {
        // Names the case in the failure message, since all cases share the one check below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(profileString(c.ini, c.section, c.key, c.defaultValue, c.size), c.expected);
    }
}

// One edit, with the complete text expected after it, so a change to a line that should have been
// left alone fails the case too.
struct WriteCase {
    const char* name;
    std::string ini;
    std::string section;
    std::string key;
    std::string value;
    std::string expected;
};

TEST(ProfileWithValue, EditsTheTextInPlace)
{
    // A replaced line is written anew as key=value, so it keeps the key's spelling but loses its
    // indentation and inner blanks: "  dataPATH = old " becomes "dataPATH=/q/". The values have no
    // outer blanks or quotes, because the read-back below would strip those and no longer match.
    const WriteCase cases[] = {
        {"empty text gets the section and the key", "", "Globals", "Key", "v",
         "[Globals]\r\nKey=v\r\n"},
        {"a value is replaced where it stands and every other line is kept",
         "; settings\r\n[Globals]\r\nA=1\r\nKey=old\r\n; note\r\nB=2\r\n", "Globals", "Key", "new",
         "; settings\r\n[Globals]\r\nA=1\r\nKey=new\r\n; note\r\nB=2\r\n"},
        {"a replaced key keeps its spelling in the file", "[GLOBALS]\r\n  dataPATH = old \r\n",
         "Globals", "DataPath", "/q/", "[GLOBALS]\r\ndataPATH=/q/\r\n"},
        {"a new key goes after the last non-blank line of its section",
         "[A]\r\nx=1\r\n; end of A\r\n\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3",
         "[A]\r\nx=1\r\n; end of A\r\nz=3\r\n\r\n\r\n[B]\r\ny=2\r\n"},
        {"a new key in a section with only its header goes right after it",
         "[A]\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3", "[A]\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        {"a new key in the last section goes at the end", "[A]\r\nx=1\r\n\r\n", "A", "z", "3",
         "[A]\r\nx=1\r\nz=3\r\n\r\n"},
        {"a new section is appended after one blank line", "[Other]\r\nk=v\r\n", "Globals", "Key",
         "v", "[Other]\r\nk=v\r\n\r\n[Globals]\r\nKey=v\r\n"},
        {"a new section after a final blank line gets no second one", "[Other]\r\nk=v\r\n\r\n",
         "Globals", "Key", "v", "[Other]\r\nk=v\r\n\r\n[Globals]\r\nKey=v\r\n"},
        {"a key of the same name in another section is left alone",
         "[Other]\r\nKey=other\r\n[Globals]\r\nA=1\r\n", "Globals", "Key", "v",
         "[Other]\r\nKey=other\r\n[Globals]\r\nA=1\r\nKey=v\r\n"},
        {"a key before any section header is left alone", "Key=orphan\r\n", "Globals", "Key", "v",
         "Key=orphan\r\n\r\n[Globals]\r\nKey=v\r\n"},
        {"only the first of two equal keys is replaced", "[Globals]\r\nKey=one\r\nKey=two\r\n",
         "Globals", "Key", "new", "[Globals]\r\nKey=new\r\nKey=two\r\n"},
        {"only the first of two equal sections is used",
         "[Globals]\r\nA=1\r\n[globals]\r\nKey=two\r\n", "Globals", "Key", "new",
         "[Globals]\r\nA=1\r\nKey=new\r\n[globals]\r\nKey=two\r\n"},
        {"a header with blanks around the name is the section", "[ Globals ]\r\nKey=old\r\n",
         "Globals", "Key", "new", "[ Globals ]\r\nKey=new\r\n"},
        {"a value with an equals sign is written as it is", "", "S", "Key", "a=b",
         "[S]\r\nKey=a=b\r\n"},
        {"an empty value is written as an empty value", "[S]\r\nKey=old\r\n", "S", "Key", "",
         "[S]\r\nKey=\r\n"},
        {"LF line ends become CR LF", "[S]\nA=1\nKey=old\n", "S", "Key", "new",
         "[S]\r\nA=1\r\nKey=new\r\n"},
        {"CR line ends become CR LF", "[S]\rA=1\r", "S", "Key", "v", "[S]\r\nA=1\r\nKey=v\r\n"},
        {"a last line without a line end gets one", "[S]\r\nA=1", "S", "Key", "v",
         "[S]\r\nA=1\r\nKey=v\r\n"},
        {"lines that are neither keys nor headers are kept", "[S]\r\njust text\r\n[broken\r\n", "S",
         "Key", "v", "[S]\r\njust text\r\n[broken\r\nKey=v\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The read-back after this works for repeated keys and sections as well, because writer
        // and reader both take the first match. Its size of 1000 is well above the length of the
        // values, so none is cut, and its default differs from all of them, so a lost key cannot
        // pass for a written one.
        const std::string written = profileWithValue(c.ini, c.section, c.key, c.value);
        EXPECT_EQ(written, c.expected);
        // Whatever was written reads back as the value.
        EXPECT_EQ(profileString(written, c.section, c.key, "<missing>", 1000), c.value);
    }
}

TEST(ProfileFiles, AMissingOrUnreadableFileReadsAsDefaults)
{
    TempDir dir;
    EXPECT_EQ(GetPrivateProfileString("S", "Key", "def", 128, (dir.path() / "none.INI").string()),
              "def");
    // A folder with the name of the file gives a path that exists but cannot be read as a file.
    std::filesystem::create_directory(dir.path() / "folder.INI");
    EXPECT_EQ(GetPrivateProfileString("S", "Key", "def", 128, (dir.path() / "folder.INI").string()),
              "def");
    // The lookup gives the default in both situations, but the text function tells them apart: no
    // value at all for the folder, and an empty text for the file that does not exist.
    EXPECT_FALSE(profileFileText((dir.path() / "folder.INI").string()).has_value());
    EXPECT_EQ(profileFileText((dir.path() / "none.INI").string()), std::string());
}

TEST(ProfileFiles, WritingCreatesAndThenEditsTheFile)
{
    TempDir dir;
    const std::string path = (dir.path() / "app.INI").string();
    // The first write finds no file and creates it with the section. The second adds B after A,
    // and the third matches A in spite of the other letter case, so it replaces the value and
    // keeps the capital and the place. ASSERT stops the test at a failed write, since the later
    // checks build on it.
    ASSERT_TRUE(WritePrivateProfileString("Globals", "A", "1", path));
    ASSERT_TRUE(WritePrivateProfileString("Globals", "B", "two", path));
    ASSERT_TRUE(WritePrivateProfileString("Globals", "a", "one", path));
    EXPECT_EQ(dir.read("app.INI"), "[Globals]\r\nA=one\r\nB=two\r\n");
    EXPECT_EQ(GetPrivateProfileString("globals", "b", "", 128, path), "two");
}

TEST(ProfileFiles, AWriteThatCannotBeMadeReportsFalseAndCreatesNothing)
{
    TempDir dir;
    // The parent folder is missing here. The write must fail without creating it, which the check
    // on the folder itself confirms.
    const std::filesystem::path missing = dir.path() / "no such folder";
    EXPECT_FALSE(WritePrivateProfileString("S", "Key", "v", (missing / "app.INI").string()));
    EXPECT_FALSE(std::filesystem::exists(missing));

    std::filesystem::create_directory(dir.path() / "folder.INI");
    // Here the target path is taken by a folder. The two checks below make sure that the failed
    // write neither replaced the folder with a file nor left anything inside it.
    EXPECT_FALSE(WritePrivateProfileString("S", "Key", "v", (dir.path() / "folder.INI").string()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder.INI"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "folder.INI"));
}

} // namespace
