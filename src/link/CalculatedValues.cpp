/*
 * Derives density, oxygen concentration and depth from one terminal data line. The line is parsed
 * with the dump grammar and each needed code is looked up. A missing salinity comes from
 * conductivity or the settings, and each result is appended only when its inputs read.
 * HeaderAirPressure returns the air pressure that the header parser finds on a header line naming
 * channels and an instrument number.
 */
#include "CalculatedValues.h"

#include <cmath>

#include "DumpGrammar.h"
#include "data/ChannelCatalogue.h"
#include "equations/Pss78.h"
#include "text/FixedText.h"

namespace vx {

namespace {

// The value of a code on the line, when it read.
std::optional<double> Field(const dump::DataLine& d, char a, char b = 0) {
    // The first field with the code wins; a field flagged bad gives nothing, the same as an absent
    // one.
    for (std::size_t i = 0; i < d.Count; ++i) {
        const dump::DataField& f = d.Fields[i];
        if (f.Code[0] == a && f.Code[1] == b)
            return f.Bad ? std::nullopt : std::optional<double>(f.Value);
    }
    return std::nullopt;
}

const char* UnitText(OxygenUnit u) {
    switch (u) {
        case OxygenUnit::MlPerL:
            return "ml/l";
        case OxygenUnit::UmolPerKg:
            return "umol/kg";
        case OxygenUnit::UmolPerL:
            return "umol/l";
        case OxygenUnit::MgPerL:
            break;
    }
    return "mg/l";
}

// Non-finite results, such as a NaN from the equations, are dropped silently; results are
// separated by two blanks.
void Add(std::string& out, const char* label, double value, int decimals, const char* unit) {
    if (!std::isfinite(value))
        return;
    if (!out.empty())
        out += "  ";
    out += label;
    out += ' ';
    out += FixedText(value, decimals);
    if (*unit) {
        out += ' ';
        out += unit;
    }
}

}  // namespace

std::optional<std::string> CalculatedValues(std::string_view line, const CalcValueSettings& s) {
    dump::DataLine d;
    dump::ParseDataLine(line, d);
    // Only a line whose first field is a readable plain "N" counts as a data line.
    if (d.Count == 0 || d.Fields[0].Code[0] != 'N' || d.Fields[0].Code[1] != 0 || d.Fields[0].Bad)
        return std::nullopt;
    const std::optional<double> t = Field(d, 'T');
    const std::optional<double> p = Field(d, 'P');
    const std::optional<double> c = Field(d, 'C');
    const std::optional<double> ox = Field(d, 'O', 'X');
    std::optional<double> salinity = Field(d, 'S');
    if (!salinity && c && t)
        salinity = SalinityFromConductivity(*c, *t, p.value_or(0.0));
    const double S = salinity.value_or(s.Salinity);

    std::string out;
    // Sigma T needs no pressure but in-situ density does, so a line with T and no P gives a
    // density only when SigmaT is chosen.
    if (t && (p || s.Density == DensityFormula::SigmaT))
        Add(out, s.Density == DensityFormula::SigmaT ? "Sigma T" : "Density",
            DensityAnomaly(S, *t, p.value_or(0.0), s.Density), 3, "");
    if (ox && t)
        Add(out, "Ox",
            *ox / 100.0 * OxygenSolubility(S, *t, s.AirPressureMmHg, p.value_or(0.0), s.Oxygen), 2,
            UnitText(s.Oxygen));
    if (p)
        Add(out, "Depth", UnescoDepth(kDefaultLatitude, *p + s.ChartDatum), 2, "m");
    if (out.empty())
        return std::nullopt;
    return out;
}

std::optional<double> HeaderAirPressure(std::string_view line) {
    const dump::HeaderLine h = dump::ParseHeaderLine(line, true);
    // A header names the instrument's channels and number before its options.
    if (!h.HasAirPressure || !h.HasInstrumentNo || ParseChannelCode(h.TypeWord, "D") == 0)
        return std::nullopt;
    return h.AirPressure;
}

}  // namespace vx
