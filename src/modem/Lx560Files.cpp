/*
 * Parses the station block an LX560 unit prints and builds the names and header lines of its
 * per-channel files. FindStationBlock scans back through recent terminal lines with the line tests
 * and extractors below and fills an Lx560Station. Lx560FileName and Lx560HeaderLines turn that
 * station into a file name and three header lines. AppendChannelFile adds data lines to such a
 * file, writing the header only when it creates the file. Numbers that are missing or not numeric
 * become -1.
 */
#include "Lx560Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/AppSettings.h"
#include "data/FileNames.h"
#include "data/FileSystem.h"
#include "modem/SafeName.h"

namespace vx {

namespace {

constexpr std::string_view kStationNo = "Station no:";
constexpr std::string_view kStationName = "Station name:";
constexpr std::string_view kSerNo = "Ser.No.";
constexpr std::size_t kBlockLines = 15;

// Characters up to and including space are cut from both ends, so "  Fjord\r" becomes "Fjord".
std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// An integer as the whole trimmed text (a sign allowed), else nothing.
std::optional<long> WholeNumber(std::string_view text) {
    const std::string t = Trim(text);
    // An empty text, a text longer than 10 characters, a lone sign or any non-digit gives nothing:
    // " 12 " gives 12, "+" and "12a" give nothing.
    if (t.empty() || t.size() > 10)
        return std::nullopt;
    std::size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    if (i == t.size())
        return std::nullopt;
    long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    return t[0] == '-' ? -v : v;
}

}  // namespace

Lx560NameParts NamePartsOf(const AppSettings& v) {
    Lx560NameParts p;
    p.StationNo = v.FileNameStationNo;
    p.StationName = v.FileNameStationName;
    p.ChannelNo = v.FnChannelNo;
    p.InstType = v.FnInstType;
    p.InstNo = v.FnInstNo;
    p.DateTime = v.FnDateTime;
    return p;
}

bool IsStationNoLine(std::string_view line) {
    return line.substr(0, kStationNo.size()) == kStationNo;
}

long StationNumberOf(std::string_view line) {
    // With nothing after the label, or text that is not a whole number, the result is -1: "Station
    // no: x" gives -1.
    if (line.size() <= kStationNo.size())
        return -1;
    return WholeNumber(line.substr(kStationNo.size())).value_or(-1);
}

bool IsStationNameLine(std::string_view line) {
    return line.substr(0, kStationName.size()) == kStationName;
}

std::string StationNameOf(std::string_view line) {
    return line.size() > kStationName.size() ? Trim(line.substr(kStationName.size())) : "";
}

int ChannelOfLine(std::string_view line) {
    // "CH2" gives 2, and "CH1" or "CH7" give 1. "CH", "Ch1" and "XCH1" give 0.
    if (line.size() < 3 || line[0] != 'C' || line[1] != 'H' || line[2] < '0' || line[2] > '9')
        return 0;
    return line[2] == '2' ? 2 : 1;
}

Lx560Channel ChannelInfoOf(std::string_view line) {
    Lx560Channel c;
    // The first three characters ("CH" and the digit) are skipped. For "CH1 VX800 Ser.No. 1234",
    // rest is " VX800 Ser.No. 1234", giving type "VX800" and serial 1234.
    const std::string_view rest = line.size() > 3 ? line.substr(3) : std::string_view();
    const std::size_t at = rest.find(kSerNo);
    if (at == std::string_view::npos) {
        c.Type = Trim(rest);
        return c;
    }
    c.Type = Trim(rest.substr(0, at));
    // Text after "Ser.No." that is not a whole number leaves the serial at -1.
    c.Serial = WholeNumber(rest.substr(at + kSerNo.size())).value_or(-1);
    return c;
}

std::optional<Lx560Station> FindStationBlock(const std::deque<std::string>& terminal) {
    // Only the last 15 lines are searched, newest first: with 20 lines, indexes 19 down to 5 are
    // checked.
    const std::size_t first = terminal.size() > kBlockLines ? terminal.size() - kBlockLines : 0;
    std::size_t at = terminal.size();
    for (std::size_t i = terminal.size(); i-- > first;) {
        if (IsStationNoLine(terminal[i])) {
            at = i;
            break;
        }
    }
    if (at == terminal.size())
        return std::nullopt;
    Lx560Station s;
    s.Number = StationNumberOf(terminal[at]);
    std::size_t i = at + 1;
    if (i < terminal.size())
        s.Name = StationNameOf(terminal[i++]);
    // Lines that are not channel lines are skipped. Two "CH1" lines count as both channels found:
    // the second overwrites the first and channel 2 stays empty.
    for (int found = 0; i < terminal.size() && found < 2; ++i) {
        const int ch = ChannelOfLine(terminal[i]);
        if (ch == 0)
            continue;
        s.Channels[static_cast<std::size_t>(ch - 1)] = ChannelInfoOf(terminal[i]);
        ++found;
    }
    return s;
}

std::string Lx560FileName(const Lx560NameParts& parts, const Lx560Station& station, int channel,
                          std::string_view stamp) {
    // Any channel other than 2 uses channel 1's data.
    const Lx560Channel& c = station.Channels[static_cast<std::size_t>(channel == 2 ? 1 : 0)];
    std::string name;
    const auto add = [&](bool on, std::string_view part) {
        if (on)
            name += SafeNamePart(part) + "_";
    };
    add(parts.StationNo, std::to_string(station.Number));
    add(parts.StationName, station.Name);
    add(parts.ChannelNo, "CH" + std::to_string(channel));
    add(parts.InstType, c.Type);
    add(parts.InstNo, std::to_string(c.Serial));
    add(parts.DateTime, stamp);
    // With every part switched off the name becomes "LX560File.txt".
    if (name.empty())
        name = "LX560File_";
    // Each added part ends in "_", so the last one is turned into the dot before "txt".
    name.back() = '.';
    return name + "txt";
}

std::vector<std::string> Lx560HeaderLines(const Lx560Station& station, int channel) {
    const Lx560Channel& c = station.Channels[static_cast<std::size_t>(channel == 2 ? 1 : 0)];
    // Missing values are written as they stand, such as "Station no: -1" or "Ser.No. -1".
    return {std::string(kStationNo) + " " + std::to_string(station.Number),
            std::string(kStationName) + " " + station.Name,
            "CH" + std::to_string(channel) + " " + c.Type + " " + std::string(kSerNo) + " " +
                std::to_string(c.Serial)};
}

bool AppendChannelFile(const std::string& path, const Lx560Station& station, int channel,
                       const std::vector<std::string>& lines, std::string& error) {
    const bool exists = Files().Exists(path);
    // An existing file is opened with "r+b" so nothing is truncated, and the seek to the end makes
    // the write an append.
    std::FILE* f = Files().Open(path, exists ? "r+b" : "wb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // The header and all lines are built in memory and written with one fwrite.
    std::string text;
    if (!exists)
        for (const std::string& h : Lx560HeaderLines(station, channel))
            text += h + "\r\n";
    for (const std::string& l : lines)
        text += l + "\r\n";
    bool ok = std::fseek(f, 0, SEEK_END) == 0 &&
              std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // errno is saved before fclose can change it. fclose is attempted even after a failed write,
    // so the file is always closed.
    const int writeErrno = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        error = path + ": " + std::strerror(writeErrno != 0 ? writeErrno : errno);
    return ok;
}

}  // namespace vx
