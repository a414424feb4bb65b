// The replies of a station read, as text to values: the split of an HTTP
// reply, the pages of a moored station (T55) and the clock, status and dump
// replies of a profiling buoy (QMS2). Pure functions: no clock, no files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DateTime.h"

namespace vx {

// The pages of a T55 station, one per data kind, in request order.
inline constexpr const char* kT55Pages[] = {"data.htm", "dcsdata.htm", "OX1data.htm",
                                            "OX2data.htm"};
// The requests of a QMS2 read, by phase, and the phase names of the list.
inline constexpr const char* kQmsRequests[] = {"cgi-bin/CGI_GET?showDateTime=clock",
                                               "cgi-bin/CGI_GET?showStatus=", "dump.htm"};
inline constexpr const char* kQmsPhaseNames[] = {"Time", "Stat", "Data"};

// A reply split into lines (CR LF or LF).
struct ReplyLines {
    bool Auth401 = false;           // the status line holds " 401 "
    bool Ok200 = false;             // the status line holds " 200 "
    bool HasBody = false;           // an empty line ended the headers and something followed
    std::vector<std::string> Body;  // the lines after the first empty line, as received
};
ReplyLines SplitReply(std::string_view response);

// A line without markup and without surrounding blanks.
std::string CleanLine(std::string_view raw);

// "yyyy-mm-dd hh:nn:ss" at the start of a sample line (year at 1-4, month
// 6-7, day 9-10, hour 12-13, minute 15-16, second 18-19); nothing when
// those characters do not form a date and time.
std::optional<TDateTime> SampleTime(std::string_view line);

// A number with a point or a comma as decimal separator; -999 when the text
// is not one.
double StationNumber(std::string_view text);

// --- T55 pages ----------------------------------------------------------------------

struct T55Page {
    int Result = 9;  // 1 data, 3 authorisation refused, 4 no data block, 9 no page
    // The header of a new data file: the "#" lines from the first body line
    // up to the first line that starts with a digit (cleaned).
    std::vector<std::string> Header;
    // Every sample line, cleaned, in page order (newest first).
    std::vector<std::string> Samples;
    std::optional<double> Voltage;  // from a "#" line ending with " V"
    // The current turbidity, fluorescence and oxygen (the line after the
    // "#Date" column line), when the page has that line.
    bool HasCurrent = false;
    double Turbidity = -999, Fluorescence = -999, Oxygen = -999;
};
T55Page ParseT55Page(std::string_view response);

// The place of a column in a "#Date" line: the number of " - " separators
// before the first name that contains `key`; -1 when none does.
int ColumnOf(std::string_view columnLine, std::string_view key);
// The blank-separated token number `column` of a sample line as a number.
double ColumnValue(std::string_view sampleLine, int column);

// The samples of a page that are newer than `lastTime` (first 19
// characters compared as text), oldest first, as they are appended.
std::vector<std::string> NewSamples(const std::vector<std::string>& samples,
                                    std::string_view lastTime);

// The page's time span in whole minutes: from the oldest sample to the
// newest, when neither is more than 300 days older than `now` and the
// newest is the later; else nothing.
std::optional<int> PageSpanMinutes(const std::vector<std::string>& samples, TDateTime now);

// --- QMS2 replies ----------------------------------------------------------------------

// The station's clock: the first body line of at least 20 characters that
// reads as "hh:nn:ss" (1-8) and "dd.mm.yyyy" (day 11-12, month 14-15,
// year 17-20).
std::optional<TDateTime> ParseQmsClock(const std::vector<std::string>& body);

struct QmsStatus {
    std::optional<int> Profile;        // after "profile no:"
    std::optional<double> RunTime;     // time of day of the next run, in days
    std::optional<TDateTime> RunDate;  // its date, when given
};
QmsStatus ParseQmsStatus(const std::vector<std::string>& body);

// The "#time-int:" line at the top of a dump.
struct QmsTimeInt {
    int IntervalMinutes = 0;
    std::optional<double> Start, Finish;  // times of day, in days
};
std::optional<QmsTimeInt> ParseQmsTimeInt(const std::vector<std::string>& body);

}  // namespace vx
