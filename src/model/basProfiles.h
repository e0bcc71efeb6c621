#pragma once
// The five settings kept in the INI file, section "Globals" (beside the program, or in the
// user's configuration folder for an installed copy: platform/Homes.h).
#include <string>

#include "model/basConst.h"

// The defaults of four settings, for a file without them and for Restore Defaults. (DataPath
// defaults to the program's folder.)
inline constexpr const char* DefaultChartType = "Daily Bar Chart";
inline constexpr const char* DefaultDataSource = "Close Only";
inline constexpr const char* DefaultMovingAverageIndex = "3";
inline constexpr const char* DefaultCurrencyFormat = "####0.00";

// The settings file the homes routine chose; beside the program: AppPath + "/" + AppName + ".INI".
std::string settingsFilePath(const ProgramState& state);

// Fills the five settings from the file, defaults for what is missing; DataPath gets a final
// "/" when it lacks one. Runs under an error trap: a failure is told and ends the routine.
Messages ReadSettings(ProgramState& state);

// Stores the five settings in the file, creating it, the section or keys as needed. A failure is
// told, naming the folder.
Messages WriteSettings(ProgramState& state);
