/*
 * Builds the list of checks that a profile's rows must pass for one export format, from that
 * format's receiver limits and the caller's settings. Per-row checks go through Rows, which runs a
 * fault function on every row and keeps the first failure in detail plus a count of the rest.
 * Whole-profile checks (points, position, time) are built directly. ProfileCheckList then tells
 * whether all lines passed and lists the failures, and CheckLineText renders one line for display.
 */
#include "export/ProfileChecks.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "data/Records.h"
#include "export/ProfileLimits.h"
#include "text/FixedText.h"
#include "text/UtcOffsetText.h"

namespace vx {

namespace {

// Rows are numbered from 1 for the user, so index 0 is "row 1".
std::string RowName(std::size_t k) {
    return "row " + std::to_string(k + 1);
}

std::string Metres(double depth, int decimals) {
    return FixedText(depth, decimals) + " m";
}

// One check over every row: the first failure in detail, and how many more.
CheckLine Rows(const char* name, const std::vector<ProfilePoint>& rows,
               const std::function<std::string(std::size_t)>& fault) {
    // The line starts as passed with no detail. Only the first failing row sets the detail, and
    // later failures only add to the count. For example, failures at rows 3, 5 and 9 give "row 3:
    // ... (and 2 more rows)".
    CheckLine line{name, true, {}};
    std::size_t more = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        std::string why = fault(k);
        if (why.empty())
            continue;
        if (line.Passed) {
            line.Passed = false;
            line.Detail = RowName(k) + ": " + why;
        } else {
            ++more;
        }
    }
    if (more > 0)
        line.Detail += " (and " + std::to_string(more) + " more rows)";
    return line;
}

}  // namespace

std::string CheckLineText(const CheckLine& line) {
    std::string text = (line.Passed ? "passed " : "FAILED ") + line.Name;
    if (!line.Detail.empty())
        text += ": " + line.Detail;
    return text;
}

// A list with no lines counts as passed.
bool ProfileCheckList::Passed() const {
    return std::all_of(Lines.begin(), Lines.end(), [](const CheckLine& l) { return l.Passed; });
}

std::string ProfileCheckList::Failures() const {
    std::string text;
    for (const CheckLine& l : Lines)
        if (!l.Passed)
            text += l.Name + ": " + l.Detail + "\n";
    return text;
}

// The receiver's maximum loses one place each for a surface point and a full-ocean extension that
// the format adds itself. For example, 1000 with both gives 998. A userMax of 500 then lowers it
// to 500, while a userMax above 998 has no effect. A receiver maximum of 0 (no limit) is replaced
// by userMax when one is given.
int RowLimit(int format, int userMax) {
    const ReceiverLimits& l = ReceiverLimitsOf(format);
    int limit = l.MaxPoints;
    if (limit > 0)
        limit -= (l.SurfacePoint ? 1 : 0) + (l.FullOceanExtension ? 1 : 0);
    if (userMax > 0 && (limit == 0 || userMax < limit))
        limit = userMax;
    return limit;
}

ProfileCheckList CheckProfile(int format, const std::vector<ProfilePoint>& rows,
                              const CheckSettings& c) {
    const ReceiverLimits& l = ReceiverLimitsOf(format);
    // Depths are compared as the format writes them, and a fixed receiver precision wins over the
    // settings' decimals. written() rounds the depth to whole units of that precision. For
    // example, with 2 decimals both 12.344 and 12.341 become 1234 and count as a duplicate.
    const int dd = l.DepthDecimals >= 0 ? l.DepthDecimals : c.DepthDecimals;
    const double unit = std::pow(10.0, dd);
    const auto written = [&](std::size_t k) { return std::round(rows[k].Depth * unit); };
    ProfileCheckList out;
    if (l.StrictlyIncreasing) {
        out.Lines.push_back(Rows("Depths increase", rows, [&](std::size_t k) -> std::string {
            // Only a written depth above the row before fails here. An equal depth is left to the
            // duplicate check, so a pair of rows fails at most one of the two checks.
            if (k == 0 || !(written(k) < written(k - 1)))
                return {};
            return "depth " + Metres(rows[k].Depth, dd) + " is above " + RowName(k - 1) + " (" +
                   Metres(rows[k - 1].Depth, dd) + "): the cast turns back";
        }));
        out.Lines.push_back(Rows("No duplicate depth", rows, [&](std::size_t k) -> std::string {
            if (k == 0 || written(k) != written(k - 1))
                return {};
            return "depth " + Metres(rows[k].Depth, dd) + " repeats " + RowName(k - 1);
        }));
    }
    // Each row reports at most one reason, tested in the order depth, sound velocity, temperature,
    // salinity or conductivity. Rows need no salinity when a set salinity is written. With
    // conductivity only, the conductivity column is tested instead.
    out.Lines.push_back(Rows("No missing value", rows, [&](std::size_t k) -> std::string {
        const ProfilePoint& p = rows[k];
        if (!Present(p.Depth))
            return "no depth";
        if ((l.Needs & need::SoundVel) && !Present(p.SoundVel))
            return "no sound velocity";
        if ((l.Needs & need::Temperature) && !Present(p.Temperature))
            return "no temperature";
        if ((l.Needs & need::SalOrCond) && !c.SalinityFixed &&
            !Present(c.HasConductivityOnly ? p.Conductivity : p.Salinity))
            return c.HasConductivityOnly ? "no conductivity" : "no salinity";
        return {};
    }));
    // A missing sound velocity is skipped here because the missing-value check already reports it.
    // Both range bounds are inclusive.
    if (l.Needs & need::SoundVel) {
        const std::string range = FixedText(c.SvMin, 0) + " to " + FixedText(c.SvMax, 0) + " m/s";
        out.Lines.push_back(
            Rows("Sound velocity plausible", rows, [&](std::size_t k) -> std::string {
                const double v = rows[k].SoundVel;
                if (!Present(v) || (v >= c.SvMin && v <= c.SvMax))
                    return {};
                return "sound velocity " + FixedText(v, 2) + " m/s is outside " + range;
            }));
    }
    const int limit = RowLimit(format, c.MaxPoints);
    // An empty profile always fails Points, whatever the limit. With no limit and at least one
    // row, no Points line is added at all.
    if (rows.empty()) {
        out.Lines.push_back({"Points", false, "the profile has no row"});
    } else if (limit > 0) {
        CheckLine points{"Points", true, {}};
        if (rows.size() > static_cast<std::size_t>(limit)) {
            points.Passed = false;
            points.Detail = std::to_string(rows.size()) + " rows; the receiver takes at most " +
                            std::to_string(limit) + ": thin the profile";
        }
        out.Lines.push_back(points);
    }
    // A position that will be asked for before writing passes with a note. Only a position neither
    // found nor going to be asked for fails.
    if (l.CarriesPosition) {
        CheckLine position{"Position", true, {}};
        if (!c.HasPosition && c.PositionAsked)
            position.Detail = "none found: asked before writing";
        else if (!c.HasPosition)
            position = {"Position", false,
                        "the series has none, there is no GPS fix and none was given"};
        out.Lines.push_back(position);
    }
    // Time fails only when the series has no time stamp. Otherwise the detail tells which clock
    // the times come from, and a UTC recording takes precedence over a known offset.
    CheckLine time{"Time", c.HasTime, {}};
    if (!c.HasTime)
        time.Detail = "the series has no time stamp";
    else if (c.RecordedInUtc)
        time.Detail = "recorded in UTC";
    else if (c.UtcOffsetMinutes)
        time.Detail = "taken back to UTC from the instrument's clock (" +
                      UtcOffsetText(*c.UtcOffsetMinutes) + ")";
    else
        time.Detail = "the instrument's clock, taken as UTC";
    out.Lines.push_back(time);
    return out;
}

}  // namespace vx
