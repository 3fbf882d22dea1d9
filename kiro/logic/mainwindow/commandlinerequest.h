#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace kiro {

// What the command line asks of the program before any window exists.
enum class CommandLineRequest {
    Start,   // start the player; the command line names its start-up file, if any
    Help,    // print the usage and exit
    Version, // print the version and exit
};

// The request of the command line `arguments` (program name excluded). The start-up file
// name (startupFileName: the arguments joined, double quotes removed) is "--help" or
// "--version" for Help or Version, unless `fileExists` answers yes for that name: a file
// of that name in the working folder is still the start-up file, and gives Start. Every
// other command line gives Start. `fileExists` is asked about those two names only.
CommandLineRequest commandLineRequest(const QStringList &arguments,
                                      const std::function<bool(const QString &)> &fileExists);

// The text printed for Help and for Version, each ending in a line end; empty for Start.
QString commandLineAnswer(CommandLineRequest request);

// Answers Help or Version from `argv` (`argc` entries, the first the program's name) on
// `out`, checking names against the working folder as the start-up file is checked (a
// regular file, or a link to one). True when it answered and the program should exit
// with success; false, with nothing written, when the player is to start. Needs no
// application object and no display.
bool answerCommandLine(int argc, const char *const *argv, std::FILE *out);

} // namespace kiro
