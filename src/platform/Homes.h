#pragma once
// Where the program keeps its files. A copy that lives in a folder of its own, one it may write
// into (the build folder, an unpacked copy), keeps everything in that folder. An installed copy,
// one that finds the installed share folder beside its own folder, keeps the settings in the
// user's configuration folder and the parameter files and the default data folder in the user's
// data folder (the XDG base directory conventions) whoever runs it, the superuser too, and reads
// the help documents from the share folder. So does a copy whose folder cannot be written.
#include <string>
#include <vector>

struct ProgramHomes {
    bool BesideProgram = true; // everything in the program's own folder
    std::string ProgramFolder; // parameter files and the default data folder; no final "/"
    std::string SettingsFile;  // the INI file
    std::string HelpFolder;    // the help documents; no final "/"
    std::string SampleFolder;  // the shipped samples to copy on the first start ("" for none)
    std::string Home{};        // the user's home folder, never created by the program
};

// What the decision depends on, gathered from the running program and its environment.
struct HomesQuery {
    std::string ExecutableFolder;         // the folder of the running program, no final "/"
    std::string ExecutableName;           // its file name without extension
    std::string ShareFromBin;             // the share folder relative to the executable's folder
    bool ExecutableFolderWritable = true; // false too when not tried (an installed copy)
    std::string Home;                     // $HOME
    std::string XdgConfigHome;            // $XDG_CONFIG_HOME ("" when unset)
    std::string XdgDataHome;              // $XDG_DATA_HOME ("" when unset)
    bool InstalledShareFound = false;     // the share folder exists beside the executable's folder
};

// The homes of a program that keeps everything in `folder`: the settings file is
// folder + "/" + name + ".INI".
ProgramHomes homesBesideProgram(const std::string& folder, const std::string& name);

// The one rule: a copy without an installed share folder whose folder is writable keeps
// everything beside the program; any other copy uses $XDG_CONFIG_HOME/ondara/ondara.INI (default
// ~/.config), $XDG_DATA_HOME/ondara (default ~/.local/share) and the share folder. A relative XDG
// value is ignored, as the conventions ask.
ProgramHomes decideHomes(const HomesQuery& query);

// True when a file can really be created in `folder` (created and removed again), so that
// read-only mounts, access lists and missing folders all count as not writable.
bool folderIsWritable(const std::string& folder);

// The query for the running program: the environment variables, whether the share folder is
// there, and, for a copy without one, the writability of its folder.
HomesQuery queryForProgram(const std::string& executableFolder, const std::string& executableName,
                           const std::string& shareFromBin);

// Makes the user's folders ready when the homes are not beside the program: creates the settings
// folder, and on the first start (the data folder did not exist yet) creates the data folder and
// copies the samples into it. Returns the names copied. The folders it makes, missing parents
// included, are the user's alone (0700); folders already there keep their mode, and the user's
// home itself is never made. Failures are not reported here: a folder that could not be made
// fails later, where the user saves, with that command's message (see saveFailureDescription).
std::vector<std::string> prepareHomes(const ProgramHomes& homes);

// Copies every sample quote file (*.Txt) and parameter file (*.dat) of `from` into `to`, never
// over a file already there; the copies are writable by their owner. Returns the names copied.
std::vector<std::string> copySamples(const std::string& from, const std::string& to);

// The description of a failed save of a file in `folder`, naming the folder when it is at fault:
// "Path not found: <folder>" when the folder, or one on the way to it, is missing, a loop of
// links, too long a name or no folder; "Permission denied: <folder>" when it may not be written,
// or is missing from a folder that may not be written. The writer's own `description` is given
// back unchanged when the folder is fine or the failure is of another kind.
std::string saveFailureDescription(const std::string& description, const std::string& folder);
