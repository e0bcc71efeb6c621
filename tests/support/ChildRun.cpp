/*
 * Runs the work in a forked copy of the test process and brings its lines back through a pipe as
 * NUL-ended text. The child sets its alarm, memory bound and user before it calls the work, so
 * these limits cover all of it. The parent reads to the end of the pipe, reaps the child and only
 * then splits the text. Any exit status but 0 discards what had arrived, so a caller gets all the
 * lines or nullopt.
 */
#include "support/ChildRun.h"

#include <cerrno>
#include <string>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool writeAllTo(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::optional<std::vector<std::string>>
runInChild(const std::function<std::vector<std::string>()>& work, ChildOptions options)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(channel[0]);
        ::alarm(options.alarmSeconds);
#if !defined(__SANITIZE_ADDRESS__)
        if (options.memoryLimitBytes != 0) {
            const rlimit bound{options.memoryLimitBytes, options.memoryLimitBytes};
            ::setrlimit(RLIMIT_AS, &bound);
        }
#endif
        if (options.asOrdinaryUser && ::geteuid() == 0) {
            const gid_t nobody = 65534;
            // The user id goes last: once it is dropped, the process may no longer change its
            // groups.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(3);
        }
        // Each line ends in a NUL, so that lines may hold line ends of their own.
        // Nothing may leave the child but through _exit: an escaping exception would run the
        // rest of the test program a second time here.
        std::string out;
        try {
            for (const std::string& line : work())
                out.append(line).append(1, '\0');
        } catch (...) {
            ::_exit(5);
        }
        ::_exit(writeAllTo(channel[1], out) ? 0 : 4);
    }
    ::close(channel[1]);
    std::string received;
    char buffer[4096];
    // The pipe is drained before waitpid, since a child with more output than the pipe holds would
    // block in write and never exit.
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a", NUL, NUL gives two lines, "a" and an empty one; no output gives an empty list, not
    // nullopt.
    for (std::size_t end; (end = received.find('\0', start)) != std::string::npos; start = end + 1)
        lines.push_back(received.substr(start, end - start));
    return lines;
}
