// The command line reads the settings file the window reads: one that is no settings file is
// refused at once with the quote reader's description, and the run fails without waiting on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(CommandLineSettings, APipeADeviceOrAHugeFileAsTheSettingsFileIsRefusedAtOnce)
{
    // A copy of the program (both its parts) in a folder of its own, whose settings file is
    // beside it.
    TempDir copy;
    const fs::path bin = copy.path() / "bin";
    fs::create_directories(bin);
    const fs::path program = bin / "ondara";
    fs::copy_file(ONDARA_EXECUTABLE, program);
    fs::copy_file(ONDARA_WINDOW_PART, bin / fs::path(ONDARA_WINDOW_PART).filename());
    const std::string settings = (bin / "ondara.INI").string();
    const std::string gold = std::string(ONDARA_SHIPPED_DATA) + "/Gold.Txt";

    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a named pipe nobody writes to", [&] { ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0); }},
        {"a link to the endless zero device", [&] { fs::create_symlink("/dev/zero", settings); }},
        {"a file of 196 MB",
         [&] {
             copy.write("bin/ondara.INI", "[Globals]\r\n");
             fs::resize_file(settings, 196ULL * 1024 * 1024);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(settings);
        c.make();
        // Guards, so that a run that blocks or never stops reading fails the test instead of
        // hanging it or taking the machine's memory: a time limit, and a bound on the address
        // space where no address sanitizer needs more.
        std::vector<std::string> arguments = {"-s",      "KILL", "60", program.string(),
                                              "analyse", gold};
#if !defined(__SANITIZE_ADDRESS__)
        arguments.insert(arguments.begin() + 3, {"/usr/bin/prlimit", "--as=4294967296"});
#endif
        const ProcessResult run = runProcess("/usr/bin/timeout", arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "ondara: Path/File access error\n");
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
