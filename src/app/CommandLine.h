#pragma once
// The program's command line: `ondara --help`, `ondara --version` and `ondara analyse FILE
// [options]`, which runs the main window's analysis of a quote file without any window and
// writes the chart picture, the forecast and the data table that are asked for.
//
// Nothing is shown on a screen and no message box opens: the program's messages go to standard
// error as the program words them. Exit status 0 when everything asked was written, 1 for bad
// input (a quote file that cannot be read or holds fewer than 25 quotes, a parameter file that
// cannot be read, a settings failure, an output that cannot be written), 2 for bad usage (also
// an output that would replace a file the run reads). The outputs are written all or none: a
// failed run leaves every file at their names as it was.
#include <optional>

// The exit status of a command-line run, or nothing when the arguments ask for the window (no
// arguments, or only the toolkit's own single-dash options) and a display can be reached; where
// none can, the window is not started: one line says so and the status is 1.
std::optional<int> runCommandLine(int argc, char** argv);
