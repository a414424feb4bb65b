/*
 * Reads back the samples that a moored station's reads stored in its CTD data files. T55DataFiles
 * lists the files by name, and both readers walk that list from its end, treating the last name as
 * the newest. ReadLines parses lines into T55Sample values within a time window, finding the four
 * channels by name in each file's "#Date" line, and InTimeOrder sorts the results and drops
 * repeated times. SamplesOf instead keeps every channel as text. TakeRows then puts the newest
 * rows in front, mapped onto the newest file's channels, until a requested count is reached.
 */
#include "stations/T55Samples.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "stations/StationPages.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// ASCII letters only; other bytes are left as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

struct Columns {
    // -1 marks a channel the "#Date" line did not name; ValueAt turns it into -999.
    int Turbidity = -1, Fluorescence = -1, Oxygen = -1, Pressure = -1;
};

double ValueAt(const std::string& line, int column) {
    return column < 0 ? -999 : ColumnValue(line, column);
}

// Reads the lines of one file; true when it held a sample from before `from`.
bool ReadLines(std::istream& in, TDateTime from, TDateTime to, std::vector<T55Sample>& kept) {
    // Column positions start unknown for each file and change at every "#Date" line, so a data
    // line before any header gets -999 in all four values.
    Columns col;
    bool older = false;
    std::string raw;
    while (std::getline(in, raw)) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const std::string line = CleanLine(raw);
        if (line.empty())
            continue;
        if (line[0] == '#') {
            if (line.rfind("#Date", 0) == 0)
                col = {ColumnOf(line, "Turb"), ColumnOf(line, "Fluor"), ColumnOf(line, "Oxyge"),
                       ColumnOf(line, "Press")};
            continue;
        }
        const std::optional<TDateTime> t = SampleTime(line);
        if (!t)
            continue;
        // The window is open at `from` and closed at `to`: a sample exactly at `from` is left out
        // but still marks the file as reaching back far enough.
        if (*t <= from) {
            older = true;
            continue;
        }
        if (*t > to)
            continue;
        T55Sample s;
        s.Time = *t;
        s.Turbidity = ValueAt(line, col.Turbidity);
        s.Fluorescence = ValueAt(line, col.Fluorescence);
        s.Oxygen = ValueAt(line, col.Oxygen);
        s.Pressure = ValueAt(line, col.Pressure);
        kept.push_back(s);
    }
    return older;
}

bool ReadFile(const std::string& path, TDateTime from, TDateTime to, std::vector<T55Sample>& kept) {
    // A file that cannot be opened reads no lines and returns false, so the caller goes on to the
    // next older file.
    std::ifstream in(path, std::ios::binary);
    return ReadLines(in, from, to, kept);
}

// Oldest first; a sample stored twice counts once. By the time itself, not
// its text: the separators of a time stamp are not read, so two texts can
// name one time.
std::vector<T55Sample> InTimeOrder(std::vector<T55Sample>& kept) {
    // Stable, so among equal times the sample read first, from the newer file, is the one kept:
    // times 5, 3, 5 become 3, 5.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const T55Sample& a, const T55Sample& b) { return a.Time < b.Time; });
    std::vector<T55Sample> samples;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (i == 0 || kept[i].Time != kept[i - 1].Time)
            samples.push_back(kept[i]);
    return samples;
}

// Blank-separated fields of a line.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    // Runs of blanks and tabs give no empty fields: "a  b\t c" splits into a, b and c.
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (end > i)
            out.push_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

// One data file's samples with its own channels, oldest first.
struct FileSamples {
    std::vector<std::string> Channels;
    std::vector<std::pair<TDateTime, std::vector<std::string_view>>> Rows;
};

// The rows hold views into the strings of `lines`, which the caller owns and must keep alive until
// it has used the rows.
FileSamples SamplesOf(std::string_view text, std::vector<std::string>& lines) {
    FileSamples f;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line = CleanLine(text.substr(at, end - at));
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        at = end + 1;
        // A later "#Date" line replaces the channels of an earlier one.
        if (line.rfind("#Date", 0) == 0)
            f.Channels = T55Channels(line);
        else if (!line.empty() && line[0] != '#' && SampleTime(line))
            lines.push_back(std::move(line));
    }
    // Fields are split only after every line is stored, so growth of `lines` can no longer move
    // the text the views point into.
    for (const std::string& line : lines) {
        std::vector<std::string_view> fields = Fields(line);
        // The date and the time are the first two fields.
        fields.erase(fields.begin(), fields.begin() + std::min<std::size_t>(2, fields.size()));
        f.Rows.emplace_back(*SampleTime(line), std::move(fields));
    }
    return f;
}

// Takes `file`'s newest rows into `out` (in front of the rows there),
// mapping its channels onto out's by name, until `count` rows are there.
void TakeRows(const FileSamples& file, std::size_t count, RecentSamples& out) {
    // place[c] is the file column of out's channel c, or -1 when the file lacks it; with a
    // repeated name the last column wins.
    std::vector<int> place(out.Channels.size(), -1);
    for (std::size_t c = 0; c < out.Channels.size(); ++c)
        for (std::size_t k = 0; k < file.Channels.size(); ++k)
            if (file.Channels[k] == out.Channels[c])
                place[c] = static_cast<int>(k);
    std::vector<SampleRow> taken;
    for (auto it = file.Rows.rbegin(); it != file.Rows.rend(); ++it) {
        if (out.Rows.size() + taken.size() >= count)
            break;
        // A sample stored twice, or older than one taken already, counts once.
        const TDateTime oldest = !taken.empty()      ? taken.back().Time
                                 : !out.Rows.empty() ? out.Rows.front().Time
                                                     : 1e300;
        // A row is taken only when strictly older than the oldest row held, starting from no bound
        // (1e300): with out at times 10 and 11 and file rows 8, 9 and 10, the 10 is skipped and 9,
        // then 8, are taken.
        if (it->first >= oldest)
            continue;
        SampleRow row;
        row.Time = it->first;
        for (const int k : place) {
            const bool there = k >= 0 && static_cast<std::size_t>(k) < it->second.size();
            const std::string_view text =
                there ? it->second[static_cast<std::size_t>(k)] : std::string_view();
            // A missing column gives an empty text and -999; the text is built as a string, so the
            // row no longer needs the file's lines.
            row.Texts.emplace_back(text);
            row.Values.push_back(there ? StationNumber(text) : -999);
        }
        taken.push_back(std::move(row));
    }
    // taken runs newest first, so inserting it reversed keeps out oldest first: 9, 8 lands as 8, 9
    // in front of 10, 11.
    out.Rows.insert(out.Rows.begin(), std::make_move_iterator(taken.rbegin()),
                    std::make_move_iterator(taken.rend()));
}

}  // namespace

std::vector<std::string> T55Channels(std::string_view columnLine) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (true) {
        // Splits on " - " and trims blanks around each name; without a separator the whole line is
        // one name, which the erase below then drops.
        const std::size_t end = columnLine.find(" - ", at);
        std::string_view name = columnLine.substr(at, end - at);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        names.emplace_back(name);
        if (end == std::string_view::npos)
            break;
        at = end + 3;
    }
    // "#Date" and "Time" come first.
    names.erase(names.begin(), names.begin() + std::min<std::size_t>(2, names.size()));
    return names;
}

RecentSamples RecentT55SamplesOfText(std::string_view text, std::size_t count) {
    std::vector<std::string> lines;
    const FileSamples file = SamplesOf(text, lines);
    RecentSamples out;
    out.Channels = file.Channels;
    TakeRows(file, count, out);
    return out;
}

RecentSamples ReadRecentT55Samples(const std::string& folder, const std::string& prefix,
                                   std::size_t count) {
    const std::vector<std::string> files = T55DataFiles(folder, prefix);
    RecentSamples out;
    bool first = true;
    // Stops once `count` rows are held; the channels are those of the first file read, the newest,
    // even where an older file orders or names them differently.
    for (auto it = files.rbegin(); it != files.rend() && out.Rows.size() < count; ++it) {
        // A file that cannot be opened reads as empty text and adds nothing.
        std::ifstream in(*it, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<std::string> lines;
        const FileSamples file = SamplesOf(text.str(), lines);
        if (first) {
            out.Channels = file.Channels;
            first = false;
        }
        TakeRows(file, count, out);
    }
    return out;
}

std::vector<T55Sample> T55SamplesOfText(std::string_view text, TDateTime from, TDateTime to) {
    std::istringstream in{std::string(text)};
    std::vector<T55Sample> kept;
    // The older-file flag has no use for one text and is ignored.
    ReadLines(in, from, to, kept);
    return InTimeOrder(kept);
}

std::vector<std::string> T55DataFiles(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> files;
    std::error_code ec;
    // Any error, including a missing folder, ends the listing with the files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string lower = Lower(name);
        // The prefix must match in its letter case, while ".txt" and "cts.txt" match in any case.
        if (it->is_regular_file(ec) && name.rfind(prefix, 0) == 0 && lower.ends_with(".txt") &&
            lower.find("cts.txt") != std::string::npos)
            files.push_back(it->path().string());
    }
    // Sorted by path, which within one folder is by name; the readers take the last one as the
    // newest.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<T55Sample> ReadT55Samples(const std::string& folder, const std::string& prefix,
                                      TDateTime from, TDateTime to) {
    const std::vector<std::string> files = T55DataFiles(folder, prefix);
    std::vector<T55Sample> kept;
    // Reads from the newest file back and stops after the first file that reached to or before
    // `from`, so older files are not opened.
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        if (ReadFile(*it, from, to, kept))
            break;
    return InTimeOrder(kept);
}

}  // namespace vx
