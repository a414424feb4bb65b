// The three tables of a profile: the standard depth table (the selection
// interpolated at the 33 standard depths), the standard temperature table
// (where the profile crosses each standard temperature) and the sectioned
// table (a regular depth grid of up to three sections, optionally averaged
// over all passes of a yo-yo record in time windows). All are derived from
// the selected range of the open file and never saved.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "data/AppSettings.h"
#include "data/Session.h"

namespace vx {

// One row of any depth table.
struct StdDepthRow {
    bool HasData = false;  // false: a level the profile does not reach
    // Time stamp of the averaging window (multi-pass rows only); year mod 100.
    std::uint8_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    double Salinity = 0, Conductivity = 0, Temperature = 0;
    double Level = 0;
    double SoundVel = 0;
    double LevelCopy = 0;  // sorting, the maximum-depth filter and display
    double Spare = 0;      // carried through copies and averages, never set
    float OxygenSat = 0, Optional1 = 0, Optional2 = 0;
    double Gravity = 0;
    double AvgDensity = 0;   // depth-weighted mean density, surface to level
    double AvgSoundVel = 0;  // depth-weighted mean sound velocity, surface to level
    double Pressure = 0;     // dbar, interpolated as the channels are (TEOS-10 columns)
};

// Sums of the rows at one position of the passes, and how many had data.
struct StdDepthSum {
    StdDepthRow Sum;
    int Count = 0;
};

// The averages of all passes completed when one averaging window closed.
struct StdDepthAverage {
    TDateTime Time = 0;
    std::vector<StdDepthRow> Rows;
};

struct MultiPassSettings {
    bool Enabled = false;
    int MaxDepth = 0;         // metres; 0 = no limit
    int AvgTimeMinutes = 30;  // at least 1
    bool operator==(const MultiPassSettings&) const = default;
};

// The lists that define the tables.
struct TableSettings {
    std::array<int, kStdDepthCount> StdDepths = kDefaultStdDepths;
    std::array<double, kStdTempCount> StdTemps = DefaultStdTemps();
    std::array<DepthSection, 3> Sections = DefaultDepthSections();
    MultiPassSettings MultiPass;
};
TableSettings TableSettingsOf(const AppSettings& values);

// Levels of each section for a greatest depth `maxDepth` (0 for an
// inactive section).
std::array<int, 3> SectionLevelCounts(const std::array<DepthSection, 3>& sections, double maxDepth);

// Steps on the section grid. The boundary of a section is taken exactly
// (not as a sum of increments); a hundredth of an increment absorbs the
// rounding of repeated additions.
class SectionGrid {
  public:
    explicit SectionGrid(const std::array<DepthSection, 3>& sections) : s_(sections) {}
    // The first level below the surface: start(1) + increment(1).
    void StartAtTop();
    // The grid level at or just above depth d in the deepest section that
    // starts above d.
    void StartAt(double d);
    void Next();
    void Previous();
    double Level() const { return level_; }
    int Section() const { return n_ + 1; }

  private:
    const std::array<DepthSection, 3>& s_;
    int n_ = 0;  // 0-based section
    double level_ = 0;
};

// A standard temperature (1-based number in the list) crossed between
// measurements Index - 1 and Index, or kNoCrossing.
struct Crossing {
    int StdTempNo = 0;
    int Index = 0;
};
inline constexpr int kNoCrossing = -999;
inline constexpr int kMaxCrossings = 100;

struct CrossingList {
    std::vector<Crossing> Entries;
    bool Valid = false;
};

// Everything that the three tables show, for the current selection.
class StandardTables {
  public:
    // The sectioned table, then the standard depth table; invalidates the
    // crossing list.
    void Build(Session& s, const TableSettings& t);
    // Builds the crossing list when it is not valid.
    const CrossingList& Crossings(Session& s, const TableSettings& t);
    void InvalidateCrossings() { crossings_.Valid = false; }
    void Clear();
    // Records the tables pass over, as if they had no depth (the samples
    // the user hides); none when not set.
    std::function<bool(int)> Hidden;

    const std::vector<StdDepthRow>& StdDepthRows() const { return stdDepth_; }
    const std::vector<StdDepthRow>& SectionRows() const { return sectioned_; }
    const std::vector<StdDepthAverage>& Windows() const { return windows_; }
    // Levels of each section down to the greatest selected depth.
    const std::array<int, 3>& SectionLevels() const { return levelCounts_; }

  private:
    std::vector<StdDepthRow> stdDepth_;
    std::vector<StdDepthRow> sectioned_;
    std::vector<StdDepthAverage> windows_;
    std::array<int, 3> levelCounts_{0, 0, 0};
    CrossingList crossings_;
};

// The builders, for the selected range of `s` (its statistics computed).
std::vector<StdDepthRow> BuildStdDepthTable(Session& s,
                                            const std::array<int, kStdDepthCount>& depths);
// The sectioned table; in multi-pass mode `windows` receives the averaging
// windows the table was assembled from.
std::vector<StdDepthRow> BuildSectionedTable(Session& s,
                                             const std::array<DepthSection, 3>& sections,
                                             const MultiPassSettings& multiPass,
                                             std::vector<StdDepthAverage>& windows);
CrossingList BuildCrossingList(Session& s, const std::array<double, kStdTempCount>& temps,
                               const std::function<bool(int)>& hidden = {});

// The shown row of a crossing: every value interpolated between the
// measurements Index - 1 and Index at the standard temperature, Level the
// interpolated depth or pressure. HasData is false for kNoCrossing.
StdDepthRow CrossingRow(Session& s, const Crossing& c, double stdTemp);

// Turning points of a yo-yo record over the selected range: the first
// selected measurement, then bottom 1, top 1, bottom 2, ...
std::vector<int> TurningPoints(Session& s);

}  // namespace vx
