// Feeds arbitrary arguments to the command line's reader: the input split at its NUL bytes, one
// argument each. Every outcome is a command or a usage error, and what a command holds keeps
// the reader's promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/basArguments.h"
#include "platform/Dates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments;
    std::string argument;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(argument);
            argument.clear();
        } else {
            argument.push_back(static_cast<char>(data[i]));
        }
    }
    if (size > 0)
        arguments.push_back(argument);

    Command command;
    try {
        command = parseCommandLine(arguments);
    } catch (const UsageError& failure) {
        if (failure.text.empty())
            std::abort();
        return 0;
    }
    // The same words always ask for the same.
    if (parseCommandLine(arguments).kind != command.kind)
        std::abort();
    if (command.kind == CommandKind::Window) {
        // The window starts only on the toolkit's options: every word is one, or a value.
        for (const std::string& word : arguments)
            if (word.empty())
                std::abort();
        if (!arguments.empty() && arguments.front().rfind("--", 0) == 0)
            std::abort();
    }
    if (command.kind == CommandKind::Analyse) {
        const AnalyseRequest& request = command.analyse;
        if (arguments.empty() || arguments.front() != "analyse")
            std::abort();
        if (request.quoteFile.empty() ||
            (request.quoteFile.size() > 1 && request.quoteFile[0] == '-'))
            std::abort();
        if (request.automate < 0 || request.automate > 3)
            std::abort();
        if ((!request.from.empty() && !isDate(request.from)) ||
            (!request.to.empty() && !isDate(request.to)))
            std::abort();
        if (!request.from.empty() && !request.to.empty()) {
            const std::optional<Date> from = parseDate(request.from);
            const std::optional<Date> to = parseDate(request.to);
            if (!from || !to || !(*to > *from))
                std::abort();
        }
    }
    return 0;
}
