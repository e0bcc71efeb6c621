#pragma once
// Finding and starting the System Information tool of the About window.
//
// The About window looks the tool up in two registry values. This platform has no registry, so
// a small registry of our own holds the values, and systemInformationRegistry() fills the two
// the About window reads from the system information programs found on this machine:
//
//   LocalMachine  "SOFTWARE\Microsoft\Shared Tools\MSINFO"     value "PATH":
//                 the full path of the first system information program found
//   LocalMachine  "SOFTWARE\Microsoft\Shared Tools Location"   value "MSINFO":
//                 the folder that program was found in
//
// Programs are looked for by the names of SystemInformationPrograms, in that order, each in the
// folders of the search path in turn (so a program earlier in the list wins wherever it is).
// Only graphical programs that need no argument are listed, since the tool is started by its
// path alone, without a shell and without a terminal.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Messages.h"

// The graphical system information programs of the usual Linux desktops, best first:
// hardinfo2 and hardinfo (system profilers), kinfocenter (KDE Info Center), cpu-x (processor,
// board, memory and system), lshw-gtk (hardware lister), then the GNOME and MATE system monitors,
// which show at least the system's overview.
inline constexpr std::array<std::string_view, 7> SystemInformationPrograms = {
    "hardinfo2",          "hardinfo", "kinfocenter", "cpu-x", "lshw-gtk", "gnome-system-monitor",
    "mate-system-monitor"};

inline constexpr const char* SysInfoKeyPath = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr const char* SysInfoValuePath = "PATH";
inline constexpr const char* SysInfoLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr const char* SysInfoLocationValue = "MSINFO";
inline constexpr const char* SysInfoUnavailableMessage =
    "System Information Is Unavailable At This Time";

// The roots of the registry; only the local machine holds anything here.
enum class RegistryRoot { LocalMachine, CurrentUser };

// A value's type: text, a 32-bit number, or anything else (kept as bytes).
enum class RegistryType { Text, Number32, Binary };

// A value as stored: text with its closing zero character, a number as four bytes with the
// lowest first.
struct RegistryValue {
    RegistryType type = RegistryType::Text;
    std::string data;
};

RegistryValue textValue(const std::string& text);
RegistryValue number32Value(std::uint32_t number);

// Key paths and value names are compared ignoring letter case, as the system does.
class SystemRegistry {
public:
    void setValue(RegistryRoot root, const std::string& keyName, const std::string& valueName,
                  RegistryValue value);
    // True when the key holds at least one value.
    bool hasKey(RegistryRoot root, const std::string& keyName) const;
    // The value, or nullptr when the key or the value is missing.
    const RegistryValue* value(RegistryRoot root, const std::string& keyName,
                               const std::string& valueName) const;

private:
    struct Entry {
        RegistryRoot root;
        std::string keyName;
        std::string valueName;
        RegistryValue value;
    };
    std::vector<Entry> m_entries;
};

// The absolute folders of the PATH environment variable, in order. Empty and relative entries
// are left out: they would name the current folder, and the tool must not be started from there.
std::vector<std::filesystem::path> searchPathFolders();

// The full path of the first of SystemInformationPrograms that is an executable plain file in
// one of `folders`; none when no folder holds one.
std::optional<std::filesystem::path>
findSystemInformationProgram(const std::vector<std::filesystem::path>& folders);

// The registry with the two keys the About window reads filled from the program found in
// `folders` (see the top of this file); empty when none is found.
SystemRegistry systemInformationRegistry(const std::vector<std::filesystem::path>& folders);

// Reads the value `SubKeyRef` of the key `KeyName` under `KeyRoot`. A missing key or value, or
// one longer than the 1024-character buffer, sets `KeyVal` to "" and answers false. Otherwise
// the data loses one closing zero character; a text becomes `KeyVal`, a 32-bit number becomes
// "&h" and the two-digit hexadecimal codes of its characters from the last to the first, and a
// value of another type leaves `KeyVal` as it was; the answer is true.
bool GetKeyValue(const SystemRegistry& registry, RegistryRoot KeyRoot, const std::string& KeyName,
                 const std::string& SubKeyRef, std::string& KeyVal);

// Starts the System Information tool: the path of the first key, or else the first of
// SystemInformationPrograms that is a file in the folder of the second key. `start` gets the
// tool's full path and answers whether it started. When there is no tool, or it cannot be
// started, or anything on the way fails, tells "System Information Is Unavailable At This Time"
// in a plain box without a title of its own.
Messages StartSysInfo(const SystemRegistry& registry,
                      const std::function<bool(const std::string& path)>& start);
