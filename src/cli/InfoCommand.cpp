/*
 * Builds the text of the info command's summary of an open measurement file set. DescribeFileSet
 * reads the header, derived flags and records of the session's MeasStore. It adds the column set
 * from the channel catalogue and the companion files found beside the set, then one table row per
 * series. ChannelNames, DateText and PositionText produce single fields, and all of them format
 * through Format.
 */
#include "InfoCommand.h"

#include <cstdio>
#include <string>

#include "data/FileNames.h"

namespace vx::cli {
namespace {

// Formats through a fixed 512-byte buffer; snprintf cuts off any longer text at that size.
std::string Format(const char* fmt, auto... args) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

std::string DateText(const DateBytes& d) {
    // A date that does not convert is shown as its raw byte fields, so a damaged date still
    // prints.
    if (auto t = DateTimeFromBytes(d))
        return FormatDateTime(*t, "yyyy-mm-dd hh:nn:ss");
    return Format("invalid (%02u.%02u.%02u %02u:%02u:%02u)", d.Year, d.Month, d.Day, d.Hour,
                  d.Minute, d.Second);
}

std::string PositionText(double lat, double lon) {
    // A coordinate of -998 or below in either field means no position and prints a dash. Otherwise
    // signs become hemisphere letters: lat -33.5, lon 151.2 gives "33.50000 S 151.20000 E".
    if (lat <= -998 || lon <= -998)
        return "-";
    return Format("%.5f %c %.5f %c", lat < 0 ? -lat : lat, lat < 0 ? 'S' : 'N',
                  lon < 0 ? -lon : lon, lon < 0 ? 'W' : 'E');
}

}  // namespace

std::string ChannelNames(const DerivedFlags& f, int32_t flags) {
    std::string out;
    // add appends each present name with ", " between names. The output order is therefore the
    // order of the calls below, and an empty result becomes "none".
    auto add = [&](bool present, const char* name) {
        if (!present)
            return;
        if (!out.empty())
            out += ", ";
        out += name;
    };
    add(f.HasSalinity, "salinity");
    add(f.HasConductivity, "conductivity");
    add(f.HasTemperature, "temperature");
    // Presence is taken from the raw pressure bit, while IsAirPressure picks the wording.
    add(flags & ch::Pressure, f.IsAirPressure ? "air pressure" : "pressure");
    add(f.HasSoundVel, "sound velocity");
    add(f.HasOxygen, "oxygen saturation");
    add(f.HasOptional1, "optional 1");
    add(flags & ch::Opt1Turbidity, "optional 1 turbidity");
    add(flags & ch::Opt1Fluorescence, "optional 1 fluorescence");
    add(f.Opt1IsOptOx, "optional 1 optical oxygen");
    add(f.Opt1IsRinko, "optional 1 RINKO oxygen");
    // PAR is listed only when the OS flag is set without RINKO, so a RINKO channel is named once,
    // as RINKO.
    add(f.Opt1IsOS && !f.Opt1IsRinko, "optional 1 PAR");
    add(flags & ch::Opt2Turbidity, "optional 2 turbidity");
    add(flags & ch::Opt2Fluorescence, "optional 2 fluorescence");
    add(f.Opt2IsOptOx, "optional 2 optical oxygen");
    add(f.Opt2IsRinko, "optional 2 RINKO oxygen");
    add(f.Opt2IsOS && !f.Opt2IsRinko, "optional 2 PAR");
    return out.empty() ? "none" : out;
}

std::string DescribeFileSet(const Session& s, const ChannelCatalogue& cat) {
    const MeasStore& st = s.Store;
    const FileHeader& h = st.Header;
    const DerivedFlags& f = st.Flags();
    std::string out;
    out += "File:            " + st.FileBase + ".VX8\n";
    out += Format("File type:       %d (first stored as type %d)\n", h.FileType, h.FirstFileType);
    out += Format("Instrument no.:  %d\n", h.InstrumentNo);
    out += Format("Model:           %s (index %u)\n", std::string(ModelName(h.ModelIndex)).c_str(),
                  h.ModelIndex);
    out += "Configuration:   " + ConfigText(h.ChannelFlags, h.ModelIndex, true) + "\n";
    out += Format("Channel flags:   0x%05X  %s\n", static_cast<unsigned>(h.ChannelFlags),
                  ChannelNames(f, h.ChannelFlags).c_str());
    out += Format("Header options:  0x%02X%s\n", h.HeaderOptions,
                  (h.HeaderOptions & 1) ? "  (series lines carry measured air pressure)" : "");
    out += Format("Measurements:    %d\n", st.Count());
    std::string columns;
    for (const Column& c : ColumnSet(cat, s)) {
        std::string name = c.Info.ShortHeading;
        // The unit is added in brackets unless it is empty or equal to the heading.
        if (!c.Info.Unit.empty() && c.Info.Unit != name)
            name += " [" + c.Info.Unit + "]";
        columns += (columns.empty() ? "" : ", ") + name;
    }
    out += "Columns:         " + columns + "\n";
    std::string companions;
    auto companion = [&](const char* ext, const char* what) {
        const std::string path = SetFilePath(st.FileBase, ext);
        if (!FileExists(path))
            return;
        companions += companions.empty() ? "" : ", ";
        // Only the last four characters of the path, the extension, are shown. For example,
        // "x/abc.GP2" gives ".GP2 positions".
        companions += path.substr(path.size() - 4) + " " + what;
    };
    companion(".OX2", "oxygen");
    companion(".OP2", "optional channels");
    companion(".GP2", "positions");
    companion(".RF2", "series lines");
    companion(".INI", "options");
    companion(".CST", "cast parts");
    out += "Companion files: " + (companions.empty() ? std::string("none") : companions) + "\n";
    if (st.Count() > 0) {
        const MeasRecord& first = st.RecordAt(0);
        const MeasRecord& last = st.RecordAt(st.Count() - 1);
        out += Format("Measurement nos: %d .. %d\n", first.MeasNo, last.MeasNo);
    }
    out += Format("Series:          %d\n", st.RefCount);
    if (st.RefCount == 0)
        return out;

    out +=
        "\n Ser  Record   First    Last  Count  Interval  Start                Air pressure  "
        "Start position        End position\n";
    for (int k = 1; k <= st.RefCount; ++k) {
        const RefLine& l = st.Ref(k);
        // A series runs from its RecordPos up to the next series' RecordPos. The last series ends
        // at Count()+1. Example: with 10 records and the last series at RecordPos 7, count is 11-7
        // = 4 and its last number is StartMeasNo+3.
        const int nextPos = k < st.RefCount ? st.Ref(k + 1).RecordPos : st.Count() + 1;
        const long long count = static_cast<long long>(nextPos) - l.RecordPos;
        // The stored air pressure is divided by 0.7500616 to print it in mbar. Counts are printed
        // as long long, matching the %lld fields.
        out += Format("%4d %7d %7d %7lld %6lld %8ds  %-19s  %7.1f mbar  %-21s %s\n", k, l.RecordPos,
                      l.StartMeasNo, l.StartMeasNo + count - 1, count, l.Interval,
                      DateText(l.Start).c_str(), l.AirPressure / 0.7500616,
                      PositionText(l.StartLat, l.StartLon).c_str(),
                      PositionText(l.EndLat, l.EndLon).c_str());
    }
    return out;
}

}  // namespace vx::cli
