/*
 * Replays the alert rules over stored data for a window as the scheduler would have run them. It
 * gathers one ReadEvent per stored T55 sample or buoy profile file of the chosen stations and the
 * reference, and sorts them by time. It then steps minute by minute, reads the due events into
 * StationAlerts for profile, absolute or relative checks, and runs the silence rules through
 * SilenceReplay. SilenceReplay serves only the samples stored by each moment. Alerts are
 * collected, not sent.
 */
#include "alerts/AlertReplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "alerts/StationAlerts.h"
#include "data/DateTime.h"
#include "stations/T55Samples.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Profile holds a buoy's file path. Reference is set only for a T55 reference station, so that it
// sorts first.
struct ReadEvent {
    TDateTime At = 0;
    int Station = 0;
    bool Reference = false;
    T55Sample Sample;
    std::string Profile;  // a buoy's profile file
};

// "yyyymmdd_hhnnss" after the prefix and "_".
std::optional<TDateTime> ProfileTime(const std::string& name, const std::string& prefix) {
    const std::string head = prefix + "_";
    // Prefix, "_", 15 time characters and ".txt": prefix "B" needs 2 + 15 + 4 = 21 characters.
    if (name.size() != head.size() + 15 + 4 || name.rfind(head, 0) != 0 || !name.ends_with(".txt"))
        return std::nullopt;
    const std::string t = name.substr(head.size(), 15);
    int v[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    // Offsets in "yyyymmdd_hhnnss"; offset 8 is the underscore.
    const int starts[6] = {0, 4, 6, 9, 11, 13};
    if (t[8] != '_')
        return std::nullopt;
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < widths[i]; ++k) {
            const char ch = t[static_cast<std::size_t>(starts[i] + k)];
            if (ch < '0' || ch > '9')
                return std::nullopt;
            v[i] = v[i] * 10 + (ch - '0');
        }
    const auto date = EncodeDate(v[0], v[1], v[2]);
    const auto time = EncodeTime(v[3], v[4], v[5]);
    if (!date || !time)
        return std::nullopt;
    return *date + *time;
}

void AddEvents(const StationTable& table, int i, TDateTime from, TDateTime to,
               std::vector<ReadEvent>& events) {
    const StationStoredRecord& s = table[static_cast<std::size_t>(i)].S;
    const bool reference = s.Relation == StationRelation::Reference;
    if (s.Type == StationType::T55) {
        for (const T55Sample& sample : ReadT55Samples(s.Folder, s.Prefix, from, to))
            events.push_back({sample.Time, i, reference, sample, {}});
        return;
    }
    std::error_code ec;
    // Keeps profiles whose names parse and whose time is after `from` and at most `to`; a
    // directory error ends the scan quietly.
    for (fs::directory_iterator it(s.Folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::optional<TDateTime> t = ProfileTime(name, s.Prefix);
        if (t && *t > from && *t <= to)
            events.push_back({*t, i, false, {}, it->path().string()});
    }
}

// The silence rules of the moored stations as the scheduler runs them: after
// each read, and once a minute between reads, with the samples stored by
// then.
class SilenceReplay {
  public:
    // Unless a silence rule is on, every station stays off. For each wanted T55 station it loads
    // all rows, drops those after `to`, and sets the newest-sample time to the last row at or
    // before `from`.
    SilenceReplay(const AlertConfig& c, StationTable& table, const std::vector<bool>& wanted,
                  TDateTime from, TDateTime to)
        : table_(table), rows_(table.size()), on_(table.size(), false) {
        const SilenceSettings& s = c.Silence;
        if (!s.SilentStation && !s.SilentSensor && !s.FlatLine)
            return;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const StationStoredRecord& st = table[i].S;
            if (!wanted[i] || st.Type != StationType::T55)
                continue;
            on_[i] = true;
            rows_[i] = ReadRecentT55Samples(st.Folder, st.Prefix, SIZE_MAX);
            std::vector<SampleRow>& r = rows_[i].Rows;
            r.erase(
                std::find_if(r.begin(), r.end(), [&](const SampleRow& x) { return x.Time > to; }),
                r.end());
            // The newest sample before the window is where a silence starts.
            const auto before = std::find_if(r.rbegin(), r.rend(),
                                             [&](const SampleRow& x) { return x.Time <= from; });
            if (before != r.rend())
                Newest(i, before->Time);
        }
    }
    bool On(int station) const { return on_[static_cast<std::size_t>(station)]; }
    void Newest(std::size_t station, TDateTime t) {
        table_[station].R.LastSampleTimes[0] = FormatDateTime(t, "yyyy-mm-dd hh:nn:ss");
    }
    // The newest `count` rows taken by `now`.
    RecentSamples Recent(const StationEntry& st, std::size_t count, TDateTime now) const {
        // The index comes from the entry's address, so `st` must belong to this table. With rows
        // at 10, 20 and 30 minutes, `now` at 25 and count 5, this gives 10 and 20.
        const RecentSamples& all = rows_[static_cast<std::size_t>(&st - table_.data())];
        RecentSamples out;
        out.Channels = all.Channels;
        const auto end = std::find_if(all.Rows.begin(), all.Rows.end(),
                                      [&](const SampleRow& x) { return x.Time > now; });
        const auto n =
            std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(count), end - all.Rows.begin());
        out.Rows.assign(end - n, end);
        return out;
    }

  private:
    StationTable& table_;
    std::vector<RecentSamples> rows_;
    std::vector<bool> on_;
};

}  // namespace

// A by-value table, so resetting dynamic records leaves the caller's intact; only the first
// reference station is used.
AlertReplay ReplayAlerts(StationTable table, const AlertConfig& c, const AlertNames& names,
                         TDateTime from, TDateTime to, const std::vector<int>& only) {
    AlertReplay out;
    out.Stations.resize(table.size());
    int reference = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i].R = StationDynamicRecord{};
        if (table[i].S.Relation == StationRelation::Reference && reference < 0)
            reference = static_cast<int>(i);
    }
    // An empty `only` selects every station; out-of-range indices are ignored.
    std::vector<bool> wanted(table.size(), only.empty());
    for (int i : only)
        if (i >= 0 && i < static_cast<int>(table.size()))
            wanted[static_cast<std::size_t>(i)] = true;
    std::vector<ReadEvent> events;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (wanted[i] || static_cast<int>(i) == reference)
            AddEvents(table, static_cast<int>(i), from, to, events);
    // In time order; the reference is read before its slaves.
    std::stable_sort(events.begin(), events.end(), [](const ReadEvent& a, const ReadEvent& b) {
        return a.At != b.At ? a.At < b.At : a.Reference && !b.Reference;
    });

    TDateTime at = from;
    int station = 0;
    // Captures `at` and `station` by reference, so each alert records the moment and station being
    // processed.
    StationAlerts rules(c, names, [&](const AlertMessage& m) {
        out.Alerts.push_back({at, station, m, false});
        return true;
    });
    SilenceReplay silence(c, table, wanted, from, to);
    rules.SetSampleSource(
        [&](const StationEntry& st, std::size_t count) { return silence.Recent(st, count, at); });
    ReferenceValues ref;
    const auto read = [&](const ReadEvent& e) {
        at = e.At;
        station = e.Station;
        StationEntry& st = table[static_cast<std::size_t>(e.Station)];
        ReplayedStation& r = out.Stations[static_cast<std::size_t>(e.Station)];
        ++r.Reads;
        r.LastRead = e.At;
        int state = 0;
        if (st.S.Type == StationType::QMS2) {
            rules.ScanProfileFile(st, e.Profile);
            state = rules.AbsoluteCheck(st, true, e.At);
            r.Checked = true;
        } else {
            // One sample is both high and low.
            st.R.THigh = st.R.TLow = e.Sample.Turbidity;
            st.R.FHigh = st.R.FLow = e.Sample.Fluorescence;
            st.R.O2High = st.R.O2Low = e.Sample.Oxygen;
            if (st.S.Relation == StationRelation::Reference) {
                // A reference read is not checked; slaves compare against its latest values.
                ref = {e.Sample.Turbidity, e.Sample.Fluorescence, e.Sample.Oxygen};
            } else if (st.S.Relation == StationRelation::Slave) {
                // A slave is not checked when there is no reference station.
                r.Checked = reference >= 0;
                if (r.Checked)
                    state = rules.RelativeCheck(st, ref, e.At);
            } else {
                r.Checked = true;
                state = rules.AbsoluteCheck(st, true, e.At);
            }
        }
        r.State = static_cast<AlertState>(state);
        r.Values.High = {st.R.THigh, st.R.FHigh, st.R.O2High};
        r.Values.Low = {st.R.TLow, st.R.FLow, st.R.O2Low};
        if (silence.On(e.Station)) {
            silence.Newest(static_cast<std::size_t>(e.Station), e.At);
            rules.SilenceCheck(st, true, e.At);
        }
    };
    // The scheduler looks at the silent stations once a minute, the last
    // time at `to`.
    const auto minutes = static_cast<long long>(std::ceil((to - from) * 1440.0 - 1e-6));
    std::size_t next = 0;
    // Ticks fall on whole minutes after `from`, the last moved to `to`, so 2.5 minutes gives
    // from+1, from+2 and to. The 1e-6 stops an exact 2-minute span that computes just over 2 from
    // adding a third tick.
    for (long long k = 1; k <= minutes; ++k) {
        const TDateTime tick = k == minutes ? to : from + static_cast<double>(k) / 1440.0;
        // Due events are read before the tick's silence checks.
        for (; next < events.size() && events[next].At <= tick; ++next)
            read(events[next]);
        at = tick;
        for (std::size_t i = 0; i < table.size(); ++i)
            if (silence.On(static_cast<int>(i))) {
                station = static_cast<int>(i);
                rules.SilenceCheck(table[i], false, tick);
            }
    }
    // Reads events no tick reached, as when `to` is not after `from`.
    for (; next < events.size(); ++next)
        read(events[next]);
    // Marks an alert raised at its station's final read or at `to`.
    for (ReplayedAlert& a : out.Alerts)
        a.Last = a.At == out.Stations[static_cast<std::size_t>(a.Station)].LastRead || a.At == to;
    // The reference was read only for its slaves.
    if (reference >= 0 && !wanted[static_cast<std::size_t>(reference)])
        out.Stations[static_cast<std::size_t>(reference)] = ReplayedStation{};
    return out;
}

}  // namespace vx
