// The System Information lookup: which program the two registry keys name, how a value is read
// (missing keys, the buffer limit, the closing zero, numbers), and how StartSysInfo chooses the
// tool or reports that there is none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "about/SystemInfo.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// A file that passes for a program: any content, the owner's execute bit set.
fs::path fakeProgram(const TempDir& folder, const std::string& name)
{
    const fs::path path = folder.write(name, "#!/bin/sh\nexit 0\n");
    // The add option leaves the other permission bits as they are; without it the file would lose
    // its read and write bits.
    fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
    return path;
}

struct KeyRead {
    bool found;
    std::string value;
};

// Calls GetKeyValue with a text that is already filled, so three results can be told apart: the
// stored value, an empty text after a failed read, and "left over" when the read succeeds without
// touching the text.
KeyRead read(const SystemRegistry& registry, const std::string& key, const std::string& name,
             RegistryRoot root = RegistryRoot::LocalMachine)
{
    // A value left over from before must not survive a failed read.
    std::string value = "left over";
    const bool found = GetKeyValue(registry, root, key, name, value);
    return {found, value};
}

// Checks for exactly one box with the fixed message. The ASSERT leaves only this helper when the
// count is wrong, which keeps front() from being called on an empty list; the calling test goes
// on.
void expectUnavailableBox(const ScriptedDialogs& dialogs)
{
    ASSERT_EQ(dialogs.boxes().size(), 1U);
    const RecordedBox& box = dialogs.boxes().front();
    EXPECT_EQ(box.text, "System Information Is Unavailable At This Time");
    EXPECT_EQ(box.title, "ONX") << "a box without a title of its own";
    EXPECT_EQ(box.icon, Icon::None);
    EXPECT_EQ(box.buttons, Buttons::OK);
}
} // namespace

TEST(SystemInformationLookup, BothKeysNameTheProgramFoundOnTheSearchPath)
{
    TempDir empty;
    TempDir tools;
    const fs::path program = fakeProgram(tools, "kinfocenter");
    // The empty folder comes first, so the search has to go on past a folder that holds no
    // program.
    const SystemRegistry registry = systemInformationRegistry({empty.path(), tools.path()});

    const KeyRead path = read(registry, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH");
    EXPECT_TRUE(path.found);
    EXPECT_EQ(path.value, program.string());

    const KeyRead location = read(registry, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO");
    EXPECT_TRUE(location.found);
    // The second key holds the folder, not the program in it, so StartSysInfo still has to find
    // the tool inside that folder.
    EXPECT_EQ(location.value, tools.path().string());
}

TEST(SystemInformationLookup, WithNoProgramFoundNeitherKeyExists)
{
    TempDir tools;
    // Not programs: a plain file without the execute bit, a folder, a program of another name.
    tools.write("hardinfo", "not runnable");
    // A folder usually carries execute bits of its own, so testing the permission alone would
    // accept it as a program.
    fs::create_directory(tools.path() / "cpu-x");
    fakeProgram(tools, "top");
    // Three searches that must find nothing: no folders, a folder holding only the decoys above,
    // and a folder that does not exist, which counts as nothing found rather than as an error.
    for (const std::vector<fs::path>& folders :
         {std::vector<fs::path>{}, std::vector<fs::path>{tools.path()},
          std::vector<fs::path>{tools.path() / "missing"}}) {
        // front() is undefined on an empty vector, hence the separate label.
        SCOPED_TRACE(folders.empty() ? "no folder" : folders.front().string());
        const SystemRegistry registry = systemInformationRegistry(folders);
        EXPECT_FALSE(registry.hasKey(RegistryRoot::LocalMachine, SysInfoKeyPath));
        EXPECT_FALSE(registry.hasKey(RegistryRoot::LocalMachine, SysInfoLocationKey));
        const KeyRead path = read(registry, SysInfoKeyPath, SysInfoValuePath);
        EXPECT_FALSE(path.found);
        EXPECT_EQ(path.value, "");
        const KeyRead location = read(registry, SysInfoLocationKey, SysInfoLocationValue);
        EXPECT_FALSE(location.found);
        EXPECT_EQ(location.value, "");
    }
}

TEST(SystemInformationLookup, AProgramEarlierInTheListWinsAndWithinOneNameTheEarlierFolder)
{
    TempDir first;
    TempDir second;
    // The lower-ranked program sits in the first folder, so a search going folder by folder would
    // return it; hardinfo from the second folder must win.
    fakeProgram(first, "gnome-system-monitor");
    const fs::path hardinfo = fakeProgram(second, "hardinfo");
    EXPECT_EQ(findSystemInformationProgram({first.path(), second.path()}), hardinfo);

    // Now both folders hold hardinfo, and the order of the folders decides: swapping them swaps
    // the answer.
    const fs::path earlier = fakeProgram(first, "hardinfo");
    EXPECT_EQ(findSystemInformationProgram({first.path(), second.path()}), earlier);
    EXPECT_EQ(findSystemInformationProgram({second.path(), first.path()}), hardinfo);
}

TEST(SystemInformationLookup, TheSearchPathKeepsOnlyAbsoluteFolders)
{
    const char* saved = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer that getenv returned. An unset PATH
    // is remembered as no value, so it can be unset again rather than left empty.
    const std::optional<std::string> previous =
        saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    // Empty entries and "." would mean the current folder; a relative one depends on it too.
    ::setenv("PATH", "bin::/usr/local/bin:.:/usr/bin:", 1);
    // The text splits into bin, empty, /usr/local/bin, ., /usr/bin and empty; the two absolute
    // entries stay in their order. PATH is put back before the comparison, so a failed comparison
    // cannot leave it changed for later tests.
    const std::vector<fs::path> folders = searchPathFolders();
    if (previous)
        ::setenv("PATH", previous->c_str(), 1);
    else
        ::unsetenv("PATH");
    EXPECT_EQ(folders, (std::vector<fs::path>{"/usr/local/bin", "/usr/bin"}));
}

TEST(GetKeyValue, ReadsValuesAsTheRegistryHoldsThem)
{
    const std::string key = "SOFTWARE\\Test";
    SystemRegistry registry;
    registry.setValue(RegistryRoot::LocalMachine, key, "Text", textValue("/usr/bin/hardinfo"));
    registry.setValue(RegistryRoot::LocalMachine, key, "Bare",
                      {RegistryType::Text, "no closing zero"});
    // The length is given because a string built from the literal alone would end at its first
    // zero. Four bytes go in and three come out: a, b and one zero.
    registry.setValue(RegistryRoot::LocalMachine, key, "TwoZeros",
                      {RegistryType::Text, std::string("ab\0\0", 4)});
    registry.setValue(RegistryRoot::LocalMachine, key, "Empty", textValue(""));
    registry.setValue(RegistryRoot::LocalMachine, key, "Full",
                      {RegistryType::Text, std::string(1024, 'x')});
    registry.setValue(RegistryRoot::LocalMachine, key, "TooLong",
                      {RegistryType::Text, std::string(1025, 'x')});
    // The numbers are read as four bytes, lowest first, lose one closing zero if there is one, and
    // are written from the last byte back. 0x12345678 is 78 56 34 12 and loses nothing, giving
    // &h12345678; 0x0102 is 02 01 00 00, becomes 02 01 00 and gives &h000102.
    registry.setValue(RegistryRoot::LocalMachine, key, "Number", number32Value(0x12345678U));
    registry.setValue(RegistryRoot::LocalMachine, key, "Small", number32Value(0x0102U));
    registry.setValue(RegistryRoot::LocalMachine, key, "Tiny", number32Value(0x12U));
    // Binary data counts as found, yet the caller's text is not written.
    registry.setValue(RegistryRoot::LocalMachine, key, "Bytes",
                      {RegistryType::Binary, std::string("\x01\x02", 2)});

    struct Case {
        const char* name;
        RegistryRoot root;
        std::string key;
        std::string value;
        KeyRead expected;
    };
    const RegistryRoot lm = RegistryRoot::LocalMachine;
    const Case cases[] = {
        {"a text loses its closing zero", lm, key, "Text", {true, "/usr/bin/hardinfo"}},
        {"a text without a closing zero is kept whole", lm, key, "Bare", {true, "no closing zero"}},
        {"only one closing zero is dropped", lm, key, "TwoZeros", {true, std::string("ab\0", 3)}},
        {"an empty text is read as empty", lm, key, "Empty", {true, ""}},
        {"key and value names ignore letter case",
         lm,
         "software\\TEST",
         "text",
         {true, "/usr/bin/hardinfo"}},
        {"data filling the buffer exactly is read",
         lm,
         key,
         "Full",
         {true, std::string(1024, 'x')}},
        {"data longer than the buffer is not read", lm, key, "TooLong", {false, ""}},
        {"a number is its codes from the last to the first",
         lm,
         key,
         "Number",
         {true, "&h12345678"}},
        // The closing zero byte goes first; two digits a code keep 0x0102 apart from 0x12.
        {"small codes keep two digits each", lm, key, "Small", {true, "&h000102"}},
        {"a one-byte number is not mistaken for a larger one", lm, key, "Tiny", {true, "&h000012"}},
        {"another type leaves the text as it was", lm, key, "Bytes", {true, "left over"}},
        {"a missing value is not read", lm, key, "Missing", {false, ""}},
        {"a missing key is not read", lm, "SOFTWARE\\Other", "Text", {false, ""}},
        {"the key is looked for under its own root only",
         RegistryRoot::CurrentUser,
         key,
         "Text",
         {false, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyRead got = read(registry, c.key, c.value, c.root);
        EXPECT_EQ(got.found, c.expected.found);
        EXPECT_EQ(got.value, c.expected.value);
    }
}

TEST(StartSysInfo, ChoosesTheToolFromTheFirstKeyOrElseTheLocationFolder)
{
    TempDir withTool;
    const fs::path locatedTool = fakeProgram(withTool, "cpu-x");
    TempDir withoutTool;
    withoutTool.write("MSINFO32.EXE", "");
    withoutTool.write("readme", "");

    // An absent pathValue or locationValue leaves that key out of the registry, while an empty
    // string stores the key with an empty text.
    struct Case {
        const char* name;
        std::optional<std::string> pathValue;
        std::optional<std::string> locationValue;
        std::optional<std::string> started; // none: the unavailable message
    };
    // The test never creates /opt/sysinfo/bin/tool, and it is still expected to be started: the
    // first key's path goes to the starter as it stands, while the second key's folder is searched
    // for a tool.
    const Case cases[] = {
        {"the first key's path is started without looking at the second key",
         "/opt/sysinfo/bin/tool", withTool.path().string(), "/opt/sysinfo/bin/tool"},
        {"with only the second key, the tool in its folder is started", std::nullopt,
         withTool.path().string(), locatedTool.string()},
        {"with only the second key and no tool in its folder, it is unavailable", std::nullopt,
         withoutTool.path().string(), std::nullopt},
        {"with a second key naming a missing folder, it is unavailable", std::nullopt,
         (withoutTool.path() / "gone").string(), std::nullopt},
        {"with an empty first key, it is unavailable", "", std::nullopt, std::nullopt},
        {"with neither key, it is unavailable", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemRegistry registry;
        if (c.pathValue)
            registry.setValue(RegistryRoot::LocalMachine, SysInfoKeyPath, SysInfoValuePath,
                              textValue(*c.pathValue));
        if (c.locationValue)
            registry.setValue(RegistryRoot::LocalMachine, SysInfoLocationKey, SysInfoLocationValue,
                              textValue(*c.locationValue));
        ScriptedDialogs dialogs;
        std::vector<std::string> starts;
        // The starter stands in for launching a program: it notes the path and reports success.
        // StartSysInfo returns its messages instead of showing them, and ShowMessages turns them
        // into the boxes that ScriptedDialogs records.
        ShowMessages(StartSysInfo(registry, [&](const std::string& path) {
            starts.push_back(path);
            return true;
        }));
        if (c.started) {
            EXPECT_EQ(starts, std::vector<std::string>{*c.started});
            EXPECT_TRUE(dialogs.boxes().empty());
        } else {
            EXPECT_TRUE(starts.empty());
            expectUnavailableBox(dialogs);
        }
    }
}

TEST(StartSysInfo, AToolThatCannotBeStartedIsReportedUnavailable)
{
    SystemRegistry registry;
    registry.setValue(RegistryRoot::LocalMachine, SysInfoKeyPath, SysInfoValuePath,
                      textValue("/usr/bin/hardinfo"));
    {
        SCOPED_TRACE("the start fails");
        ScriptedDialogs dialogs;
        ShowMessages(StartSysInfo(registry, [](const std::string&) { return false; }));
        expectUnavailableBox(dialogs);
    }
    {
        SCOPED_TRACE("the start throws");
        ScriptedDialogs dialogs;
        // An exception from the starter must end as the same box, not escape. The return type is
        // spelled out because a body that only throws would be deduced as returning void.
        ShowMessages(StartSysInfo(registry, [](const std::string&) -> bool {
            throw std::runtime_error("no such program");
        }));
        expectUnavailableBox(dialogs);
    }
}

TEST(StartSysInfo, StartsTheProgramFoundOnTheSearchPath)
{
    TempDir tools;
    // Joins the steps tested apart above: the search fills the registry, StartSysInfo reads it,
    // and the starter receives the program's path.
    const fs::path program = fakeProgram(tools, "hardinfo2");
    ScriptedDialogs dialogs;
    std::vector<std::string> starts;
    ShowMessages(
        StartSysInfo(systemInformationRegistry({tools.path()}), [&](const std::string& path) {
            starts.push_back(path);
            return true;
        }));
    EXPECT_EQ(starts, std::vector<std::string>{program.string()});
    EXPECT_TRUE(dialogs.boxes().empty());
}
