/*
 * Turns the station table into text rows for the station list. Each station gets one row with its
 * type, activity, read times, result and silence status. An expanded QMS2 station with files also
 * gets a window of file rows between an Earlier frame row and a Later frame row. StationRows calls
 * the column helpers for each station in table order, so a row's Station is its table index.
 */
#include "stations/StationList.h"

#include <algorithm>

#include "stations/StationPages.h"

namespace vx {

std::string LastReadText(TDateTime t) {
    // A time of 0 means the station was never read.
    return t == 0 ? "Never" : FormatDateTime(t, "yyyy.mm.dd hh:nn");
}

std::string NextReadText(TDateTime t) {
    if (t == 0)
        return "NA";
    // Times after kNeverShownFrom are shown as "Slave" instead of as a date.
    if (t > kNeverShownFrom)
        return "Slave";
    return FormatDateTime(t, "yyyy.mm.dd hh:nn");
}

std::string ResultText(const StationEntry& st) {
    const int code = st.R.Result;
    std::string text = ResultName(code);
    if (code == kResRef || code == kResAbs) {
        static constexpr const char* kStates[] = {"", " Above", " Warn", " Alarm"};
        // An AlarmState from 1 to 3 indexes kStates; any other value adds nothing.
        if (st.R.AlarmState >= 1 && st.R.AlarmState <= 3)
            text += kStates[st.R.AlarmState];
    } else if (code == kResRead) {
        if (st.S.UseFtp)
            text += "Data";
        else if (st.S.Type == StationType::QMS2)
            text += kQmsPhaseNames[std::clamp(st.R.ReadPhase, 0, 2)];
        else
            text += T55KindName(std::clamp(st.R.ReadPhase, 0, kT55Kinds - 1));
    }
    return text;
}

std::string StatusText(const StationEntry& st) {
    static constexpr const char* kWords[kSilenceKinds] = {"Silent", "No ", "Flat "};
    static constexpr const char* kStates[] = {"", "", " Warn", " Alarm"};
    std::string text;
    for (int k = 0; k < kSilenceKinds; ++k) {
        const SilenceState& s = st.R.Silence[static_cast<std::size_t>(k)];
        // States outside 1 to 3 are skipped, and state 1 adds no suffix. For example, rule 1 in
        // state 3 with What "Temp" gives "No Temp Alarm"; rule 0 never adds What.
        if (s.State < 1 || s.State > 3)
            continue;
        text += (text.empty() ? "" : ", ") + std::string(kWords[k]) +
                (k == 0 ? std::string() : s.What) + kStates[s.State];
    }
    return text;
}

int StatusLevel(const StationEntry& st) {
    int level = 0;
    for (const SilenceState& s : st.R.Silence)
        level = std::max(level, std::clamp(s.State, 0, 3));
    return level;
}

std::string TypeText(const StationStoredRecord& s) {
    std::string text = StationTypeName(s.Type);
    if (s.Type == StationType::T55 && s.Relation == StationRelation::Reference)
        text += "(r)";
    else if (s.Type == StationType::T55 && s.Relation == StationRelation::Slave)
        text += "(s)";
    return text;
}

std::vector<StationRow> StationRows(const StationTable& table) {
    std::vector<StationRow> rows;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const StationEntry& st = table[i];
        StationRow row;
        row.Station = static_cast<int>(i);
        if (st.S.Type == StationType::QMS2)
            row.Marker = st.R.FileList.empty() ? "o" : st.R.Expanded ? "-" : "+";
        row.Name = st.S.Name;
        row.Type = TypeText(st.S);
        row.Active = st.S.Active ? "Yes" : "No";
        row.LastRead = LastReadText(st.S.LastRead);
        row.Result = ResultText(st);
        row.NextRead = NextReadText(st.S.NextRead);
        row.Status = StatusText(st);
        row.StatusLevel = StatusLevel(st);
        rows.push_back(row);
        if (st.S.Type != StationType::QMS2 || !st.R.Expanded || st.R.FileList.empty())
            continue;
        const int count = static_cast<int>(st.R.FileList.size());
        // The window is clamped again, since the list may have changed. For example, 25 files with
        // FirstShownFile 20 show files 20 to 24.
        const int first = std::clamp(st.R.FirstShownFile, 0, count - 1);
        const int last = std::min(count, first + kFileRowsShown);
        StationRow frame;
        frame.Station = row.Station;
        frame.RowKind = StationRow::Kind::Earlier;
        // The arrows tell whether files lie before first (Earlier) or after last (Later).
        frame.Name = first > 0 ? "\u00AB--" : "--";
        rows.push_back(frame);
        for (int f = first; f < last; ++f) {
            StationRow file;
            file.RowKind = StationRow::Kind::File;
            file.Station = row.Station;
            file.File = f;
            const std::string& path = st.R.FileList[static_cast<std::size_t>(f)];
            file.Name = path.substr(path.find_last_of('/') + 1);
            rows.push_back(file);
        }
        // The same frame row is reused for the Later row, with only its kind and name changed.
        frame.RowKind = StationRow::Kind::Later;
        frame.Name = last < count ? "--\u00BB" : "--";
        rows.push_back(frame);
    }
    return rows;
}

}  // namespace vx
