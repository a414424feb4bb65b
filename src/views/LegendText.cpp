/*
 * Builds the legend and instrument texts from the session's loaded store and its selection.
 * LegendLines gives, in order, the file name, series number, instrument with its serial number and
 * series options, interval, the range of records shown, and the position lines when GPS display is
 * on. With no data it gives the same labels with no values. SeriesDetailText and
 * ShortInstrumentLine give the same series details on one short line, and SeriesPositionLines
 * gives the position lines of any series. Numbers use the view's decimal separator.
 */
#include "views/LegendText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/FileNames.h"
#include "text/ExportFormat.h"
#include "export/ListExport.h"
#include "views/ListCells.h"

namespace vx {
namespace {

// Air pressure is divided by this: 760 gives 1013.25.
constexpr double kMmHgPerMbar = 0.7500616;
// Day 100 of the date scale: anything later is a real time stamp.
constexpr TDateTime kFirstValidDay = 100.0;

bool FileDisplayed(const Session& s) {
    return s.Store.Loaded && s.Store.Count() > 0;
}

// Series are numbered from 1. A selection of 0 or past RefCount gives null, and the series parts
// are then left out.
const RefLine* SelectedLine(const Session& s) {
    const int k = s.Sel.SelSeries;
    if (k < 1 || k > s.Store.RefCount)
        return nullptr;
    return &s.Store.Ref(k);
}

// A real number in its shortest form (up to 15 digits), e.g. 1.5.
void AppendReal(std::string& out, double v, char separator) {
    // A separator such as "," replaces the point: 1.5 gives "1,5", and 2.0 gives "2".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    for (const char* p = buf; *p; ++p)
        out += *p == '.' ? separator : *p;
}

// Only the instruments of the RM family report integration.
void AppendIntegration(std::string& out, const Session& s, const RefLine& l) {
    // Integration -1 is burst mode, 0 is none and a positive value is a count. Other negative
    // values add nothing.
    if (s.Store.Header.ModelIndex == 0)
        return;
    if (l.Integration == -1) {
        out += ", Burst mode";
    } else if (l.Integration == 0) {
        out += ", Integration: no";
    } else if (l.Integration > 0) {
        out += ", Integration: ";
        AppendInteger(out, l.Integration);
    }
}

void AppendAirPressure(std::string& out, const Session& s, const RefLine& l, char separator) {
    // Bit 0 of the header options turns on the air-pressure field.
    if (!(s.Store.Header.HeaderOptions & 1))
        return;
    out += ", AP";
    AppendFixed(out, l.AirPressure / kMmHgPerMbar, 2, separator);
}

// "hh:nn:ss - dd.Mon-yy" when the record has a real time stamp, else nothing.
void AppendRecordTime(std::string& out, const Session& s, int i) {
    // Records with no time stamp, or one at or before day 100, show no time, only their number.
    const auto t = s.Store.DateTimeOf(i);
    if (t && *t > kFirstValidDay)
        AppendTimeAndDay(out, *t);
}

std::string DisplayedRange(const Session& s) {
    const MeasStore& st = s.Store;
    // Clamping keeps both ends inside the store. LegendLines reaches this only after FileDisplayed
    // has found at least one record.
    const int first = std::clamp(s.Sel.SelFirst, 0, st.Count() - 1);
    const int last = std::clamp(s.Sel.SelLast, 0, st.Count() - 1);
    std::string out = "Data displayed from: ";
    AppendRecordTime(out, s, first);
    out += " (No. ";
    AppendInteger(out, st.RecordAt(first).MeasNo);
    out += ")   To: ";
    AppendRecordTime(out, s, last);
    out += " (No: ";
    AppendInteger(out, st.RecordAt(last).MeasNo);
    out += ')';
    return out;
}

// The -999 missing marker is below -998, so it counts as undefined.
bool Defined(double v) {
    return v > -998;
}

std::string PositionText(double lat, double lon, char separator) {
    return DegreeMinuteText(lat, "NS", separator) + "  " + DegreeMinuteText(lon, "EW", separator);
}

void AppendPositionLines(std::vector<std::string>& lines, const Session& s, const RefLine* l,
                         char separator) {
    // Needs a series, the GPS display setting and a store with positions. A start without an end
    // gives the single "Position" line.
    if (!l || !s.Settings.GpsDisplay || !s.Store.Flags().HasPositions)
        return;
    if (!Defined(l->StartLat) || !Defined(l->StartLon))
        return;
    if (!Defined(l->EndLat) || !Defined(l->EndLon)) {
        lines.push_back("Position: " + PositionText(l->StartLat, l->StartLon, separator));
        return;
    }
    lines.push_back("Start position: " + PositionText(l->StartLat, l->StartLon, separator));
    lines.push_back("End position: " + PositionText(l->EndLat, l->EndLon, separator));
    // Across the date line the mean is moved half a turn: start 179 and end -179 give a mean of 0,
    // and the 358-degree gap moves it to 180.
    const double lat = (l->StartLat + l->EndLat) / 2;
    double lon = (l->StartLon + l->EndLon) / 2;
    // Across the date line the plain mean lies on the wrong side of the globe.
    if (std::fabs(l->StartLon - l->EndLon) > 180)
        lon += lon > 0 ? -180 : 180;
    lines.push_back("Mid. position: " + PositionText(lat, lon, separator));
    // The same mid-point in decimal degrees with 5 decimals, the hemisphere letter taking the
    // place of the sign.
    std::string decimal = "Mid. position: ";
    AppendFixed(decimal, std::fabs(lat), 5, separator);
    decimal += lat >= 0 ? "\u00B0 N  " : "\u00B0 S  ";
    AppendFixed(decimal, std::fabs(lon), 5, separator);
    decimal += lon >= 0 ? "\u00B0 E" : "\u00B0 W";
    lines.push_back(decimal);
}

}  // namespace

std::string InstrumentText(const Session& s) {
    return ConfigText(s.Store.Header.ChannelFlags, s.Store.Header.ModelIndex, true);
}

std::vector<std::string> LegendLines(const Session& s, const ViewState& v) {
    if (!FileDisplayed(s))
        return {"File name: ", "Measurement series number: ", "Serial No: ", "Interval: ",
                "Data displayed from: "};
    const MeasStore& st = s.Store;
    const char sep = v.DecimalSeparator;
    const RefLine* l = SelectedLine(s);
    std::vector<std::string> lines;
    // The name is shown with the ".VX8" extension and without the folder.
    lines.push_back("File name: " + FileNameOnly(SetFilePath(st.FileBase, ".VX8")));
    std::string series = "Measurement series number: ";
    AppendInteger(series, s.Sel.SelSeries);
    lines.push_back(series);

    std::string instrument = InstrumentText(s) + ", Serial No: ";
    AppendInteger(instrument, st.Header.InstrumentNo);
    if (l) {
        AppendIntegration(instrument, s, *l);
        AppendAirPressure(instrument, s, *l, sep);
    }
    lines.push_back(instrument);

    // Uses the selected series' interval, or else the selection's. 90 gives "1.5 minutes", 30
    // gives "30 seconds", and anything below 1 is written as 0.2 seconds with the view's
    // separator.
    const int n = l ? l->Interval : s.Sel.SelInterval;
    std::string interval = "Interval: ";
    if (n >= 60) {
        AppendReal(interval, n / 60.0, sep);
        interval += " minutes";
    } else if (n < 1) {
        interval += "0";
        interval += sep;
        interval += "2 seconds";
    } else {
        AppendInteger(interval, n);
        interval += " seconds";
    }
    // Only a series whose time zone is 0 gets the GMT note.
    if (l && l->TimeZone == 0)
        interval += "    Time zone: GMT";
    lines.push_back(interval);

    lines.push_back(DisplayedRange(s));
    AppendPositionLines(lines, s, l, sep);
    return lines;
}

std::vector<std::string> SeriesPositionLines(const Session& s, int series, char separator) {
    std::vector<std::string> lines;
    if (series >= 1 && series <= s.Store.RefCount)
        AppendPositionLines(lines, s, &s.Store.Ref(series), separator);
    return lines;
}

std::string SeriesDetailText(const Session& s, const ChannelCatalogue& cat, int series, char sep,
                             bool printed) {
    // A series outside 1..RefCount gives an empty text.
    if (series < 1 || series > s.Store.RefCount)
        return {};
    const RefLine& l = s.Store.Ref(series);
    std::string out = "Interval: ";
    // Short units with no space: 30 gives "30sec", 150 gives "2.5min".
    if (l.Interval < 60) {
        AppendInteger(out, l.Interval);
        out += "sec";
    } else {
        AppendReal(out, l.Interval / 60.0, sep);
        out += "min";
    }
    // The printed form of a model with integration off says "Integration No". Every other case
    // uses the legend wording.
    if (printed && s.Store.Header.ModelIndex != 0 && l.Integration == 0)
        out += ", Integration No";
    else
        AppendIntegration(out, s, l);
    AppendAirPressure(out, s, l, sep);
    const DerivedFlags& f = s.Store.Flags();
    // Density without a measured salinity or conductivity uses the series' reference salinity. A
    // value at or below -900 means none was set, so 35 is shown.
    if (f.DensityComputable && !f.HasSalOrCond) {
        const ChannelInfo& salinity = cat.Entry(ChannelEntry::Salinity);
        out += ", Salinity: ";
        AppendFixed(out, l.RefSalinity <= -900 ? 35.0 : l.RefSalinity, salinity.Decimals, sep);
        out += salinity.Unit;
    }
    // A chart datum of 0 is left out.
    if (l.ChartDatum != 0) {
        out += ", Chart Datum: ";
        AppendFixed(out, l.ChartDatum, 3, sep);
        out += " dbar";
    }
    return out;
}

std::string ShortInstrumentLine(const Session& s, const ChannelCatalogue& cat, const ViewState& v) {
    if (!FileDisplayed(s))
        return {};
    std::string out = InstrumentText(s) + ", Serial No ";
    AppendInteger(out, s.Store.Header.InstrumentNo);
    // The series details are added only when the view shows the selected series alone and a valid
    // series is selected.
    if (!v.OnlySelectedSeries || !SelectedLine(s))
        return out;
    return out + ", " + SeriesDetailText(s, cat, s.Sel.SelSeries, v.DecimalSeparator, false);
}

}  // namespace vx
