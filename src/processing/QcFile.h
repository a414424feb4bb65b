// The quality-control flags of a file set, kept beside it in NAME.QCF: a
// small INI text that older program versions do not read. It holds the
// thresholds the flags were found with, the flags of every series and
// channel as runs of measurement numbers, and apart from them the flags
// the user set by hand, which a new run of the tests keeps.
//
//   [Thresholds]
//   Json={"rate_of_change_sd":3,...}
//   [Series 1]
//   temperature=1-120:1,121:4,122-200:1
//   [Hand 1]
//   temperature=121:1,150-152:3
//   [Counts 1]
//   spike.temperature=1:198,2:2,4:1
//   hand.temperature=4
//
// Series 0 is a file without series lines. Hand-set runs are laid over the
// flags in the order written. The counts per test and channel (flag:count)
// and of the hand-set samples per channel are those of the last run, for
// the summary of a set opened again. The file is replaced through the set's
// crash-safe commit.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/FileSet.h"
#include "processing/SeriesQc.h"

namespace vx {

inline constexpr const char* kQcFileExt = ".QCF";

// A run of measurement numbers with one flag.
struct QcRun {
    MeasRange Numbers;
    uint8_t Flag = qcflag::Pass;
    bool operator==(const QcRun&) const = default;
};
using QcChannelRuns = std::map<QcChannel, std::vector<QcRun>>;

// What the last run counted in a series: per test and channel, and the
// samples whose flag the user set per channel.
struct QcRunCounts {
    std::array<std::array<QcCounts, kQcChannelCount>, kQcTestCount> Tests{};
    std::array<int, kQcChannelCount> Hand{};
    bool operator==(const QcRunCounts&) const = default;
};

struct QcFile {
    std::optional<QcConfig> Thresholds;
    std::map<int, QcChannelRuns> Flags;  // per series, as the last run left them
    std::map<int, std::vector<QcHandFlag>> Hand;
    std::map<int, QcRunCounts> Counts;  // per series, as the last run left them
    bool Empty() const { return !Thresholds && Flags.empty() && Hand.empty(); }
    bool operator==(const QcFile&) const = default;
};

// The file's text (CR LF line ends).
std::string QcFileText(const QcFile& f);
// Reads what it understands; a line, run or value it does not is passed over.
QcFile ParseQcFile(std::string_view text);

// The quality file of the set `base`; empty when there is none.
QcFile ReadQcFile(const std::string& base);
// Writes it with the set's commit (an older one is kept under its backup
// name); an empty one removes the file.
FileResult WriteQcFile(const std::string& base, const QcFile& f);

// The flags of a run of the tests as runs of numbers, and back.
QcChannelRuns RunsOf(const SeriesQc& qc);
// The flag a kept run gives measurement `number`, or qcflag::None.
uint8_t KeptFlag(const QcFile& f, int series, QcChannel c, int number);

// The user's flags of one series, in the order they are laid on.
std::vector<QcHandFlag> HandFlagsOf(const QcFile& f, int series);
// Sets a flag by hand on a run of measurements (qcflag::Pass clears a
// fault the tests found); it lies over the earlier ones.
void SetHandFlag(QcFile& f, int series, const QcHandFlag& h);
// Forgets the hand-set flags of a channel over a run of measurements: the
// tests' flags show there again.
void ForgetHandFlags(QcFile& f, int series, QcChannel c, MeasRange numbers);

// The flags of a series of the open set as a view or an export shows them:
// the tests with the thresholds and the hand-set flags `kept` (NAME.QCF) and
// the cast parts `casts` (NAME.CST), the defaults where there are none.
std::optional<SeriesQc> KeptSeriesQc(Session& s, int series, const QcFile& kept,
                                     const CastFile& casts, std::string& error);

// The same for every series with records in first..last (every series when
// last < first), the set's NAME.QCF and NAME.CST read once; in record order.
std::vector<SeriesQc> KeptSetQc(Session& s, int first = 0, int last = -1);

// Runs the tests on a series with the kept thresholds (or `config` when
// given) and the kept hand-set flags, and puts the thresholds and flags
// into `f`.
std::optional<SeriesQc> RunAndKeep(Session& s, int series, const std::optional<QcConfig>& config,
                                   const CastFile& casts, QcFile& f, std::string& error);

}  // namespace vx
