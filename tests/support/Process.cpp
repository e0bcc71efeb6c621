/*
 * Starts a program with posix_spawn, waits for it to end and returns its exit status with all it
 * wrote. The two output streams go to temporary files, which are read back by name once the child
 * has ended and are then removed. environmentWith builds NAME=value entries that can serve as the
 * child's environment, and ondara takes the same path with the built program and the inherited
 * environment and folder.
 */
#include "support/Process.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& set,
                                         const std::vector<std::string>& unset)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        // A name in `set` is dropped here as well, because its new value is appended below;
        // otherwise the old entry would stand before it. With PATH=/bin inherited and PATH set to
        // /x, only PATH=/x remains. A name in both `set` and `unset` ends up set.
        bool drop = set.count(name) != 0;
        for (const std::string& gone : unset)
            drop = drop || gone == name;
        if (!drop)
            environment.push_back(text);
    }
    for (const auto& [name, value] : set)
        environment.push_back(name + "=" + value);
    return environment;
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::optional<std::vector<std::string>>& environment,
                         const std::string& directory)
{
    // Output goes to files, so that a chatty process can never block on a full pipe.
    char outName[] = "/tmp/ondara-process-out-XXXXXX";
    char errName[] = "/tmp/ondara-process-err-XXXXXX";
    const int outFd = ::mkstemp(outName);
    const int errFd = ::mkstemp(errName);

    // The pointers refer to the caller's strings without copying them, and a null pointer must
    // close the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // An environment that is given but has no entries yields just the closing null, so the child
    // starts with no variables; only nullopt passes on the test's own.
    if (environment) {
        for (const std::string& entry : *environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The child changes folder before the program is executed, so a relative program path is
    // looked up from `directory`.
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

    ProcessResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                    environment ? envp.data() : environ) == 0) {
        int status = 0;
        // A signal can interrupt the wait, so it is repeated until the status is in.
        while (::waitpid(pid, &status, 0) < 0) {
        }
        // Exit code 3 gives 3; death by a signal gives -1, the value that also stays when the
        // spawn fails.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(outFd);
    ::close(errFd);
    result.out = slurp(outName);
    result.err = slurp(errName);
    std::remove(outName);
    std::remove(errName);
    return result;
}

ProcessResult ondara(const std::vector<std::string>& arguments)
{
    return runProcess(ONDARA_PROGRAM, arguments);
}
