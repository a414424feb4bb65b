/*
 * Turns a data set's channel flags and the display settings into the headings, units and number
 * formats of its columns, and keeps the user-named texts of the two optional channels in the set's
 * .INI options file. EntryChoice::Of collects the inputs from the session, and SelectEntries
 * rebuilds every derived entry (depth, density, oxygen and optional channels) from the fixed
 * table. SelectEntries must run again whenever the flags, the settings or the user texts change.
 * LoadOptionalHeadings and ApplyOptionalChannelParameters both read or write the options file and
 * then reselect the entries. ColumnSet then picks the columns a loaded set shows, and the
 * code-text functions convert between flags, configuration texts and model indices.
 */
#include "ChannelCatalogue.h"

#include <cctype>

#include "FileIo.h"
#include "FileNames.h"
#include "IniFile.h"
#include "Windows1252.h"

namespace vx {
namespace {

// The texts and number format of one built-in entry, kept as plain pointers so that the table
// below can be constexpr.
struct FixedEntry {
    const char* heading;
    const char* shortHeading;
    const char* unit;
    uint8_t width;
    uint8_t decimals;
};

// Row k belongs to ChannelEntry value k+1: the constructor stores it in entries_[k+1], and
// DensityEntry reads SigmaT at index SigmaT−1. A row therefore cannot be moved or inserted without
// the enum changing with it.
constexpr std::array<FixedEntry, kChannelEntryCount> kFixedEntries = {{
    {"Series", "Ser", "", 3, 0},
    {"Measurement", "Meas", "", 5, 0},
    {"Salinity", "Sal.", "‰", 6, 2},
    {"Conductivity", "Cond.", "(mmho/cm)", 6, 2},
    {"Temperature", "Temp", "°C", 6, 3},
    {"Saturation (%)", "Ox %", "%", 6, 2},
    {"Oxygen (mg/l)", "mg/l", "mg/l", 5, 2},
    {"Oxygen (ml/l)", "ml/l", "ml/l", 5, 2},
    {"Ox (µmol/l)", "µmol/l", "µmol/l", 5, 2},
    {"Ox (µmol/kg)", "µmol/kg", "µmol/kg", 5, 2},
    {"Opt. Ox Sat.", "OpOx %", "%", 6, 2},
    {"Opt. PAR.", "PAR", "V/(uE/m²sec)", 6, 2},
    {"Opt. OSOx Sat.", "OSOx %", "%", 6, 2},
    {"Opt. Ox", "Opmg/l", "mg/l", 5, 2},
    {"Opt. OSOx", "OSmg/l", "mg/l", 5, 2},
    {"Sigma T", "Sig T", "", 6, 3},
    {"Sound velocity", "S. vel.", "m/s", 7, 2},
    {"Depth", "Depth", "m", 8, 2},
    {"Date", "Date", "", 9, 0},
    {"Time", "Time", "", 7, 0},
    {"Optional", "Opt.", "", 7, 2},
    {"Optional2", "Opt.2", "", 7, 2},
    {"Turbidity", "T (FTU)", "FTU", 5, 2},
    {"Turbidity", "T (FTU)", "FTU", 5, 2},
    {"Turbidity", "T (NTU)", "NTU", 5, 2},
    {"Fluorescence", "F (µg/l)", "µg/l", 5, 2},
    {"Pressure", "Press", "mb", 7, 2},
    {"Gravity", "Gravity", "m/s²", 8, 5},
    {"Latitude", "Lat", "°'\"", 12, 4},
    {"Longitude", "Long", "°'\"", 13, 4},
}};

// True only when every bit of bits is set, so os|rinko needs both bits; with bits 0 it is always
// true.
bool HasAll(int32_t flags, int32_t bits) {
    return (flags & bits) == bits;
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    // The search resumes after the inserted text, so a replacement that contains what is sought is
    // not replaced again. For example, "Opmg/l" with "mg/l" → "µmol/kg" gives "Opµmol/kg" in one
    // pass.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The texts of the options file are Windows-1252.
std::string ReadText(const std::optional<IniFile>& ini, const char* section, const char* key,
                     std::string_view fallback) {
    // Without an options file every text is its fallback, and so is a key the file lacks.
    if (!ini)
        return std::string(fallback);
    if (auto v = ini->Read(section, key))
        return FromWindows1252(*v);
    return std::string(fallback);
}

// Line breaks in a value would end the key line of the options file.
std::string ForIniValue(std::string_view text) {
    // Converted to Windows-1252 first, then breaks are blanked, so the value is already in the
    // file's form.
    std::string out = ToWindows1252(text);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

// A user text cut to length, as the options file keeps it: the entry then
// shows the same text now and after the file is opened again.
std::string Storable(std::string_view text, std::size_t chars) {
    // The text is cut to length first and then passed through the file's encoding and back, so
    // whatever that conversion changes is seen now rather than only after reopening.
    return FromWindows1252(ForIniValue(Utf8Left(text, chars)));
}

// The two optional channels: their sections in the options file, the
// flags that fix their kind and their defaults when the options file names
// nothing. Channel 2 defaults to the built-in "Optional2" / "Opt.2", not to
// channel 1's "Optional" / "Opt", so that the two are told apart wherever
// the user-named entries are shown (the parameter dialog among them).
struct OptionalChannel {
    // The section name is also used as the key prefix in the options file, and the same record
    // drives the reading, the dialog and the writing.
    const char* section;
    int32_t fixedKinds;  // turbidity, fluorescence, optical oxygen
    const char* defaultHeading;
    const char* defaultShortHeading;
};
constexpr std::array<OptionalChannel, 2> kOptionalChannels = {{
    {"Optional", ch::Opt1Turbidity | ch::Opt1Fluorescence | ch::Opt1OpticalOx, "Optional", "Opt"},
    {"Optional2", ch::Opt2Turbidity | ch::Opt2Fluorescence | ch::Opt2OpticalOx, "Optional2",
     "Opt.2"},
}};

// The user-named entry from heading, short heading and unit as the user or
// the options file gives them: cut to length; an empty short heading takes
// the heading, or the channel's default short heading while the heading is
// the default one.
void SetUserEntry(ChannelInfo& e, const OptionalChannel& c, std::string_view heading,
                  std::string_view shortHeading, std::string_view unit) {
    // Each text is cut to its own limit in UTF-8 characters. For example, heading "Optional" with
    // an empty short heading gives "Opt" for channel 1, while heading "Turbidity sensor" gives its
    // first kShortHeadingChars characters.
    e.Heading = Utf8Left(heading, kHeadingChars);
    e.ShortHeading = Utf8Left(shortHeading, kShortHeadingChars);
    if (e.ShortHeading.empty())
        e.ShortHeading = e.Heading == c.defaultHeading ? c.defaultShortHeading
                                                       : Utf8Left(e.Heading, kShortHeadingChars);
    e.Unit = Utf8Left(unit, kUnitChars);
}

// Channel 0 counts as present when either the untyped or the typed flag is set; channel 1 counts
// only with HasOptional2.
bool ChannelPresent(const DerivedFlags& f, int channel) {
    return channel == 0 ? (f.HasOptional1 || f.HasOptional1Typed) : f.HasOptional2;
}

bool ChannelIsOxygen(const DerivedFlags& f, int channel) {
    return channel == 0 ? (f.Opt1IsOptOx || f.Opt1IsRinko) : (f.Opt2IsOptOx || f.Opt2IsRinko);
}

}  // namespace

// For file types 1 to 6 only the low byte of ChannelFlags is used, as a configuration code.
// FixedSalinity is true when the file has neither salinity nor conductivity, which marks the
// density heading below.
EntryChoice EntryChoice::Of(const Session& s) {
    EntryChoice c;
    // Versions 1..6 keep a configuration code in place of the bits.
    const FileHeader& h = s.Store.Header;
    c.Flags = h.FileType >= 1 && h.FileType <= 6 ? FlagsFromConfigCode(h.ChannelFlags & 0xFF)
                                                 : h.ChannelFlags;
    c.ModelIndex = s.Store.Header.ModelIndex;
    c.IsAirPressure = s.Store.Flags().IsAirPressure;
    c.DepthType = s.Settings.DepthType;
    c.OxUnit = s.Settings.OxUnit;
    c.TurbUnit = s.Settings.TurbUnit;
    c.DensityInSitu = s.Settings.DensityInSitu;
    c.FixedSalinity = !s.Store.Flags().HasSalOrCond;
    return c;
}

// The built-in optional entries seed the user entries, so the optional channels have names before
// any options file is read. The default EntryChoice then fills the derived entries.
ChannelCatalogue::ChannelCatalogue() {
    for (int k = 0; k < kChannelEntryCount; ++k) {
        const FixedEntry& f = kFixedEntries[k];
        entries_[k + 1] = ChannelInfo{f.heading, f.shortHeading, f.unit, f.width, f.decimals};
    }
    UserOptional1 = Entry(ChannelEntry::Optional);
    UserOptional2 = Entry(ChannelEntry::Optional2);
    SelectEntries(EntryChoice{});
}

void ChannelCatalogue::SelectEntries(const EntryChoice& c) {
    const int32_t fl = c.Flags;

    // Turbidity first: the optional channels may show it.
    Entry(ChannelEntry::Turbidity) =
        Entry(c.TurbUnit == 1 ? ChannelEntry::TurbidityNtu : ChannelEntry::TurbidityFtu);

    if (c.IsAirPressure) {
        Depth = Entry(ChannelEntry::Pressure);
    } else {
        Depth = Entry(ChannelEntry::Depth);
        const char* heading = "Depth";
        // Any depth type of 0 or below shows pressure in db. Depth types 1 to 3 get their own
        // headings, and any other type keeps "Depth".
        if (c.DepthType <= 0) {
            heading = "Press";
            Depth.Unit = "db";
        } else if (c.DepthType == 1) {
            heading = "Depth(u)";
        } else if (c.DepthType == 2) {
            heading = "Depth(d)";
        } else if (c.DepthType == 3) {
            heading = "Depth(dp)";
        }
        Depth.Heading = Depth.ShortHeading = heading;
    }
    // The finer pressure resolution of the RM and VX820 instruments, also
    // for an air-pressure instrument.
    Depth.Decimals = c.ModelIndex == 0 ? 2 : 4;

    const auto optionalEntry = [&](int32_t turb, int32_t fluo, int32_t optOx, int32_t os,
                                   int32_t rinko, const ChannelInfo& user) -> ChannelInfo {
        if (fl & turb)
            return Entry(ChannelEntry::Turbidity);
        if (fl & fluo)
            return Entry(ChannelEntry::Fluorescence);
        if (fl & optOx)
            return Entry(ChannelEntry::OptOxSat);
        if (HasAll(fl, os | rinko))
            return Entry(ChannelEntry::OptOSOxSat);
        if (fl & os)
            return Entry(ChannelEntry::OptPar);
        return user;
    };
    Optional1 = optionalEntry(ch::Opt1Turbidity, ch::Opt1Fluorescence, ch::Opt1OpticalOx,
                              ch::Opt1OS, ch::Opt1Rinko, UserOptional1);
    Optional2 = optionalEntry(ch::Opt2Turbidity, ch::Opt2Fluorescence, ch::Opt2OpticalOx,
                              ch::Opt2OS, ch::Opt2Rinko, UserOptional2);

    densityInSitu_ = c.DensityInSitu;
    Density = DensityEntry(c.DensityInSitu, c.FixedSalinity);

    // Salinity and conductivity decimals are set again on every call, so a switch away from model
    // 5 drops back to 2.
    const uint8_t salDecimals = c.ModelIndex == 5 ? 3 : 2;
    Entry(ChannelEntry::Salinity).Decimals = salDecimals;
    Entry(ChannelEntry::Conductivity).Decimals = salDecimals;

    switch (c.OxUnit) {
        case 1:
            OxConcentration = Entry(ChannelEntry::OxMlPerL);
            break;
        case 2:
            OxConcentration = Entry(ChannelEntry::OxUmolPerKg);
            break;
        case 3:
            OxConcentration = Entry(ChannelEntry::OxUmolPerL);
            break;
        // Unit codes outside 1 to 3 show mg/l, matching the default of OxUnitFromStored.
        default:
            OxConcentration = Entry(ChannelEntry::OxMgPerL);
            break;
    }
    // The format and unit come from the selected concentration entry, and only the headings come
    // from the optical entries. For example, with µmol/kg the heading "Opt. Ox" stays as it is and
    // "Opmg/l" becomes "Opµmol/kg".
    const auto optOxEntry = [&](bool rinko) {
        const ChannelInfo& texts = Entry(rinko ? ChannelEntry::OptOSOx : ChannelEntry::OptOx);
        ChannelInfo e = OxConcentration;
        e.Heading = ReplaceAll(texts.Heading, "mg/l", OxConcentration.Unit);
        e.ShortHeading = ReplaceAll(texts.ShortHeading, "mg/l", OxConcentration.Unit);
        return e;
    };
    Opt1OxConcentration = optOxEntry(HasAll(fl, ch::Opt1OS | ch::Opt1Rinko));
    Opt2OxConcentration = optOxEntry(HasAll(fl, ch::Opt2OS | ch::Opt2Rinko));
}

// The density entry is built from the Sigma T row: in situ it is renamed "Density", and without
// measured salinity " *" is appended. For example, both flags set give "Density *".
ChannelInfo DensityEntry(bool inSitu, bool fixedSalinity) {
    const FixedEntry& sigmaT = kFixedEntries[static_cast<int>(ChannelEntry::SigmaT) - 1];
    ChannelInfo e{sigmaT.heading, sigmaT.shortHeading, sigmaT.unit, sigmaT.width, sigmaT.decimals};
    if (inSitu)
        e.Heading = e.ShortHeading = "Density";
    if (fixedSalinity) {
        e.Heading += " *";
        e.ShortHeading += " *";
    }
    return e;
}

// Uses the in-situ choice of the last SelectEntries, so it follows the settings only after a
// reselection.
ChannelInfo ChannelCatalogue::DensityFor(bool fixedSalinity) const {
    return DensityEntry(densityInSitu_, fixedSalinity);
}

std::string DepthAxisTitle(int depthType) {
    // Depth types of 0 or below are pressure, as in SelectEntries.
    return depthType <= 0 ? "Decibars" : "Meters";
}

void LoadOptionalHeadings(ChannelCatalogue& cat, Session& s, const std::string& base) {
    // Takes the IsOx choices of the options file into the header flags and
    // derives the presence flags again.
    LoadChannelOptions(s, base);

    // Starting from the built-in entries means that a set without options, or with an empty base
    // name, does not inherit the previous set's user texts.
    cat.UserOptional1 = cat.Entry(ChannelEntry::Optional);
    cat.UserOptional2 = cat.Entry(ChannelEntry::Optional2);
    const std::optional<IniFile> ini =
        base.empty() ? std::nullopt : IniFile::Load(SetFilePath(base, ".INI"));
    for (int k = 0; k < 2; ++k) {
        const OptionalChannel& c = kOptionalChannels[k];
        SetUserEntry(k == 0 ? cat.UserOptional1 : cat.UserOptional2, c,
                     ReadText(ini, c.section, "Heading", c.defaultHeading),
                     ReadText(ini, c.section, "ShortHeading", ""),
                     ReadText(ini, c.section, "Unit", ""));
    }
    // The entries are reselected after the user texts change, because Optional1 and Optional2 copy
    // a user entry only when no kind bit is set.
    cat.SelectEntries(s);
}

bool IsChannelColumn(ColumnId id) {
    // Only the six columns of identity, time and position are not channel values.
    switch (id) {
        case ColumnId::Series:
        case ColumnId::Measurement:
        case ColumnId::Date:
        case ColumnId::Time:
        case ColumnId::Latitude:
        case ColumnId::Longitude:
            return false;
        default:
            return true;
    }
}

std::vector<Column> ColumnSet(const ChannelCatalogue& cat, const Session& s) {
    // The columns are added in a fixed order, and each concentration column follows the channel it
    // belongs to.
    const DerivedFlags& f = s.Store.Flags();
    std::vector<Column> cols;
    const auto add = [&](ColumnId id, const ChannelInfo& info) { cols.push_back({id, info}); };
    add(ColumnId::Series, cat.Entry(ChannelEntry::Series));
    add(ColumnId::Measurement, cat.Entry(ChannelEntry::Measurement));
    if (f.HasSalinity)
        add(ColumnId::Salinity, cat.Entry(ChannelEntry::Salinity));
    if (f.HasConductivity)
        add(ColumnId::Conductivity, cat.Entry(ChannelEntry::Conductivity));
    if (f.HasTemperature)
        add(ColumnId::Temperature, cat.Entry(ChannelEntry::Temperature));
    if (f.HasOxygen) {
        add(ColumnId::OxSaturation, cat.Entry(ChannelEntry::Saturation));
        add(ColumnId::OxConcentration, cat.OxConcentration);
    }
    // Optional channels are shown only when the set has an options file, whatever their own flags
    // say.
    if (f.HasOptionalFile) {
        if (f.HasOptional1 || f.HasOptional1Typed) {
            add(ColumnId::Optional1, cat.Optional1);
            if (f.Opt1IsOptOx || f.Opt1IsRinko)
                add(ColumnId::Opt1Concentration, cat.Opt1OxConcentration);
        }
        if (f.HasOptional2) {
            add(ColumnId::Optional2, cat.Optional2);
            if (f.Opt2IsOptOx || f.Opt2IsRinko)
                add(ColumnId::Opt2Concentration, cat.Opt2OxConcentration);
        }
    }
    if (f.DensityComputable)
        add(ColumnId::Density, cat.Density);
    if (f.HasSoundVel)
        add(ColumnId::SoundVel, cat.Entry(ChannelEntry::SoundVel));
    add(ColumnId::Depth, cat.Depth);
    add(ColumnId::Date, cat.Entry(ChannelEntry::Date));
    add(ColumnId::Time, cat.Entry(ChannelEntry::Time));
    // Positions need both data in the file and the GPS display setting.
    if (f.HasPositions && s.Settings.GpsDisplay) {
        add(ColumnId::Latitude, cat.Entry(ChannelEntry::Latitude));
        add(ColumnId::Longitude, cat.Entry(ChannelEntry::Longitude));
    }
    return cols;
}

std::string_view ModelName(int modelIndex) {
    // An index outside the model table shows as "STD".
    if (modelIndex < 0 || modelIndex >= static_cast<int>(kInstrumentModels.size()))
        return "STD";
    return kInstrumentModels[modelIndex].Name;
}

std::string_view ModelCode(int modelIndex) {
    if (modelIndex < 0 || modelIndex >= static_cast<int>(kInstrumentModels.size()))
        return {};
    return kInstrumentModels[modelIndex].Code;
}

std::string ConfigText(int32_t flags, int modelIndex, bool withSuffix) {
    // Codes of the bits 0x1 .. 0x8000; sound velocity (0x10) comes last.
    static constexpr std::array<const char*, 16> kCodes = {
        "S", "C", "T", "D", "", "OX", "OP", "OT", "OF", "OT", "OF", "AP", "Op", "Op", "OS", "OS"};
    std::string text;
    // Bit k prints kCodes[k] in order, and bit 4 is skipped here so that its 'c' lands at the end.
    // For example, bits 0 and 2 give "ST".
    for (std::size_t k = 0; k < kCodes.size(); ++k)
        if (k != 4 && (flags & (int32_t{1} << k)))
            text += kCodes[k];
    if (flags & ch::SoundVel)
        text += 'c';
    if (withSuffix) {
        const bool opt1Os = (flags & ch::Opt1OS) != 0, opt2Os = (flags & ch::Opt2OS) != 0;
        const bool opt1Rinko = (flags & ch::Opt1Rinko) != 0;
        const bool opt2Rinko = (flags & ch::Opt2Rinko) != 0;
        // The two suffixes are independent, so one channel in RINKO mode and the other in PAR mode
        // gives "-RINKO-PAR".
        if ((opt1Os && opt1Rinko) || (opt2Os && opt2Rinko))
            text += "-RINKO";
        if ((opt1Os && !opt1Rinko) || (opt2Os && !opt2Rinko))
            text += "-PAR";
        // Only model indices 0 to 5 append their code, after a space.
        if (modelIndex >= 0 && modelIndex <= 5) {
            text += ' ';
            text += ModelCode(modelIndex);
        }
    }
    return text;
}

int32_t ParseChannelCode(std::string_view text, std::string_view depthLetter) {
    constexpr int32_t kOpt1Kinds =
        ch::Opt1Turbidity | ch::Opt1Fluorescence | ch::Opt1OpticalOx | ch::Opt1OS;
    int32_t flags = 0;
    // The first optional-kind code fills channel 1 and any later one fills channel 2. For example,
    // "OTOF" gives Opt1Turbidity and Opt2Fluorescence. "OP" sets Optional1, which is not among
    // kOpt1Kinds, so "OPOT" still gives Opt1Turbidity.
    const auto optional = [&](int32_t first, int32_t second) {
        flags |= (flags & kOpt1Kinds) ? second : first;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // The two-letter codes are tested before the single letters and consume both characters,
        // so "OS" and "OT" are never read as salinity or temperature.
        if (c == 'A' && next == 'P') {
            flags |= ch::AirPressure;
            ++i;
        } else if (c == 'O' && next != '\0' &&
                   std::string_view("XPTFpS").find(next) != std::string_view::npos) {
            switch (next) {
                case 'X':
                    flags |= ch::Oxygen;
                    break;
                case 'P':
                    flags |= ch::Optional1;
                    break;
                case 'T':
                    optional(ch::Opt1Turbidity, ch::Opt2Turbidity);
                    break;
                case 'F':
                    optional(ch::Opt1Fluorescence, ch::Opt2Fluorescence);
                    break;
                case 'p':
                    optional(ch::Opt1OpticalOx, ch::Opt2OpticalOx);
                    break;
                default:  // 'S': RINKO until the options of the file say PAR
                    optional(ch::Opt1OS | ch::Opt1Rinko, ch::Opt2OS | ch::Opt2Rinko);
                    break;
            }
            ++i;
        } else if (c == 'S') {
            flags |= ch::Salinity;
        } else if (c == 'C') {
            flags |= ch::Conductivity;
        } else if (c == 'T') {
            flags |= ch::Temperature;
        } else if (!depthLetter.empty() && c == depthLetter.front()) {
            flags |= ch::Pressure;
        } else if (c == 'c') {
            flags |= ch::SoundVel;
        }
    }
    return flags;
}

int ModelFromId(std::string_view text, bool hasSalOrCond) {
    std::vector<std::string_view> runs;
    // The text is split into runs of digits, so "X820-2" gives "820" and "2".
    for (std::size_t i = 0; i < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            ++j;
        runs.push_back(text.substr(i, j - i));
        i = j;
    }
    // The first run, in text order, that equals any model's code decides.
    for (std::string_view run : runs)
        for (std::size_t m = 0; m < kInstrumentModels.size(); ++m)
            if (run == kInstrumentModels[m].Code)
                return static_cast<int>(m);
    const bool lastIs810 = !runs.empty() && runs.back() == kInstrumentModels[0].Code;
    // When no run matches, the result is model 4 for a set without salinity or conductivity and
    // model 0 otherwise.
    return !hasSalOrCond && !lastIs810 ? 4 : 0;
}

std::optional<OptionalChannelDialog> PrepareOptionalChannelDialog(const ChannelCatalogue& cat,
                                                                  Session& s) {
    // Without a loaded set the user is told so and no dialog is prepared.
    if (!s.Store.Loaded) {
        s.Ui().Information(kNoFileOpened);
        return std::nullopt;
    }
    const DerivedFlags& f = s.Store.Flags();
    const int32_t flags = s.Store.Header.ChannelFlags;
    OptionalChannelDialog d;
    for (int k = 0; k < 2; ++k) {
        OptionalChannelForm& form = d.Channels[k];
        form.Present = ChannelPresent(f, k);
        // A channel is editable only while the header gives it no fixed kind. A fixed channel
        // shows the selected built-in texts, such as turbidity, instead of the user entry.
        form.Editable = (flags & kOptionalChannels[k].fixedKinds) == 0;
        form.OxygenSensor = ChannelIsOxygen(f, k);
        const ChannelInfo& shown = form.Editable ? (k == 0 ? cat.UserOptional1 : cat.UserOptional2)
                                                 : (k == 0 ? cat.Optional1 : cat.Optional2);
        form.Heading = shown.Heading;
        form.ShortHeading = shown.ShortHeading;
        form.Unit = shown.Unit;
    }
    return d;
}

FileResult ApplyOptionalChannelParameters(ChannelCatalogue& cat, Session& s,
                                          const OptionalChannelDialog& form) {
    MeasStore& st = s.Store;
    // A set that is not loaded, or that has no base name, has no options file to write.
    if (!st.Loaded || st.FileBase.empty())
        return FileResult::Fail(kNoFileOpened);
    const std::string path = SetFilePath(st.FileBase, ".INI");
    std::optional<IniFile> loaded = IniFile::Load(path);
    // An options file that exists but cannot be read is left untouched. Without a file, the
    // writing starts from an empty one.
    if (!loaded && FileExists(path))  // rewriting it would lose what it holds
        return FileResult::Fail(ErrnoText(path));
    IniFile ini = loaded.value_or(IniFile{});

    const DerivedFlags& f = st.Flags();
    const int32_t flags = st.Header.ChannelFlags;
    for (int k = 0; k < 2; ++k) {
        const OptionalChannel& c = kOptionalChannels[k];
        const OptionalChannelForm& in = form.Channels[k];
        // Absent channels are skipped, so their keys in the file, IsOx included, stay as they
        // were.
        if (!ChannelPresent(f, k))
            continue;
        if ((flags & c.fixedKinds) == 0) {
            // The texts are stored in their cut, round-tripped form, so the catalogue and the file
            // hold the same values.
            const std::string heading = Storable(in.Heading, kHeadingChars);
            const std::string shortHeading = Storable(in.ShortHeading, kShortHeadingChars);
            const std::string unit = Storable(in.Unit, kUnitChars);
            SetUserEntry(k == 0 ? cat.UserOptional1 : cat.UserOptional2, c, heading, shortHeading,
                         unit);
            ini.Write(c.section, "Heading", ToWindows1252(heading));
            ini.Write(c.section, "ShortHeading", ToWindows1252(shortHeading));
            ini.Write(c.section, "Unit", ToWindows1252(unit));
        }
        // IsOx is written for every present channel, fixed or not.
        ini.WriteBool(c.section, "IsOx", in.OxygenSensor);
    }
    // A failed save returns before the session or the catalogue changes.
    if (!ini.Save(path))
        return FileResult::Fail(ErrnoText(path));

    // The new IsOx values are taken into the header flags before the header is rewritten. The
    // entries are reselected even when the rewrite fails, so the display matches the flags in
    // memory.
    LoadChannelOptions(s, st.FileBase);
    const bool headerWritten = RewriteHeader(s);
    cat.SelectEntries(s);
    if (!headerWritten)
        return FileResult::Fail(SetFilePath(st.FileBase, ".VX8") +
                                ": the header could not be rewritten.");
    return {};
}

FileResult OpenSetWithHeadings(Session& s, ChannelCatalogue& cat, const std::string& base) {
    // FileBase is set before the checks, because OpenFileSet and the options file take the base
    // from the session.
    s.Store.FileBase = base;
    const std::string name = SetFilePath(base, ".VX8");
    if (!FileExists(name))
        return FileResult::Fail(name + ": no such file");
    FileResult r = OpenFileSet(s);
    // An open that succeeds but loads no measurements is reported as a failure.
    if (r && !s.Store.Loaded)
        r = FileResult::Fail(name + ": the file holds no measurements");
    if (r)
        LoadOptionalHeadings(cat, s, base);
    return r;
}

}  // namespace vx
