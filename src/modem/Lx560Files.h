// The text an LX560 communication unit sends about its station and its two
// instrument channels, and the per-channel text files the program keeps:
//
//   Station no: 12
//   Station name: Fjord
//   CH1 VX800 Ser.No. 1234
//   CH2 RM Ser.No. 77
//   Date 25-01-01 12:00:00
//   CH1 N 1 T 7.123 P 10.50
//   ...
//   End
//
// A file is named by the enabled parts of the name template, each followed
// by "_" (station number, station name, "CH" + channel, instrument type,
// serial number, time stamp), the last "_" turned into "." and "txt" added:
// "12_Fjord_CH1_VX800_1234_20250101_120000.txt". Parts that come from the
// unit are made safe for a file name first.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct AppSettings;

struct Lx560NameParts {
    bool StationNo = true, StationName = true, ChannelNo = true, InstType = true, InstNo = true,
         DateTime = true;
};
Lx560NameParts NamePartsOf(const AppSettings& settings);

struct Lx560Channel {
    std::string Type;  // empty: no instrument on the channel
    long Serial = -1;  // -1: none given
};

struct Lx560Station {
    long Number = -1;  // -1: not a number
    std::string Name;
    std::array<Lx560Channel, 2> Channels;  // channels 1 and 2
};

// "Station no:" ... : the integer from character 12 (-1 when not a number).
bool IsStationNoLine(std::string_view line);
long StationNumberOf(std::string_view line);
// "Station name:" ... : the text from character 14, trimmed.
bool IsStationNameLine(std::string_view line);
std::string StationNameOf(std::string_view line);
// A line beginning "CH" and a digit: its channel, 1 or 2 (other digits count
// as 1); 0 for any other line.
int ChannelOfLine(std::string_view line);
// The instrument of a channel line: the type from character 4 up to
// "Ser.No." (trimmed) and the number after it; without "Ser.No." the type is
// the text from character 4 and the serial -1.
Lx560Channel ChannelInfoOf(std::string_view line);

// The station block among the last 15 terminal lines: the newest line
// beginning "Station no:", the next line as the name, and the next two
// channel lines. Nothing when there is no such line.
std::optional<Lx560Station> FindStationBlock(const std::deque<std::string>& terminal);

// The file name (without folder) for a channel (1 or 2); `stamp` is the
// time stamp part.
std::string Lx560FileName(const Lx560NameParts& parts, const Lx560Station& station, int channel,
                          std::string_view stamp);
// The three lines a channel file starts with.
std::vector<std::string> Lx560HeaderLines(const Lx560Station& station, int channel);

// Appends lines (each with CR LF) to `path`, creating it first with the
// header lines when it does not exist. False with `error` set on failure.
bool AppendChannelFile(const std::string& path, const Lx560Station& station, int channel,
                       const std::vector<std::string>& lines, std::string& error);

}  // namespace vx
