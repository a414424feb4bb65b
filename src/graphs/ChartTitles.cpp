/*
 * Builds the value-axis title of each chart quantity from the session and the channel catalogue.
 * ChartTitle switches over the quantity. Temperature and oxygen saturation have fixed titles, and
 * depth joins the catalogue's depth heading and unit. Catalogue channels go through
 * HeadingAndUnit, density takes its heading from DensityHeading, and the TEOS-10 quantities use
 * the headings declared with their channels.
 */
#include "graphs/ChartTitles.h"

#include "seawater/Teos10Channels.h"

namespace vx {
namespace {

// "Salinity (‰)": the unit in brackets after a blank, as in
// "Temperature (°C)". A unit the heading already names ("Oxygen (mg/l)")
// is not repeated, and one without text leaves the heading alone.
std::string HeadingAndUnit(const std::string& heading, const std::string& unit) {
    // Without this early return a unit-less channel would get " ()"; the check also keeps front()
    // and back() below off an empty string.
    if (unit.empty())
        return heading;
    // A unit that already has brackets is used as it is, so "(mg/l)" stays "(mg/l)" and "mg/l"
    // becomes "(mg/l)".
    const std::string bracketed =
        unit.front() == '(' && unit.back() == ')' ? unit : "(" + unit + ")";
    // Example: heading "Oxygen (mg/l)" with unit "mg/l" finds "(mg/l)" inside the heading and
    // returns "Oxygen (mg/l)" unchanged.
    if (heading.find(bracketed) != std::string::npos)
        return heading;
    return heading + " " + bracketed;
}

std::string HeadingAndUnit(const ChannelInfo& e) {
    return HeadingAndUnit(e.Heading, e.Unit);
}

}  // namespace

std::string DensityHeading(const Session& s) {
    // The second argument is true when the file has neither salinity nor conductivity.
    return DensityEntry(s.Settings.DensityInSitu, !s.Store.Flags().HasSalOrCond).Heading;
}

std::string ChartTitle(Quantity q, const Session& s, const ChannelCatalogue& cat) {
    switch (q) {
        case Quantity::Temperature:
            return "Temperature (°C)";
        case Quantity::OxygenSat:
            return "Saturation (%)";
        case Quantity::Depth:
            // For air-pressure instruments the depth entry is "Pressure", "mb".
            return cat.Depth.Heading + " (" + cat.Depth.Unit + ")";
        case Quantity::Salinity:
            return HeadingAndUnit(cat.Entry(ChannelEntry::Salinity));
        case Quantity::Conductivity:
            return HeadingAndUnit(cat.Entry(ChannelEntry::Conductivity));
        case Quantity::SoundVel:
            return HeadingAndUnit(cat.Entry(ChannelEntry::SoundVel));
        case Quantity::Density:
            // Density takes its heading from the density setting but its unit from the sigma-T
            // entry, so both headings carry the same unit.
            return HeadingAndUnit(DensityHeading(s), cat.Entry(ChannelEntry::SigmaT).Unit);
        case Quantity::OxygenConc:
            return HeadingAndUnit(cat.OxConcentration);
        case Quantity::Optional1:
            return HeadingAndUnit(cat.Optional1);
        case Quantity::Optional2:
            return HeadingAndUnit(cat.Optional2);
        case Quantity::Optional1Conc:
            return HeadingAndUnit(cat.Opt1OxConcentration);
        case Quantity::Optional2Conc:
            return HeadingAndUnit(cat.Opt2OxConcentration);
        case Quantity::AbsoluteSalinity:
            return kAbsoluteSalinityHeading;
        case Quantity::ConservativeTemperature:
            return kConservativeTemperatureHeading;
        case Quantity::Sigma0:
            return kSigma0Heading;
        case Quantity::BuoyancyFrequency:
            return kBuoyancyHeading;
    }
    // Reached only for a value outside the listed cases, which gets an empty title.
    return {};
}

}  // namespace vx
