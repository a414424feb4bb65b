/*
 * Answers HTTP GET requests as one of two simulated stations, building each page from the options
 * and the request time. HttpReply checks the request line and basic authorization, then dispatches
 * by path. A T55 station has four sensor pages; a QMS2 buoy has clock, status and dump pages.
 * Values are sine waves of time and seed. Sample times sit on a grid counted from Start, and
 * profile times on a grid counted from 2000-01-01. The dump page turns one synthesized cast into
 * memory dump lines.
 */
#include "sim/StationSim.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "sim/InstrumentMemory.h"
#include "sim/MemoryDump.h"
#include "sim/SampleSet.h"

namespace vx::sim {

namespace {

// TDateTime counts days, so one minute is 1/1440 of a day.
constexpr double kMinute = 1.0 / 1440.0;
// Profiles are counted from this day on (2000-01-01).
constexpr TDateTime kProfileEpoch = 36526.0;

std::string Reply(const char* status, const std::string& body) {
    std::string r = std::string("HTTP/1.1 ") + status + "\r\n";
    r += "Content-Type: text/html\r\n";
    r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // Every reply closes the connection, and Content-Length counts only the body bytes.
    r += "Connection: close\r\n\r\n";
    return r + body;
}

// Standard base64 with '=' padding. For example, "a:b" (0x61 0x3A 0x62) splits into the 6-bit
// groups 24, 19, 41, 34, which gives "YTpi".
std::string Base64(std::string_view in) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                           (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        for (int k = 18; k >= 0; k -= 6)
            out += kAlphabet[(v >> k) & 63];
    }
    // One leftover byte yields two characters plus "==". Two leftover bytes yield three characters
    // plus "=".
    if (i < in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size())
            v |= static_cast<unsigned char>(in[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A smooth value that changes with the time and the seed.
double Wave(TDateTime t, double mean, double amplitude, double periodDays, unsigned seed) {
    // The seed shifts the phase by 0.7 radians per unit, so different seeds give the same wave at
    // different points of its cycle.
    return mean + amplitude * std::sin(2 * std::numbers::pi * t / periodDays + seed * 0.7);
}

// The CTD page's channels: their decimals and values.
constexpr int kCtdDecimals[] = {2, 3, 3, 3, 2, 2, 1};

// Channel indexes follow kCtdDecimals. Index 6 and any out-of-range index fall to the default
// case.
double CtdValue(int channel, TDateTime t, unsigned seed) {
    switch (channel) {
        case 0:
            return Wave(t, 10.0, 0.3, 0.5, seed);
        case 1:
            return Wave(t, 8.0, 1.0, 1.0, seed);
        case 2:
            return Wave(t, 38.0, 0.5, 1.0, seed);
        case 3:
            return Wave(t, 34.0, 0.2, 1.0, seed);
        case 4:
            return Wave(t, 1.5, 0.5, 0.25, seed);
        case 5:
            return Wave(t, 4.0, 2.0, 1.0, seed);
        default:
            return Wave(t, 95.0, 3.0, 1.0, seed);
    }
}

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

bool StationSim::Authorized(std::string_view request) const {
    // A station without both a user and a password accepts every request.
    if (o_.User.empty() || o_.Password.empty())
        return true;
    const std::string wanted = "Authorization: Basic " + Base64(o_.User + ":" + o_.Password);
    for (std::size_t at = request.find(wanted); at != std::string_view::npos;
         at = request.find(wanted, at + 1)) {
        const std::size_t end = at + wanted.size();
        // The header must start a line and end at CR, LF or the end of the request, so a longer
        // credential that only begins with the wanted one does not pass. The header name must also
        // match its case exactly.
        if ((at == 0 || request[at - 1] == '\n') &&
            (end == request.size() || request[end] == '\r' || request[end] == '\n'))
            return true;
    }
    return false;
}

// Returns the position of `name` in kT55CtdChannels, compared without regard to letter case, or -1
// when no entry matches.
int T55CtdChannel(std::string_view name) {
    int index = 0;
    for (const char* channel : kT55CtdChannels) {
        const std::string_view c = channel;
        if (c.size() == name.size() &&
            std::equal(c.begin(), c.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return index;
        ++index;
    }
    return -1;
}

TDateTime StationSim::SampleTime(int number) const {
    const double step = o_.SampleMinutes * kMinute;
    // Sample 0 is the grid point at or before Start. The 1e-7 keeps a time a hair below a grid
    // point from falling to the one before it. Example: with 10-minute steps and Start at 08:07,
    // sample 0 is 08:00 and sample 3 is 08:30.
    return (std::floor(o_.Start / step + 1e-7) + number) * step;
}

TDateTime StationSim::NewestSample(TDateTime now) const {
    const double step = o_.SampleMinutes * kMinute;
    const TDateTime newest = std::floor(now / step + 1e-7) * step;
    // A station that stopped keeps its last sample.
    return o_.StopAfter >= 0 ? std::min(newest, SampleTime(o_.StopAfter)) : newest;
}

// Example with 60-minute steps, start minute 10 and duration 15: at 00:24 on 2000-01-01, finished
// is one minute before the epoch, floor gives -1 and the number is 0. At 00:25 the number is 1.
int StationSim::ProfileNumber(TDateTime now) const {
    // A profile counts once it has finished.
    const double step = o_.ProfileMinutes * kMinute;
    const double finished = now - (o_.ProfileStartMinute + o_.ProfileDurationMinutes) * kMinute;
    return static_cast<int>(std::floor((finished - kProfileEpoch) / step + 1e-7)) + 1;
}

// The inverse of ProfileNumber: profile 1 starts at the start minute of the epoch day.
TDateTime StationSim::ProfileStart(int number) const {
    return kProfileEpoch + o_.ProfileStartMinute * kMinute +
           (number - 1) * o_.ProfileMinutes * kMinute;
}

std::string StationSim::T55Page(int kind, TDateTime now) const {
    static constexpr const char* kTitles[] = {"CTD", "Current", "Oxygen 1", "Oxygen 2"};
    static constexpr const char* kColumns[] = {
        "#Date - Time - Press - Temp - Cond - Sal - Turb - Fluor - Oxygen",
        "#Date - Time - Speed - Dir",
        "#Date - Time - Oxygen - Temp",
        "#Date - Time - Oxygen - Temp",
    };
    // An unknown kind falls back to the CTD page.
    kind = kind < 0 || kind > 3 ? 0 : kind;
    std::string b =
        "<html><body><pre>#T55 moored station: " + std::string(kTitles[kind]) + "<br>\r\n";
    b += "#Serial no: " + std::to_string(5500 + o_.Seed) + "<br>\r\n";
    b += "#Supply voltage, " + Fixed(Wave(now, 12.4, 0.2, 1, o_.Seed), 1) + " V<br>\r\n";
    b += std::string(kColumns[kind]) + "<br>\r\n";
    const TDateTime newest = NewestSample(now);
    for (int i = 0; i < o_.PageSamples; ++i) {
        const TDateTime t = newest - i * o_.SampleMinutes * kMinute;
        std::string line = FormatDateTime(t, "yyyy-mm-dd hh:nn:ss");
        const auto add = [&](double v, int decimals) { line += " " + Fixed(v, decimals); };
        switch (kind) {
            case 0: {
                // A sensor fault from sample FaultFrom on.
                const TDateTime faultFrom = SampleTime(o_.FaultFrom);
                // The 1e-7 tolerance counts the fault sample itself as faulty, even when rounding
                // in the two time calculations differs.
                const bool faulty = t >= faultFrom - 1e-7;
                const int dead = T55CtdChannel(o_.DeadChannel);
                const int stuck = T55CtdChannel(o_.StuckChannel);
                for (int c = 0; c < 7; ++c) {
                    // A stuck channel is evaluated at the fault sample's time, so every later row
                    // repeats that one value. A dead channel reads -999 instead, and the dead
                    // setting wins when both name the same channel.
                    const double v = CtdValue(c, c == stuck && faulty ? faultFrom : t, o_.Seed);
                    add(c == dead && faulty ? -999 : v, kCtdDecimals[c]);
                }
                break;
            }
            case 1:
                add(Wave(t, 0.3, 0.2, 0.5, o_.Seed), 2);
                add(Wave(t, 180, 90, 0.5, o_.Seed), 0);
                break;
            default:
                add(Wave(t, 90.0 + kind, 4.0, 1.0, o_.Seed), 1);
                add(Wave(t, 8.0, 1.0, 1.0, o_.Seed), 3);
                break;
        }
        b += line + "<br>\r\n";
    }
    b += "</pre></body></html>\r\n";
    return b;
}

std::string StationSim::QmsClock(TDateTime now) const {
    // The clock offset shifts only what the buoy reports. Profile numbering below uses the true
    // time.
    const TDateTime t = now + o_.ClockAheadDays;
    return "<html><body>" + FormatDateTime(t, "hh:nn:ss, dd.mm.yyyy") + "</body></html>\r\n";
}

std::string StationSim::QmsStatus(TDateTime now) const {
    const int number = ProfileNumber(now);
    const TDateTime next = ProfileStart(number + 1) + o_.ClockAheadDays;
    return "<html><body>Status: idle<br>\r\nProfile no: " + std::to_string(number) +
           "<br>\r\nNext run is: " + FormatDateTime(next, "hh:nn:ss, dd.mm.yyyy") +
           "<br>\r\n</body></html>\r\n";
}

std::string StationSim::QmsDump(TDateTime now) const {
    const int number = ProfileNumber(now);
    const TDateTime start = ProfileStart(number);
    std::string b = "<html><body><pre>#QMS2 profiling buoy<br>\r\n";
    b += "#Profile no: " + std::to_string(number) + "<br>\r\n";
    // The interval, and when the last profile started and finished.
    b += "#time-int: " + std::to_string(o_.ProfileMinutes) +
         " start: " + FormatDateTime(start, "hh:nn:ss") +
         " finish: " + FormatDateTime(start + o_.ProfileDurationMinutes * kMinute, "hh:nn:ss") +
         "<br>\r\n";
    SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = o_.RecordsPerProfile;
    // Mixing the profile number into the seed gives each profile its own data and repeats the same
    // data for the same profile.
    spec.seed = o_.Seed * 7919u + static_cast<unsigned>(number);
    const CivilDateTime c = DecodeDateTime(start);
    spec.year = c.Year;
    spec.month = c.Month;
    spec.day = c.Day;
    spec.hour = c.Hour;
    for (const std::string& line : DumpLines(MemoryFromSample(SynthesizeCasts(spec))))
        b += line + "<br>\r\n";
    b += "</pre></body></html>\r\n";
    return b;
}

std::string StationSim::HttpReply(std::string_view request, TDateTime now) const {
    if (!request.starts_with("GET /"))
        return Reply("400 Bad Request", "<html><body>Bad request</body></html>\r\n");
    const std::size_t end = request.find(' ', 5);
    // The path runs from after "GET /" to the next space, query string included. Without a space,
    // npos takes the rest of the request.
    const std::string_view path = request.substr(5, end == std::string_view::npos ? end : end - 5);
    // A malformed request line is answered 400 before any authorization check.
    if (!Authorized(request))
        return Reply("401 Unauthorized", "<html><body>401 Unauthorized</body></html>\r\n");
    if (o_.Kind == StationKind::T55) {
        static constexpr const char* kPages[] = {"data.htm", "dcsdata.htm", "OX1data.htm",
                                                 "OX2data.htm"};
        for (int k = 0; k < 4; ++k)
            if (path == kPages[k])
                return Reply("200 OK", T55Page(k, now));
    } else {
        if (path == "cgi-bin/CGI_GET?showDateTime=clock")
            return Reply("200 OK", QmsClock(now));
        if (path == "cgi-bin/CGI_GET?showStatus=")
            return Reply("200 OK", QmsStatus(now));
        if (path == "dump.htm")
            return Reply("200 OK", QmsDump(now));
    }
    // Also reached by a page of the other station kind, such as dump.htm on a T55 station.
    return Reply("404 Not Found", "<html><body>404 Not Found</body></html>\r\n");
}

}  // namespace vx::sim
