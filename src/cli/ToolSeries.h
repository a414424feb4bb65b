// Opening one series of a file set for the commands that show a view of it
// (tables, graphs): the user's settings applied, the series selected as the
// desktop program selects it, its statistics and depths computed.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "cli/OpenFileArgument.h"
#include "data/AppSettings.h"
#include "data/ChannelCatalogue.h"
#include "data/Session.h"

namespace vx::cli {

// The whole text is a decimal integer.
bool ParseInteger(const std::string& text, int& out);
// Digits only (no sign), from `low` to `high`: an option's count, speed or
// number.
std::optional<int> WholeNumberIn(const std::string& text, int low, int high);

// FILE:SERIES as the plots take it, split at the last colon (a file name
// may hold colons); SERIES a whole number from 1.
struct FileSeriesArgument {
    std::string file;
    int series = 0;
};
std::optional<FileSeriesArgument> ParseFileSeries(const std::string& text);

// The user's settings as the desktop program keeps them (the file is never
// created or changed), or the defaults when there is no file.
AppSettings UserAppSettings();

// The settings of the user's file when there is one (never created or
// changed), else the defaults, applied to the session.
AppSettings ApplyUserSettings(Session& s);

// Opens `file` (FILE.VX8 or its base name) into `s` and selects `series`
// (the cast from its deepest point on with `upCast`). 0 when the series is
// ready, else 1 after a message on `err` that names the file, prefixed
// with "vx800 COMMAND: ".
int OpenToolSeries(Session& s, ChannelCatalogue& cat, const char* command, const std::string& file,
                   int series, bool upCast, std::FILE* err);

}  // namespace vx::cli
