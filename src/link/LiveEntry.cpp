// A live log: the instrument's start lines analysed for the entry page, the
// start of its measurement, the fields the user gives before its lines are
// recorded, and the log file that keeps them.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Download.h"
#include "DownloadInternal.h"
#include "data/ChannelCatalogue.h"
#include "data/DateTime.h"
#include "data/FileNames.h"

namespace vx {

namespace {

using dltext::IsDigit;
using dltext::IsLetter;

// Checks bounds first, so callers can probe one past the end without a separate length test.
bool DigitAt(std::string_view s, std::size_t i) {
    return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

// "YY-MM-DD" / "HH-MM-SS": eight characters, digits in the three fields.
bool ThreeFields(std::string_view s, int& a, int& b, int& c) {
    // The separators at positions 2 and 5 are not checked, and the values are not range-checked:
    // "24/05/17" and "99-99-99" both pass.
    if (s.size() != 8)
        return false;
    for (std::size_t i : {0, 1, 3, 4, 6, 7})
        if (!DigitAt(s, i))
            return false;
    a = (s[0] - '0') * 10 + (s[1] - '0');
    b = (s[3] - '0') * 10 + (s[4] - '0');
    c = (s[6] - '0') * 10 + (s[7] - '0');
    return true;
}

// Digits, optional blanks, then "M" for minutes or anything else for seconds.
bool ReadInterval(std::string_view s, int& seconds) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    long n = 0;
    const std::size_t start = i;
    // The cap stops at six digits. A seventh digit makes the DigitAt check below fail rather than
    // overflow.
    while (DigitAt(s, i) && n < 100000)
        n = n * 10 + (s[i++] - '0');
    if (i == start || DigitAt(s, i))
        return false;
    while (i < s.size() && s[i] == ' ')
        ++i;
    // "5 m" gives 300 seconds, and "90" or "90 sec" gives 90. The 32767 limit rejects "600 min"
    // (36000 s), and zero is rejected.
    const bool minutes = i < s.size() && (s[i] == 'M' || s[i] == 'm');
    seconds = static_cast<int>(minutes ? n * 60 : n);
    return seconds > 0 && seconds <= 32767;
}

bool ReadInteger(std::string_view s, long& value) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    const std::size_t start = i;
    long long n = 0;
    // The cap stops after 11 digits. Any further digit leaves i short of the end and fails. A lone
    // "-" fails because no digit follows it.
    while (DigitAt(s, i) && n < 10000000000LL)
        n = n * 10 + (s[i++] - '0');
    while (i < s.size() && s[i] == ' ')
        ++i;
    // Trailing blanks are allowed, but any other trailing character rejects the field. The limit
    // keeps the value within 32-bit range.
    if (i == start || i != s.size() || n > 2147483647LL)
        return false;
    value = static_cast<long>(negative ? -n : n);
    return true;
}

std::string TwoDigits(int v) {
    char buf[8];
    // The modulo keeps exactly two digits; values from ThreeFields are already 0..99.
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    return buf;
}

}  // namespace

bool Download::AcceptLiveEntry(const LiveEntry& e, const std::string& logFolder) {
    Prompter& ui = s_.Ui();
    long number = 0;
    if (!ReadInteger(e.InstrumentNo, number)) {
        ui.Warning("Error in instrument number field");
        return false;
    }
    std::string type = e.Type;
    while (!type.empty() && type.back() == ' ')
        type.pop_back();
    // A zero result means no channel code was recognised in the text.
    const int32_t flags = ParseChannelCode(type, "D");
    if (flags == 0) {
        ui.Warning("Set instrument type");
        return false;
    }
    const std::string name = ConfigText(flags, 0, false);
    // When the standard name differs from what was typed, the user must confirm it. Declining
    // returns before any state is changed.
    if (name != type && !ui.AskYesNo("Instrument type: " + name + "?"))
        return false;
    int yy = 0, mo = 0, dd = 0, hh = 0, mi = 0, ss = 0, interval = 0;
    if (!ThreeFields(e.Date, yy, mo, dd)) {
        ui.Warning("Error in date field. Use YY-MM-DD.");
        return false;
    }
    if (!ThreeFields(e.Time, hh, mi, ss)) {
        ui.Warning("Error in time field. Use HH-MM-SS.");
        return false;
    }
    if (!ReadInterval(e.Interval, interval)) {
        ui.Warning("Error in interval field. Use ### min/sec.");
        return false;
    }
    // Position fields are checked only when GPS positions are requested. PositionValue reports a
    // bad field as -999.
    if (request_.GpsPositions) {
        const double lat = dump::PositionValue(e.LatDeg, e.LatMin, e.LatHem, 90.0);
        if (lat == -999.0) {
            ui.Warning("Error in latitude field. Use ## deg and ##.### decimal minutes.");
            return false;
        }
        const double lon = dump::PositionValue(e.LonDeg, e.LonMin, e.LonHem, 180.0);
        if (lon == -999.0) {
            ui.Warning("Error in longitude field. Use ### deg and ##.### decimal minutes.");
            return false;
        }
        s_.Download.StartLat = lat;
        s_.Download.StartLon = lon;
        pendingPos_ = LatLon{lat, lon};
    }

    // 90 s gives "90SEC", 120 gives "2MIN" and 45 gives "45SEC". Only exact multiples of a minute
    // use MIN.
    const std::string intervalText = interval < 60 || interval % 60 != 0
                                         ? std::to_string(interval) + "SEC"
                                         : std::to_string(interval / 60) + "MIN";
    const std::string dateLine = "DATE " + TwoDigits(yy) + "-" + TwoDigits(mo) + "-" +
                                 TwoDigits(dd) + " TIME " + TwoDigits(hh) + "-" + TwoDigits(mi) +
                                 "-" + TwoDigits(ss) + " INTV " + intervalText;
    const std::string headerLine = name + " REF NO " + std::to_string(number);

    std::error_code ec;
    std::string folder = logFolder;
    // Falls back to the temp directory when no usable folder is given. Errors go to ec instead of
    // throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        folder = std::filesystem::temp_directory_path(ec).string();
    // The number, the type name and the current time to the second make the name unique per entry.
    const std::string file = folder + "/vx800logtemp" + std::to_string(number) + name +
                             FormatDateTime(s_.Time().Now(), "yyyymmddhhnnss") + ".txt";
    // Any earlier live log is closed and deleted first. If the new file already exists or fails to
    // open, no log is kept, but the entry still goes ahead.
    DeleteLiveLog();
    if (!FileExists(file)) {
        liveLog_.open(file, std::ios::binary);
        if (liveLog_.is_open()) {
            liveLogName_ = file;
            liveLog_ << dateLine << "\r\n" << headerLine << "\r\n";
            liveLog_.flush();
        }
    }

    // The two lines set up the series as a dump's own would.
    const LatLon position = pendingPos_;
    // The instrument's own header (when it sent one) knows the air pressure
    // and the integration; the entry's line does not say them.
    const bool instrumentHeader = anyHeader_;
    // DateLine and HeaderLine overwrite these values, so they are captured first and restored
    // below.
    const float air = airPressure_;
    const bool anyAir = anyAirPressure_;
    const int16_t integration = integration_;
    DateLine(dateLine, true);
    // DateLine can reset the pending position, so the one entered above is put back before
    // HeaderLine.
    pendingPos_ = position;
    HeaderLine(headerLine);
    if (instrumentHeader) {
        airPressure_ = air;
        anyAirPressure_ = anyAir;
        integration_ = integration;
    }
    typeFlags_ = flags;
    typeName_ = name;
    // Marking the type and header as known lets the data phase begin without waiting for a header
    // from the instrument.
    typeKnown_ = headerDone_ = true;
    stampFirstRecord_ = e.StampFirstRecord;
    phase_ = DownloadPhase::Data;
    ui_.Status(dlmsg::kReceiving);
    ui_.ShowProgressPage();
    return true;
}

void Download::LiveStartLine(const std::string& line) {
    // Only measurement lines name channels; the wake and menu texts
    // ("Interval 1 sec") would read as channel letters too.
    if (line.size() < 4 || line[0] != 'N' || !IsDigit(line[1]))
        return;
    std::string letters;
    for (std::size_t i = 1; i < line.size() && letters.size() < 30; ++i)
        if (IsLetter(line[i]))
            letters += line[i];
    // Channel letters are OR-ed across lines, so the analysed set only grows while start lines
    // arrive.
    analysedFlags_ |= ParseChannelCode(letters, "P");
    const Millis now = waiter_.Now();
    std::string interval;
    // The interval is estimated once, from the gap between consecutive measurement lines. A gap of
    // 8 s gives (8+2)/5*5 = 10 sec, and 62 s gives 60, shown as "1 min". A gap below 0.5 s rounds
    // to 0, which leaves the interval unfilled so the next line can try again.
    if (analysedAny_ && !intervalFilled_) {
        long secs = std::lround(static_cast<double>(now - lastAnalysedAt_) / 1000.0);
        if (secs > 2)
            secs = (secs + 2) / 5 * 5;
        if (secs > 0) {
            interval =
                secs <= 50 ? std::to_string(secs) + " sec" : std::to_string(secs / 60) + " min";
            intervalFilled_ = true;
        }
    }
    analysedAny_ = true;
    lastAnalysedAt_ = now;
    ui_.LiveAnalysed(analysedFlags_, interval);
}

void Download::StartLive() {
    // Clearing these makes the instrument's date and header lines get parsed afresh for this
    // measurement.
    dateParsed_ = headerDone_ = anyHeader_ = typeKnown_ = false;
    dialogue_.Wake(20, WakeMode::StartMeasuring);
    if (dialogue_.Aborted() || Ended())
        return;
    // Firmware that answers the wake with its menu waits there: "L" from the
    // menu starts the measurement.
    const std::string last = dialogue_.LastLines(3);
    if (dialogue::Contains(last, "Menu") || dialogue::Contains(last, "Exit (passive)"))
        Send("L");
}

void Download::AppendLiveLog(const std::string& line) {
    if (liveLog_.is_open()) {
        liveLog_ << line << "\r\n";
        liveLog_.flush();
    }
}

void Download::DeleteLiveLog() {
    if (liveLog_.is_open())
        liveLog_.close();
    if (!liveLogName_.empty()) {
        // The result of remove is ignored; the name is cleared either way, so a second call does
        // nothing.
        std::remove(liveLogName_.c_str());
        liveLogName_.clear();
    }
}

}  // namespace vx
