/*
 * Turns stored series values into the text the editors show and turns typed text back into stored
 * values, all through Fixed for the number formatting. Positions split into whole degrees, minutes
 * and a hemisphere from the sign. EndOfSeries derives a series' last measurement and time from the
 * store's series lines, and SaveSeriesLines reports a failed write as a FileResult naming the
 * series file.
 */
#include "seawater/SeriesEdits.h"

#include <cmath>
#include <cstdio>

namespace vx {

std::string Fixed(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string text = buf;
    // Text made only of '-', '0' and '.' is a negative value that rounded to zero: -0.00004 with 4
    // decimals gives "-0.0000", which becomes "0.0000".
    if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-')
        text.erase(0, 1);  // no "-0.0000"
    return text;
}

PositionCells ShowPosition(double value, bool latitude) {
    if (value <= -998 || !std::isfinite(value))
        return {};
    const double magnitude = std::fabs(value);
    double degrees = std::floor(magnitude);
    // Minutes are rounded to the 4 shown decimals before the carry test: 10.99999999 gives 10 and
    // 59.9999994, which rounds to 60, so the degrees become 11 and the minutes 0.
    double minutes = std::round((magnitude - degrees) * 60 * 1e4) / 1e4;
    if (minutes >= 60) {
        degrees += 1;
        minutes -= 60;
    }
    PositionCells c;
    c.Degrees = Fixed(degrees, 0);
    c.Minutes = Fixed(minutes, 4);
    // The digits come from the magnitude, so the sign survives only in the hemisphere letter.
    c.Hemisphere = latitude ? (value < 0 ? "S" : "N") : (value < 0 ? "W" : "E");
    return c;
}

double PositionOf(double degrees, double minutes, const std::string& hemisphere, bool latitude) {
    const double v = degrees + minutes / 60;
    const bool negative = latitude ? (hemisphere == "S" || hemisphere == "s")
                                   : (hemisphere == "W" || hemisphere == "w");
    return negative ? -v : v;
}

std::string AirPressureText(double mmHg, bool mbar) {
    return mbar ? Fixed(mmHg / kAirMmHgPerMbar, 2) : Fixed(mmHg, 1);
}

double AirPressureStored(double typed, bool mbar) {
    return mbar ? typed * kAirMmHgPerMbar : typed;
}

SeriesEnd EndOfSeries(const MeasStore& st, int k) {
    const RefLine& r = st.Ref(k);
    SeriesEnd e;
    if (k < st.RefCount)
        e.MeasNo = st.Ref(k + 1).StartMeasNo - 1;
    else
        e.MeasNo = r.StartMeasNo + (st.Count() - r.RecordPos + 1) - 1;
    const TDateTime start = DateTimeFromBytes(r.Start).value_or(0);
    // Interval is divided by 86400 to turn seconds into days; a start that cannot be read counts
    // as time 0.
    e.Time = start + static_cast<double>(e.MeasNo - r.StartMeasNo) * r.Interval / 86400.0;
    return e;
}

FileResult SaveSeriesLines(Session& s) {
    if (!WriteRefFile(s, s.Store.FileBase))
        return FileResult::Fail(SetFileOf(s, ".RF2") + ": could not be written.");
    return {};
}

}  // namespace vx
