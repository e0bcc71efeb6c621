#pragma once
// Runs a piece of a test in a forked child process, for work that could block for ever (a read
// of a named pipe) or that must meet the permissions of an ordinary user although the tests run
// as root. The child hands back lines of text; the test checks them in the parent.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ChildOptions {
    // The child is ended by SIGALRM after this many seconds: a blocked call fails the test
    // instead of hanging it.
    unsigned alarmSeconds = 30;
    // Under root the child first becomes the unprivileged user "nobody" (65534), so that folders
    // without write permission refuse it as they refuse any user.
    bool asOrdinaryUser = false;
    // A bound on the child's address space (0 for none), so that a reader that does not stop
    // fails with an allocation error instead of taking the machine's memory. Not applied under
    // the address sanitizer, which reserves more than any such bound.
    unsigned long long memoryLimitBytes = 0;
};

// The lines `work` returned, or nullopt when the child did not end normally (killed by the
// alarm, crashed) or could not be started.
std::optional<std::vector<std::string>>
runInChild(const std::function<std::vector<std::string>()>& work, ChildOptions options = {});
