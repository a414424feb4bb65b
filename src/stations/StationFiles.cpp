// The files of a station in its folder: the file list gathered after a
// read, the newest sample times already stored, and the month's file stamp.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "data/FileIo.h"
#include "stations/StationPages.h"
#include "stations/StationReader.h"

namespace vx {

namespace {

namespace fs = std::filesystem;

// The names of the regular files in `folder`; nothing when it cannot be read.
std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error opening or advancing the iterator ends the loop and returns the names gathered so
    // far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            names.push_back(it->path().filename().string());
    return names;
}

std::string WithSlash(std::string folder) {
    // Only a non-empty folder gets a '/', so an empty folder stays empty and the names joined to
    // it stay relative.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string Root(const StationStoredRecord& s) {
    std::string root = s.Folder + s.Prefix;
    // Trailing slashes are cut, but size() > 1 keeps a lone "/". For example, "/data/" plus
    // "buoy/" gives "/data/buoy".
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

// The last sample line of a data file (its tail is enough: samples are
// appended in time order).
std::string LastSampleOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Only the last 8192 bytes are read. A line cut at the start of that window can only be an
    // earlier candidate, because each later sample line overwrites `last`.
    const std::streamoff from = std::max<std::streamoff>(0, size - 8192);
    in.seekg(from);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    std::string last;
    std::size_t start = 0;
    while (start < tail.size()) {
        std::size_t end = tail.find('\n', start);
        if (end == std::string::npos)
            end = tail.size();
        std::string line = CleanLine(std::string_view(tail).substr(start, end - start));
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (SampleTime(line))
            last = line.substr(0, 19);
        start = end + 1;
    }
    return last;
}

// "yyyymmdd_hhnnss": digits with "_" at the ninth place.
bool IsFileStamp(std::string_view s) {
    if (s.size() != 15 || s[8] != '_')
        return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i != 8 && (s[i] < '0' || s[i] > '9'))
            return false;
    return true;
}

}  // namespace

void StationReader::RenewFileStamp(StationEntry& st) {
    const TDateTime now = Now();
    const std::string month = FormatDateTime(now, "yyyymm");
    // The stamp is kept for the whole month, since its first six characters are yyyymm. Only a new
    // month, or a stamp that is empty or too short, leads to a new search.
    if (st.R.FileStamp.size() >= 6 && st.R.FileStamp.substr(0, 6) == month)
        return;
    // The stamp of this month's files already in the folder (the newest
    // when there are several), so that a restart goes on with them.
    std::string found;
    const std::string head = st.S.Prefix + "_" + month;
    for (const std::string& name : FileNamesIn(st.S.Folder)) {
        if (!name.starts_with(head))
            continue;
        for (int kind = 0; kind < kT55Kinds; ++kind) {
            const std::string tail = std::string("_") + T55KindName(kind) + ".txt";
            const std::size_t stampSize = 15;  // yyyymmdd_hhnnss
            // The name's length must be exact: the prefix, '_', the 15-character stamp and the
            // kind's tail. For example, prefix "B1" with a 6-character tail needs 2+1+15+6 = 24
            // characters.
            if (name.size() != st.S.Prefix.size() + 1 + stampSize + tail.size() ||
                !name.ends_with(tail))
                continue;
            const std::string stamp = name.substr(st.S.Prefix.size() + 1, stampSize);
            if (IsFileStamp(stamp))
                found = std::max(found, stamp);
        }
    }
    // If no file of this month is found, a new stamp taken from the current time starts this
    // month's files.
    st.R.FileStamp = found.empty() ? FormatDateTime(now, "yyyymmdd_hhnnss") : found;
}

void StationReader::SeedSampleTimes(StationEntry& st) {
    if (st.S.Type != StationType::T55 || st.S.Folder.empty())
        return;
    const std::vector<std::string> names = FileNamesIn(st.S.Folder);
    for (int kind = 0; kind < kT55Kinds; ++kind) {
        const std::string head = st.S.Prefix + "_";
        const std::string tail = std::string("_") + T55KindName(kind) + ".txt";
        // The search starts from the time already held, so seeding never moves a stored time
        // backwards.
        std::string& newest = st.R.LastSampleTimes[static_cast<std::size_t>(kind)];
        for (const std::string& name : names) {
            if (name.size() <= head.size() + tail.size() || !name.starts_with(head) ||
                !name.ends_with(tail))
                continue;
            const std::string stamp =
                name.substr(head.size(), name.size() - head.size() - tail.size());
            // Both 8-digit day stamps and 15-character stamps are accepted. Here '_' may stand
            // anywhere in the stamp.
            if (stamp.size() != 8 && stamp.size() != 15)
                continue;
            if (!std::all_of(stamp.begin(), stamp.end(),
                             [](char c) { return (c >= '0' && c <= '9') || c == '_'; }))
                continue;
            // An unreadable file gives an empty time, which never wins over a real one under
            // std::max.
            newest = std::max(newest, LastSampleOf(WithSlash(st.S.Folder) + name));
        }
    }
}

void StationReader::GatherFiles(StationEntry& st) {
    const TDateTime today = std::floor(Now());
    if (st.S.Type == StationType::QMS2) {
        st.R.FileList.clear();
        std::vector<std::string> cachedNames;
        std::string cachedFolder;
        bool cached = false;
        // Days are walked back from today, up to 101 of them. Before each day the loop stops if
        // the list already holds more than 100 files, so one day's files can push it past that.
        for (int i = 0; i <= 100 && st.R.FileList.size() <= 100; ++i) {
            const TDateTime day = today - i;
            std::string folder, start;
            if (st.S.UseFtp) {
                folder = Root(st.S) + "/" + FormatDateTime(day, "yyyymm") + "/";
                start = FormatDateTime(day, "yymmdd");
            } else {
                folder = WithSlash(st.S.Folder);
                start = st.S.Prefix + FormatDateTime(day, "_yyyymmdd");
            }
            // A listing is reused while the folder stays the same. With FTP the folder changes
            // once per month; locally the one folder is listed only once.
            if (!cached || folder != cachedFolder) {
                cachedNames = FileNamesIn(folder);
                cachedFolder = folder;
                cached = true;
            }
            std::vector<std::string> found;
            for (const std::string& name : cachedNames)
                if (name.starts_with(start) && name.ends_with(".txt"))
                    found.push_back(folder + name);
            // Within a day the newest name comes first, matching the newest-day-first order of the
            // days.
            std::sort(found.rbegin(), found.rend());
            st.R.FileList.insert(st.R.FileList.end(), found.begin(), found.end());
        }
        // The list may have shrunk, so FirstShownFile is clamped to a valid index, or to 0 for an
        // empty list.
        st.R.FirstShownFile = std::clamp(st.R.FirstShownFile, 0,
                                         std::max(0, static_cast<int>(st.R.FileList.size()) - 1));
        return;
    }
    // A listing stores nothing: the files are taken in when the station is read.
    if (!st.S.UseFtp || readOnly_)
        return;
    // A moored station's files from the FTP server are taken as CTS pages.
    st.R.FileStamp = FormatDateTime(today, "yyyymmdd");
    // ReadPhase is held at 0 while the files are applied and is restored afterwards. This leaves
    // the station's read phase unchanged.
    const int phase = st.R.ReadPhase;
    st.R.ReadPhase = 0;
    // Both yesterday's and today's month folders are searched, so yesterday's files are taken in
    // even across a change of month.
    for (const TDateTime day : {today - 1, today}) {
        const std::string folder = Root(st.S) + "/ctd/" + FormatDateTime(day, "yyyymm") + "/";
        const std::string start = FormatDateTime(day, "yyyymmdd");
        std::vector<std::string> names;
        for (const std::string& name : FileNamesIn(folder))
            if (name.starts_with(start) && name.ends_with(".txt"))
                names.push_back(name);
        // Names start with yyyymmdd, so sorting them applies the pages oldest first.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const auto bytes = ReadFileBytes(folder + name);
            // Files that cannot be read, or that are larger than a page reply, are skipped.
            if (!bytes || bytes->size() > kMaxPageReply)
                continue;
            // A head holding " 200 " and an empty line is put in front of the bytes. SplitReply
            // then accepts them as a successful reply and treats every byte as body.
            ApplyT55Page(st, 0, ParseT55Page("  200  \r\n\r\n" + *bytes));
        }
    }
    st.R.ReadPhase = phase;
}

}  // namespace vx
