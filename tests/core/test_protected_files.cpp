// Every writer of the program refuses a file the user made read-only and keeps it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "convert/basConvertCSI.h"
#include "model/basDisk.h"
#include "model/basProfiles.h"
#include "model/basQuotes.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/RuntimeError.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

TEST(ProtectedFiles, EveryWriterRefusesAReadOnlyFileWithPermissionDenied)
{
    struct Case {
        const char* name;
        const char* file;
        // Runs the writer on the file; the description of its failure ("" when it reports
        // none through a box but returns false).
        std::function<std::string(ProgramState&, const std::string& path)> write;
    };
    const Case cases[] = {
        {"File Save As of the quotes", "Q.Txt",
         [](ProgramState& state, const std::string&) {
             state.NumQuotes = 1;
             state.Quotes[1].Date = "01/02/02";
             state.Quotes[1].Open = state.Quotes[1].High = state.Quotes[1].Low =
                 state.Quotes[1].Close = 1;
             ScriptedDialogs dialogs;
             EXPECT_FALSE(Shown(WriteQuoteFile(state, "Q.Txt")));
             return dialogs.texts().empty() ? std::string() : dialogs.texts()[0];
         }},
        {"a cycle parameter file", "P.dat",
         [](ProgramState&, const std::string& path) {
             try {
                 WriteParameterFile(path, CycleParameters{});
             } catch (const RuntimeError& failure) {
                 return std::string(failure.what());
             }
             return std::string("(written)");
         }},
        {"the settings file", "ondara.INI",
         [](ProgramState& state, const std::string&) {
             ScriptedDialogs dialogs;
             ShowMessages(WriteSettings(state));
             return dialogs.texts().empty() ? std::string() : dialogs.texts()[0];
         }},
        {"a private profile entry", "any.ini",
         [](ProgramState&, const std::string& path) {
             return WritePrivateProfileString("Globals", "Key", "value", path)
                        ? std::string("(written)")
                        : std::string("Permission denied");
         }},
        {"a converter's destination", "C.Txt",
         [](ProgramState& state, const std::string& path) {
             ScriptedDialogs dialogs;
             const std::string source = state.DataPath + "source.csv";
             ConvertFileNames names;
             EXPECT_FALSE(Shown(ConvertCSIFile(names, source, path)));
             return dialogs.texts().empty() ? std::string() : dialogs.texts()[0];
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        dir.write("source.csv", "20020115,215.25,216.50,214.75,216.00,350,905\r\n");
        const std::string path = dir.write(row.file, "[Globals]\r\nDataPath=kept\r\n");
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
        auto state = std::make_unique<ProgramState>();
        state->DataPath = dir.withSlash();
        state->AppPath = dir.path().string();
        state->AppName = "ondara";
        state->CurrencyFormat = "####0.00";

        EXPECT_EQ(row.write(*state, path), "Permission denied");
        EXPECT_EQ(dir.read(row.file), "[Globals]\r\nDataPath=kept\r\n");
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::group_read);
    }
}
