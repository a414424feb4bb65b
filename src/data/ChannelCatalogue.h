// The channel catalogue: heading, short heading, unit, column width and
// decimals of every channel that lists, tables, graphs and exports show; the
// entries that depend on the open file and on the unit choices; the column
// set of a file; the instrument model table and the channel codes of the
// instruments; the optional-channel parameter dialog without its widgets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ChannelFlags.h"
#include "FileSet.h"
#include "Session.h"

namespace vx {

// Texts are UTF-8; their lengths are counted in characters.
struct ChannelInfo {
    std::string Heading;
    std::string ShortHeading;
    std::string Unit;
    uint8_t Width = 0;
    uint8_t Decimals = 0;

    bool operator==(const ChannelInfo&) const = default;
};

inline constexpr std::size_t kHeadingChars = 20;
inline constexpr std::size_t kShortHeadingChars = 20;
inline constexpr std::size_t kUnitChars = 12;

// The fixed entries, numbered as the catalogue has always numbered them.
enum class ChannelEntry : int {
    Series = 1,
    Measurement = 2,
    Salinity = 3,
    Conductivity = 4,
    Temperature = 5,
    Saturation = 6,
    OxMgPerL = 7,
    OxMlPerL = 8,
    OxUmolPerL = 9,
    OxUmolPerKg = 10,
    OptOxSat = 11,
    OptPar = 12,
    OptOSOxSat = 13,
    OptOx = 14,
    OptOSOx = 15,
    SigmaT = 16,
    SoundVel = 17,
    Depth = 18,
    Date = 19,
    Time = 20,
    Optional = 21,
    Optional2 = 22,
    Turbidity = 23,  // the active turbidity entry, a copy of 24 or 25
    TurbidityFtu = 24,
    TurbidityNtu = 25,
    Fluorescence = 26,
    Pressure = 27,
    Gravity = 28,
    Latitude = 29,
    Longitude = 30,
};
inline constexpr int kChannelEntryCount = 30;

// What the working entries are chosen from: the header of the open file and
// the unit settings.
struct EntryChoice {
    int32_t Flags = 0;  // header channel flags
    uint8_t ModelIndex = 0;
    bool IsAirPressure = false;  // derived flag of the open file
    int DepthType = 0;           // 0 pressure, 1 UNESCO, 2 fixed position, 3 profiling
    int OxUnit = 0;              // 0 mg/l, 1 ml/l, 2 µmol/kg, 3 µmol/l
    int TurbUnit = 0;            // 0 FTU, 1 NTU
    bool DensityInSitu = true;   // the density choice: in-situ density, else sigma-t
    bool FixedSalinity = false;  // density from the series' reference salinity

    static EntryChoice Of(const Session& s);
};

class ChannelCatalogue {
  public:
    // The fixed entries; the working entries as SelectEntries gives them for
    // no file (pressure, mg/l, FTU, model 0).
    ChannelCatalogue();

    const ChannelInfo& Entry(ChannelEntry e) const { return entries_[static_cast<int>(e)]; }
    ChannelInfo& Entry(ChannelEntry e) { return entries_[static_cast<int>(e)]; }
    // By number 1..30.
    const ChannelInfo& Entry(int number) const { return entries_.at(number); }

    // Recomputes the working entries, the salinity and conductivity decimals
    // and the turbidity entry. Called after a file is opened or closed, after
    // a unit change and after the depth method changes.
    void SelectEntries(const EntryChoice& choice);
    void SelectEntries(const Session& s) { SelectEntries(EntryChoice::Of(s)); }

    // Working entries.
    ChannelInfo Depth;          // depth or pressure column
    ChannelInfo Optional1;      // optional channel 1 as shown
    ChannelInfo Optional2;      // optional channel 2 as shown
    ChannelInfo UserOptional1;  // user-named optional channel 1 (options file)
    ChannelInfo UserOptional2;
    ChannelInfo Density;  // density or sigma-t, as the density choice names it
    // The density entry of the current choice for a file with or without
    // salinity or conductivity (a live recording names its own channels).
    ChannelInfo DensityFor(bool fixedSalinity) const;
    ChannelInfo OxConcentration;      // oxygen concentration in the chosen unit
    ChannelInfo Opt1OxConcentration;  // concentration of an oxygen sensor on channel 1
    ChannelInfo Opt2OxConcentration;

  private:
    std::array<ChannelInfo, kChannelEntryCount + 1> entries_;  // [0] unused
    bool densityInSitu_ = true;
};

// The density column (entry 16) under the density choice: "Sigma T" / "Sig T"
// for sigma-t, "Density" / "Density" for in-situ density; both headings end
// in " *" when the file has neither salinity nor conductivity and density
// comes from the series' reference salinity.
ChannelInfo DensityEntry(bool inSitu, bool fixedSalinity);

// Axis title of the depth column for a depth type.
std::string DepthAxisTitle(int depthType);

// Reads the user headings of the optional channels from base + ".INI"
// (sections "Optional" and "Optional2": Heading, ShortHeading, Unit), after
// taking the per-file channel options into the header flags; then selects
// the working entries again. Run after every open.
void LoadOptionalHeadings(ChannelCatalogue& cat, Session& s, const std::string& base);

// Opens the set `base` in `s` (another set than the open one, for reading),
// with its optional channels' headings in `cat`. Fails naming NAME.VX8 when
// there is no such file or it holds no measurements.
FileResult OpenSetWithHeadings(Session& s, ChannelCatalogue& cat, const std::string& base);

// The columns of lists, plain-text exports and tables, in order.
enum class ColumnId {
    Series,
    Measurement,
    Salinity,
    Conductivity,
    Temperature,
    OxSaturation,
    OxConcentration,
    Optional1,
    Opt1Concentration,
    Optional2,
    Opt2Concentration,
    Density,
    SoundVel,
    Depth,
    Date,
    Time,
    Latitude,
    Longitude,
    // TEOS-10, shown beside the others when the view asks for them.
    AbsoluteSalinity,
    ConservativeTemperature,
    Sigma0,
    BuoyancyFrequency,
};

struct Column {
    ColumnId Id;
    ChannelInfo Info;
};

std::vector<Column> ColumnSet(const ChannelCatalogue& cat, const Session& s);

// Whether a column holds a measured or derived value (not the series or
// measurement number, the date, time or position).
bool IsChannelColumn(ColumnId id);

// Instrument models by ModelIndex.
struct InstrumentModel {
    std::string_view Name;
    std::string_view Code;  // as the instruments report it
};
inline constexpr std::array<InstrumentModel, 6> kInstrumentModels = {{
    {"VX810", "810"},
    {"RM411", "411"},
    {"RM412", "412"},
    {"RM413", "413"},
    {"RM414", "414"},
    {"VX820", "820"},
}};
// "STD" for an index outside the table.
std::string_view ModelName(int modelIndex);
// Empty for an index outside the table.
std::string_view ModelCode(int modelIndex);

// The channel configuration as letter codes, e.g. "SCTDOXc 810"; with
// `withSuffix` the sensor suffix ("-RINKO", "-PAR") and the model code.
std::string ConfigText(int32_t flags, int modelIndex, bool withSuffix);
// Channel flags of a letter code; `depthLetter` is "D" in instrument
// replies and "P" in imported text.
int32_t ParseChannelCode(std::string_view text, std::string_view depthLetter);
// The model whose code is the first matching digit run of an identification
// text; without one, model 4 for a file without salinity and conductivity
// (unless the last digit run is "810"), else model 0.
int ModelFromId(std::string_view text, bool hasSalOrCond);

// The optional-channel parameter dialog ("Optional channel parameters").
inline constexpr const char* kOptionalParamsCaption = "Optional channel parameters";

struct OptionalChannelForm {
    bool Present = false;       // the file has this channel
    bool Editable = false;      // the kind is not fixed by the flags (plain optional or "OS")
    bool OxygenSensor = false;  // check box "Oxygen sensor"
    std::string Heading, ShortHeading, Unit;
};

struct OptionalChannelDialog {
    std::array<OptionalChannelForm, 2> Channels;
};

// Suggestions of the three editable lists.
inline constexpr std::array<std::string_view, 2> kOptionalHeadingChoices = {"Turbidity",
                                                                            "Fluorescense"};
inline constexpr std::array<std::string_view, 2> kOptionalShortHeadingChoices = {"T (FTU)",
                                                                                 "F (µg/l)"};
inline constexpr std::array<std::string_view, 2> kOptionalUnitChoices = {"FTU", "µg/l"};

// The dialog's initial state, or nothing (after telling the user
// kNoFileOpened) when no file is loaded.
std::optional<OptionalChannelDialog> PrepareOptionalChannelDialog(const ChannelCatalogue& cat,
                                                                  Session& s);
// OK of the dialog: for every present channel, the texts of an editable
// channel become its user-named entry and, with the check box, go to the
// options file; then the channel options are taken into the header again,
// the header record is rewritten and the working entries selected again.
FileResult ApplyOptionalChannelParameters(ChannelCatalogue& cat, Session& s,
                                          const OptionalChannelDialog& form);

}  // namespace vx
