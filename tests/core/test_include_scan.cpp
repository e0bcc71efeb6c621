// The layers of the source tree, read from its #include lines: platform/ (outside qt/) below
// model/ below analysis/ below charts/ below the other subsystems; a file of one of the four
// lower layers includes nothing from a layer above its own, and no Qt header reaches the core
// (every unit outside frm* and platform/qt/), neither directly nor through a header of the shell.
// Nor does the core talk to the user: a core file includes the dialogs interface only to let
// pending events run; its messages and questions are returned for a window or the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The layer of a path below src/ ("charts/basPlot.h"), or nothing for the shell's platform part
// and the folders without a layer of their own (they sit on top).
std::optional<int> layerOf(const std::string& path)
{
    if (path.rfind("platform/qt/", 0) == 0)
        return std::nullopt;
    static const char* const layers[] = {"platform/", "model/", "analysis/", "charts/"};
    for (int i = 0; i < 4; ++i)
        if (path.rfind(layers[i], 0) == 0)
            return i;
    return std::nullopt;
}

bool isShell(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    return path.rfind("platform/qt/", 0) == 0 || path.rfind("app/", 0) == 0 ||
           name.rfind("frm", 0) == 0;
}

// What every file under root breaks, one line per include: "<file>: <include> <why>".
std::vector<std::string> layerViolations(const fs::path& root)
{
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    static const std::regex qtHeader(R"(^(Q[A-Za-z0-9]*|Qt[A-Za-z]*/.*|q[a-z0-9_]*\.h)$)");
    std::vector<std::string> violations;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        const std::optional<int> own = layerOf(file);
        const bool core = !isShell(file);
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (!std::regex_search(line, match, include))
                continue;
            const std::string target = match[2].str();
            if (match[1].str() == "<") {
                if (core && std::regex_match(target, qtHeader))
                    violations.push_back(file + ": <" + target + "> is a Qt header in the core");
                continue;
            }
            if (core && isShell(target))
                violations.push_back(file + ": \"" + target +
                                     "\" brings the Qt shell into the core");
            const std::optional<int> theirs = layerOf(target);
            const bool higher = !theirs || *theirs > *own;
            if (own && higher && !(target.rfind("platform/qt/", 0) == 0 && !core))
                violations.push_back(file + ": \"" + target + "\" lies in a higher folder");
        }
    }
    return violations;
}

// The core files under root that include the dialogs interface for more than letting pending
// events run (or for nothing at all), one line each: "<file> talks to the user". The interface's
// own implementation is no user of it.
std::vector<std::string> dialogViolations(const fs::path& root)
{
    static const std::regex dialogsInclude(R"(^\s*#\s*include\s*"platform/Dialogs\.h")");
    static const std::regex talking(R"(\b(MsgBox|InputBox|GetOpenFileName|GetSaveFileName|)"
                                    R"(ShowMessages|Shown|Confirmed|ShowErrorDescription|)"
                                    R"(RunTrapped|installDialogs|Dialogs)\b)");
    static const std::regex pendingEvents(R"(\bDoEvents\s*\()");
    std::vector<std::string> violations;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        if (isShell(file) || file == "platform/Dialogs.cpp")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        bool includes = false;
        bool talks = false;
        bool letsEventsRun = false;
        while (std::getline(in, line)) {
            if (std::regex_search(line, dialogsInclude)) {
                includes = true;
                continue;
            }
            const std::string code = line.substr(0, line.find("//"));
            talks = talks || std::regex_search(code, talking);
            letsEventsRun = letsEventsRun || std::regex_search(code, pendingEvents);
        }
        if (includes && (talks || !letsEventsRun))
            violations.push_back(file + " talks to the user");
    }
    std::sort(violations.begin(), violations.end());
    return violations;
}

TEST(IncludeScan, NoCoreFileTalksToTheUser)
{
    EXPECT_EQ(dialogViolations(ONDARA_SOURCE_DIR "/src"), std::vector<std::string>{});
}

TEST(IncludeScan, FindsACoreFileThatTalksToTheUser)
{
    struct Case {
        const char* name;
        const char* file;
        const char* body;
        bool wrong;
    };
    const Case cases[] = {
        {"a model routine showing a box", "model/basM.cpp",
         "void f() { MsgBox(\"x\", Buttons::OK, Icon::None, \"ONX\"); }", true},
        {"a routine of a top folder asking for a name", "editor/QuoteX.cpp",
         "std::string f() { return InputBox(\"p\", \"t\", \"\"); }", true},
        {"a drawing step showing a failure", "charts/basP.cpp",
         "void f(const std::exception& e) { ShowErrorDescription(e); }", true},
        {"a core file showing the messages it made", "analysis/basA.cpp",
         "void f() { ShowMessages(Messages()); }", true},
        {"a core file that lets events run and also asks", "main/basD.cpp",
         "void f() { DoEvents(); Confirmed(Messages()); }", true},
        {"an include that is not used at all", "analysis/basB.h", "", true},
        {"a core file that only lets pending events run", "main/basE.cpp",
         "void f() { DoEvents(); }", false},
        {"a core file that only names a box in a comment", "main/basF.cpp",
         "void f() { DoEvents(); } // MsgBox is the window's", false},
        {"a window showing a box", "main/frmM.cpp",
         "void f() { MsgBox(\"x\", Buttons::OK, Icon::None, \"ONX\"); }", false},
        {"the command line printing what was told", "app/Cli.cpp",
         "void f() { ShowMessages(Messages()); }", false},
        {"the dialogs' own implementation", "platform/Dialogs.cpp",
         "Answer MsgBox(const std::string&, Buttons, Icon, const std::string&);", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const fs::path file = folder.path() / c.file;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#include \"platform/Dialogs.h\"\n" << c.body << "\n";
        EXPECT_EQ(dialogViolations(folder.path()).size(), c.wrong ? 1u : 0u);
    }
    // A core file that returns its messages and includes only their type is fine.
    TempDir folder;
    fs::create_directories(folder.path() / "model");
    std::ofstream(folder.path() / "model/basQ.cpp")
        << "#include \"platform/Messages.h\"\nMessages f() { return {}; }\n";
    EXPECT_TRUE(dialogViolations(folder.path()).empty());
}

TEST(IncludeScan, NoFileIncludesAHigherFolderAndNoQtHeaderReachesTheCore)
{
    const std::vector<std::string> violations = layerViolations(ONDARA_SOURCE_DIR "/src");
    EXPECT_TRUE(violations.empty()) << [&] {
        std::string all;
        for (const std::string& violation : violations)
            all += violation + "\n";
        return all;
    }();
}

TEST(IncludeScan, FindsEachKindOfWrongArrow)
{
    struct Case {
        const char* name;
        const char* file;
        const char* include;
        bool wrong;
    };
    const Case cases[] = {
        {"analysis reaching up into the main window", "analysis/basA.h", "\"main/basData.h\"",
         true},
        {"the model reaching up into analysis", "model/basM.cpp", "\"analysis/basAnalysis.h\"",
         true},
        {"the platform reaching up into the model", "platform/P.cpp", "\"model/basConst.h\"", true},
        {"a Qt-free parser read from a help folder", "platform/R.h", "\"help/basHelp.h\"", true},
        {"a Qt header in a core unit of a top folder", "main/basX.cpp", "<QString>", true},
        {"a Qt module header in the core", "charts/basY.cpp", "<QtGui/QPainter>", true},
        {"a shell header in the core", "editor/QuoteX.cpp", "\"platform/qt/Twips.h\"", true},
        {"a window header in the core", "main/basZ.cpp", "\"main/frmMain.h\"", true},
        {"a Qt header in the stability map's core", "stability/basS.cpp", "<QtConcurrent>", true},
        {"the stability map on the scan", "stability/basS.h", "\"analysis/basScan.h\"", false},
        {"a Qt header in the market scanner's core", "markets/basM.cpp", "<QFutureWatcher>",
         true},
        {"the market scanner on the walk-forward test", "markets/basM.cpp",
         "\"walkforward/basWalkForward.h\"", false},
        {"charts drawing what analysis computed", "charts/basP.cpp", "\"analysis/basAnalysis.h\"",
         false},
        {"a window of the charts on the shell", "charts/frmL.cpp", "\"platform/qt/Forms.h\"",
         false},
        {"a window's Qt headers", "charts/frmL.cpp", "<QDialog>", false},
        {"the main window using everything", "main/frmM.cpp", "\"help/frmHelp.h\"", false},
        {"the standard library", "model/basQ.cpp", "<string>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const fs::path file = folder.path() / c.file;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#pragma once\n#include " << c.include << "\n";
        EXPECT_EQ(layerViolations(folder.path()).size(), c.wrong ? 1u : 0u);
    }
}

} // namespace
