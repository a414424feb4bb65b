// The titles of the value axes.
#pragma once

#include <string>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "graphs/Quantity.h"

namespace vx {

// "Density" for in-situ density, else "Sigma T"; with " *" for a file whose
// density comes from the reference salinity (DensityEntry).
std::string DensityHeading(const Session& s);

// "Temperature (°C)" and "Saturation (%)" for temperature and the stored
// oxygen; depth or pressure as heading + " (" + unit + ")"; every other
// channel as its catalogue heading with its unit in brackets after a blank
// ("Salinity (‰)", "Sound velocity (m/s)"), the unit left out when it has
// no text or the heading already names it ("Oxygen (mg/l)").
std::string ChartTitle(Quantity q, const Session& s, const ChannelCatalogue& cat);

}  // namespace vx
