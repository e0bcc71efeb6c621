#include "model/basProfiles.h"

#include <exception>
#include <filesystem>
#include <optional>

#include "platform/Files.h"
#include "platform/Homes.h"
#include "platform/Profile.h"
#include "platform/RuntimeError.h"

namespace {

const std::string SettingsSection = "Globals";
// The classic reader's buffer: values longer than 127 characters are cut.
constexpr std::size_t SettingsBufferSize = 128;

} // namespace

std::string settingsFilePath(const ProgramState& state)
{
    if (!state.SettingsFile.empty())
        return state.SettingsFile;
    return homesBesideProgram(state.AppPath, state.AppName).SettingsFile;
}

Messages ReadSettings(ProgramState& state)
{
    Messages told;
    const std::string path = settingsFilePath(state);
    // The file is read once. One that is refused (a named pipe, a device, a file far too large
    // for a settings file) is reported, and the program goes on with the defaults, as it does
    // without a file.
    std::string text;
    try {
        text = profileFileText(path).value_or(std::string());
    } catch (const std::exception& failure) {
        told.add(ErrorDescription(failure));
    }
    try {
        const std::string programFolder = state.AppPath + "/";
        state.DataPath =
            profileString(text, SettingsSection, "DataPath", programFolder, SettingsBufferSize);
        // The profile reader cuts its default like any value; the program's own folder must
        // stay whole however deep it lies, or the default data folder would not exist.
        if (programFolder.size() >= SettingsBufferSize &&
            state.DataPath == programFolder.substr(0, SettingsBufferSize - 1))
            state.DataPath = programFolder;
        // Quote file names are put straight after the data folder, so it must end in "/".
        if (state.DataPath.empty() || state.DataPath.back() != '/')
            state.DataPath += "/";
        state.ChartType =
            profileString(text, SettingsSection, "ChartType", DefaultChartType, SettingsBufferSize);
        state.DataSource = profileString(text, SettingsSection, "DataSource", DefaultDataSource,
                                         SettingsBufferSize);
        state.MovingAverageIndex = profileString(text, SettingsSection, "MovingAverageIndex",
                                                 DefaultMovingAverageIndex, SettingsBufferSize);
        state.CurrencyFormat = profileString(text, SettingsSection, "CurrencyFormat",
                                             DefaultCurrencyFormat, SettingsBufferSize);
    } catch (const std::exception& failure) {
        told.add(ErrorDescription(failure));
    }
    return told;
}

Messages WriteSettings(ProgramState& state)
{
    const std::string path = settingsFilePath(state);
    try {
        // An existing file that cannot be read is left as it is rather than replaced by one
        // that has lost its other sections.
        const std::optional<std::string> current = profileFileText(path);
        if (!current)
            throw RuntimeError("Permission denied");
        // All five keys go into the file in one replacement, so that a failed write never
        // leaves a file with some settings new and some old.
        std::string text = *current;
        text = profileWithValue(text, SettingsSection, "DataPath", state.DataPath);
        text = profileWithValue(text, SettingsSection, "ChartType", state.ChartType);
        text = profileWithValue(text, SettingsSection, "DataSource", state.DataSource);
        text =
            profileWithValue(text, SettingsSection, "MovingAverageIndex", state.MovingAverageIndex);
        text = profileWithValue(text, SettingsSection, "CurrencyFormat", state.CurrencyFormat);
        // A settings file that could not be written is reported: the user asked to save.
        // The values stay changed in memory for this run either way.
        writeFileAtomically(path, text);
        return {};
    } catch (const std::exception& failure) {
        // A folder that cannot be used is named: it is the user's to mend.
        return ErrorDescription(saveFailureDescription(
            failure.what(), std::filesystem::path(path).parent_path().string()));
    }
}
