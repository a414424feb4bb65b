/*
 * Turns profile points into the text of each supported export format. ProfileOutput gathers header
 * facts about the set and current series through FactsOf and takes a position from the options
 * when the series has none. It then shifts times to UTC by the applied offset. For formats of one
 * cast, it drops points whose written depth does not go deeper. Finally it dispatches to one
 * writer per fixed format, or calls SonarSentence once per point for the sentence formats. Writers
 * return pieces ending in CR LF, which Concatenated joins into the file's bytes. RowsAsWritten
 * repeats the thinning so the checks see the rows that will be written.
 */
#include "export/ProfileFormats.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <utility>

#include "data/FileNames.h"
#include "data/FileSet.h"
#include "export/ProfileLimits.h"
#include "export/SeriesClock.h"
#include "seawater/SeriesEquations.h"
#include "seawater/SeriesPosition.h"
#include "text/FixedText.h"

namespace vx {

namespace {

constexpr const char* kCrLf = "\r\n";

struct FixedFormat {
    const char* ListText;
    const char* Filter;
    const char* Title;
    const char* Extension;
};
// One entry per fixed format, indexed by format number. ProfileFormatOf reads it for indexes below
// kFixedProfileFormats.
constexpr std::array<FixedFormat, kFixedProfileFormats> kFixedFormats = {{
    {"EM1002 / EM3000 (.DCT)", "EM1002/EM3000 (*.dct)|*.dct", "Export EM1002/EM3000 data to file",
     ".dct"},
    {"EM3000 (.ASVP)", "EM3000 (*.asvp)|*.asvp", "Export EM3000 data to file", ".asvp"},
    {"EM3000 SIS (.ASVP)", "EM3000 SIS (*.asvp)|*.asvp", "Export EM3000 SIS data to file", ".asvp"},
    {"SSP (.SSP)", "SSP (*.ssp)|*.ssp", "Export SSP data to file", ".ssp"},
    {"HIPAP / HPR (.USR)", "HIPAP/HPR (*.usr)|*.usr", "Export HIPAP/HPR data to file", ".usr"},
    {"NEPTUNE tide (.tide)", "NEPTUNE tide (*.tide)|*.tide", "Export NEPTUNE tide data to file",
     ".tide"},
    {"Sonardyne USBL (.pro)", "Sonardyne USBL (.pro)|*.pro", "Export Sonardyne USBL data to file",
     ".pro"},
    {"NavLab CDT profile (.txt)", "Kongsberg NavLab CDT profile (.txt)|*.txt",
     "Export Kongsberg NavLab CDT profile to file", ".txt"},
}};

std::string Line(std::string text) {
    return text + kCrLf;
}

std::string Int(long long v) {
    return std::to_string(v);
}

// Pads on the left with zeros only, and a longer number is kept whole. For example, 7 at width 4
// gives "0007", while 12345 stays "12345".
std::string ZeroPadded(long long v, std::size_t width) {
    std::string t = std::to_string(v);
    if (t.size() < width)
        t.insert(0, width - t.size(), '0');
    return t;
}

// Formats with a sound velocity column write 0 for a point that has none.
double SvOrZero(const ProfilePoint& p) {
    return Present(p.SoundVel) ? p.SoundVel : 0.0;
}

// A depth as a format writes it, read back: receivers compare depths at
// the precision they are given.
double WrittenDepth(double depth, int decimals) {
    // The depth is formatted and parsed back so that comparisons see the rounded value. For
    // example, 10.004 at 2 decimals reads back as 10.00. If parsing fails, value keeps the
    // unrounded depth.
    const std::string text = FixedText(depth, decimals);
    double value = depth;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The points whose written depth is deeper than that of the point before:
// a receiver of one cast refuses or folds a profile that turns back or
// repeats a depth.
std::vector<ProfilePoint> StrictlyDeeper(const std::vector<ProfilePoint>& points, int decimals) {
    std::vector<ProfilePoint> kept;
    kept.reserve(points.size());
    // The first point is always kept, whatever its depth. After that, each kept point must be
    // strictly deeper as written. For example, 1.001, 1.004, 0.9, 1.02 at 2 decimals keep only
    // 1.001 and 1.02.
    double last = 0;
    for (const ProfilePoint& p : points) {
        const double depth = WrittenDepth(p.Depth, decimals);
        if (kept.empty() || depth > last) {
            kept.push_back(p);
            last = depth;
        }
    }
    return kept;
}

// What the headers say about the set and the current series.
struct SetFacts {
    int InstrumentNo = 0;
    int Series = 0;
    int Interval = 0;
    double AirPressure = 760;
    TDateTime T0 = 0, TLast = 0;
    std::string Base, Name, Folder;
    std::optional<GeoPosition> Start;
    double ClockToUtc = 0;  // days added to the instrument's clock for UTC
    int DepthDecimals = 2, TempDecimals = 3, SalDecimals = 2, CondDecimals = 2, SvDecimals = 2;
};

SetFacts FactsOf(const Session& s, const ChannelCatalogue& cat) {
    const MeasStore& st = s.Store;
    SetFacts f;
    f.InstrumentNo = st.Header.InstrumentNo;
    f.Series = st.CurrentSeries;
    // Interval and air pressure keep their defaults when the current series has no reference line.
    if (const RefLine* line = CurrentSeriesLine(s)) {
        f.Interval = line->Interval;
        f.AirPressure = line->AirPressure;
    }
    f.Start = SeriesStartPosition(s);
    // A selection end without a time becomes 0, which later steps treat as no time: the UTC shift
    // leaves it at 0.
    f.T0 = st.DateTimeOf(s.Sel.SelFirst).value_or(0.0);
    f.TLast = st.DateTimeOf(s.Sel.SelLast).value_or(0.0);
    f.Base = st.FileBase;
    f.Name = SetFileName(s);
    // If the path cannot be made absolute, the folder is left empty and nothing is thrown.
    // Otherwise the folder ends in a slash, ready to follow "FILE PATH: " in the USR header.
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::absolute(std::filesystem::path(st.FileBase), ec).parent_path();
    f.Folder = ec ? std::string() : folder.string() + "/";
    f.DepthDecimals = cat.Depth.Decimals;
    f.TempDecimals = cat.Entry(ChannelEntry::Temperature).Decimals;
    f.SalDecimals = cat.Entry(ChannelEntry::Salinity).Decimals;
    f.CondDecimals = cat.Entry(ChannelEntry::Conductivity).Decimals;
    f.SvDecimals = cat.Entry(ChannelEntry::SoundVel).Decimals;
    return f;
}

std::string SampleRate(int n, const char* seconds, const char* minutes) {
    // Under a minute the interval is given in seconds, otherwise in whole minutes with the
    // remainder dropped. For example, 90 gives "1" followed by the minutes text.
    return n < 60 ? Int(n) + seconds : Int(n / 60) + minutes;
}

// Two-digit year and three-digit day of the year, as the AML profiler
// header writes its date ("93134" is 14 May 1993).
std::string YearAndDay(TDateTime t) {
    // The day of the year is the day of the month plus the lengths of the months before it. For
    // example, 14 May 1993 gives 31+28+31+30+14 = 134, so "93134".
    const CivilDateTime c = DecodeDateTime(t);
    int day = c.Day;
    for (int m = 1; m < c.Month; ++m)
        day += DaysInMonth(c.Year, m);
    return ZeroPadded(c.Year % 100, 2) + ZeroPadded(day, 3);
}

std::vector<std::string> Dct(const Session& s, const SetFacts& f, const ProfileOptions& o,
                             const std::vector<ProfilePoint>& points) {
    (void)s;
    std::vector<std::string> out;
    // With VxHeading the header describes this instrument, interval, start time, file and series.
    // Otherwise a fixed set of header lines is written as given.
    if (o.VxHeading) {
        out.push_back(Line("CALC, VX810 S/N " + Int(f.InstrumentNo) + " SOUND VELOCITY PROFILER"));
        out.push_back(Line("SAMPLE RATE: " + SampleRate(f.Interval, " SECONDS", " MINUTES")));
        out.push_back(Line("DATE:" + YearAndDay(f.T0) + " TIME:" + FormatDateTime(f.T0, "hhnn")));
        out.push_back(Line("FILE NAME: " + f.Base + " SERIES NO: " + Int(f.Series)));
        out.push_back(Line("DEPTH (M) VELOCITY (M/S)   TEMP (C)"));
    } else {
        for (const char* l : {"CALC,3097,14-05-1993,1,meters",
                              "AML SOUND VELOCITY PROFILER S/N:3097", "DATE:93134 TIME:0835",
                              "DEPTH OFFSET (M):-0001.6", "DEPTH (M) VELOCITY (M/S) TEMP (C)"})
            out.push_back(Line(l));
    }
    // Each row holds depth, sound velocity (0 when absent) and temperature, with 2, 2 and 1
    // decimals and 11 passed as the field width. The row ends in a blank before CR LF.
    for (const ProfilePoint& p : points) {
        std::string row;
        row.reserve(40);
        AppendFixedText(row, p.Depth, 2, 11);
        row += ' ';
        AppendFixedText(row, SvOrZero(p), 2, 11);
        row += ' ';
        AppendFixedText(row, p.Temperature, 1, 11);
        row += " \r\n";
        out.push_back(std::move(row));
    }
    // A closing line of zeros follows the last row.
    out.push_back(Line(" 0  0  0 "));
    return out;
}

// Fields of a header that its readers split at blanks carry none.
std::string WithoutBlanks(std::string text) {
    for (char& c : text)
        if (c == ' ' || c == '\t')
            c = '_';
    return text;
}

std::vector<std::string> Asvp(const SetFacts& f, const ProfileOptions& o,
                              const std::vector<ProfilePoint>& points) {
    // Plain ASVP writes sound velocity with 1 decimal and the SIS variant with 2. Depths have 1
    // decimal and are padded on the right to 6 characters, so "12.5" becomes "12.5  ".
    const int svDecimals = o.Format == profile::Asvp ? 1 : 2;
    std::vector<std::string> rows;
    for (const ProfilePoint& p : points) {
        std::string depth = FixedText(p.Depth, 1);
        if (depth.size() < 6)
            depth.append(6 - depth.size(), ' ');
        rows.push_back(Line(depth + " " + FixedText(SvOrZero(p), svDecimals)));
    }
    // A latitude or longitude of exactly 0 is written as "0", and any other value with 6 decimals.
    // Validity times are "0" unless enabled in the options.
    const auto angle = [](double v) { return v == 0 ? std::string("0") : FixedText(v, 6); };
    const auto when = [&](TDateTime t) {
        return o.Asvp.ValidEnabled ? FormatDateTime(t, "yyyymmddhhnn") : std::string("0");
    };
    std::vector<std::string> out;
    // The header's count is the number of rows built above, so the rows must exist before the
    // header line is made. The set's file name has its blanks replaced so the header still splits
    // into the right fields.
    out.push_back(Line("( SoundVelocity 1.01 " + Int(f.InstrumentNo) + " " +
                       FormatDateTime(f.T0, "yyyymmddhhnn") + " " + angle(o.Asvp.Lat) + " " +
                       angle(o.Asvp.Lon) + " " + Int(o.Asvp.Radius) + " " + when(o.Asvp.ValidFrom) +
                       " " + when(o.Asvp.ValidTo) + " " + WithoutBlanks(f.Name) + " P " +
                       Int(static_cast<long long>(rows.size())) + " )"));
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// A comment field of a Kongsberg datagram holds no field or checksum marks.
std::string CommentText(std::string text) {
    for (char& c : text)
        if (c == ',' || c == '*' || c == '\\')
            c = c == '\\' ? '/' : '_';
    return text;
}

// The profile as one Kongsberg datagram of depth, temperature and salinity
// (S20) or conductivity in S/m (S30); the receiver computes the sound
// velocity. It goes out in one piece.
std::vector<std::string> Ssp(const Session& s, const SetFacts& f,
                             const std::vector<ProfilePoint>& points) {
    const DerivedFlags& fl = s.Store.Flags();
    // Conductivity is sent (S30) only when the file has conductivity but no salinity. A file with
    // neither sends S20 with the salinity from SalinityForEquations in every row.
    const bool conductivity = !fl.HasSalinity && fl.HasConductivity;
    const double refSalinity = SalinityForEquations(s, kMissing);
    std::string text = conductivity ? "$SDS30," : "$SDS20,";
    // The point count is zero-padded to 4 digits, and the format string supplies the commas around
    // the time and date fields.
    text += "00000," + ZeroPadded(static_cast<long long>(points.size()), 4) +
            FormatDateTime(f.T0, ",hhnnss,dd,mm,yyyy,");
    for (const ProfilePoint& p : points) {
        std::string sal;
        if (fl.HasSalinity)
            sal = FixedText(p.Salinity, f.SalDecimals);
        else if (fl.HasConductivity)
            sal = FixedText(p.Conductivity / 10.0, f.CondDecimals + 2);
        else
            sal = FixedText(refSalinity, f.SalDecimals);
        AppendFixedText(text, p.Depth, f.DepthDecimals);
        text += ",,";
        AppendFixedText(text, p.Temperature, f.TempDecimals);
        text += ',';
        text += sal;
        text += ",\r\n";
    }
    // The trailer carries the start position and a comment naming the configuration and file base.
    // In that comment, commas and stars become "_" and backslashes "/", and the datagram ends in "
    // \" and CR LF.
    text += KongsbergPosition(f.Start) + ",VX810-" +
            CommentText(ConfigText(s.Store.Header.ChannelFlags, s.Store.Header.ModelIndex, true) +
                        "-" + f.Base) +
            " \\" + kCrLf;
    return {text};
}

std::vector<std::string> Usr(const SetFacts& f, const std::vector<ProfilePoint>& points) {
    std::string head =
        "VX810 S/N " + Int(f.InstrumentNo) + " FILE: " + f.Name + " SER: " + Int(f.Series);
    // The first 40 characters hold instrument, file and series, cut or padded with blanks to that
    // width, so the date always starts at column 41.
    head.resize(40, ' ');
    head +=
        "DATE:" + FormatDateTime(f.T0, "yyyy.mm.dd") + " TIME:" + FormatDateTime(f.T0, "hh:nn") +
        " SAMPLE RATE: " + SampleRate(f.Interval, " SEC. ", " MIN. ") + "FILE PATH: " + f.Folder;
    std::vector<std::string> out{Line(head)};
    for (const ProfilePoint& p : points) {
        std::string row;
        AppendFixedText(row, p.Depth, f.DepthDecimals);
        row += ',';
        AppendFixedText(row, SvOrZero(p), f.SvDecimals);
        row += "\r\n";
        out.push_back(std::move(row));
    }
    return out;
}

TDateTime PointTime(const ProfilePoint& p, double clockToUtc) {
    // A record with the no-time-stamp year, or whose date bytes do not convert, gets time 0. Any
    // other record gets its instrument time plus the UTC shift in days.
    if (p.Date.Year == kNoTimeStampYear)
        return 0.0;
    const std::optional<TDateTime> t = DateTimeFromBytes(p.Date);
    return t ? *t + clockToUtc : 0.0;
}

std::vector<std::string> Tide(const SetFacts& f, const std::vector<ProfilePoint>& points) {
    // The header carries the first and last selected times. Each row holds a point's own time and
    // its depth with 2 decimals.
    std::vector<std::string> out{Line("( Tide 1.00 " + WithoutBlanks(f.Name) + " " + Int(f.Series) +
                                      " " + FormatDateTime(f.T0, "yyyymmddhhnn") + " " +
                                      FormatDateTime(f.TLast, "yyyymmddhhnn") + " )")};
    for (const ProfilePoint& p : points)
        out.push_back(Line(FormatDateTime(PointTime(p, f.ClockToUtc), "yyyymmddhhnn") + " " +
                           FixedText(p.Depth, 2)));
    return out;
}

// Sonardyne: five header lines, then depth, sound velocity, salinity and
// temperature in columns of 12; the date day first. Its readers split a row
// at blanks, so a row ends before its first missing value: a blank column
// would move the next value into its place.
std::vector<std::string> Pro(const Session& s, const SetFacts& f, const ProfileOptions& o,
                             const std::vector<ProfilePoint>& points) {
    const MeasStore& st = s.Store;
    const DerivedFlags& fl = st.Flags();
    std::string cast = "Cast: " + Int(f.Series);
    const SelectionStats& stats = s.Sel.Stats;
    // Averages are sums divided by the selection's count. They are skipped when the count is 0 or
    // the Averages option is off, and each one appears only when the file has that channel.
    if (o.Averages && stats.Count > 0) {
        if (fl.HasTemperature)
            cast += ", AvT " + FixedText(stats.Temperature.Sum / stats.Count, 2) + "deg C";
        if (fl.HasSalinity)
            cast += ", AvS " + FixedText(stats.Salinity.Sum / stats.Count, 2) + "ppt";
    }
    std::vector<std::string> out{
        Line("Raw Data: " + f.Base),
        Line(FormatDateTime(f.T0, "dd/mm/yyyy")),
        Line(FormatDateTime(f.T0, "hh:nn:ss")),
        Line("Sensordata profiler " +
             ConfigText(st.Header.ChannelFlags, st.Header.ModelIndex, true) + " SN " +
             Int(f.InstrumentNo)),
        Line(cast),
    };
    for (const ProfilePoint& p : points) {
        std::string row;
        row.reserve(52);
        AppendFixedText(row, p.Depth, 4, 12);
        // Values are appended in column order, and the loop stops at the first one not shown or
        // missing. For example, a point without salinity writes depth and sound velocity only,
        // dropping its temperature too.
        for (const auto& [v, shown] :
             {std::pair{p.SoundVel, true}, std::pair{p.Salinity, fl.HasSalOrCond},
              std::pair{p.Temperature, true}}) {
            if (!shown || !Present(v))
                break;
            AppendFixedText(row, v, 4, 12);
        }
        row += "\r\n";
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<std::string> Cdt(const Session& s, const SetFacts& f,
                             const std::vector<ProfilePoint>& points) {
    const DerivedFlags& fl = s.Store.Flags();
    // a is the reference line's air pressure divided by the fixed divisor. It is written in the
    // header and added to each row's pressure divided by 10.
    const double a = f.AirPressure / 750.0616;
    std::string heading = "meas,pressure";
    if (fl.HasTemperature)
        heading += ",temp";
    if (fl.HasSalOrCond)
        heading += ",sal";
    if (fl.HasSoundVel)
        heading += ",speed of sound";
    heading += ",Depth";
    std::vector<std::string> out{
        Line("CTD profile from: " + f.Name + " Ser: " + Int(f.Series)),
        Line("Atmosphere pressure = " + FixedText(a, 5)),
        Line("Header and table"),
        Line(heading),
    };
    long long n = 0;
    for (const ProfilePoint& p : points) {
        // Rows are numbered from 1, and pressure gets one decimal more than depth. A column
        // appears only when the file has that channel, matching the heading built above.
        std::string row = Int(++n) + "," + FixedText(p.Pressure / 10.0 + a, f.DepthDecimals + 1);
        if (fl.HasTemperature)
            row += "," + FixedText(p.Temperature, f.TempDecimals);
        if (fl.HasSalOrCond)
            row += "," + FixedText(p.Salinity, f.SalDecimals);
        if (fl.HasSoundVel)
            row += "," + FixedText(p.SoundVel, f.SvDecimals);
        row += "," + FixedText(p.Depth, f.DepthDecimals);
        out.push_back(Line(row));
    }
    return out;
}

// The sentence's text is the measurement number, and the point's values go with it.
SonarValues ValuesOf(const ProfilePoint& p, const std::string& number) {
    SonarValues v;
    v.Text = number;
    v.SoundVel = p.SoundVel;
    v.Depth = p.Depth;
    v.Temperature = p.Temperature;
    v.Conductivity = p.Conductivity;
    v.Salinity = p.Salinity;
    return v;
}

// The whole profile as one Kongsberg datagram, from the surface to 12000 m.
// It is an S01 when every entry has temperature and salinity and the
// series has a start position; otherwise an S00 (depth and sound velocity).
std::vector<std::string> S01Block(const Session& s, const SetFacts& f,
                                  std::vector<ProfilePoint> points) {
    // No ends are added to an empty profile. A copy of the first point is put at 0 m and a copy of
    // the last at 12000 m. Each copy keeps the other values of the point it copies, with its
    // pressure set to the same number as its depth.
    if (!points.empty()) {
        if (points.front().Depth > 0) {
            ProfilePoint top = points.front();
            top.Depth = top.Pressure = 0;
            points.insert(points.begin(), top);
        }
        if (points.back().Depth < 12000) {
            ProfilePoint bottom = points.back();
            bottom.Depth = bottom.Pressure = 12000;
            points.push_back(bottom);
        }
    }
    // The added ends must not repeat a depth as written.
    points = StrictlyDeeper(points, 2);
    // S01 needs a start position plus temperature and salinity in every entry, including the added
    // ends. One missing value turns the whole block into S00.
    bool full = f.Start.has_value();
    for (const ProfilePoint& p : points)
        full = full && Present(p.Temperature) && Present(p.Salinity);
    std::string text = full ? "$SDS01," : "$SDS00,";
    // The instrument number fills the five-digit field, and the count includes the added ends.
    text += ZeroPadded(f.InstrumentNo, 5) + "," +
            ZeroPadded(static_cast<long long>(points.size()), 4) + "," +
            FormatDateTime(f.T0, "hhnnss,dd,mm,yyyy,");
    for (const ProfilePoint& p : points)
        text += KongsbergEntry(p.Depth, SvOrZero(p), p.Temperature, p.Salinity);
    text += KongsbergPosition(f.Start) + ",,TRYX-" +
            ConfigText(s.Store.Header.ChannelFlags, s.Store.Header.ModelIndex, true);
    // The checksum covers all text built so far and goes before the closing backslash, so nothing
    // may be added to the body after this line.
    text += NmeaChecksumText(text) + "\\" + kCrLf;
    return {text};
}

}  // namespace

ProfileFormatInfo ProfileFormatOf(int index) {
    // Indexes from kFixedProfileFormats up to kProfileFormatCount are sentence formats named from
    // kSonarFormatNames and written as .txt. Any other index outside the fixed range falls back to
    // the first fixed format.
    if (index >= kFixedProfileFormats && index < kProfileFormatCount) {
        const std::string name =
            std::string(kSonarFormatNames[static_cast<std::size_t>(index - kFixedProfileFormats)]);
        return {name + " (.txt)", name + "|*.txt", name + " to file", ".txt"};
    }
    const FixedFormat& f = kFixedFormats[static_cast<std::size_t>(
        index >= 0 && index < kFixedProfileFormats ? index : 0)];
    return {f.ListText, f.Filter, f.Title, f.Extension};
}

bool IsAsvpFormat(int index) {
    return index == profile::Asvp || index == profile::AsvpSis;
}

bool WritesOneCast(int format) {
    // Every fixed format except tide, plus the S01 block, holds one cast. Their points go through
    // the cast rule in ProfilePointsOf and through StrictlyDeeper.
    return (format >= 0 && format < kFixedProfileFormats && format != profile::Tide) ||
           format == profile::S01Block;
}

std::vector<ProfilePoint> ProfilePointsOf(Session& s, int format, ProfileContent content) {
    // For one-cast formats, Cast overrides the user's content choice.
    return BuildProfile(s, s.Sel.SelFirst, s.Sel.SelLast,
                        WritesOneCast(format) ? ProfileContent::Cast : content);
}

std::string SetFileName(const Session& s) {
    return FileNameOnly(SetFileOf(s, ".VX8"));
}

namespace {

// The decimals of the depth column of a format of one cast, as its receiver
// compares depths: the receiver table's figure, else the catalogue's.
int WrittenDepthDecimals(int format, int catalogueDecimals) {
    // A negative figure in the receiver table means no fixed precision, so the catalogue's depth
    // decimals apply.
    const int fixed = ReceiverLimitsOf(format).DepthDecimals;
    return fixed >= 0 ? fixed : catalogueDecimals;
}

}  // namespace

std::vector<std::string> ProfileOutput(Session& s, const ChannelCatalogue& cat,
                                       const ProfileOptions& o,
                                       const std::vector<ProfilePoint>& given) {
    SetFacts f = FactsOf(s, cat);
    // A position from the options is used only when the series has none.
    if (!f.Start)
        f.Start = o.Position;
    // The offset in minutes becomes days and is subtracted. For example, an offset of 120 gives a
    // shift of -120/1440, about -0.0833 days. Times of 0 mean none and stay 0 so they remain
    // recognisable.
    if (const int offset = AppliedUtcOffset(s, o.UtcOffsetMinutes); offset != 0) {
        f.ClockToUtc = -offset / 1440.0;
        for (TDateTime* t : {&f.T0, &f.TLast})
            if (*t != 0)
                *t += f.ClockToUtc;
    }
    // One-cast formats are thinned at the depth precision their receiver compares. This is the
    // same step RowsAsWritten takes for the checks, so the checked rows and the written rows
    // agree.
    const std::vector<ProfilePoint> points =
        WritesOneCast(o.Format)
            ? StrictlyDeeper(given, WrittenDepthDecimals(o.Format, f.DepthDecimals))
            : given;
    switch (o.Format) {
        case profile::Dct:
            return Dct(s, f, o, points);
        case profile::Asvp:
        case profile::AsvpSis:
            return Asvp(f, o, points);
        case profile::Ssp:
            return Ssp(s, f, points);
        case profile::Usr:
            return Usr(f, points);
        case profile::Tide:
            return Tide(f, points);
        case profile::Pro:
            return Pro(s, f, o, points);
        case profile::Cdt:
            return Cdt(s, f, points);
        case profile::S01Block:
            return S01Block(s, f, points);
        default:
            break;
    }
    std::vector<std::string> out;
    // A format number that matches no writer and lies outside the sentence range produces no
    // output.
    if (o.Format < profile::FirstSentence || o.Format >= kProfileFormatCount)
        return out;
    SonarContext ctx = o.Sentence;
    // Sentences write depth with the catalogue's depth decimals, whatever the options' context
    // held.
    ctx.DepthDecimals = f.DepthDecimals;
    for (const ProfilePoint& p : points) {
        const std::string number = Int(p.MeasNo);
        out.push_back(SonarSentence(o.Format - profile::FirstSentence, ValuesOf(p, number), ctx));
    }
    return out;
}

std::vector<ProfilePoint> RowsAsWritten(const ChannelCatalogue& cat, int format,
                                        const std::vector<ProfilePoint>& points) {
    // This must stay in step with the thinning in ProfileOutput: both take the decimals from
    // WrittenDepthDecimals with the catalogue's depth decimals.
    if (!WritesOneCast(format))
        return points;
    return StrictlyDeeper(points, WrittenDepthDecimals(format, cat.Depth.Decimals));
}

std::string Concatenated(const std::vector<std::string>& pieces) {
    // Sizes are summed first so the result is allocated once.
    std::size_t n = 0;
    for (const std::string& p : pieces)
        n += p.size();
    std::string all;
    all.reserve(n);
    for (const std::string& p : pieces)
        all += p;
    return all;
}

}  // namespace vx
