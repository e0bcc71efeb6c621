#include "platform/Homes.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

// The folder and file names an installed copy uses under the user's folders.
const std::string UserFolderName = "ondara";
const std::string UserSettingsName = "ondara.INI";

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string withoutFinalSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// An XDG variable counts only when it holds an absolute path; otherwise the default under home.
std::string baseFolder(const std::string& value, const std::string& home,
                       const std::string& fallbackUnderHome)
{
    if (!value.empty() && value.front() == '/')
        return withoutFinalSlash(value);
    return withoutFinalSlash(home) + "/" + fallbackUnderHome;
}

} // namespace

ProgramHomes homesBesideProgram(const std::string& folder, const std::string& name)
{
    ProgramHomes homes;
    homes.BesideProgram = true;
    homes.ProgramFolder = folder;
    homes.SettingsFile = folder + "/" + name + ".INI";
    homes.HelpFolder = folder;
    return homes;
}

ProgramHomes decideHomes(const HomesQuery& query)
{
    if (query.ExecutableFolderWritable)
        return homesBesideProgram(query.ExecutableFolder, query.ExecutableName);

    const std::string share =
        fs::path(query.ExecutableFolder + "/" + query.ShareFromBin).lexically_normal().string();
    ProgramHomes homes;
    homes.BesideProgram = false;
    homes.SettingsFile = baseFolder(query.XdgConfigHome, query.Home, ".config") + "/" +
                         UserFolderName + "/" + UserSettingsName;
    homes.ProgramFolder =
        baseFolder(query.XdgDataHome, query.Home, ".local/share") + "/" + UserFolderName;
    homes.HelpFolder = withoutFinalSlash(share);
    homes.SampleFolder = homes.HelpFolder;
    return homes;
}

bool folderIsWritable(const std::string& folder)
{
    std::string probe = folder + "/.ondara-write-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

HomesQuery queryForProgram(const std::string& executableFolder, const std::string& executableName,
                           const std::string& shareFromBin)
{
    HomesQuery query;
    query.ExecutableFolder = executableFolder;
    query.ExecutableName = executableName;
    query.ShareFromBin = shareFromBin;
    query.ExecutableFolderWritable = folderIsWritable(executableFolder);
    query.Home = environmentValue("HOME");
    // Without $HOME the account's own home folder stands in, as the XDG conventions assume one.
    if (query.Home.empty()) {
        if (const passwd* account = ::getpwuid(::getuid()); account != nullptr)
            query.Home = account->pw_dir;
    }
    query.XdgConfigHome = environmentValue("XDG_CONFIG_HOME");
    query.XdgDataHome = environmentValue("XDG_DATA_HOME");
    return query;
}

std::vector<std::string> prepareHomes(const ProgramHomes& homes)
{
    if (homes.BesideProgram)
        return {};
    std::error_code ignored;
    fs::create_directories(fs::path(homes.SettingsFile).parent_path(), ignored);
    // Only a data folder made now is filled: samples the user has deleted or replaced since
    // the first start stay as the user left them.
    if (fs::exists(homes.ProgramFolder, ignored))
        return {};
    if (!fs::create_directories(homes.ProgramFolder, ignored))
        return {};
    return homes.SampleFolder.empty() ? std::vector<std::string>{}
                                      : copySamples(homes.SampleFolder, homes.ProgramFolder);
}

std::vector<std::string> copySamples(const std::string& from, const std::string& to)
{
    std::vector<std::string> copied;
    for (const char* pattern : {"*.Txt", "*.dat"}) {
        for (const std::string& name : listMatchingFiles(from, pattern)) {
            const fs::path target = fs::path(to) / name;
            std::error_code failed;
            if (!fs::copy_file(fs::path(from) / name, target, fs::copy_options::skip_existing,
                               failed) ||
                failed)
                continue;
            // An installed sample may be read-only; the user's copy is the user's to edit.
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add, failed);
            copied.push_back(name);
        }
    }
    return copied;
}
