// The layers of the source tree, read from its #include lines: platform/ (outside qt/) below
// model/ below analysis/ below charts/ below the other subsystems; a file of one of the four
// lower layers includes nothing from a layer above its own, and no Qt header reaches the core
// (every unit outside frm* and platform/qt/), neither directly nor through a header of the shell.
#include <gtest/gtest.h>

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
