// The whole `ondara analyse` process on the shipped 500-quote sample, as a user waits for it from
// a shell: start-up, settings, the quote file, Automate Three Cycles with its refreshes, and the
// chart picture, the forecast and the data table written, until the process has exited.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

int runOndara(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        while (::waitpid(pid, &status, 0) < 0) {
        }
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void analyse(benchmark::State& state, const char* chart)
{
    const fs::path folder =
        fs::temp_directory_path() / ("ondara-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::vector<std::string> arguments = {ONDARA_EXECUTABLE,
                                                "analyse",
                                                std::string(ONDARA_SHIPPED_DATA) + "/SP500.Txt",
                                                "--automate",
                                                "3",
                                                "--chart",
                                                (folder / chart).string(),
                                                "--forecast",
                                                (folder / "forecast.csv").string(),
                                                "--data",
                                                (folder / "data.csv").string()};
    for (auto _ : state)
        if (runOndara(arguments) != 0)
            state.SkipWithError("ondara analyse failed");
    fs::remove_all(folder);
}

double least(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}
double most(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

// One process a run, forty runs: the figures are the wall-clock time of whole processes.
void wholeProcesses(benchmark::internal::Benchmark* runs)
{
    runs->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(40)
        ->ComputeStatistics("min", least)
        ->ComputeStatistics("max", most);
}
} // namespace

BENCHMARK_CAPTURE(analyse, png, "chart.png")->Apply(wholeProcesses);
BENCHMARK_CAPTURE(analyse, svg, "chart.svg")->Apply(wholeProcesses);
