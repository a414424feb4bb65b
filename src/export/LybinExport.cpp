/*
 * Writes a sound velocity profile as a BATHYFILE XML document with CR LF line ends. LybinAvailable
 * tells whether the open file can give one, and LybinHeaderFor fills the latitude and longitude
 * from the series start position. LybinIndices picks the records from the selection start to the
 * turn. LybinText turns those records into the header and a fixed-width table of depth,
 * temperature, salinity and sound velocity. LybinFileName makes sure the chosen name ends in .xml.
 */
#include "export/LybinExport.h"

#include <algorithm>
#include <cctype>

#include "data/Windows1252.h"
#include "seawater/SeriesPosition.h"
#include "text/FixedText.h"

namespace vx {

namespace {

constexpr const char* kCrLf = "\r\n";

// XML character data: markup characters as entities; control characters,
// which XML 1.0 does not allow, left out.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Bytes from 0x80 up pass through, so Windows-1252 text keeps its characters.
                // Below 0x20, only tab is kept.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                    out += c;
        }
    }
    return out;
}

// Returns only the first non-blank character, upper-cased: " north" gives "N". An empty or
// all-blank text gives an empty string.
std::string FirstLetterUpper(const std::string& text) {
    const std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return {};
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
}

// Two decimals without a sign, e.g. -12.5 gives 12.50; the hemisphere letter carries the sign.
std::string AbsText(double v) {
    return FixedText(v < 0 ? -v : v, 2);
}

}  // namespace

bool LybinAvailable(const Session& s) {
    const DerivedFlags& f = s.Store.Flags();
    return s.Store.Loaded && f.HasSoundVel && f.HasSalOrCond;
}

LybinHeader LybinHeaderFor(const Session& s) {
    LybinHeader h;
    // Without a start position, all four position fields keep LybinHeader's defaults.
    if (const std::optional<GeoPosition> start = SeriesStartPosition(s)) {
        h.LatText = AbsText(start->Lat);
        h.LatLetter = start->Lat < 0 ? "S" : "N";
        h.LonText = AbsText(start->Lon);
        h.LonLetter = start->Lon < 0 ? "W" : "E";
    }
    return h;
}

std::vector<int> LybinIndices(const Session& s) {
    std::vector<int> out;
    // Only the down cast part of the selection: from SelFirst (at least 0) to the earliest of the
    // turn, the selection's end and the last record. SelFirst 10, SelLast 200 and TurnIndex 150
    // give 141 indices, 10..150. A turn before SelFirst gives none.
    const int last = std::min({s.Sel.TurnIndex, s.Sel.SelLast, s.Store.Count() - 1});
    for (int i = std::max(s.Sel.SelFirst, 0); i <= last; ++i)
        out.push_back(i);
    return out;
}

std::string LybinText(Session& s, const LybinHeader& h, TDateTime now) {
    const MeasStore& st = s.Store;
    const std::vector<int> indices = LybinIndices(s);
    // A record without date and time gives 0.0. With no indices, start and end both come from
    // SelFirst.
    const auto timeOf = [&](int i) { return st.DateTimeOf(i).value_or(0.0); };
    const TDateTime start = timeOf(indices.empty() ? s.Sel.SelFirst : indices.front());
    const TDateTime end = timeOf(indices.empty() ? s.Sel.SelFirst : indices.back());
    const std::string stamp = FormatDateTime(now, " yyyy-mm-dd, hh:nn:ss ");
    double terminal = 0;
    std::string rows;
    // The rows are built before the header because TERMINALDEPTH needs the depth of the last row;
    // with no rows it stays 0. The columns are 12, 11, 11 and 13 characters wide.
    for (const int i : indices) {
        const MeasRecord& r = st.RecordAt(i);
        terminal = MeasurementDepth(s, i);
        rows += FixedText(terminal, 2, 12) + FixedText(r.Temperature, 2, 11) +
                FixedText(r.Salinity, 2, 11) + FixedText(r.SoundVel, 2, 13) + kCrLf;
    }
    std::string out;
    const auto line = [&out](const std::string& text) { out += text + kCrLf; };
    // The text is written in the Windows-1252 code page, and says so.
    line("<?xml version=\"1.0\" encoding=\"windows-1252\"?>");
    line("<!DOCTYPE BATHYFILE SYSTEM \"BATHYFILE.DTD\">");
    line("<BATHYFILE>");
    line("  <FILEINFO>");
    line("    <FORMATVERSION> 1.0 </FORMATVERSION>");
    line("    <GENERATED>" + stamp + "</GENERATED>");
    line("    <LASTUPDATED>" + stamp + "</LASTUPDATED>");
    line("  </FILEINFO>");
    line("  <BATHYPROFILE>");
    line("    <STARTDATE> " + FormatDateTime(start, "yyyy-mm-dd") + " </STARTDATE>");
    line("    <STARTTIME> " + FormatDateTime(start, "hh:nn:ss") + " </STARTTIME>");
    line("    <ENDDATE> " + FormatDateTime(end, "yyyy-mm-dd") + " </ENDDATE>");
    line("    <ENDTIME> " + FormatDateTime(end, "hh:nn:ss") + " </ENDTIME>");
    line("    <LATITUDE> " + Escaped(ToWindows1252(h.LatText + FirstLetterUpper(h.LatLetter))) +
         " </LATITUDE>");
    line("    <LONGITUDE> " + Escaped(ToWindows1252(h.LonText + FirstLetterUpper(h.LonLetter))) +
         " </LONGITUDE>");
    line("    <OBSERVER> " + Escaped(ToWindows1252(h.Observer)) + " </OBSERVER>");
    line("    <PROBETYPE> VX810 Sound Velocity Probe </PROBETYPE>");
    line("    <TERMINALDEPTH> " + FixedText(terminal, 2) + " </TERMINALDEPTH>");
    line("    <NUMDEPTHS> " + std::to_string(indices.size()) + " </NUMDEPTHS>");
    line("    <DATA COLUMNS=\"Depth Temperature Salinity SoundVelocity\">");
    out += rows;
    line("    </DATA>");
    line("  </BATHYPROFILE>");
    line("</BATHYFILE>");
    return out;
}

std::string LybinFileName(const std::string& chosen) {
    std::string lower = chosen;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The .xml test ignores case: "Cast.XML" stays as it is, "cast" becomes "cast.xml" and
    // "cast.txt" becomes "cast.txt.xml".
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".xml") == 0 ? chosen
                                                                                : chosen + ".xml";
}

}  // namespace vx
