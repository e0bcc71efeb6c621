#pragma once
// What the commands of the command line share, and the commands that read and write files only
// (`ondara markets` and `ondara continuous`): none of it needs the window's libraries, so the
// program runs these without loading them (app/main.cpp).
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/basArguments.h"
#include "model/basConst.h"
#include "model/basProfiles.h"
#include "platform/Dialogs.h"
#include "platform/Messages.h"

// The exit statuses besides 0.
inline constexpr int BadInput = 1;
inline constexpr int BadUsage = 2;

// Every text in one line: line breaks and runs of blanks become one blank, none at the ends.
std::string oneLine(const std::string& text);

// "ondara: " and the text, in one line, on standard error.
void printError(const std::string& text);

// The program's boxes on standard error. A box that reports a failure (no icon, or the critical
// one) or refuses the input makes the run fail; warnings and notices (a file cut to its first
// 500 quotes) are passed on and the run goes on, as in the window.
class HeadlessDialogs final : public Dialogs {
public:
    Answer msgBox(const std::string& text, Buttons buttons, Icon icon,
                  const std::string& /*title*/) override
    {
        printError(text);
        if (icon != Icon::Warning && icon != Icon::Information)
            m_failed = true;
        return buttons == Buttons::OK ? Answer::OK : Answer::Cancel;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override
    {
        return {};
    }
    void doEvents() override {}

    // What a routine told, printed the same way, in order.
    void print(const Messages& messages)
    {
        for (const Message& message : messages)
            msgBox(message.Text, message.ButtonSet, message.Symbol, message.Title);
    }
    template <class T> T printed(Reported<T> result)
    {
        print(result.Told);
        return std::move(result.Value);
    }

    bool failed() const { return m_failed; }

private:
    bool m_failed = false;
};

// A file the run reads or writes, by the words that name it in a message.
struct NamedFile {
    std::string description;
    std::string path;
};

// No output may replace a file the run reads or another output of the same run. Throws
// UsageError naming the two.
//
// sameFile's rule, with the output looked up once for a run that reads many files: two files
// that exist are the same when they are one file on one device; one that exists and one that
// does not never are (the one's canonical path exists, the other's does not); for two that do
// not, their canonical paths are compared.
void refuseOverwrites(std::vector<NamedFile> files, const std::vector<NamedFile>& outputs);

// The folder of the running program, where its settings file lives.
std::filesystem::path programFile(const char* argv0);

// One output of the run, made in memory before anything is written.
struct Output {
    std::string path;
    std::string content;
};

// Writes every output whole, all or none: each goes to a temporary of its own first, and only
// when every one is complete are they moved into place. After a failure only this run's
// temporaries are removed; every file at an output's name stays as it was. Throws the failure,
// naming the output.
void writeOutputs(const std::vector<Output>& outputs);

// The state of a run from the command line: the program's name, and the settings and parameter
// files the window would use: beside the program, or in the user's folders for an installed copy.
// Nothing is created or copied for a run.
std::unique_ptr<ProgramState> commandState(const char* argv0);

// What every command starts from: its boxes on standard error, installed for the run (the
// previous ones come back at its end), and the state of the program (commandState).
struct CommandRun {
    explicit CommandRun(const char* argv0)
        : previous(installDialogs(&dialogs)), state(commandState(argv0))
    {
    }
    ~CommandRun() { installDialogs(previous); }
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    // refuseOverwrites of the run's inputs and the settings file it reads.
    void refuseOverwrites(std::vector<NamedFile> inputs,
                          const std::vector<NamedFile>& outputs) const
    {
        if (!settingsFilePath(*state).empty())
            inputs.push_back({"the settings file", settingsFilePath(*state)});
        ::refuseOverwrites(std::move(inputs), outputs);
    }

    // Reads the settings file as the window does, printing what it tells; false when that failed.
    bool readSettings()
    {
        dialogs.print(ReadSettings(*state));
        return !dialogs.failed();
    }

    HeadlessDialogs dialogs;
    Dialogs* previous;
    std::unique_ptr<ProgramState> state;
};

// The market scanner and the continuous contract, as `ondara markets` and `ondara continuous`.
int marketsCommand(const MarketsRequest& request, const char* argv0);
int continuousCommand(const ContinuousRequest& request, const char* argv0);

// A failed run told on standard error as every command tells it: bad usage with the pointer to
// --help (BadUsage), any other failure with what was told before it (BadInput).
int toldBadUsage(const UsageError& failure);
int toldFailure(const std::exception& failure);

// The exit status of `ondara markets` or `ondara continuous`; nothing for every other command
// line (also one that is not a command), which the window's part of the program runs.
std::optional<int> runFileCommand(int argc, char** argv);
