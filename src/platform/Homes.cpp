#include "platform/Homes.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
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

// True when `folder` lies under `home` (by name).
bool isUnder(const std::string& folder, const std::string& home)
{
    return !home.empty() && folder.size() > home.size() &&
           folder.compare(0, home.size(), home) == 0 &&
           (home.back() == '/' || folder[home.size()] == '/');
}

// Makes `folder` and the missing folders on the way to it, each for the user alone (0700).
// Folders already there keep their mode; the home itself is never made. True when the folder is
// there afterwards.
bool makeUserFolder(const fs::path& folder, const std::string& home)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    if (isUnder(folder.string(), home) && !fs::is_directory(home, ec))
        return false;
    const fs::path parent = folder.parent_path();
    if (parent.empty() || parent == folder || !makeUserFolder(parent, home))
        return false;
    if (::mkdir(folder.c_str(), 0700) == 0)
        return true;
    return errno == EEXIST && fs::is_directory(folder, ec);
}

// What keeps a file from being saved in `folder`, in the writer's words; nothing when the folder
// is there and may be written.
std::optional<std::string> folderFault(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        const int error = errno;
        if (error == EACCES)
            return "Permission denied";
        if (error == ENOENT) {
            const std::string parent = fs::path(folder).parent_path().string();
            struct stat above {};
            if (!parent.empty() && ::stat(parent.c_str(), &above) == 0 && S_ISDIR(above.st_mode) &&
                ::access(parent.c_str(), W_OK | X_OK) != 0)
                return "Permission denied";
        }
        return "Path not found";
    }
    if (!S_ISDIR(info.st_mode))
        return "Path not found";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "Permission denied";
    return std::nullopt;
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
    if (!query.InstalledShareFound && query.ExecutableFolderWritable)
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
    homes.Home = query.Home.empty() ? std::string() : withoutFinalSlash(query.Home);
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
    std::error_code ignored;
    query.InstalledShareFound =
        !shareFromBin.empty() && fs::is_directory(executableFolder + "/" + shareFromBin, ignored);
    // The folder of an installed copy decides nothing, so nothing is written there to try it.
    query.ExecutableFolderWritable =
        !query.InstalledShareFound && folderIsWritable(executableFolder);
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
    // Only a data folder made now is filled: samples the user has deleted or replaced since
    // the first start stay as the user left them. This is settled before anything is made,
    // because the settings folder may be the data folder itself.
    std::error_code ignored;
    const bool firstStart = !fs::exists(homes.ProgramFolder, ignored);
    makeUserFolder(fs::path(homes.SettingsFile).parent_path(), homes.Home);
    if (!firstStart || !makeUserFolder(homes.ProgramFolder, homes.Home))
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

std::string saveFailureDescription(const std::string& description, const std::string& folder)
{
    if (description != "Path not found" && description != "Permission denied")
        return description;
    const std::string named = folder.empty() ? std::string(".") : folder;
    const std::optional<std::string> fault = folderFault(named);
    return fault ? *fault + ": " + named : description;
}
