#include "app/basCommand.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "analysis/basAnalysis.h"
#include "convert/basConvertContinuous.h"
#include "markets/basMarkets.h"
#include "model/basProfiles.h"
#include "platform/Files.h"
#include "platform/Homes.h"
#include "platform/Parallel.h"
#include "platform/RuntimeError.h"

namespace fs = std::filesystem;

namespace {

// Whether two names are the same file: the same file where both exist (through links, other
// spellings of the path and letter case on a file system that ignores it), otherwise the same
// path once resolved.
bool sameFile(const std::string& one, const std::string& other)
{
    std::error_code error;
    if (fs::equivalent(one, other, error) && !error)
        return true;
    std::error_code otherError;
    const fs::path a = fs::weakly_canonical(one, error);
    const fs::path b = fs::weakly_canonical(other, otherError);
    return !error && !otherError && a == b;
}

// Where a file lies, when it exists: its device and its number there.
struct FilePlace {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Number = 0;
};

FilePlace placeOf(const std::string& path)
{
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0)
        return {};
    return {true, file.st_dev, file.st_ino};
}

// From this many files on, they are looked up on the cores.
constexpr std::size_t ManyFiles = 64;

} // namespace

std::string oneLine(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\r' || c == '\n' || c == '\t';
        if (blank) {
            if (!line.empty() && line.back() != ' ')
                line.push_back(' ');
        } else {
            line.push_back(c);
        }
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

void printError(const std::string& text)
{
    std::fprintf(stderr, "ondara: %s\n", oneLine(text).c_str());
}

// No output may replace a file the run reads or another output of the same run. Throws
// UsageError naming the two.
//
// sameFile's rule, with the output looked up once for a run that reads many files: two files
// that exist are the same when they are one file on one device; one that exists and one that
// does not never are (the one's canonical path exists, the other's does not); for two that do
// not, their canonical paths are compared.
void refuseOverwrites(std::vector<NamedFile> files, const std::vector<NamedFile>& outputs)
{
    // Each file is looked up once, the many files of a market scan on the cores.
    std::vector<FilePlace> places(files.size());
    const auto look = [&](std::size_t i) { places[i] = placeOf(files[i].path); };
    if (files.size() >= ManyFiles)
        parallelFor(files.size(), look);
    else
        for (std::size_t i = 0; i < files.size(); ++i)
            look(i);
    for (const NamedFile& output : outputs) {
        if (output.path.empty())
            continue;
        const FilePlace place = placeOf(output.path);
        for (std::size_t i = 0; i < files.size(); ++i) {
            const FilePlace& other = places[i];
            const bool same = place.Exists && other.Exists
                                  ? place.Device == other.Device && place.Number == other.Number
                                  : !place.Exists && !other.Exists &&
                                        sameFile(output.path, files[i].path);
            if (same)
                throw UsageError{output.description + " would replace " + files[i].description};
        }
        files.push_back({"the file of " + output.description, output.path});
        places.push_back(place);
    }
}

// The folder of the running program, where its settings file lives.
fs::path programFile(const char* argv0)
{
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        self = fs::absolute(argv0, error);
    return self;
}

// Writes every output whole, all or none: each goes to a temporary of its own first, and only
// when every one is complete are they moved into place. After a failure only this run's
// temporaries are removed; every file at an output's name stays as it was. Throws the failure,
// naming the output.
void writeOutputs(const std::vector<Output>& outputs)
{
    const auto naming = [](const Output& output, const auto& step) {
        try {
            step();
        } catch (const std::exception& failure) {
            // Which of the outputs could not be written, then the writer's own words.
            throw RuntimeError(output.path + ": " + failure.what());
        }
    };
    std::vector<std::unique_ptr<FileReplacement>> replacements;
    for (const Output& output : outputs)
        naming(output, [&] {
            auto replacement = std::make_unique<FileReplacement>(output.path);
            replacement->write(output.content);
            replacements.push_back(std::move(replacement));
        });
    // Every output complete and on the disk before the first one replaces its target: a disk
    // that fills while syncing leaves all of the targets as they were.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        naming(outputs[i], [&] { replacements[i]->finish(); });
    for (std::size_t i = 0; i < outputs.size(); ++i)
        naming(outputs[i], [&] { replacements[i]->commit(); });
}

// The state of a run from the command line: the program's name, and the settings and parameter
// files the window would use: beside the program, or in the user's folders for an installed copy.
// Nothing is created or copied for a run.
std::unique_ptr<ProgramState> commandState(const char* argv0)
{
    auto state = std::make_unique<ProgramState>();
    const fs::path program = programFile(argv0);
    state->AppName = program.stem().string();
    const ProgramHomes homes = decideHomes(
        queryForProgram(program.parent_path().string(), state->AppName, ONDARA_SHARE_FROM_BIN));
    state->AppPath = homes.ProgramFolder;
    state->SettingsFile = homes.SettingsFile;
    state->HelpPath = homes.HelpFolder;
    return state;
}


int marketsCommand(const MarketsRequest& request, const char* argv0)
{
    CommandRun command(argv0);
    HeadlessDialogs& dialogs = command.dialogs;
    const std::unique_ptr<ProgramState>& state = command.state;
    if (!command.readSettings())
        return BadInput;

    // The files: each folder's quote files as File Open lists them, each file as named.
    std::vector<std::string> paths;
    std::vector<NamedFile> inputs;
    for (const std::string& input : request.inputs) {
        std::error_code error;
        if (fs::is_directory(input, error)) {
            const Reported<std::vector<std::string>> found = marketFiles(input);
            dialogs.print(found.Told);
            paths.insert(paths.end(), found.Value.begin(), found.Value.end());
        } else {
            paths.push_back(input);
        }
    }
    for (const std::string& path : paths)
        inputs.push_back({"the quote file " + path, path});
    command.refuseOverwrites(std::move(inputs), {{"--csv", request.csv}});
    if (paths.empty()) {
        // The File Open chooser's words for a folder without quote files.
        printError("Cannot find daily quote text files.");
        return BadInput;
    }

    MarketSettings settings;
    settings.WholeFile = request.wholeFile;
    settings.MovingAverageLength = movingAverageLength(*state);
    settings.CurrencyFormat = state->CurrencyFormat;
    std::optional<ParallelLimit> limit;
    if (request.jobs > 0)
        limit.emplace(request.jobs);

    // The progress line only where someone watches it: a terminal on standard error.
    const bool progress = ::isatty(STDERR_FILENO) == 1;
    int finished = 0;
    const std::size_t total = paths.size();
    const auto rowDone = [&](std::size_t, const MarketRow&) {
        if (!progress)
            return;
        ++finished;
        std::fprintf(stderr, "\rScanning quote files: %d of %zu", finished, total);
        std::fflush(stderr);
    };
    const MarketScan scan = ScanMarkets(paths, settings, nullptr, nullptr, rowDone);
    if (progress)
        std::fputs("\n", stderr);

    // A run in which no file could be read fails, and leaves no CSV behind; its rows still
    // say why.
    const bool anyScanned = std::any_of(scan.Rows.begin(), scan.Rows.end(),
                                        [](const MarketRow& row) { return row.Quotes > 0; });
    // The fields of every row once, for the CSV and the printed table alike.
    const MarketTable table = marketTable(scan.Rows);
    if (anyScanned && !request.csv.empty())
        writeOutputs({{request.csv, marketCsv(table)}});
    for (const std::string& line : marketTableLines(table))
        std::printf("%s\n", line.c_str());
    for (const std::string& line : marketSummaryLines(scan))
        std::printf("%s\n", line.c_str());
    return anyScanned ? 0 : BadInput;
}

int continuousCommand(const ContinuousRequest& request, const char* argv0)
{
    CommandRun command(argv0);
    HeadlessDialogs& dialogs = command.dialogs;
    const std::unique_ptr<ProgramState>& state = command.state;
    if (!command.readSettings())
        return BadInput;

    std::vector<NamedFile> inputs;
    for (const std::string& path : request.files)
        inputs.push_back({"the quote file " + path, path});
    command.refuseOverwrites(std::move(inputs), {{"--to", request.to}});

    ContinuousOptions options;
    options.Roll = request.roll;
    options.Adjust = request.adjust;
    options.KeepLatestQuotes = request.keepLatest;
    options.CurrencyFormat = state->CurrencyFormat;
    const std::optional<ContinuousSeries> series =
        dialogs.printed(ConvertContinuous(request.files, request.to, options));
    if (!series)
        return BadInput;
    for (const std::string& line : rollTableLines(*series, options))
        std::printf("%s\n", line.c_str());
    return 0;
}

int toldBadUsage(const UsageError& failure)
{
    printError(failure.text);
    std::fputs("Try 'ondara --help' for more information.\n", stderr);
    return BadUsage;
}

int toldFailure(const std::exception& failure)
{
    for (const Message& told : ToldBefore(failure))
        printError(told.Text);
    printError(failure.what());
    return BadInput;
}

std::optional<int> runFileCommand(int argc, char** argv)
{
    Command command;
    try {
        command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError&) {
        // Bad usage is told, with the usage, by the command line of the window's part.
        return std::nullopt;
    }
    try {
        switch (command.kind) {
        case CommandKind::Markets:
            return marketsCommand(command.markets, argv[0]);
        case CommandKind::Continuous:
            return continuousCommand(command.continuous, argv[0]);
        default:
            return std::nullopt;
        }
    } catch (const UsageError& failure) {
        return toldBadUsage(failure);
    } catch (const std::exception& failure) {
        return toldFailure(failure);
    }
}
