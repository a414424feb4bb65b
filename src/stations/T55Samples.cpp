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

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

struct Columns {
    int Turbidity = -1, Fluorescence = -1, Oxygen = -1, Pressure = -1;
};

double ValueAt(const std::string& line, int column) {
    return column < 0 ? -999 : ColumnValue(line, column);
}

// Reads the lines of one file; true when it held a sample from before `from`.
bool ReadLines(std::istream& in, TDateTime from, TDateTime to, std::vector<T55Sample>& kept) {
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
    std::ifstream in(path, std::ios::binary);
    return ReadLines(in, from, to, kept);
}

// Oldest first; a sample stored twice counts once. By the time itself, not
// its text: the separators of a time stamp are not read, so two texts can
// name one time.
std::vector<T55Sample> InTimeOrder(std::vector<T55Sample>& kept) {
    std::stable_sort(kept.begin(), kept.end(),
                     [](const T55Sample& a, const T55Sample& b) { return a.Time < b.Time; });
    std::vector<T55Sample> samples;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (i == 0 || kept[i].Time != kept[i - 1].Time)
            samples.push_back(kept[i]);
    return samples;
}

}  // namespace

std::vector<T55Sample> T55SamplesOfText(std::string_view text, TDateTime from, TDateTime to) {
    std::istringstream in{std::string(text)};
    std::vector<T55Sample> kept;
    ReadLines(in, from, to, kept);
    return InTimeOrder(kept);
}

std::vector<std::string> T55DataFiles(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string lower = Lower(name);
        if (it->is_regular_file(ec) && name.rfind(prefix, 0) == 0 && lower.ends_with(".txt") &&
            lower.find("cts.txt") != std::string::npos)
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<T55Sample> ReadT55Samples(const std::string& folder, const std::string& prefix,
                                      TDateTime from, TDateTime to) {
    const std::vector<std::string> files = T55DataFiles(folder, prefix);
    std::vector<T55Sample> kept;
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        if (ReadFile(*it, from, to, kept))
            break;
    return InTimeOrder(kept);
}

}  // namespace vx
