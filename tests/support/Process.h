#pragma once
// Runs the program's executable as a process of its own, as a user runs it from a shell, and
// collects its exit status and what it wrote to standard output and standard error.
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProcessResult {
    int status = -1; // the exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// The environment of the test process with `set` put in and every name in `unset` taken out.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& set,
                                         const std::vector<std::string>& unset = {});

// Runs `program` with `arguments` in `environment` (the test's own when empty), in the folder
// `directory` (the test's own when empty), and waits for it.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::optional<std::vector<std::string>>& environment = {},
                         const std::string& directory = {});

// Runs the program the build made (ONDARA_PROGRAM) with `arguments`, in the test's environment
// and folder, and waits for it.
ProcessResult ondara(const std::vector<std::string>& arguments);
