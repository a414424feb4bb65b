/*
 * Turns the session's profiles into the tab-separated text of an ODV spreadsheet and writes that
 * text to a file. OdvText takes the profiles from CollectProfiles and writes the // header lines
 * and the column header. It then writes one row per measurement, giving the series' cruise,
 * station and position, the measurement's time, and the column values, each followed by its ODV
 * flag digit where the column has flags. WriteOdv hands the finished text to Replacement.
 */
#include "opendata/OdvExport.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "opendata/ProfileColumns.h"
#include "processing/QcTests.h"

namespace vx {
namespace {

// A non-finite value appends nothing, which leaves its field empty between the tabs. Other values
// get exactly decimals places, so 5.3211 with 5 gives "5.32110".
void Fixed(std::string& out, double v, int decimals) {
    if (!std::isfinite(v))
        return;  // an empty field: no value
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    out.append(text, r.ptr);
}

// "2026-05-14T08:00:00"; empty when unknown.
std::string OdvTime(double unixSeconds) {
    if (!std::isfinite(unixSeconds))
        return {};
    // The fraction of a second is dropped and the time is broken down as UTC with no zone letter,
    // so local-clock times keep their clock reading.
    const std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    return text;
}

// ODV's generic quality flags (a single digit: 0 good, 1 unknown, 4
// questionable, 8 bad), as the ODV spreadsheet description of the Japan
// Oceanographic Data Center gives them
// (www.jodc.go.jp/NEW_JDOSS_HP/format/feti_format/odv_data_structure_e.htm).
// Not evaluated is unknown; a missing value has no value and unknown.
char OdvFlag(uint8_t flag) {
    switch (flag) {
        case qcflag::Pass:
            return '0';
        case qcflag::Suspect:
            return '4';
        case qcflag::Fail:
            return '8';
        default:
            return '1';
    }
}

}  // namespace

std::string OdvText(Session& s, const ChannelCatalogue& cat, const OdvOptions& o) {
    const Profiles p = CollectProfiles(s, cat, o);
    const std::string cruise = FileNameOnly(s.Store.FileBase);
    std::string out;
    // A size guess of about 64 characters per row plus 10 per column, used only to limit
    // reallocation.
    out.reserve(p.MeasurementNo.size() * (64 + 10 * p.Columns.size()));
    out += "//ODV Spreadsheet V4.0\n";
    out += "//<Encoding>UTF-8</Encoding>\n";
    out += "//<DataField>Ocean</DataField>\n";
    out += "//<DataType>Profiles</DataType>\n";
    out += "//Written by vx800 from " + FileNameOnly(SetFilePath(s.Store.FileBase, ".VX8")) +
           "; one station per measurement series\n";
    // What the times and positions are, where the file alone does not say.
    if (const std::string local = ProfileList(p, p.ClockLocal); !local.empty()) {
        if (p.UtcOffsetMinutes)
            out += "//Times of stations " + local +
                   " were kept in local time and are converted to UTC with the offset " +
                   UtcOffsetText(*p.UtcOffsetMinutes) + " given at export\n";
        else
            out += "//Times of stations " + local +
                   " are the local time of the instrument clock, whose offset from UTC is not "
                   "known\n";
    }
    // A station whose latitude is NaN counts as having no known position.
    std::vector<char> unknown(p.Series.size());
    for (std::size_t k = 0; k < unknown.size(); ++k)
        unknown[k] = std::isnan(p.Latitude[k]);
    if (const std::string none = ProfileList(p, unknown); !none.empty())
        out += "//No known position for stations " + none + "\n";
    if (const std::string given = ProfileList(p, p.PositionGiven); !given.empty())
        out += "//Position of stations " + given + " given by the user at export\n";
    out +=
        "Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss\tLongitude [degrees_east]\t"
        "Latitude [degrees_north]\tBot. Depth [m]";
    // Each flagged column gets a QF column right after it, in the same order the rows write them.
    for (const ProfileColumn& c : p.Columns)
        out += "\t" + c.OdvLabel + (c.Flags.empty() ? "" : "\tQF");
    out += "\n";
    // row runs over all measurements across the series: series k owns the next Count[k] rows. This
    // lets Values, Flags and MeasurementTime be read in a single pass.
    std::size_t row = 0;
    for (std::size_t k = 0; k < p.Series.size(); ++k) {
        // The cruise, station, type C and position are the same for every row of a series, so they
        // are built once per series.
        const std::string station = cruise + "\t" + std::to_string(p.Series[k]) + "\tC\t";
        std::string place;
        Fixed(place, p.Longitude[k], 5);
        place += "\t";
        Fixed(place, p.Latitude[k], 5);
        place += "\t";  // the bottom depth is not known to the instrument
        for (int i = 0; i < p.Count[k]; ++i, ++row) {
            out += station;
            out += OdvTime(p.MeasurementTime[row]);
            out += '\t';
            out += place;
            for (const ProfileColumn& c : p.Columns) {
                out += '\t';
                Fixed(out, c.Values[row], c.Decimals);
                if (!c.Flags.empty()) {
                    out += '\t';
                    out += OdvFlag(c.Flags[row]);
                }
            }
            out += '\n';
        }
    }
    return out;
}

FileResult WriteOdv(Session& s, const ChannelCatalogue& cat, const std::string& file,
                    const OdvOptions& o) {
    const std::string text = OdvText(s, cat, o);
    // Each step runs only if the one before it succeeded, and the first failure's message from
    // target.Error() is returned. A set without measurements still writes the header lines, just
    // with no data rows.
    Replacement target(file);
    if (!target.Open() || !target.Write(text.data(), text.size()) || !target.Close() ||
        !target.CommitOver())
        return FileResult::Fail(target.Error());
    return {};
}

}  // namespace vx
