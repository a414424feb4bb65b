/*
 * Builds the tide-processing water-level file. TidePreset fills the header dialog from the current
 * series' start position, and CheckTideHeader validates and tidies the texts the dialog returns.
 * TideText writes a commented header and one line per measurement, from the first selected record
 * up to the turn index or the selection's end. ExportTideCommand runs the steps in a fixed order:
 * save name, overwrite question, header dialog, then writing through a Replacement. A Cancel at
 * any step before writing leaves the disk untouched.
 */
#include "export/TideExport.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/SeriesLine.h"
#include "data/Windows1252.h"
#include "seawater/SelectedSeriesScope.h"
#include "seawater/SeriesEquations.h"

namespace vx {
namespace {

// Every line ends with CR LF, whatever the platform.
constexpr const char* kCrLf = "\r\n";

// An empty or all-blank text gives an empty string; once a non-blank is found, find_last_not_of
// cannot fail.
std::string Trimmed(const std::string& t) {
    const std::size_t a = t.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return t.substr(a, t.find_last_not_of(" \t") - a + 1);
}

// The whole trimmed text must be an int: from_chars rejects a leading '+', so it is dropped first.
// " +12 " reads 12, while "12a", "" and out-of-range values fail.
bool ReadInteger(const std::string& text, int& v) {
    std::string t = Trimmed(text);
    if (!t.empty() && t[0] == '+')
        t.erase(0, 1);
    const char* end = t.data() + t.size();
    const auto r = std::from_chars(t.data(), end, v);
    return !t.empty() && r.ec == std::errc() && r.ptr == end;
}

// Only the first comma becomes a point, so "12,5" reads 12.5 but "1,2,3" fails. The isfinite test
// refuses the "inf" and "nan" that from_chars would accept.
bool ReadSeconds(const std::string& text, double& v) {
    std::string t = Trimmed(text);
    if (const std::size_t comma = t.find(','); comma != std::string::npos)
        t[comma] = '.';
    const char* end = t.data() + t.size();
    const auto r = std::from_chars(t.data(), end, v);
    return !t.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

std::string OneDecimal(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Degrees, minutes and seconds (one decimal) of a position, rounded to a
// tenth of a second as a whole, so that 5.3 degrees reads 5 18 0.0.
void Split(double x, std::string& deg, std::string& min, std::string& sec) {
    // Rounding the whole value to tenths of a second lets carries pass up into minutes and
    // degrees, so no field can read 60.
    const long long tenths = std::llround(std::fabs(x) * 36000.0);
    // The sign is taken from x, not from the degree count, so -0.5 gives "-0", "30", "0.0". A
    // value that rounds to zero prints "0", never "-0".
    deg = (x < 0 && tenths > 0 ? "-" : "") + std::to_string(tenths / 36000);
    min = std::to_string(tenths % 36000 / 600);
    sec = OneDecimal(static_cast<double>(tenths % 600) / 10.0);
}

// Degrees, minutes and seconds of one coordinate, checked as OK checks them.
bool CheckCoordinate(std::string& deg, std::string& min, std::string& sec, int limit,
                     TideField& bad, TideField degField) {
    // The fields are checked degrees, minutes, seconds, and the first bad one stops the check.
    int d = 0, m = 0;
    double s = 0;
    if (!ReadInteger(deg, d) || d < -limit || d > limit) {
        bad = degField;
        return false;
    }
    if (!ReadInteger(min, m) || m < 0 || m > 59) {
        // This relies on the TideField order Deg, Min, Sec, so +1 and +2 name the minutes and
        // seconds fields of the same coordinate.
        bad = static_cast<TideField>(static_cast<int>(degField) + 1);
        return false;
    }
    // Seconds are tested as they would be written: 59.96 rounds to 60.0 and is refused.
    if (!ReadSeconds(sec, s) || s < 0 || std::round(s * 10.0) / 10.0 >= 60.0) {
        bad = static_cast<TideField>(static_cast<int>(degField) + 2);
        return false;
    }
    // Valid seconds are written back with one decimal, so "7" becomes "7.0" in the header.
    sec = OneDecimal(s);
    return true;
}

// Blanks become zeros and the text is left-padded to `width`, then any '-' moves to the front.
// "-5" at width 3 goes "0-5" to "-05", so the minus counts in the width.
std::string Padded(const std::string& text, std::size_t width) {
    std::string t = text;
    for (char& c : t)
        if (c == ' ')
            c = '0';
    if (t.size() < width)
        t.insert(0, width - t.size(), '0');
    if (const std::size_t minus = t.find('-'); minus != std::string::npos) {
        t.erase(minus, 1);
        t.insert(0, 1, '-');
    }
    return t;
}

// The index 0 is Sunday, which matches the weekday formula in TideText.
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

TideHeader TidePreset(const Session& s) {
    TideHeader h;
    // Without a start position the TideHeader defaults stay.
    if (s.Store.SeriesHasStartPos()) {
        const RefLine& l = s.Store.Ref(s.Store.CurrentSeries);
        Split(l.StartLat, h.LatDeg, h.LatMin, h.LatSec);
        Split(l.StartLon, h.LonDeg, h.LonMin, h.LonSec);
    }
    return h;
}

// Latitude is checked first; longitude is checked only when latitude passed. Field stays None when
// both pass.
TideCheck CheckTideHeader(TideHeader& h) {
    TideCheck c;
    if (!CheckCoordinate(h.LatDeg, h.LatMin, h.LatSec, 90, c.Field, TideField::LatDeg)) {
        c.Message = kTideBadLatitude;
        return c;
    }
    if (!CheckCoordinate(h.LonDeg, h.LonMin, h.LonSec, 180, c.Field, TideField::LonDeg))
        c.Message = kTideBadLongitude;
    return c;
}

std::string TidePositionText(const std::string& deg, const std::string& min,
                             const std::string& sec) {
    // For example, "-5", "3", "2.5" gives "-05:03:02.5".
    return Padded(Trimmed(deg), 3) + ":" + Padded(Trimmed(min), 2) + ":" + Padded(Trimmed(sec), 4);
}

std::string TideText(Session& s, const std::string& outputPath, const TideHeader& h) {
    const MeasStore& st = s.Store;
    SelectedSeriesScope scope(s);
    const int first = s.Sel.SelFirst;
    // The end is the turn index when it comes before SelLast, which keeps only the down-cast part.
    const int last = std::min(s.Sel.TurnIndex, s.Sel.SelLast);
    // The count is zero for an empty store or when the turn comes before the first selected
    // record.
    const int count = st.Count() > 0 ? std::max(last - first + 1, 0) : 0;
    const int series = s.Sel.SelSeries;
    // KeptLocalTime gets null when the series number is outside 1..RefCount.
    const bool local =
        KeptLocalTime(series >= 1 && series <= st.RefCount ? &st.Ref(series) : nullptr);

    std::string out = "* File: " + ToWindows1252(outputPath) + kCrLf;
    out += "* Created on ";
    out += local ? "(LT): " : "(GMT): ";
    char buf[96];
    // With no measurements or no time, the "Created on" line ends after the label.
    const std::optional<TDateTime> t0 = count > 0 ? st.DateTimeOf(first) : std::nullopt;
    if (t0) {
        const CivilDateTime c = DecodeDateTime(*t0);
        // 1899-12-30, day 0 of the scale, was a Saturday.
        const long long day = static_cast<long long>(std::floor(*t0));
        // C++ % keeps the sign of a negative day, so the value is brought back into 0..6. Day -7
        // gives -1, then 6, which is Saturday.
        const int weekday = static_cast<int>(((day + 6) % 7 + 7) % 7);
        std::snprintf(buf, sizeof buf, "%s %s %02d %02d:%02d:%02d %04d", kDays[weekday],
                      kMonths[c.Month - 1], c.Day, c.Hour, c.Minute, c.Second, c.Year);
        out += buf;
    }
    out += kCrLf;
    out += "** Meter No.: " + std::to_string(st.Header.InstrumentNo) +
           ", SG: " + ToWindows1252(h.Density) + kCrLf;
    out += "*yyymmdd hhmmss     East       North        tide +surge =level";
    out += kCrLf;
    out += "*------- ------ ----------- -----------     ----  -----  -----";
    out += kCrLf;
    out += "WLVL";
    out += kCrLf;
    // The count of data lines, right-aligned in five characters.
    std::snprintf(buf, sizeof buf, "%5d    7", count);
    out += buf;
    out += kCrLf;
    const std::string lon = TidePositionText(h.LonDeg, h.LonMin, h.LonSec);
    const std::string lat = TidePositionText(h.LatDeg, h.LatMin, h.LatSec);
    for (int i = first; i < first + count; ++i) {
        // A measurement with no time is written with zero date and time fields.
        CivilDateTime c{0, 0, 0, 0, 0, 0, 0};
        if (const std::optional<TDateTime> t = st.DateTimeOf(i))
            c = DecodeDateTime(*t);
        const double depth = MeasurementDepth(s, i);
        std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d%02d%02d ", c.Year, c.Month, c.Day, c.Hour,
                      c.Minute, c.Second);
        out += buf;
        out += lon + " " + lat;
        // The depth is rounded to whole units and fills both the tide and the level columns, with
        // a fixed 0 surge between them.
        std::snprintf(buf, sizeof buf, "%9.0f      0%7.0f", depth, depth);
        out += buf;
        out += kCrLf;
    }
    return out;
}

CommandResult ExportTideCommand(Session& s, const std::function<bool(TideHeader&)>& askHeader) {
    // The command works only with a loaded file.
    if (!s.Store.Loaded) {
        s.Ui().Error(kTideNoFile);
        return CommandResult::Cancelled;
    }
    const std::optional<std::string> chosen =
        s.Ui().AskSaveFileName(kTideTitle, kTideFilter, s.Store.FileBase);
    if (!chosen || chosen->empty())
        return CommandResult::Cancelled;
    std::string file = *chosen;
    // The default extension is added only when the name part has no dot at all.
    if (FileNameOnly(file).find('.') == std::string::npos)
        file += ".td1";
    // The overwrite question comes before the header dialog; a No there leaves the existing file
    // untouched.
    if (FileExists(file) &&
        !s.Ui().AskYesNo(file + "\rThis file already exists.\rDo you want to replace it?",
                         BoxKind::Warning, true))
        return CommandResult::Cancelled;
    TideHeader h = TidePreset(s);
    if (!askHeader(h))
        return CommandResult::Cancelled;
    Replacement target(file);
    const std::string text = TideText(s, file, h);
    // The steps run in order and stop at the first that fails.
    if (!target.Open() || !target.Write(text.data(), text.size()) || !target.Close() ||
        !target.CommitOver()) {
        // A generic message is used when the Replacement gives no error text.
        s.Ui().Error(target.Error().empty() ? file + ": write failed" : target.Error());
        return CommandResult::Failed;
    }
    return CommandResult::Done;
}

}  // namespace vx
