// Ondara: cyclical analysis of daily commodity futures prices.
//
// The program is two parts. This one, which needs nothing of the window's toolkit, runs the
// commands that read and write files only (`ondara markets`, `ondara continuous`): a scan of a
// thousand quote files starts as fast as the machine starts a process. Everything else (the
// window, and the commands that draw pictures) is the window's part, a module loaded from
// beside the program only then, with the toolkit's libraries it needs.
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/basCommand.h"

namespace {

// The window's part: ondaraWindowMain(argc, argv) of the module ONDARA_WINDOW_MODULE beside the
// program, or in ONDARA_WINDOW_FROM_BIN from its folder where it is installed.
int runWindowPart(int argc, char** argv)
{
    const std::filesystem::path folder = programFile(argv[0]).parent_path();
    const std::filesystem::path places[] = {folder / ONDARA_WINDOW_MODULE,
                                            folder / ONDARA_WINDOW_FROM_BIN / ONDARA_WINDOW_MODULE};
    for (const std::filesystem::path& module : places) {
        std::error_code error;
        if (!std::filesystem::exists(module, error))
            continue;
        void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            printError("the program's window part cannot be loaded: " +
                       std::string(why != nullptr ? why : module.string()));
            return BadInput;
        }
        using Entry = int (*)(int, char**);
        const auto entry = reinterpret_cast<Entry>(::dlsym(handle, "ondaraWindowMain"));
        if (entry == nullptr) {
            printError("the program's window part has no entry: " + module.string());
            return BadInput;
        }
        return entry(argc, argv);
    }
    printError("the program's window part is missing: " + places[0].string() + " (or " +
               places[1].lexically_normal().string() + ")");
    return BadInput;
}

} // namespace

int main(int argc, char** argv)
{
    // A write past the file-size limit then fails like a full disk and is reported as such,
    // in the window and on the command line, instead of ending the program with unsaved work.
    std::signal(SIGXFSZ, SIG_IGN);

    if (const std::optional<int> status = runFileCommand(argc, argv))
        return *status;
    return runWindowPart(argc, argv);
}
