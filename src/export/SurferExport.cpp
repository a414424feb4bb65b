/*
 * Builds the three texts of a section from several stations, each one series of a set file: a .DAT
 * with a row per written measurement, a .DRF summary of the stations and a .BLN of two border
 * polygons. LoadSurferStation opens a file in a fresh session carrying the caller's settings and
 * records the series' whole selection as a station. MakeSurferTexts opens every station's file
 * twice: first to find the channels and oxygen conversions they all share, then to write each
 * station's rows through StationRows. WriteSurferFiles asks before replacing existing files, and
 * WriteSurferTexts writes all three through one journalled commit.
 */
#include "export/SurferExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/SetCommit.h"
#include "data/Windows1252.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"

namespace vx {
namespace {

constexpr const char* kCrLf = "\r\n";

// Fixed-point in the column's width and decimals, cut to 10 characters.
void Number(std::string& out, double v, const ChannelInfo& e) {
    // snprintf cuts at the buffer's end, and only the first 10 characters are kept, so a wide
    // column or many decimals loses the tail of the number.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%*.*f", static_cast<int>(e.Width), static_cast<int>(e.Decimals),
                  v);
    out.append(buf, std::min<std::size_t>(std::strlen(buf), 10));
    out += ' ';
}

bool ReadInt(const std::string& text, int& v) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // An empty text, trailing characters or a value outside ±2147483647 gives false and leaves v
    // unchanged; -2147483648 is refused too.
    if (text.empty() || *end != '\0' || n < -2147483647L || n > 2147483647L)
        return false;
    v = static_cast<int>(n);
    return true;
}

FileResult OpenStationFile(Session& s, ChannelCatalogue& cat, const std::string& file) {
    const FileResult r = OpenSetWithHeadings(s, cat, file);
    // The profile depths are recomputed only after a successful open; a failed open returns its
    // error as it came.
    if (r)
        RecomputeProfileDepths(s);
    return r;
}

// What every station's file has.
struct Combined {
    ChannelPresence has;
    bool density = false;
    // These start true and are ANDed over every station, so one file whose optional channel is
    // neither an optode nor a Rinko drops that concentration column for all stations.
    bool opt1Conc = true, opt2Conc = true;
};

class StationRows {
  public:
    StationRows(Session& s, const ChannelCatalogue& cat, const Combined& c)
        : s_(s), cat_(cat), c_(c) {}

    // Writes one cast: the down-cast from the first record to the deepest, or the up-cast from the
    // deepest to the last, keeping only rows deeper (up-cast: shallower) than the last row
    // written.
    void Write(std::string& out, const SurferStation& st) {
        MeasStore& store = s_.Store;
        store.CurrentSeries = st.Series;
        // The indices are clamped into the store, and last is clamped no lower than first.
        const int first = std::clamp(st.FirstIndex, 0, store.Count() - 1);
        const int last = std::clamp(st.LastIndex, first, store.Count() - 1);
        int deepest = first;
        double maxDepth = Depth(first);
        for (int i = first + 1; i <= last; ++i) {
            const double d = Depth(i);
            if (d > maxDepth) {
                maxDepth = d;
                deepest = i;
            }
        }
        // The up-cast starts 10 below the deepest depth, so the deepest record passes d <
        // lastDepth (deepest 50, start 60). The down-cast starts at 0, so records at or above 0
        // are dropped.
        double lastDepth = st.UpCast ? maxDepth + 10 : 0;
        const int from = st.UpCast ? deepest : first;
        const int to = st.UpCast ? last : deepest;
        for (int i = from; i <= to; ++i) {
            const double d = Depth(i);
            if (st.UpCast ? d < lastDepth : d > lastDepth) {
                Row(out, st, i, d);
                lastDepth = d;
            }
        }
    }

  private:
    double Depth(int i) {
        const MeasRecord& r = s_.Store.RecordAt(i);
        return DepthOrPressure(s_, r.Salinity, r.Temperature, r.Pressure);
    }

    double Concentration(const MeasRecord& r, double saturation, int series) const {
        const MeasStore& st = s_.Store;
        // Series are numbered 1..RefCount; any other number gives a concentration of 0.
        if (series < 1 || series > st.RefCount)
            return 0;
        return OxygenConcentrationAt(s_, saturation, r.Salinity, r.Temperature, r.Pressure,
                                     st.Ref(series).AirPressure);
    }

    void Row(std::string& out, const SurferStation& st, int i, double depth) {
        const MeasRecord& r = s_.Store.RecordAt(i);
        char x[32];
        // X is zero-padded to six digits.
        std::snprintf(x, sizeof x, "%06d ", st.X);
        out += x;
        // Depth is written negative, so it runs downward.
        Number(out, -depth, cat_.Depth);
        // A channel missing from any station's file is written as 0, so every station has the same
        // columns.
        Number(out, c_.has.HasSalinity ? r.Salinity : 0, cat_.Entry(ChannelEntry::Salinity));
        Number(out, c_.has.HasConductivity ? r.Conductivity : 0,
               cat_.Entry(ChannelEntry::Conductivity));
        Number(out, r.Temperature, cat_.Entry(ChannelEntry::Temperature));
        if (c_.density)
            Number(out, MeasurementDensity(s_, r.Salinity, r.Temperature, r.Pressure),
                   cat_.Entry(ChannelEntry::SigmaT));
        else
            out += "00.000 ";
        Number(out, c_.has.HasSoundVel ? r.SoundVel : 0, cat_.Entry(ChannelEntry::SoundVel));
        // The oxygen and optional columns appear only when every file has them, so all stations
        // keep one column layout.
        if (c_.has.HasOxygen) {
            const double sat = s_.Store.Oxygen(i);
            Number(out, sat, cat_.Entry(ChannelEntry::Saturation));
            Number(out, Concentration(r, sat, st.Series), cat_.OxConcentration);
        }
        if (c_.has.HasOptional1 || c_.has.HasOptional1Typed) {
            const double v = s_.Optional.Opt1(i);
            Number(out, v, cat_.Optional1);
            if (c_.opt1Conc)
                Number(out, Concentration(r, v, st.Series), cat_.Opt1OxConcentration);
        }
        if (c_.has.HasOptional2) {
            const double v = s_.Optional.Opt2(i);
            Number(out, v, cat_.Optional2);
            if (c_.opt2Conc)
                Number(out, Concentration(r, v, st.Series), cat_.Opt2OxConcentration);
        }
        out += kCrLf;
    }

    Session& s_;
    const ChannelCatalogue& cat_;
    const Combined& c_;
};

void Point(std::string& out, int x, int y) {
    out += std::to_string(x) + " " + std::to_string(y) + kCrLf;
}

}  // namespace

void CopySessionSettings(const Session& like, Session& into) {
    into.Settings = like.Settings;
    into.Sel.MaskShallow = like.Sel.MaskShallow;
    into.Sel.MinDepth = like.Sel.MinDepth;
}

SurferStationLoad LoadSurferStation(const Session& like, const std::string& file, int series, int x,
                                    const int* bottom) {
    SurferStationLoad out;
    // A fresh session, so opening the station leaves the caller's session untouched.
    Session s(like.Ui(), like.Log(), like.Time());
    CopySessionSettings(like, s);
    ChannelCatalogue cat;
    if (FileResult r = OpenStationFile(s, cat, file); !r) {
        out.Error = r.error;
        return out;
    }
    if (series < 1 || series > s.Store.RefCount) {
        out.Error = SetFilePath(file, ".VX8") + " has no series " + std::to_string(series) +
                    " (it has " + std::to_string(s.Store.RefCount) + ")";
        return out;
    }
    SelectWholeSeries(s, series);
    ComputeSelectionStats(s);
    SurferStation& st = out.Station;
    st.File = file;
    st.X = x;
    st.Series = series;
    st.FirstIndex = s.Sel.SelFirst;
    st.LastIndex = s.Sel.SelLast;
    st.FirstNo = s.Sel.SelFirstNo;
    // LastNo counts from FirstNo over the selection: 10 points from no. 5 give 5..14.
    st.LastNo = s.Sel.SelFirstNo + s.Sel.SelCount - 1;
    st.UpCast = s.Sel.UpCast;
    st.AutoDepth = bottom == nullptr;
    // Without a given bottom, the selection's deepest depth, rounded, is taken and marked
    // AutoDepth.
    st.Depth = bottom ? *bottom : static_cast<int>(std::lround(s.Sel.Stats.Depth.Max));
    out.Ok = true;
    return out;
}

SurferTexts MakeSurferTexts(const Session& like, const std::vector<SurferStation>& stations,
                            const SurferBorders& borders, const std::string& name) {
    SurferTexts out;
    Session s(like.Ui(), like.Log(), like.Time());
    CopySessionSettings(like, s);

    // Only the channels every station's file has are written.
    int32_t flags = ~0;
    Combined c;
    for (const SurferStation& st : stations) {
        ChannelCatalogue cat;
        if (FileResult r = OpenStationFile(s, cat, st.File); !r) {
            out.Error = r.error;
            return out;
        }
        flags &= s.Store.Header.ChannelFlags;
        const DerivedFlags& f = s.Store.Flags();
        c.opt1Conc = c.opt1Conc && (f.Opt1IsOptOx || f.Opt1IsRinko);
        c.opt2Conc = c.opt2Conc && (f.Opt2IsOptOx || f.Opt2IsRinko);
    }
    // With no stations, no channel is written.
    if (stations.empty())
        flags = 0;
    c.has = PresenceFromFlags(flags);
    // Density is written when salinity or conductivity is shared, or when the setting asks for
    // calculated density.
    c.density = c.has.HasSalOrCond || like.Settings.ShowCalcdensity;

    const std::string name1252 = ToWindows1252(name);
    out.Drf = "File summary (file: " + name1252 + ".DAT)" + kCrLf + kCrLf +
              "St.no. X-pos  From file  Start    End" + kCrLf;
    int number = 0;
    for (const SurferStation& st : stations) {
        ChannelCatalogue cat;
        // Each file is opened again, since the one session holds only the last file opened.
        if (FileResult r = OpenStationFile(s, cat, st.File); !r) {
            out.Error = r.error;
            return out;
        }
        StationRows(s, cat, c).Write(out.Dat, st);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%4d%7d   ", ++number, st.X);
        out.Drf += buf;
        std::string file = ToWindows1252(FileNameOnly(st.File));
        // Names shorter than 9 characters are padded to 9; longer ones are kept whole and shift
        // that line's columns.
        if (file.size() < 9)
            file.resize(9, ' ');
        out.Drf += file;
        std::snprintf(buf, sizeof buf, "%7d%7d", st.FirstNo, st.LastNo);
        out.Drf += buf;
        out.Drf += kCrLf;
    }

    // A border that does not parse stays 0, except the right X, which falls back to the largest
    // station X.
    int leftX = 0, leftDepth = 0, rightX = 0, rightDepth = 0;
    ReadInt(borders.LeftX, leftX);
    ReadInt(borders.LeftDepth, leftDepth);
    if (!ReadInt(borders.RightX, rightX)) {
        rightX = 0;
        for (const SurferStation& st : stations)
            rightX = std::max(rightX, st.X);
    }
    ReadInt(borders.RightDepth, rightDepth);
    // Each polygon has stations + 2 points: the left border, each station, then the right border.
    const std::string header = std::to_string(stations.size() + 2) + " 1" + kCrLf;
    for (int polygon = 0; polygon < 2; ++polygon) {
        out.Bln += header;
        // The second polygon lies 1 below the first, and station points lie 1 below their bottom:
        // depth 100 gives -101, then -102.
        Point(out.Bln, leftX, -leftDepth - polygon);
        for (const SurferStation& st : stations)
            Point(out.Bln, st.X, -st.Depth - 1 - polygon);
        Point(out.Bln, rightX, -rightDepth - polygon);
    }
    return out;
}

bool WriteSurferFiles(Session& s, const std::vector<SurferStation>& stations,
                      const SurferBorders& borders, const std::string& name) {
    // Replacing any of the three files needs a yes; a no writes nothing.
    for (const char* ext : {".DAT", ".DRF", ".BLN"}) {
        const std::string file = name + ext;
        if (FileExists(file) &&
            !s.Ui().AskYesNo(file + "\rThis file already exists.\rDo you want to replace it?",
                             BoxKind::Confirmation, true))
            return false;
    }
    const SurferTexts texts = MakeSurferTexts(s, stations, borders, name);
    if (!texts.Error.empty()) {
        s.Ui().Error(texts.Error);
        return false;
    }
    std::string error;
    if (!WriteSurferTexts(texts, name, error)) {
        s.Ui().Error(error);
        return false;
    }
    return true;
}

bool WriteSurferTexts(const SurferTexts& texts, const std::string& name, std::string& error) {
    const std::string journal = JournalPathOf(name + ".DAT");
    // A commit this journal left unfinished is completed first; if that fails, nothing is written.
    if (!FinishInterruptedCommit(journal, error))
        return false;
    SetCommit commit(journal);
    for (const auto& [ext, text] : {std::pair<const char*, const std::string*>{".DAT", &texts.Dat},
                                    {".DRF", &texts.Drf},
                                    {".BLN", &texts.Bln}}) {
        Replacement& r = commit.Add(name + ext, false);
        // A failed replacement returns before Commit is called.
        if (!r.Open() || !r.Write(text->data(), text->size()) || !r.Close()) {
            // When the replacement reports no error text, a generic one names the file.
            error = r.Error().empty() ? name + ext + ": write failed" : r.Error();
            return false;
        }
    }
    return commit.Commit(error);
}

}  // namespace vx
