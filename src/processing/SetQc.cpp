/*
 * Keeps the quality flags of the open set in two forms: the QcFile read from and written to disk,
 * and one SeriesQc per series that the views query by store record index. Load rebuilds the
 * SeriesQc list from the runs kept in the file. RunTests and SetHand change file_ through
 * RunAndKeep and the hand-flag helpers, then Put the recomputed series and write the file. Put
 * keeps series_ sorted by FirstRecord, as SeriesQcAt requires. Each Clear and Put raises version_
 * so a view can tell its cached flags are old.
 */
#include "processing/SetQc.h"

#include <algorithm>
#include <unordered_map>

#include "processing/CastFile.h"
#include "processing/SeriesCast.h"

namespace vx {
namespace {

// The flags a kept run of the tests gave a series, as a view reads them.
std::optional<SeriesQc> KeptSeries(const Session& s, const SeriesSpan& span,
                                   const QcChannelRuns& runs) {
    SeriesQc qc;
    qc.Series = span.Series;
    qc.FirstRecord = span.First;
    qc.Numbers.resize(static_cast<std::size_t>(span.Count));
    // Maps measurement number to sample. With duplicate numbers, emplace keeps the first sample.
    std::unordered_map<int, int> sampleOf;
    for (int k = 0; k < span.Count; ++k) {
        qc.Numbers[k] = s.Store.RecordAt(span.First + k).MeasNo;
        sampleOf.emplace(qc.Numbers[k], k);
    }
    bool any = false;
    for (const auto& [channel, list] : runs) {
        QcFlags& flags = qc.Flags[static_cast<int>(channel)];
        // Each channel named in the file starts as NotEvaluated. Channels not named stay empty, so
        // Has() reports them absent.
        flags.assign(qc.Numbers.size(), qcflag::NotEvaluated);
        for (const QcRun& run : list) {
            // Walk the shorter of the run and the series.
            if (static_cast<long>(run.Numbers.Last) - run.Numbers.First < span.Count) {
                for (int n = run.Numbers.First; n <= run.Numbers.Last; ++n)
                    if (const auto at = sampleOf.find(n); at != sampleOf.end())
                        flags[at->second] = run.Flag;
            } else {
                for (int k = 0; k < span.Count; ++k)
                    if (qc.Numbers[k] >= run.Numbers.First && qc.Numbers[k] <= run.Numbers.Last)
                        flags[k] = run.Flag;
            }
            // A channel named with an empty run list still gets NotEvaluated flags but does not
            // count as a flag.
            any = true;
        }
    }
    // A series whose channels hold no runs is left out of series_.
    if (!any)
        return std::nullopt;
    return qc;
}

}  // namespace

void SetQc::Clear() {
    file_ = QcFile{};
    series_.clear();
    base_.clear();
    // The version rises even on clearing, so views drop flags of a closed set.
    ++version_;
}

void SetQc::Load(const Session& s) {
    Clear();
    base_ = s.Store.FileBase;
    // Without a file base there is no quality file to read, and the set stays empty.
    if (base_.empty())
        return;
    file_ = ReadQcFile(base_);
    for (const SeriesSpan& span : CastSpans(s)) {
        const auto runs = file_.Flags.find(span.Series);
        // Series of the open file that the quality file does not name get no flags.
        if (runs == file_.Flags.end())
            continue;
        if (auto qc = KeptSeries(s, span, runs->second)) {
            // Without kept counts, TestCounts and HandSet stay all zero.
            if (const auto counts = file_.Counts.find(span.Series); counts != file_.Counts.end()) {
                qc->TestCounts = counts->second.Tests;
                qc->HandSet = counts->second.Hand;
            }
            series_.push_back(std::move(*qc));
        }
    }
}

void SetQc::Put(SeriesQc qc) {
    const auto at = std::find_if(series_.begin(), series_.end(),
                                 [&](const SeriesQc& q) { return q.Series == qc.Series; });
    if (at != series_.end())
        *at = std::move(qc);
    else
        series_.push_back(std::move(qc));
    // Re-sorted after each insert because SeriesQcAt binary-searches by FirstRecord.
    std::sort(series_.begin(), series_.end(),
              [](const SeriesQc& a, const SeriesQc& b) { return a.FirstRecord < b.FirstRecord; });
    ++version_;
}

bool SetQc::Write(std::string& error) const {
    const FileResult written = WriteQcFile(base_, file_);
    if (!written)
        error = written.error;
    return written.ok;
}

// base_ is taken from the session first so Write targets the current set.
bool SetQc::RunTests(Session& s, const std::optional<QcConfig>& config, std::string& error) {
    base_ = s.Store.FileBase;
    const CastFile casts = ReadCastFile(base_);
    const std::vector<SeriesSpan> spans = CastSpans(s);
    if (spans.empty()) {
        error = "the file holds no measurements";
        return false;
    }
    // The first series that fails stops the run. Series already Put stay in series_, but the file
    // is not written.
    for (const SeriesSpan& span : spans) {
        std::optional<SeriesQc> qc = RunAndKeep(s, span.Series, config, casts, file_, error);
        if (!qc)
            return false;
        Put(std::move(*qc));
    }
    return Write(error);
}

bool SetQc::SetHand(Session& s, int first, int last, std::optional<QcChannel> channel, uint8_t flag,
                    std::string& error) {
    base_ = s.Store.FileBase;
    std::optional<SeriesSpan> span;
    // The series is chosen by the record `first`. If `last` runs past that series, it is cut back
    // to the series' final record.
    for (const SeriesSpan& sp : CastSpans(s))
        if (first >= sp.First && first < sp.First + sp.Count)
            span = sp;
    if (!span || last < first) {
        error = "no measurements are selected";
        return false;
    }
    // Example: a series at records 100..199 with first 150 and last 250 gives last = 199.
    last = std::min(last, span->First + span->Count - 1);
    // Hand flags are kept by measurement number, not by record index.
    const MeasRange numbers{s.Store.RecordAt(first).MeasNo, s.Store.RecordAt(last).MeasNo};
    const CastFile casts = ReadCastFile(base_);
    // Flags on every channel of a series never tested need the channels it
    // has: the series is tested first.
    if (!channel && !file_.Flags.count(span->Series)) {
        std::optional<SeriesQc> qc = RunAndKeep(s, span->Series, std::nullopt, casts, file_, error);
        if (!qc)
            return false;
    }
    std::vector<QcChannel> channels;
    if (channel) {
        channels.push_back(*channel);
    } else {
        // Every channel with kept runs for the series receives the flag.
        for (const auto& [c, runs] : file_.Flags[span->Series])
            if (!runs.empty())
                channels.push_back(c);
    }
    for (const QcChannel c : channels) {
        // None forgets the hand flags in that range rather than setting a flag value.
        if (flag == qcflag::None)
            ForgetHandFlags(file_, span->Series, c, numbers);
        else
            SetHandFlag(file_, span->Series, {c, numbers, flag});
    }
    // The series is tested again so the new hand flags show in series_ and in the kept counts.
    std::optional<SeriesQc> qc = RunAndKeep(s, span->Series, std::nullopt, casts, file_, error);
    if (!qc)
        return false;
    Put(std::move(*qc));
    return Write(error);
}

const SeriesQc* SetQc::SeriesAt(int index) const {
    return SeriesQcAt(series_, index);
}

// The record index becomes a sample by subtracting the series' first record.
uint8_t SetQc::Flag(QcChannel c, int index) const {
    const SeriesQc* q = SeriesAt(index);
    return q ? q->Flag(c, index - q->FirstRecord) : qcflag::None;
}

uint8_t SetQc::Worst(const std::vector<QcChannel>& inputs, int index) const {
    const SeriesQc* q = SeriesAt(index);
    return q ? DerivedQcFlag(*q, index - q->FirstRecord, inputs) : qcflag::None;
}

bool SetQc::Hidden(int index) const {
    const SeriesQc* q = SeriesAt(index);
    return q && q->Hidden(index - q->FirstRecord);
}

}  // namespace vx
