// A file-size limit (ulimit -f) makes a save fail like a full disk: the program reports it and
// goes on, in the window as on the command line, instead of being killed by the signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {
namespace fs = std::filesystem;

const std::string Ondara = ONDARA_EXECUTABLE;
const std::string Shipped = ONDARA_SHIPPED_DATA;

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether the process `pid` ignores the signal `number`, from its status in /proc; nullopt once
// the process has ended.
std::optional<bool> ignores(pid_t pid, int number)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos)
            return std::nullopt;
        if (line.rfind("SigIgn:", 0) != 0)
            continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return ((mask >> (number - 1)) & 1U) != 0;
    }
    return std::nullopt;
}
} // namespace

TEST(FileSizeLimit, ACommandLineSavePastTheLimitFailsAsADiskFullAndKeepsTheOldOutput)
{
    TempDir out;
    const std::string data = out.write("data.csv", "the old analysis\r\n");
    // The analysis of the sample is tens of kilobytes; the limit is two 512-byte blocks.
    const ProcessResult run =
        runProcess("/bin/sh", {"-c", "ulimit -f 2; exec \"$0\" \"$@\"", Ondara, "analyse",
                               Shipped + "/SP500.Txt", "--data", data});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(data + ": Disk full"), std::string::npos) << run.err;
    EXPECT_EQ(out.read("data.csv"), "the old analysis\r\n");
    EXPECT_EQ(namesIn(out.path()), std::vector<std::string>{"data.csv"});
}

TEST(FileSizeLimit, TheWindowIsNotKilledByTheLimitsSignal)
{
    // The window's saves go through the same writer, which reports the limit as "Disk full"
    // once the signal no longer ends the program; here the running window is asked whether it
    // ignores the signal.
    TempDir home;
    const std::vector<std::string> environment =
        environmentWith({{"QT_QPA_PLATFORM", "offscreen"},
                         {"HOME", home.path().string()},
                         {"XDG_CONFIG_HOME", (home.path() / "config").string()},
                         {"XDG_DATA_HOME", (home.path() / "data").string()},
                         {"XDG_RUNTIME_DIR", home.path().string()}});
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(Ondara.c_str()), nullptr};

    // Started with the signal's default action whatever the test runner has.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t window = 0;
    ASSERT_EQ(posix_spawn(&window, Ondara.c_str(), &actions, &attributes, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    // The program sets it up first thing; until then (or if it never does) the answer is no.
    bool ignored = false;
    for (int attempt = 0; attempt < 400 && !ignored; ++attempt) {
        const std::optional<bool> answer = ignores(window, SIGXFSZ);
        if (!answer)
            break;
        ignored = *answer;
        if (!ignored)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ::kill(window, SIGKILL);
    int status = 0;
    ::waitpid(window, &status, 0);
    EXPECT_TRUE(ignored);
}
