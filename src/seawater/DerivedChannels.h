// Whole-file operations that fill in or rewrite the derived channels
// (salinity, conductivity, sound velocity) of the open file and save it.
#pragma once

#include <string>

#include "data/FileSet.h"

namespace vx {

inline constexpr const char* kMeasurementFilter = "Measurement Files (*.VX8)|*.VX8";

// How a command ended: done (and saved), cancelled by the user or by a
// precondition (with its message shown), or failed with a file error.
enum class CommandResult { Done, Cancelled, Failed };

// After a download, before the set is written: fills salinity, conductivity
// and sound velocity in the store and marks all three present, so that the
// header written with the records names what they hold. Nothing is done
// when all three are present, or when neither salinity nor conductivity
// is (nothing to derive them from). Changes memory only.
void CompleteDerivedChannels(Session& s);

// Recomputes every sound velocity; the old main file is kept as base + ".STD".
CommandResult ComputeSoundVelocity(Session& s);

// The conversion command exists when salinity is available and exactly one
// of salinity and conductivity is recorded.
bool ConversionAvailable(const Session& s);
std::string ConversionCaption(const Session& s);
// Computes the missing one of salinity and conductivity; saves under a name
// the user chooses.
CommandResult ConvertSalCond(Session& s);

// Undoes the wrong conversion of old files by earlier program versions.
CommandResult CorrectWrongSalCond(Session& s);

struct AdjustOffsets {
    double Salinity = 0, Conductivity = 0, Temperature = 0, Oxygen = 0, SoundVel = 0, Pressure = 0;
    double Optional1 = 0, Optional2 = 0;
    bool AutoAdjust = true;
    bool AllMeasurements = false;  // else the selected measurements
};

// What the "Adjust measurement values" dialog shows and allows for the open file.
struct AdjustDialogState {
    std::string AutoAdjustLabel;
    bool AutoAdjustEnabled = true;
    std::string Option1Label, Option2Label;
    bool SalinityEnabled, ConductivityEnabled, TemperatureEnabled, OxygenEnabled;
    bool SoundVelEnabled, PressureEnabled, Optional1Enabled, Optional2Enabled;
};
// `autoAdjust` is the check box; `optionalHeadings` the headings of the optional channels.
AdjustDialogState AdjustDialogFor(const Session& s, bool autoAdjust, const std::string& heading1,
                                  const std::string& heading2);

// Ticking auto-adjust resets the salinity, conductivity and sound-velocity
// offsets of the channels the file has.
AdjustOffsets OffsetsWithAutoAdjust(const Session& s, AdjustOffsets offsets);

// Adds the offsets (re-deriving salinity and sound velocity when asked) and
// saves under a name the user chooses.
CommandResult AdjustMeasurements(Session& s, const AdjustOffsets& offsets);

}  // namespace vx
