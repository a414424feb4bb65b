// The quality-control flags of one series of the open file: every test run
// on every channel the file has, the flags the user set by hand laid over
// them, the worst flag per sample and the counts per test and channel.
// What a view needs: Flag(channel, sample), Worst(sample), Hidden(sample).
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/Session.h"
#include "processing/CastFile.h"
#include "processing/QcTests.h"
#include "processing/SeriesCast.h"

namespace vx {

// A flag the user set on a run of measurement numbers of one channel.
struct QcHandFlag {
    QcChannel Channel = QcChannel::Temperature;
    MeasRange Numbers;
    uint8_t Flag = qcflag::Pass;
    bool operator==(const QcHandFlag&) const = default;
};

// Counts of samples per flag value (index = flag, 0..9).
using QcCounts = std::array<int, 10>;

struct SeriesQc {
    int Series = 0;
    std::vector<int> Numbers;  // the measurement number of every sample
    int FirstRecord = 0;       // the store index of sample 0
    // Per channel one flag per sample; empty when the file lacks the channel.
    std::array<QcFlags, kQcChannelCount> Flags;
    // Per test and channel, how many samples the test gave each flag
    // (before the hand-set flags); all 0 where the test does not apply.
    std::array<std::array<QcCounts, kQcChannelCount>, kQcTestCount> TestCounts{};
    // Per channel, the samples whose flag the user set.
    std::array<int, kQcChannelCount> HandSet{};

    int Count() const { return static_cast<int>(Numbers.size()); }
    bool Has(QcChannel c) const { return !Flags[static_cast<int>(c)].empty(); }
    // The flag of a channel at a sample (qcflag::None where the file lacks it).
    uint8_t Flag(QcChannel c, int sample) const;
    // The worst flag of all channels at a sample (see WorseQcFlag).
    uint8_t Worst(int sample) const;
    // Whether "Hide flagged samples" leaves the sample out: its worst flag
    // is suspect or fail. Missing and not-evaluated samples stay, since
    // hiding them would hide every sample of a file lacking a value.
    bool Hidden(int sample) const;
    // The sample of a measurement number, or -1.
    int SampleOf(int number) const;
    // Per channel, how many samples carry each flag (after the hand-set flags).
    QcCounts ChannelCounts(QcChannel c) const;
};

// Runs every test on series `series` (0: the file without series lines)
// with the cast parts of `casts` (the user's boundaries and minimum
// descent) for the pressure test, then lays `hand` over the flags (later
// ones over earlier ones; those outside the series are passed over).
// Nothing, with `error`, when the series holds no measurements.
// `options` are the detection options of the pressure test (nullptr: the
// defaults with the minimum descent kept in `casts`).
std::optional<SeriesQc> RunSeriesQc(Session& s, int series, const QcConfig& config,
                                    const CastFile& casts, const std::vector<QcHandFlag>& hand,
                                    std::string& error, const CastOptions* options = nullptr);

// The value of a channel at a store record (kMissing where there is none),
// and setting it (the optional channels' raw values).
double QcChannelValue(Session& s, QcChannel c, int record);
void SetQcChannelValue(Session& s, QcChannel c, int record, double v);

// The flags of the series holding store record `record`, or nullptr; `qc`
// in record order.
const SeriesQc* SeriesQcAt(const std::vector<SeriesQc>& qc, int record);

// What the program shows or writes a flag beside: a channel, or a value
// computed from channels.
enum class QcValue {
    Salinity,
    Conductivity,
    Temperature,
    Pressure,  // and depth, computed from it
    Oxygen,
    OxygenConcentration,
    Optional1,
    Optional1Concentration,
    Optional2,
    Optional2Concentration,
    SoundVelocity,
    AbsoluteSalinity,
    FromSalinityTemperaturePressure,  // density, CT, sigma0, N2
};
// The channels whose worst flag the value takes: a computed value inherits
// the flags of what it is computed from.
const std::vector<QcChannel>& QcInputsOf(QcValue v);

// The flag of a value derived from the given channels: the worst of theirs
// (density, for one, from salinity, temperature and pressure).
uint8_t DerivedQcFlag(const SeriesQc& qc, int sample, const std::vector<QcChannel>& inputs);

}  // namespace vx
