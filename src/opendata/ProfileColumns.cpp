/*
 * Turns the open session into Profiles for the open-data writers. It picks the columns from the
 * file's derived flags and the channel catalogue, then reads each series' record range and fills
 * one value, and optionally one quality flag, per column and measurement. For the depths it
 * temporarily changes the session: the depth choice, the missing start positions and the current
 * series. Every one of these is put back and the depths are recomputed before CollectProfiles
 * returns, so callers see the session as they left it.
 */
#include "opendata/ProfileColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "data/SeriesLine.h"
#include "processing/QcFile.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "seawater/Teos10Channels.h"

namespace vx {
namespace {

// Every missing or unusable value in a column is this NaN, never a sentinel number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 1970-01-01 as a day count since 1899-12-30.
constexpr double kUnixEpochDays = 25569.0;

// Stored values below -900 stand for "not measured".
double Known(double v) {
    // -999 and infinities become NaN; -900 itself is also NaN because the test is strictly
    // greater, while -899.9 is kept.
    return std::isfinite(v) && v > -900.0 ? v : kNaN;
}

// The CF standard name, the UDUNITS units and the ODV bracket text of one oxygen concentration
// unit.
struct OxygenNames {
    const char* standardName;
    const char* units;
    const char* odvUnit;
};

// The concentration of dissolved oxygen in the unit the session shows.
OxygenNames OxygenNamesOf(OxygenUnit unit) {
    // Any unit not listed, including an unexpected enum value, takes the mg/l names through the
    // default.
    switch (unit) {
        case OxygenUnit::MlPerL:
            return {"volume_fraction_of_oxygen_in_sea_water", "ml l-1", "ml/l"};
        case OxygenUnit::UmolPerKg:
            return {"moles_of_oxygen_per_unit_mass_in_sea_water", "umol kg-1", "umol/kg"};
        case OxygenUnit::UmolPerL:
            return {"mole_concentration_of_dissolved_molecular_oxygen_in_sea_water", "umol l-1",
                    "umol/l"};
        case OxygenUnit::MgPerL:
        default:
            return {"mass_concentration_of_oxygen_in_sea_water", "mg l-1", "mg/l"};
    }
}

// Case-blind comparison made by setting bit 0x20 in both bytes, so "ftu" matches "FTU"; strings of
// different length fail at once.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

// Names for an optional channel; StandardName stays empty when no CF name applies.
struct OptionalNames {
    std::string StandardName, Units, LongName;
};

// An optional channel as CF names it. Turbidity in FTU or NTU has no unit
// UDUNITS knows: it is the dimensionless sea_water_turbidity, and the long
// name keeps the unit the instrument reports. Units written as the
// instruments write them become their UDUNITS spelling; any other text the
// user typed stays as typed.
OptionalNames OptionalNamesOf(const ChannelInfo& c, bool oxygen) {
    // An optional channel that holds oxygen is named as a saturation in percent, whatever its
    // stored unit.
    if (oxygen)
        return {"fractional_saturation_of_oxygen_in_sea_water", "percent", c.Heading};
    const std::string& unit = c.Unit;
    if (SameLetters(unit, "FTU") || SameLetters(unit, "NTU")) {
        // The search for the unit in the heading is case-sensitive: "Turbidity (NTU)" stays as it
        // is, while "Turbidity" becomes "Turbidity (NTU)".
        const bool named = c.Heading.find(unit) != std::string::npos;
        return {"sea_water_turbidity", "1", named ? c.Heading : c.Heading + " (" + unit + ")"};
    }
    struct Spelling {
        std::string_view shown, udunits;
    };
    // Only an exact, case-sensitive match is rewritten, and such units get no standard name.
    static constexpr Spelling kSpellings[] = {
        {"µg/l", "ug l-1"}, {"ug/l", "ug l-1"},     {"mg/l", "mg l-1"},
        {"ml/l", "ml l-1"}, {"µmol/l", "umol l-1"}, {"%", "percent"},
    };
    for (const Spelling& sp : kSpellings)
        if (unit == sp.shown)
            return {"", std::string(sp.udunits), c.Heading};
    // No known spelling matched, so the typed unit is passed through with no standard name.
    return {"", unit, c.Heading};
}

// A heading as a variable name: letters and digits kept, the rest "_".
std::string VariableName(const std::string& heading, const char* fallback) {
    // Trace "2nd Temp (°C)": the leading "2" is dropped because the name is still empty, letters
    // are lowered, and each run of other bytes (the spaces, "(", the bytes of "°", ")") becomes
    // one "_". The trailing "_" is then trimmed, giving "nd_temp_c".
    std::string name;
    for (const char c : heading) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || (digit && !name.empty()))
            name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    // A heading with no letters, such as "%", gives the fallback name, for example "optional_1".
    return name.empty() ? fallback : name;
}

// "Saturation (%)" becomes "Saturation [%]": the unit goes into ODV's brackets.
std::string OdvLabel(std::string name, const std::string& unit) {
    // Only a final " (…)" group is removed, and only when the name ends in ")". An empty unit
    // leaves the name without brackets.
    if (const std::size_t open = name.rfind(" ("); open != std::string::npos && name.back() == ')')
        name.erase(open);
    return unit.empty() ? name : name + " [" + unit + "]";
}

// The record range [first, first + count) of each profile.
struct Range {
    // Series 0 means the whole file, used when there are no series lines.
    int series, first, count;
};

// The record ranges of every series, or of the one series `onlySeries` names when it is 1 or more.
std::vector<Range> Ranges(const Session& s, int onlySeries) {
    const MeasStore& st = s.Store;
    std::vector<Range> out;
    // Without series lines, the whole store is one profile, but only when no single series was
    // asked for; an empty store gives no profile.
    if (!st.RefLinesLoaded || st.RefCount < 1) {
        if (onlySeries < 1 && st.Count() > 0)
            out.push_back({0, 0, st.Count()});
        return out;
    }
    for (int k = 1; k <= st.RefCount; ++k) {
        if (onlySeries >= 1 && k != onlySeries)
            continue;
        const int first = st.IndexOfMeasNo(st.Ref(k).StartMeasNo);
        const int count = SeriesCount(s, k);
        // A series is skipped when its start measurement number is not found, it has no records,
        // or it would run past the end of the store.
        if (first >= 0 && count > 0 && first + count <= st.Count())
            out.push_back({k, first, count});
    }
    return out;
}

}  // namespace

// A given offset moves local clock times to UTC, so with an offset no time is left local.
bool Profiles::AnyLocalTimes() const {
    if (UtcOffsetMinutes)
        return false;
    for (const char local : ClockLocal)
        if (local)
            return true;
    return false;
}

// Walks only as far as the shorter vector. With Series {1, 3, 4} and which {1, 0, 1}, it gives "1,
// 4", or "3" when `wanted` is false.
std::string ProfileList(const Profiles& p, const std::vector<char>& which, bool wanted) {
    std::string out;
    for (std::size_t k = 0; k < p.Series.size() && k < which.size(); ++k)
        if ((which[k] != 0) == wanted)
            out += (out.empty() ? "" : ", ") + std::to_string(p.Series[k]);
    return out;
}

// Rounded to the millisecond. For example, day 25570.5 is 1.5 days after the epoch, which is
// 129600 s.
double UnixSeconds(double dayCount) {
    return std::round((dayCount - kUnixEpochDays) * 86400.0 * 1000.0) / 1000.0;
}

Profiles CollectProfiles(Session& s, const ChannelCatalogue& cat, const ProfileChoices& choices) {
    MeasStore& st = s.Store;
    const DerivedFlags flags = st.Flags();
    Profiles p;
    p.UtcOffsetMinutes = choices.UtcOffsetMinutes;

    // The columns, in the order of the list: pressure and depth first.
    enum class Kind {
        Pressure,
        Depth,
        Salinity,
        Conductivity,
        Temperature,
        Saturation,
        Concentration,
        Opt1,
        Opt1Concentration,
        Opt2,
        Opt2Concentration,
        Density,
        SoundVel,
        AbsoluteSalinity,
        ConservativeTemperature,
        Sigma0
    };
    // kinds[c] is the kind of p.Columns[c]. The two grow together only through add, and the value
    // loop relies on that.
    std::vector<Kind> kinds;
    // The ODV label is built from longName before longName is moved into the column.
    auto add = [&](Kind k, std::string name, std::string standard, std::string longName,
                   std::string units, std::string odvUnit, int decimals) {
        kinds.push_back(k);
        ProfileColumn c;
        c.OdvLabel = OdvLabel(longName, odvUnit);
        c.Name = std::move(name);
        c.StandardName = std::move(standard);
        c.LongName = std::move(longName);
        c.Units = std::move(units);
        c.Decimals = decimals;
        p.Columns.push_back(std::move(c));
    };
    // The channels whose flags a column's value carries: its own, or the
    // worst of those it is computed from.
    const auto flaggedBy = [](Kind k) -> QcValue {
        switch (k) {
            case Kind::Pressure:
            case Kind::Depth:
                return QcValue::Pressure;
            case Kind::Salinity:
                return QcValue::Salinity;
            case Kind::Conductivity:
                return QcValue::Conductivity;
            case Kind::Temperature:
                return QcValue::Temperature;
            case Kind::Saturation:
                return QcValue::Oxygen;
            case Kind::Concentration:
                return QcValue::OxygenConcentration;
            case Kind::Opt1:
                return QcValue::Optional1;
            case Kind::Opt1Concentration:
                return QcValue::Optional1Concentration;
            case Kind::Opt2:
                return QcValue::Optional2;
            case Kind::Opt2Concentration:
                return QcValue::Optional2Concentration;
            case Kind::SoundVel:
                return QcValue::SoundVelocity;
            case Kind::AbsoluteSalinity:
                return QcValue::AbsoluteSalinity;
            case Kind::Density:
            case Kind::ConservativeTemperature:
            case Kind::Sigma0:
                return QcValue::FromSalinityTemperaturePressure;
        }
        // Reached only for a value outside the enumerators, which then takes the salinity flags.
        return QcValue::Salinity;
    };
    // The session's oxygen unit names all three concentration columns: the main one and one for
    // each optional oxygen channel.
    const OxygenNames ox = OxygenNamesOf(OxygenUnitOf(s));
    const ChannelInfo& sal = cat.Entry(ChannelEntry::Salinity);
    const ChannelInfo& cond = cat.Entry(ChannelEntry::Conductivity);
    const ChannelInfo& temp = cat.Entry(ChannelEntry::Temperature);
    const ChannelInfo& satur = cat.Entry(ChannelEntry::Saturation);
    const ChannelInfo& sound = cat.Entry(ChannelEntry::SoundVel);

    // Pressure and depth columns are added for every file; the other columns depend on the
    // channels present.
    add(Kind::Pressure, "pressure", "sea_water_pressure", "Pressure", "dbar", "dbar", 2);
    add(Kind::Depth, "depth", "depth", "Depth", "m", "m", 2);
    if (flags.HasSalinity)
        add(Kind::Salinity, "salinity", "sea_water_practical_salinity", sal.Heading, "1", "psu",
            sal.Decimals);
    if (flags.HasConductivity)
        add(Kind::Conductivity, "conductivity", "sea_water_electrical_conductivity", cond.Heading,
            "mS cm-1", "mS/cm", cond.Decimals);
    if (flags.HasTemperature)
        add(Kind::Temperature, "temperature", "sea_water_temperature", temp.Heading, "degree_C",
            "°C", temp.Decimals);
    // Oxygen gives two columns: the recorded saturation and the concentration derived from it.
    if (flags.HasOxygen) {
        add(Kind::Saturation, "oxygen_saturation", "fractional_saturation_of_oxygen_in_sea_water",
            satur.Heading, "percent", "%", satur.Decimals);
        add(Kind::Concentration, "oxygen", ox.standardName, cat.OxConcentration.Heading, ox.units,
            ox.odvUnit, cat.OxConcentration.Decimals);
    }
    if (flags.HasOptionalFile) {
        // An optional channel counts as present when it is recorded or typed. The Ox flags name it
        // as oxygen and add a concentration column after it.
        const bool opt1 = flags.HasOptional1 || flags.HasOptional1Typed;
        const bool opt1Ox = flags.Opt1IsOptOx || flags.Opt1IsRinko;
        const bool opt2Ox = flags.Opt2IsOptOx || flags.Opt2IsRinko;
        if (opt1) {
            const OptionalNames n = OptionalNamesOf(cat.Optional1, opt1Ox);
            // The ODV label keeps the unit as the channel reports it, while Units takes the
            // UDUNITS spelling.
            add(Kind::Opt1, VariableName(cat.Optional1.Heading, "optional_1"), n.StandardName,
                n.LongName, n.Units, cat.Optional1.Unit, cat.Optional1.Decimals);
            if (opt1Ox)
                add(Kind::Opt1Concentration, "oxygen_optional_1", ox.standardName,
                    cat.Opt1OxConcentration.Heading, ox.units, ox.odvUnit,
                    cat.Opt1OxConcentration.Decimals);
        }
        if (flags.HasOptional2) {
            const OptionalNames n = OptionalNamesOf(cat.Optional2, opt2Ox);
            add(Kind::Opt2, VariableName(cat.Optional2.Heading, "optional_2"), n.StandardName,
                n.LongName, n.Units, cat.Optional2.Unit, cat.Optional2.Decimals);
            if (opt2Ox)
                add(Kind::Opt2Concentration, "oxygen_optional_2", ox.standardName,
                    cat.Opt2OxConcentration.Heading, ox.units, ox.odvUnit,
                    cat.Opt2OxConcentration.Decimals);
        }
    }
    // One density column either way; the in-situ setting picks the name, the standard name and, in
    // the loop, the added 1000.
    if (flags.DensityComputable) {
        if (s.Settings.DensityInSitu)
            add(Kind::Density, "density", "sea_water_density", cat.Density.Heading, "kg m-3",
                "kg/m3", cat.Density.Decimals);
        else
            add(Kind::Density, "sigma_t", "sea_water_sigma_t", cat.Density.Heading, "kg m-3",
                "kg/m3", cat.Density.Decimals);
    }
    if (flags.HasSoundVel)
        add(Kind::SoundVel, "sound_velocity", "speed_of_sound_in_sea_water", sound.Heading, "m s-1",
            "m/s", sound.Decimals);
    // The TEOS-10 columns need salinity or conductivity, temperature and pressure, so they also
    // need a computable density.
    const bool teos10 = choices.Teos10 && flags.DensityComputable && flags.HasTemperature;
    // Index of the first TEOS-10 column. It stays valid because no column is added after the
    // three, and the labels and comments below use it.
    const std::size_t firstTeos10 = p.Columns.size();
    if (teos10) {
        add(Kind::AbsoluteSalinity, "absolute_salinity", "sea_water_absolute_salinity",
            kAbsoluteSalinityHeading, "g kg-1", "g/kg", 4);
        add(Kind::ConservativeTemperature, "conservative_temperature",
            "sea_water_conservative_temperature", kConservativeTemperatureHeading, "degree_C", "°C",
            4);
        add(Kind::Sigma0, "sigma0", "sea_water_sigma_theta", kSigma0Heading, "kg m-3", "kg/m3", 4);
        // ODV labels carry the unit in brackets of their own.
        p.Columns[firstTeos10].OdvLabel = "SA [g/kg]";
        p.Columns[firstTeos10 + 1].OdvLabel = "CT [°C]";
        p.Columns[firstTeos10 + 2].OdvLabel = "σ0 [kg/m3]";
    }
    // One entry per profile: set when some measurement had no position for the TEOS-10 atlas.
    std::vector<char> teos10WithoutPlace;
    // Variable names stay unique whatever the user named the optional channels.
    for (std::size_t a = 0; a < p.Columns.size(); ++a)
        for (std::size_t b = 0; b < a; ++b)
            if (p.Columns[a].Name == p.Columns[b].Name)
                p.Columns[a].Name += "_" + std::to_string(a);

    // Depth in metres: the session's depth choice, or the UNESCO depth when
    // the choice is pressure.
    const int userDepthType = s.Settings.DepthType;
    // The depth choice is set to 1 while depths are computed and put back before returning.
    if (userDepthType <= 0)
        s.Settings.DepthType = 1;
    // A position the user gives stands in for the missing start position
    // while the depths are computed, which take the latitude.
    std::vector<std::pair<int, RefLine>> recorded;
    // Each replaced reference line is copied first, so it can be restored exactly.
    if (choices.Position && st.RefLinesLoaded)
        for (int k = 1; k <= st.RefCount; ++k)
            if (!KnownStartPosition(st.Ref(k))) {
                recorded.emplace_back(k, st.Ref(k));
                st.Ref(k).StartLat = choices.Position->Lat;
                st.Ref(k).StartLon = choices.Position->Lon;
            }
    // Recomputes depths with the substituted positions and depth choice; the same call at the end
    // undoes this.
    RecomputeProfileDepths(s);
    // The loop moves the current series from profile to profile, so the user's series is saved
    // here.
    const int userSeries = st.CurrentSeries;
    // The flags with the thresholds and the user's flags kept beside the set.
    const bool withQc = choices.QcFlags || choices.HideFlagged;
    const std::vector<Range> ranges = Ranges(s, choices.Series);
    std::vector<SeriesQc> tested;
    const std::vector<SeriesQc>* shownQc = choices.Qc;
    // When the caller passes no QC, it is computed once over the span of all ranges. For ranges
    // 0..99 and 100..149, that is records 0 to 149.
    if (withQc && !shownQc && !ranges.empty()) {
        tested = KeptSetQc(s, ranges.front().first, ranges.back().first + ranges.back().count - 1);
        shownQc = &tested;
    }
    // The channels each column's flag is taken from.
    std::vector<const std::vector<QcChannel>*> flagInputs;
    // One pointer per column to the channel list its flag is derived from, in the same order as
    // kinds.
    for (const Kind k : kinds)
        flagInputs.push_back(&QcInputsOf(flaggedBy(k)));

    for (const Range& r : ranges) {
        // The session's current series follows the profile being read until the loop ends.
        st.CurrentSeries = r.series;
        const RefLine* line = r.series >= 1 ? &st.Ref(r.series) : nullptr;
        const bool local = KeptLocalTime(line);
        // The offset in seconds, taken off only local clock times; an offset of 120 minutes
        // subtracts 7200 s.
        const double shift =
            local && choices.UtcOffsetMinutes ? *choices.UtcOffsetMinutes * 60.0 : 0;
        // Count starts as the full range and is replaced by the rows actually written once hidden
        // records are known.
        p.ClockLocal.push_back(local);
        p.Series.push_back(r.series);
        p.Count.push_back(r.count);
        // The user's position applies to the whole-file profile and to each series whose missing
        // start position was replaced above.
        const bool given =
            choices.Position &&
            (!line || std::any_of(recorded.begin(), recorded.end(),
                                  [&](const auto& e) { return e.first == r.series; }));
        // The profile position is the recorded start position when known, otherwise the given one;
        // with neither, latitude and longitude are NaN.
        std::optional<GivenPosition> at = line ? KnownStartPosition(*line) : std::nullopt;
        if (given)
            at = choices.Position;
        p.PositionGiven.push_back(given);
        p.Latitude.push_back(at ? at->Lat : kNaN);
        p.Longitude.push_back(at ? at->Lon : kNaN);
        const SeriesQc* qc = withQc && shownQc ? SeriesQcAt(*shownQc, r.first) : nullptr;
        // QC whose first record is not this profile's start is not used, so the values get "not
        // evaluated" flags.
        if (qc && qc->FirstRecord != r.first)
            qc = nullptr;
        int rows = 0;
        double profileTime = kNaN;
        bool withoutPlace = false;
        for (int i = r.first; i < r.first + r.count; ++i) {
            // Hidden records are skipped entirely: no time, number, value or flag, and they are
            // not counted in rows.
            if (choices.HideFlagged && qc && qc->Hidden(i - r.first))
                continue;
            ++rows;
            const MeasRecord& m = st.RecordAt(i);
            const auto t = st.DateTimeOf(i);
            // A missing or non-positive date becomes NaN. The profile time is the first known time
            // among the kept records, because profileTime stays NaN until one appears.
            const double seconds = t && *t > 0 ? UnixSeconds(*t) - shift : kNaN;
            if (std::isnan(profileTime))
                profileTime = seconds;
            p.MeasurementTime.push_back(seconds);
            p.MeasurementNo.push_back(m.MeasNo);
            Teos10Values teos;
            if (teos10) {
                // TEOS-10 uses the measurement's own place, or else the profile position. A
                // measurement with neither marks the profile for the note below.
                std::optional<Place> place = MeasurementPlace(s, i, r.series);
                if (!place && at)
                    place = Place{at->Lat, at->Lon};
                withoutPlace = withoutPlace || !place;
                // Computed once per record and shared by the SA, CT and sigma0 cases.
                teos =
                    Teos10Of(SalinityForEquations(s, m.Salinity), m.Temperature, m.Pressure, place);
            }
            for (std::size_t c = 0; c < kinds.size(); ++c) {
                double v = kNaN;
                switch (kinds[c]) {
                    case Kind::Pressure:
                        v = Known(m.Pressure);
                        break;
                    case Kind::Depth:
                        // Depth is NaN whenever pressure is unknown, whatever the depth
                        // calculation returns.
                        v = std::isnan(Known(m.Pressure)) ? kNaN : Known(MeasurementDepth(s, i));
                        break;
                    case Kind::Salinity:
                        v = Known(m.Salinity);
                        break;
                    case Kind::Conductivity:
                        v = Known(m.Conductivity);
                        break;
                    case Kind::Temperature:
                        v = Known(m.Temperature);
                        break;
                    case Kind::Saturation:
                        v = Known(st.Oxygen(i));
                        break;
                    case Kind::Concentration:
                        // A concentration is given only where the saturation it comes from is
                        // known.
                        v = std::isnan(Known(st.Oxygen(i))) ? kNaN
                                                            : Known(OxygenConcentration(s, i));
                        break;
                    case Kind::Opt1:
                        v = Known(s.Optional.Opt1(i));
                        break;
                    case Kind::Opt2:
                        v = Known(s.Optional.Opt2(i));
                        break;
                    case Kind::Opt1Concentration:
                    case Kind::Opt2Concentration: {
                        // An optional oxygen concentration is derived from that channel's own
                        // saturation at the same record.
                        const double sat =
                            Known(kinds[c] == Kind::Opt1Concentration ? s.Optional.Opt1(i)
                                                                      : s.Optional.Opt2(i));
                        v = std::isnan(sat) ? kNaN : Known(OxygenConcentrationOf(s, i, sat));
                        break;
                    }
                    case Kind::Density: {
                        // Salinity must be known only when the file has salinity or conductivity;
                        // otherwise the density is computed without it.
                        const bool inputs = !std::isnan(Known(m.Temperature)) &&
                                            !std::isnan(Known(m.Pressure)) &&
                                            (!flags.HasSalOrCond || !std::isnan(Known(m.Salinity)));
                        // A NaN anomaly stays NaN after the in-situ 1000 is added.
                        const double anomaly = inputs
                                                   ? Known(MeasurementDensity(
                                                         s, m.Salinity, m.Temperature, m.Pressure))
                                                   : kNaN;
                        // The in-situ choice shows the density less 1000 kg/m3.
                        v = s.Settings.DensityInSitu ? anomaly + 1000.0 : anomaly;
                        break;
                    }
                    case Kind::SoundVel:
                        v = Known(m.SoundVel);
                        break;
                    case Kind::AbsoluteSalinity:
                        v = Known(teos.SA);
                        break;
                    case Kind::ConservativeTemperature:
                        v = Known(teos.CT);
                        break;
                    case Kind::Sigma0:
                        v = Known(teos.Sigma0);
                        break;
                }
                // Values of all profiles go into one vector, profile after profile, in record
                // order.
                p.Columns[c].Values.push_back(v);
                // A missing value is flagged missing. With no matching QC, a value is flagged "not
                // evaluated", and a None result is also reported as "not evaluated".
                if (choices.QcFlags) {
                    uint8_t f = qcflag::Missing;
                    if (!std::isnan(v))
                        f = qc ? DerivedQcFlag(*qc, i - r.first, *flagInputs[c])
                               : qcflag::NotEvaluated;
                    p.Columns[c].Flags.push_back(f == qcflag::None ? qcflag::NotEvaluated : f);
                }
            }
        }
        // Count is now the number of rows left after hidden records were skipped.
        p.Count.back() = rows;
        // Time is NaN when none of the profile's kept records had a known time.
        p.Time.push_back(profileTime);
        teos10WithoutPlace.push_back(withoutPlace);
    }
    // No profile lacking a place gives no note, every profile lacking one gives the plain note,
    // and some give the note with their list. For example, flags {1, 0, 1} over series {1, 2, 3}
    // add "in series 1, 3".
    if (teos10) {
        const std::string without = ProfileList(p, teos10WithoutPlace);
        const std::string note =
            without.empty() ? std::string()
            : ProfileList(p, teos10WithoutPlace, false).empty()
                ? std::string("; ") + kNoPositionNote
                : std::string("; ") + kNoPositionNote + " in series " + without;
        const char* source = "TEOS-10 (IOC, SCOR and IAPSO 2010)";
        p.Columns[firstTeos10].Comment = std::string(source) +
                                         ": from practical salinity with the Absolute Salinity "
                                         "Anomaly Ratio of the TEOS-10 atlas at the position" +
                                         note;
        p.Columns[firstTeos10 + 1].Comment =
            std::string(source) + ": from Absolute Salinity, temperature and pressure" + note;
        p.Columns[firstTeos10 + 2].Comment =
            std::string(source) +
            ": potential density anomaly at 0 dbar, 75-term expression for specific volume" + note;
    }
    // The session is restored and its depths recomputed, so it matches the state before the call.
    st.CurrentSeries = userSeries;
    s.Settings.DepthType = userDepthType;
    for (const auto& [k, line] : recorded)
        st.Ref(k) = line;
    RecomputeProfileDepths(s);
    return p;
}

}  // namespace vx
