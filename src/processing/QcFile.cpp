/*
 * Turns the quality file to INI text and back, and keeps its three kinds of per-series data apart:
 * the tests' flags as runs per channel, the user's hand-set flags as one ordered list, and the
 * per-test counts. QcFileText writes an optional Thresholds section holding the configuration as
 * one JSON line, then numbered "Series N", "Hand N" and "Counts N" sections. ParseQcFile reads the
 * same sections and drops what it cannot read. RunAndKeep runs the tests and fills a QcFile in
 * memory, WriteQcFile stores it, and KeptSeriesQc and KeptSetQc rerun the tests from what was
 * kept. SetHandFlag cuts the channel's overlapping hand runs before it appends a new one.
 */
#include "processing/QcFile.h"

#include <algorithm>
#include <cctype>

#include "data/CompanionFile.h"
#include "data/IniFile.h"

namespace vx {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kThresholds = "Thresholds";
constexpr std::string_view kSeriesPrefix = "Series ";
constexpr std::string_view kHandPrefix = "Hand ";
constexpr std::string_view kCountsPrefix = "Counts ";
constexpr std::string_view kHandKey = "hand";

// Each run is written as FIRST:FLAG, or FIRST-LAST:FLAG when it spans more than one number, and
// the runs are joined by commas; runs 1..120 pass and 121..121 fail give "1-120:1,121:4".
std::string RunsText(const std::vector<QcRun>& runs) {
    std::string out;
    for (const QcRun& r : runs) {
        if (!out.empty())
            out += ",";
        out += std::to_string(r.Numbers.First);
        if (r.Numbers.Last != r.Numbers.First)
            out += "-" + std::to_string(r.Numbers.Last);
        out += ":" + std::to_string(r.Flag);
    }
    return out;
}

// "FIRST[-LAST]:FLAG" items separated by commas; a bad item is passed over.
// The "LEFT:RIGHT" items of a comma-separated list; items without a colon
// are passed over.
std::vector<std::pair<std::string_view, std::string_view>> ColonItems(std::string_view text) {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // With no comma left, the rest is the last item and the loop ends. An empty item, as
        // between two commas, has no colon and yields nothing.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (const std::size_t colon = item.find(':'); colon != std::string_view::npos)
            out.emplace_back(item.substr(0, colon), item.substr(colon + 1));
    }
    return out;
}

// The runs keep the order they were written in. An item is dropped alone when a number does not
// read, when its flag is not in kQcFlagValues, or when its range is reversed, as in "5-3:1".
std::vector<QcRun> ParseRuns(std::string_view text) {
    std::vector<QcRun> out;
    for (const auto& [numbers, flagText] : ColonItems(text)) {
        const std::optional<int> flag = WholeNumberOf(flagText);
        // The dash of a range, not the sign of a negative first number.
        const std::size_t dash = numbers.find('-', 1);
        const std::optional<int> first = WholeNumberOf(numbers.substr(0, dash));
        // Without a dash the run is one number: "121:4" gives 121..121 with flag 4.
        const std::optional<int> last =
            dash == std::string_view::npos ? first : WholeNumberOf(numbers.substr(dash + 1));
        if (!flag || !IsQcFlag(*flag) || !first || !last || *last < *first)
            continue;
        out.push_back({{*first, *last}, static_cast<uint8_t>(*flag)});
    }
    return out;
}

// The prefix "Series " and the number 1 give "[Series 1]" and a line end.
std::string Section(std::string_view prefix, int series) {
    return "[" + std::string(prefix) + std::to_string(series) + "]" + kCrLf;
}

// Only counts above zero are written, so a test and channel that counted nothing get no line, and
// the whole text can be empty. The index into a channel's counts is the flag value, so 198 at
// index 1 and 2 at index 2 write "spike.temperature=1:198,2:2".
std::string CountsText(const QcRunCounts& n) {
    std::string out;
    for (int t = 0; t < kQcTestCount; ++t)
        for (int c = 0; c < kQcChannelCount; ++c) {
            std::string items;
            for (std::size_t f = 0; f < n.Tests[t][c].size(); ++f)
                if (n.Tests[t][c][f] > 0)
                    items += (items.empty() ? "" : ",") + std::to_string(f) + ":" +
                             std::to_string(n.Tests[t][c][f]);
            if (!items.empty())
                out += std::string(QcTestKey(kQcTests[t])) + "." + QcChannelKey(kQcChannels[c]) +
                       "=" + items + kCrLf;
        }
    for (int c = 0; c < kQcChannelCount; ++c)
        if (n.Hand[c] > 0)
            out += std::string(kHandKey) + "." + QcChannelKey(kQcChannels[c]) + "=" +
                   std::to_string(n.Hand[c]) + kCrLf;
    return out;
}

// One line of a counts section ("TEST.CHANNEL=FLAG:COUNT,..." or
// "hand.CHANNEL=COUNT"); what does not read is passed over.
void ParseCountsLine(std::string_view key, std::string_view value, QcRunCounts& n) {
    const std::size_t dot = key.find('.');
    if (dot == std::string_view::npos)
        return;
    const std::optional<QcChannel> c = QcChannelOfKey(key.substr(dot + 1));
    if (!c)
        return;
    const int channel = static_cast<int>(*c);
    // The channel after the dot is checked first. The part before it then chooses between the hand
    // count and a test.
    if (key.substr(0, dot) == kHandKey) {
        if (const std::optional<int> count = WholeNumberOf(value); count && *count >= 0)
            n.Hand[channel] = *count;
        return;
    }
    // The test is found by comparing with every QcTestKey, and an unknown test name drops the
    // line.
    int test = -1;
    for (int t = 0; t < kQcTestCount; ++t)
        if (key.substr(0, dot) == QcTestKey(kQcTests[t]))
            test = t;
    if (test < 0)
        return;
    for (const auto& [flagText, countText] : ColonItems(value)) {
        const std::optional<int> flag = WholeNumberOf(flagText);
        const std::optional<int> count = WholeNumberOf(countText);
        // A later item with the same flag overwrites an earlier one. A negative count, or a flag
        // outside kQcFlagValues, is dropped.
        if (flag && IsQcFlag(*flag) && count && *count >= 0)
            n.Tests[test][channel][*flag] = *count;
    }
}

}  // namespace

std::string QcFileText(const QcFile& f) {
    std::string out;
    if (f.Thresholds) {
        out += std::string("[") + kThresholds + "]" + kCrLf;
        out += "Json=" + QcConfigJson(*f.Thresholds) + kCrLf;
    }
    // Groups come thresholds first, then Series, Hand and Counts. Within each group the series run
    // in ascending number, the order of the maps. A series with no channels still gets its header.
    for (const auto& [series, channels] : f.Flags) {
        out += Section(kSeriesPrefix, series);
        for (const auto& [c, runs] : channels)
            out += std::string(QcChannelKey(c)) + "=" + RunsText(runs) + kCrLf;
    }
    for (const auto& [series, hand] : f.Hand) {
        if (hand.empty())
            continue;
        out += Section(kHandPrefix, series);
        // One line per channel, its runs in the order they are laid on.
        for (const QcChannel c : kQcChannels) {
            // Within one channel the list order is kept. The reader appends line by line, so each
            // channel's runs come back in the same order relative to one another.
            std::vector<QcRun> runs;
            for (const QcHandFlag& h : hand)
                if (h.Channel == c)
                    runs.push_back({h.Numbers, h.Flag});
            if (!runs.empty())
                out += std::string(QcChannelKey(c)) + "=" + RunsText(runs) + kCrLf;
        }
    }
    for (const auto& [series, counts] : f.Counts) {
        const std::string lines = CountsText(counts);
        if (!lines.empty())
            out += Section(kCountsPrefix, series) + lines;
    }
    return out;
}

QcFile ParseQcFile(std::string_view text) {
    const IniFile ini = IniFile::Parse(text);
    QcFile f;
    // Threshold JSON that does not parse leaves Thresholds unset, and its error text is dropped.
    if (const auto json = ini.Read(kThresholds, "Json")) {
        std::string error;
        f.Thresholds = ParseQcConfig(*json, error);
    }
    for (const std::string& section : ini.Sections()) {
        const std::optional<int> flags = NumberedSection(section, kSeriesPrefix);
        const std::optional<int> hand = NumberedSection(section, kHandPrefix);
        const std::optional<int> counts = NumberedSection(section, kCountsPrefix);
        // A section that matches none of the three numbered prefixes is skipped.
        if (!flags && !hand && !counts)
            continue;
        for (const auto& [key, value] : ini.SectionValues(section)) {
            // Keys are lowercased, so "Temperature=" reads like "temperature=".
            std::string name = key;
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            // Counts sections have their own line syntax and never reach the channel-run parsing
            // below.
            if (counts) {
                ParseCountsLine(name, value, f.Counts[*counts]);
                continue;
            }
            const std::optional<QcChannel> c = QcChannelOfKey(name);
            if (!c)
                continue;
            std::vector<QcRun> runs = ParseRuns(value);
            // A channel whose line holds no readable run is left absent, not stored empty.
            if (runs.empty())
                continue;
            // In a Series section a later line for the same channel replaces the earlier one; in a
            // Hand section it adds to the list.
            if (flags) {
                f.Flags[*flags][*c] = std::move(runs);
            } else {
                for (const QcRun& r : runs)
                    f.Hand[*hand].push_back({*c, r.Numbers, r.Flag});
            }
        }
    }
    return f;
}

QcFile ReadQcFile(const std::string& base) {
    const std::optional<std::string> text = ReadCompanionFile(base, kQcFileExt);
    // With no companion file the result is an empty QcFile with Thresholds unset.
    return text ? ParseQcFile(*text) : QcFile{};
}

FileResult WriteQcFile(const std::string& base, const QcFile& f) {
    // Empty looks only at thresholds, test flags and hand flags, so a QcFile that holds counts and
    // nothing else is written as empty text.
    return WriteCompanionFile(base, kQcFileExt, f.Empty() ? std::string() : QcFileText(f));
}

// A channel the series lacks gets no entry. Samples join the last run only when their flag is the
// same and their number follows by one, so numbers 5, 6 and 8, all passing, give 5-6:1 and 8:1.
QcChannelRuns RunsOf(const SeriesQc& qc) {
    QcChannelRuns out;
    for (const QcChannel c : kQcChannels) {
        if (!qc.Has(c))
            continue;
        std::vector<QcRun>& runs = out[c];
        for (int k = 0; k < qc.Count(); ++k) {
            const int n = qc.Numbers[k];
            const uint8_t flag = qc.Flag(c, k);
            if (!runs.empty() && runs.back().Flag == flag && runs.back().Numbers.Last + 1 == n)
                runs.back().Numbers.Last = n;
            else
                runs.push_back({{n, n}, flag});
        }
    }
    return out;
}

uint8_t KeptFlag(const QcFile& f, int series, QcChannel c, int number) {
    const auto s = f.Flags.find(series);
    if (s == f.Flags.end())
        return qcflag::None;
    const auto runs = s->second.find(c);
    if (runs == s->second.end())
        return qcflag::None;
    // The search is linear and the first run that contains the number wins. Hand-set flags are not
    // looked at here.
    for (const QcRun& r : runs->second)
        if (number >= r.Numbers.First && number <= r.Numbers.Last)
            return r.Flag;
    return qcflag::None;
}

std::vector<QcHandFlag> HandFlagsOf(const QcFile& f, int series) {
    const auto it = f.Hand.find(series);
    // The caller gets a copy, so changing it leaves `f` as it was.
    return it == f.Hand.end() ? std::vector<QcHandFlag>{} : it->second;
}

void SetHandFlag(QcFile& f, int series, const QcHandFlag& h) {
    // Cutting the channel's overlapping runs first means no two hand runs of one channel cover the
    // same number, provided that held before. The new run goes last.
    ForgetHandFlags(f, series, h.Channel, h.Numbers);
    f.Hand[series].push_back(h);
}

void ForgetHandFlags(QcFile& f, int series, QcChannel c, MeasRange numbers) {
    const auto it = f.Hand.find(series);
    if (it == f.Hand.end())
        return;
    std::vector<QcHandFlag> kept;
    for (const QcHandFlag& h : it->second) {
        // Runs of other channels, and runs that miss the range, are kept as they are.
        if (h.Channel != c || h.Numbers.Last < numbers.First || h.Numbers.First > numbers.Last) {
            kept.push_back(h);
            continue;
        }
        // The parts of the run on either side of the forgotten numbers stay.
        if (h.Numbers.First < numbers.First)
            kept.push_back({c, {h.Numbers.First, numbers.First - 1}, h.Flag});
        if (h.Numbers.Last > numbers.Last)
            kept.push_back({c, {numbers.Last + 1, h.Numbers.Last}, h.Flag});
    }
    // A series left with no runs is erased, so the map holds no empty lists.
    if (kept.empty())
        f.Hand.erase(it);
    else
        it->second = std::move(kept);
}

std::optional<SeriesQc> KeptSeriesQc(Session& s, int series, const QcFile& kept,
                                     const CastFile& casts, std::string& error) {
    // The kept thresholds are used, or the defaults when none were kept.
    return RunSeriesQc(s, series, kept.Thresholds.value_or(QcConfig{}), casts,
                       HandFlagsOf(kept, series), error);
}

std::vector<SeriesQc> KeptSetQc(Session& s, int first, int last) {
    const QcFile kept = ReadQcFile(s.Store.FileBase);
    const CastFile casts = ReadCastFile(s.Store.FileBase);
    std::vector<SeriesQc> out;
    for (const SeriesSpan& span : CastSpans(s)) {
        // When last < first nothing is filtered. Otherwise a span covers First..First+Count-1 and
        // is skipped when it misses first..last: a span at 10 with Count 5 covers 10..14, so first
        // = 15 skips it.
        if (last >= first && (span.First > last || span.First + span.Count <= first))
            continue;
        std::string error;
        // A series whose tests fail is left out, and its error is discarded.
        if (std::optional<SeriesQc> qc = KeptSeriesQc(s, span.Series, kept, casts, error))
            out.push_back(std::move(*qc));
    }
    return out;
}

std::optional<SeriesQc> RunAndKeep(Session& s, int series, const std::optional<QcConfig>& config,
                                   const CastFile& casts, QcFile& f, std::string& error) {
    // An explicit `config` comes first, then the kept thresholds, then the defaults.
    const QcConfig used = config ? *config : f.Thresholds.value_or(QcConfig{});
    std::optional<SeriesQc> qc = RunSeriesQc(s, series, used, casts, HandFlagsOf(f, series), error);
    if (!qc)
        return qc;
    // `f` changes only after a successful run, so a failure leaves it untouched. Hand-set flags
    // are never changed here.
    f.Thresholds = used;
    f.Flags[series] = RunsOf(*qc);
    f.Counts[series] = {qc->TestCounts, qc->HandSet};
    return qc;
}

}  // namespace vx
