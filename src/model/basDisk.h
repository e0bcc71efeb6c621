#pragma once
// The cycle parameter file: up to ten records of Weight, Period, Shift, Decay.
#include <array>
#include <string>
#include <string_view>

#include "model/basConst.h"

using CycleParameters = std::array<std::array<double, 4>, MaxCycles + 1>; // rows 1..10 used

// Stores the file's records into Cycles rows 1, 2, ... in file order; rows after the last record
// keep their values. Returns the number of records read, 0 after a failure (its description
// told, rows already stored stay).
Reported<int> ReadParameterFile(ProgramState& state, const std::string& path);

// The same over a file's text; throws RuntimeError on a failure after storing what it could.
int parseParameterText(ProgramState& state, std::string_view text);

// The text of a parameter file for rows 1..10: "w, p, s, d" with CR LF a line.
std::string parameterFileText(const CycleParameters& rows);

// Writes the ten rows to `path`, replacing an existing file only when written whole.
// Throws RuntimeError on failure.
void WriteParameterFile(const std::string& path, const CycleParameters& rows);
