// The Lybin bathy file ("Bathy data.xml"): the down-cast of the selection
// with depth, temperature, salinity and sound velocity, in the XML layout
// the Lybin sonar model reads.
#pragma once

#include <string>
#include <vector>

#include "data/Session.h"

namespace vx {

inline constexpr const char* kLybinNotValid =
    "Only valid for instruments with Salinity,\rTemperature and Sound Velocity measurements "
    "included.";
inline constexpr const char* kLybinFilter = "Bathy Files (*.xml)|*.xml";
inline constexpr const char* kLybinTitle = "Export data to bathy file";

// The header dialog ("Enter header info"): the texts as typed.
struct LybinHeader {
    std::string LatText = "0.00", LatLetter = "N";
    std::string LonText = "0.00", LonLetter = "E";
    std::string Observer;
};

// Only files with sound velocity and with salinity or conductivity.
bool LybinAvailable(const Session& s);
// The dialog's preset: the series' start position (absolute values with 2
// decimals and their letters), else 0.00 N, 0.00 E; no observer.
LybinHeader LybinHeaderFor(const Session& s);
// Record indices from the first selected record to the turning point, not
// beyond the last selected record.
std::vector<int> LybinIndices(const Session& s);
// The file's bytes (Windows-1252, CR LF). Text typed by the user is escaped,
// so the file is well-formed XML whatever it holds.
std::string LybinText(Session& s, const LybinHeader& h, TDateTime now);
// The name the save dialog's choice becomes: ".xml" added unless the name
// ends in ".xml" in any case.
std::string LybinFileName(const std::string& chosen);

}  // namespace vx
