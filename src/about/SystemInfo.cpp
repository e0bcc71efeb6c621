/*
 * Finds a system information program on the machine and starts it, with a small in-memory registry
 * between the two steps. systemInformationRegistry searches the given folders, which
 * searchPathFolders can supply from PATH, and records the program's full path and its folder.
 * StartSysInfo then reads these back through GetKeyValue, trying the full path first and the
 * folder second. The registry therefore has to be filled before StartSysInfo runs; with an empty
 * one the user gets the "unavailable" message.
 */
#include "about/SystemInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {
// The size of the buffer the value is read into; longer data cannot be read.
constexpr std::size_t ValueBufferSize = 1024;

// Compares without regard to case. Passing both end iterators makes names of different length
// unequal instead of reading past the shorter one, and the casts are needed because tolower is
// undefined for negative char values.
bool sameName(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A plain file (after links) that someone may run.
bool isExecutableFile(const fs::path& path)
{
    // With an error code, a missing or unreadable path answers false instead of throwing.
    std::error_code failure;
    const fs::file_status status = fs::status(path, failure);
    if (failure || !fs::is_regular_file(status))
        return false;
    // One execute bit is enough, whoever it belongs to, so a file that only its owner may run
    // passes for other users too.
    const fs::perms anyExecute =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (status.permissions() & anyExecute) != fs::perms::none;
}

bool isPlainFile(const fs::path& path)
{
    std::error_code failure;
    return fs::is_regular_file(path, failure);
}

// The high four bits give the first digit: 0x1F becomes "1F".
std::string hexByte(unsigned char code)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    return {Digits[code >> 4], Digits[code & 0x0F]};
}

// The fallback for a registry without a full path: tries each known program name in the recorded
// folder and takes the first plain file. Execute permission is not tested here, unlike in the PATH
// search.
std::optional<std::string> toolFromLocation(const SystemRegistry& registry)
{
    std::string folder;
    // An empty folder counts as missing, since joining a name to it would give a path relative to
    // the working directory.
    if (!GetKeyValue(registry, RegistryRoot::LocalMachine, SysInfoLocationKey, SysInfoLocationValue,
                     folder) ||
        folder.empty())
        return std::nullopt;
    for (const std::string_view name : SystemInformationPrograms) {
        const fs::path candidate = fs::path(folder) / name;
        if (isPlainFile(candidate))
            return candidate.string();
    }
    return std::nullopt;
}
} // namespace

// Text is stored with a closing NUL, which GetKeyValue takes off again. The NUL counts towards
// ValueBufferSize, so the longest text that can be read back has 1023 characters.
RegistryValue textValue(const std::string& text)
{
    return {RegistryType::Text, text + '\0'};
}

// Stores the low byte first whatever the machine's byte order: 0x0102 becomes 02 01 00 00.
// GetKeyValue relies on this when it walks the bytes backwards.
RegistryValue number32Value(std::uint32_t number)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((number >> (8 * i)) & 0xFFU);
    return {RegistryType::Number32, bytes};
}

// Keeps one entry for each root, key and value name. Setting an existing one replaces its data but
// keeps the spelling of the names first given.
void SystemRegistry::setValue(RegistryRoot root, const std::string& keyName,
                              const std::string& valueName, RegistryValue value)
{
    for (Entry& entry : m_entries) {
        if (entry.root == root && sameName(entry.keyName, keyName) &&
            sameName(entry.valueName, valueName)) {
            entry.value = std::move(value);
            return;
        }
    }
    m_entries.push_back({root, keyName, valueName, std::move(value)});
}

// Keys have no entries of their own: a key exists once a value has been set under it.
bool SystemRegistry::hasKey(RegistryRoot root, const std::string& keyName) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.root == root && sameName(entry.keyName, keyName);
    });
}

// Returns null when there is no such value. The pointer leads into the registry's own storage, so
// do not hold it across a later setValue.
const RegistryValue* SystemRegistry::value(RegistryRoot root, const std::string& keyName,
                                           const std::string& valueName) const
{
    for (const Entry& entry : m_entries) {
        if (entry.root == root && sameName(entry.keyName, keyName) &&
            sameName(entry.valueName, valueName))
            return &entry.value;
    }
    return nullptr;
}

std::vector<fs::path> searchPathFolders()
{
    std::vector<fs::path> folders;
    const char* variable = std::getenv("PATH");
    if (variable == nullptr)
        return folders;
    const std::string text = variable;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos)
            end = text.size();
        const fs::path folder = text.substr(start, end - start);
        // Drops empty and relative parts, which would depend on the working directory:
        // "/usr/bin::tools" yields just /usr/bin.
        if (folder.is_absolute())
            folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

std::optional<fs::path> findSystemInformationProgram(const std::vector<fs::path>& folders)
{
    // Names form the outer loop, so the order of the programs outranks the order of the folders:
    // the first name in the last folder wins over the second name in the first.
    for (const std::string_view name : SystemInformationPrograms) {
        for (const fs::path& folder : folders) {
            const fs::path candidate = folder / name;
            if (isExecutableFile(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

SystemRegistry systemInformationRegistry(const std::vector<fs::path>& folders)
{
    SystemRegistry registry;
    if (const std::optional<fs::path> program = findSystemInformationProgram(folders)) {
        registry.setValue(RegistryRoot::LocalMachine, SysInfoKeyPath, SysInfoValuePath,
                          textValue(program->string()));
        registry.setValue(RegistryRoot::LocalMachine, SysInfoLocationKey, SysInfoLocationValue,
                          textValue(program->parent_path().string()));
    }
    return registry;
}

// Answers false and empties KeyVal when the key or value is missing or the data is longer than
// ValueBufferSize.
bool GetKeyValue(const SystemRegistry& registry, RegistryRoot KeyRoot, const std::string& KeyName,
                 const std::string& SubKeyRef, std::string& KeyVal)
{
    if (!registry.hasKey(KeyRoot, KeyName)) {
        KeyVal.clear();
        return false;
    }
    const RegistryValue* stored = registry.value(KeyRoot, KeyName, SubKeyRef);
    if (stored == nullptr || stored->data.size() > ValueBufferSize) {
        KeyVal.clear();
        return false;
    }
    std::string data = stored->data;
    if (!data.empty() && data.back() == '\0')
        data.pop_back();
    switch (stored->type) {
    case RegistryType::Text:
        KeyVal = data;
        break;
    case RegistryType::Number32: {
        // Two digits a character, so that every code keeps its place (a lone digit for codes
        // below 16 would make 0x0102 and 0x12 read alike).
        std::string hex = "&h";
        // Goes from the last byte to the first, so the highest comes out first. For 0x0102 one
        // zero byte was removed above, leaving 02 01 00, which reads "&h000102".
        for (auto c = data.rbegin(); c != data.rend(); ++c)
            hex += hexByte(static_cast<unsigned char>(*c));
        KeyVal = hex;
        break;
    }
    case RegistryType::Binary:
        break;
    }
    return true;
}

// Returns no message when start reports success, and a single message in every other case handled
// here, including a std::exception thrown by the lookup or by start.
Messages StartSysInfo(const SystemRegistry& registry,
                      const std::function<bool(const std::string& path)>& start)
{
    bool started = false;
    try {
        std::string tool;
        if (!GetKeyValue(registry, RegistryRoot::LocalMachine, SysInfoKeyPath, SysInfoValuePath,
                         tool)) {
            if (const std::optional<std::string> found = toolFromLocation(registry))
                tool = *found;
            else
                tool.clear();
        }
        // An empty path means neither lookup found a program, and start is then not called.
        started = !tool.empty() && start(tool);
    } catch (const std::exception&) {
        started = false;
    }
    if (!started)
        return Message{SysInfoUnavailableMessage, Buttons::OK, Icon::None, ""};
    return {};
}
