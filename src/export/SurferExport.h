// Iso-line data for SURFER: a section of profiling stations (each one cast
// of a measurement file, placed at an x position along the section) as
// point data ".DAT", a blanking file ".BLN" that masks the area below the
// sea floor, and a summary ".DRF". The stations' files are opened in a
// session of their own: the file open in the program stays as it is.
#pragma once

#include <string>
#include <vector>

#include "export/ExportCommands.h"

namespace vx {

inline constexpr const char* kSurferSaveTitle = "Save Surfer data file as";
inline constexpr const char* kSurferFilter = "Surfer Files (.DAT)|*.DAT";

struct SurferStation {
    std::string File;                   // measurement file base
    int X = 0;                          // position along the section
    int FirstNo = 0, LastNo = 0;        // measurement numbers chosen
    int FirstIndex = 0, LastIndex = 0;  // their record indices
    int Depth = 0;                      // bottom depth for the blanking file
    bool AutoDepth = true;              // the depth was taken from the data
    int Series = 1;
    bool UpCast = false;
};

// The border fields of the dialog, as texts; a right x that is not a number
// stands for the largest station x.
struct SurferBorders {
    std::string LeftX = "0", LeftDepth = "0";
    std::string RightX, RightDepth;
};

// A station made from series `series` of the set `file`, selected as the
// series selection selects it (in a session set up like `like`); the depth
// is the deepest of the range, rounded, unless `bottom` is given.
struct SurferStationLoad {
    bool Ok = false;
    std::string Error;
    SurferStation Station;
};
SurferStationLoad LoadSurferStation(const Session& like, const std::string& file, int series, int x,
                                    const int* bottom);

// A session with the settings of `like`, for opening stations' files.
void CopySessionSettings(const Session& like, Session& into);

struct SurferTexts {
    std::string Dat, Drf, Bln;
    std::string Error;  // a station's file could not be opened
};
// The three files for output base `name`.
SurferTexts MakeSurferTexts(const Session& like, const std::vector<SurferStation>& stations,
                            const SurferBorders& borders, const std::string& name);

// Asks before replacing any of the three files, then writes them; false
// when the user said No or writing failed (said through the prompter).
bool WriteSurferFiles(Session& s, const std::vector<SurferStation>& stations,
                      const SurferBorders& borders, const std::string& name);

// Puts the three files in place together, as the files of a measurement set
// are: when any of them cannot be written, the old three stay as they were.
// False with `error` naming the file.
bool WriteSurferTexts(const SurferTexts& texts, const std::string& name, std::string& error);

}  // namespace vx
