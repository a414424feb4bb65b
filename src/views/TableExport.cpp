/*
 * Turns the table page's rows into export text and files. TableExportText saves the session's
 * selection in a SelectionKeeper. For each requested series it selects the series whole,
 * recomputes its statistics and rebuilds the shared tables, and then TableWriter::Series writes
 * that series' header, headings and rows in the Standard or MSDOS layout. The keeper's destructor
 * puts the selection back. ExportTableCommand asks for the file name and the overwrite questions,
 * then writes each file through WriteExportFile.
 */
#include "views/TableExport.h"

#include <algorithm>
#include <cstdio>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/Windows1252.h"
#include "equations/Equations.h"
#include "seawater/SelectedSeriesScope.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "views/ListCells.h"
#include "views/TableRows.h"

namespace vx {
namespace {

constexpr const char* kCrLf = "\r\n";
// Air pressure is divided by this when written: a stored 760 comes out as about 1013.25.
constexpr double kMmHgPerMbar = 0.7500616;

// The table page's kind for an export kind.
int PageKind(TableExportKind k) {
    // StdDepth and any kind not named here map to the standard-depth page.
    switch (k) {
        case TableExportKind::StdTemp:
            return kStdTempTable;
        case TableExportKind::Sectioned:
            return kSectionedTable;
        default:
            return kStdDepthTable;
    }
}

// The columns computed from a saturation value and the series' air pressure, so they can only be
// written for a valid series.
bool IsConcentration(TableColumnId id) {
    return id == TableColumnId::OxConcentration || id == TableColumnId::Opt1Concentration ||
           id == TableColumnId::Opt2Concentration;
}

// Puts back the selection, the current series and the tables, however the
// export ends.
class SelectionKeeper {
  public:
    // Captures the selection and the current series on construction, before any series is selected
    // for the export.
    SelectionKeeper(Session& s, const TableSources& src)
        : s_(s), src_(src), saved_(s.Sel), series_(s.Store.CurrentSeries) {}
    ~SelectionKeeper() {
        // Nothing is touched unless Changed was called, so a single export of the current
        // selection leaves the session exactly as it was.
        if (!changed_)
            return;
        const Selection& now = s_.Sel;
        // The comparison is made before restoring: the selection left by the last series written
        // against the saved one, on series, first, last and cast direction only.
        const bool same = now.SelSeries == saved_.SelSeries && now.SelFirst == saved_.SelFirst &&
                          now.SelLast == saved_.SelLast && now.UpCast == saved_.UpCast;
        // The selection and current series are restored on both paths, including the early return.
        s_.Sel = saved_;
        s_.Store.CurrentSeries = series_;
        // The tables of the last series written are those of the selection.
        if (same)
            return;
        // Flags and statistics are recomputed for the restored selection, in the same order
        // TableExportText uses: statistics first, then the tables.
        s_.DeriveFlags();
        ComputeSelectionStats(s_);
        s_.Sel = saved_;  // the statistics as they were, turn point included
        src_.Tables.Build(s_, src_.Settings);
    }
    void Changed() { changed_ = true; }

  private:
    Session& s_;
    const TableSources& src_;
    Selection saved_;
    int series_;
    bool changed_ = false;
};

// Writes one series at a time into a shared string. Series sets series_, valid_ and columns_,
// which every private writer then reads, so those writers only run inside a Series call.
class TableWriter {
  public:
    TableWriter(Session& s, const TableSources& src, const TableExportOptions& o,
                const ExportFormat& f)
        : s_(s), src_(src), o_(o), f_(f), base_(ToWindows1252(s.Store.FileBase)) {}

    void Series(std::string& out, int k, bool firstOfFile) {
        const MeasStore& st = s_.Store;
        series_ = k;
        // A number outside 1..RefCount leaves valid_ false. The reference-line header block is
        // then skipped, the start time reads Invalid, and the concentration fields stay empty.
        valid_ = k >= 1 && k <= st.RefCount;
        const DerivedFlags& flags = st.Flags();
        // The MSDOS layout has no text header; the file, series and start time go into every row's
        // prefix instead.
        if (!o_.Msdos) {
            // Only the first series of a file names the file, so an all-in-one export names it
            // once.
            if (firstOfFile)
                Line(out, "From file: " + base_);
            Line(out, "Instrument no.: " + std::to_string(st.Header.InstrumentNo));
            Line(out, "Series nr: " + std::to_string(k));
            if (valid_) {
                const RefLine& l = st.Ref(k);
                // An Integration of -2 writes no line, -1 and 0 have their own words, and any
                // other value is written as a number. A model index of 0 skips the line entirely.
                if (st.Header.ModelIndex != 0 && l.Integration != -2) {
                    if (l.Integration == -1)
                        Line(out, "Burst mode");
                    else if (l.Integration == 0)
                        Line(out, "No integration");
                    else
                        Line(out, "Integration: " + std::to_string(l.Integration));
                }
                // Bit 0 of the header options switches on the air-pressure line.
                if (st.Header.HeaderOptions & 1) {
                    out += "AP: ";
                    AppendFixed(out, l.AirPressure / kMmHgPerMbar, 2, f_.DecimalSeparator);
                    out += kCrLf;
                }
                // When density is computable but there is no salinity or conductivity channel, the
                // reference salinity is written. A stored value of -900 or below is written as 35.
                if (flags.DensityComputable && !flags.HasSalOrCond) {
                    out += "Salinity: ";
                    AppendFixed(out, l.RefSalinity <= -900 ? 35.0 : l.RefSalinity,
                                src_.Cat.Entry(ChannelEntry::Salinity).Decimals,
                                f_.DecimalSeparator);
                    out += ToWindows1252(src_.Cat.Entry(ChannelEntry::Salinity).Unit);
                    out += kCrLf;
                }
                // The chart datum is written whenever it is set, as in the list.
                if (l.ChartDatum != 0) {
                    out += "Chart Datum: ";
                    AppendFixed(out, l.ChartDatum, 3, f_.DecimalSeparator);
                    out += " dbar";
                    out += kCrLf;
                }
            }
        }
        // A fresh TableRows yields the page's columns for this kind. The view is a copy given the
        // export's kind and decimal separator, so src_.View stays as it was.
        TableRows rows(s_, src_.Cat, src_.Tables, src_.Settings);
        ViewState view = src_.View;
        view.TableKind = PageKind(o_.Kind);
        view.DecimalSeparator = f_.DecimalSeparator;
        rows.Rebuild(view);
        columns_ = rows.Columns();
        if (o_.Msdos)
            MsdosBody(out);
        else
            StandardBody(out);
    }

  private:
    void Sep(std::string& out) const { out += o_.Separator; }
    static void Line(std::string& out, const std::string& text) {
        out += text;
        out += kCrLf;
    }

    // Empty for an invalid series, or when the stored start bytes give no date-time.
    std::optional<TDateTime> SeriesStart() const {
        if (!valid_)
            return std::nullopt;
        return DateTimeFromBytes(s_.Store.Ref(series_).Start);
    }

    // Only in the sectioned table and only when the view asks for them. GravityColumns also
    // decides whether the reference-position line is written.
    bool GravityColumns() const {
        return o_.Kind == TableExportKind::Sectioned && src_.View.AvgInStdDepthSect;
    }
    bool DateColumns() const {
        return o_.Kind == TableExportKind::Sectioned && src_.View.MultiPass;
    }

    // Standard layout order: the start time, the cast line, the optional reference position, a
    // heading with a delimiter after each column, an empty line, then the rows.
    void StandardBody(std::string& out) {
        out += "Started  : ";
        if (const auto t = SeriesStart()) {
            AppendDate(out, *t, f_);
            out += " - ";
            AppendTime(out, *t, f_);
        } else {
            out += "Invalid";
        }
        out += kCrLf;
        Line(out, TableCastLine(s_.Sel.UpCast));
        if (GravityColumns())
            ReferencePosition(out);
        for (const TableColumn& c : columns_) {
            // Windows-1252 has no sigma: sigma0 is spelt out.
            out += ToWindows1252(c.Id == TableColumnId::Sigma0 ? std::string(kSigma0TextHeading)
                                                               : c.Info.ShortHeading);
            Sep(out);
        }
        out += kCrLf;
        out += kCrLf;
        Rows(out);
    }

    void ReferencePosition(std::string& out) const {
        const MeasStore& st = s_.Store;
        // The start position is tried first, then the end position. A coordinate counts as defined
        // above -998, and both coordinates of the same end are needed. A start latitude of -999
        // with an end of 54.5/10.2 writes the end position.
        const RefLine* l = valid_ ? &st.Ref(series_) : nullptr;
        const auto defined = [](double v) { return v > -998; };
        double lat = 0, lon = 0;
        if (l && defined(l->StartLat) && defined(l->StartLon)) {
            lat = l->StartLat;
            lon = l->StartLon;
        } else if (l && defined(l->EndLat) && defined(l->EndLon)) {
            lat = l->EndLat;
            lon = l->EndLon;
        } else {
            Line(out, "Reference position not defined.");
            return;
        }
        out += "Reference position: ";
        out += ToWindows1252(DegreeMinuteText(lat, "NS", f_.DecimalSeparator));
        out += ", ";
        out += ToWindows1252(DegreeMinuteText(lon, "EW", f_.DecimalSeparator));
        out += kCrLf;
    }

    // MSDOS layout: the heading is fixed and does not follow the page's columns. The
    // standard-temperature table moves Temp to the front; the other tables put it after
    // conductivity.
    void MsdosBody(std::string& out) {
        const ChannelCatalogue& cat = src_.Cat;
        std::vector<std::string> heading{"FileName", "Ser", "StartDate", "StartTime"};
        const bool temp = o_.Kind == TableExportKind::StdTemp;
        if (temp)
            heading.push_back("Temp");
        heading.push_back(cat.Depth.ShortHeading);
        heading.push_back(cat.Entry(ChannelEntry::Salinity).ShortHeading);
        heading.push_back(cat.Entry(ChannelEntry::Conductivity).ShortHeading);
        if (!temp)
            heading.push_back("Temp");
        heading.push_back("%O2");
        // The concentration column is headed by its unit rather than a short heading.
        heading.push_back(cat.OxConcentration.Unit);
        heading.push_back(cat.Entry(ChannelEntry::SigmaT).ShortHeading);
        heading.push_back("SounVel");
        for (std::size_t i = 0; i < heading.size(); ++i) {
            if (i > 0)
                Sep(out);
            out += ToWindows1252(heading[i]);
        }
        out += kCrLf;
        // Every row starts with the file, the series and its start.
        prefix_ = base_;
        prefix_ += o_.Separator;
        prefix_ += std::to_string(series_);
        prefix_ += o_.Separator;
        // The start is written as a zero-padded day and a dot, the English month word, a dash and
        // a four-digit year, then hh:mm:ss after the delimiter.
        if (const auto t = SeriesStart()) {
            const CivilDateTime c = DecodeDateTime(*t);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%02d.", c.Day);
            prefix_ += buf;
            prefix_ += EnglishMonth(c.Month);
            std::snprintf(buf, sizeof buf, "-%04d", c.Year);
            prefix_ += buf;
            prefix_ += o_.Separator;
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", c.Hour, c.Minute, c.Second);
            prefix_ += buf;
        } else {
            prefix_ += "Invalid";
            prefix_ += o_.Separator;
            prefix_ += "Invalid";
        }
        // The prefix ends with a delimiter, so the row's level follows straight on.
        prefix_ += o_.Separator;
        Rows(out);
    }

    void Rows(std::string& out) {
        // Held for the whole loop while densities, concentrations and TEOS-10 values are computed,
        // as TableRows::Next does for each row.
        SelectedSeriesScope scope(s_);
        if (o_.Kind == TableExportKind::StdTemp) {
            const CrossingList& list = src_.Tables.Crossings(s_, src_.Settings);
            for (const Crossing& c : list.Entries) {
                // A crossing with no index or with a standard-temperature number out of range
                // still writes an empty line, so the line count matches the crossing list.
                if (c.Index == kNoCrossing || c.StdTempNo < 1 || c.StdTempNo > kStdTempCount) {
                    out += kCrLf;
                    continue;
                }
                const double tstd =
                    src_.Settings.StdTemps[static_cast<std::size_t>(c.StdTempNo - 1)];
                const StdDepthRow row = CrossingRow(s_, c, tstd);
                if (o_.Msdos)
                    out += prefix_;
                // The standard temperature and the crossing level always use 2 decimals, as
                // BuildColumns gives these columns. Values skips both columns.
                AppendFixed(out, tstd, 2, f_.DecimalSeparator);
                Sep(out);
                AppendFixed(out, row.Level, 2, f_.DecimalSeparator);
                Sep(out);
                Values(out, row);
                out += kCrLf;
            }
            return;
        }
        const std::vector<StdDepthRow>& rows = o_.Kind == TableExportKind::Sectioned
                                                   ? src_.Tables.SectionRows()
                                                   : src_.Tables.StdDepthRows();
        // The standard-depth level is written with no decimals; the sectioned level uses the depth
        // channel's decimals.
        const int levelDecimals =
            o_.Kind == TableExportKind::Sectioned ? src_.Cat.Depth.Decimals : 0;
        // TEOS-10 values are computed only if some column needs them, and the place is looked up
        // once per series rather than once per row.
        const bool teos10 = std::any_of(columns_.begin(), columns_.end(),
                                        [](const TableColumn& c) { return IsTeos10Column(c.Id); });
        const std::optional<Place> place = teos10 ? SelectionPlace(s_) : std::nullopt;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const StdDepthRow& row = rows[k];
            if (o_.Msdos)
                out += prefix_;
            AppendFixed(out, row.Level, levelDecimals, f_.DecimalSeparator);
            // A row without data writes only its level (after the prefix in MSDOS), with no
            // trailing delimiter.
            if (!row.HasData) {
                out += kCrLf;
                continue;
            }
            Sep(out);
            // The TEOS-10 values also get the following row; the last row gets null.
            const StdDepthRow* next = k + 1 < rows.size() ? &rows[k + 1] : nullptr;
            const Teos10RowValues values =
                teos10 ? TableRowTeos10(s_, row, next, place) : Teos10RowValues{};
            Values(out, row, values);
            // Date and time come from the row's own stamp. Bytes that give no date-time write
            // Invalid in both fields, so the field count stays the same.
            if (DateColumns()) {
                const auto t = DateTimeFromBytes(
                    DateBytes{row.Year, row.Month, row.Day, row.Hour, row.Minute, row.Second});
                if (t) {
                    AppendDate(out, *t, f_);
                    Sep(out);
                    AppendTime(out, *t, f_);
                    Sep(out);
                } else {
                    out += "Invalid";
                    Sep(out);
                    out += "Invalid";
                    Sep(out);
                }
            }
            out += kCrLf;
        }
    }

    // Uses the air pressure of the series being written. The callers reach it only with valid_
    // true, because Values and MsdosValues skip concentrations otherwise.
    double Concentration(const StdDepthRow& row, double saturation) const {
        return OxygenConcentrationAt(s_, saturation, row.Salinity, row.Temperature, row.Level,
                                     s_.Store.Ref(series_).AirPressure);
    }

    void Field(std::string& out, double v, int decimals) const {
        AppendFixed(out, v, decimals, f_.DecimalSeparator);
        Sep(out);
    }

    // A TEOS-10 value that cannot be computed leaves its field empty.
    void Teos10Field(std::string& out, double v, int decimals) const {
        if (Present(v))
            AppendFixed(out, v, decimals, f_.DecimalSeparator);
        Sep(out);
    }

    // The channel values of a row with data, each followed by the delimiter.
    void Values(std::string& out, const StdDepthRow& row,
                const Teos10RowValues& teos10 = {}) const {
        // Walks the page's columns in order, each with its own decimals except gravity, which
        // always uses 5. The level, standard temperature, date and time are written by Rows and
        // add nothing here.
        if (o_.Msdos) {
            MsdosValues(out, row);
            return;
        }
        for (const TableColumn& c : columns_) {
            const int d = c.Info.Decimals;
            // Without a valid series a concentration column still gets its delimiter, so later
            // fields keep their place.
            if (IsConcentration(c.Id) && !valid_) {
                Sep(out);
                continue;
            }
            switch (c.Id) {
                case TableColumnId::Salinity:
                    Field(out, row.Salinity, d);
                    break;
                case TableColumnId::Conductivity:
                    Field(out, row.Conductivity, d);
                    break;
                case TableColumnId::Temperature:
                    Field(out, row.Temperature, d);
                    break;
                case TableColumnId::OxSaturation:
                    Field(out, row.OxygenSat, d);
                    break;
                case TableColumnId::OxConcentration:
                    Field(out, Concentration(row, row.OxygenSat), d);
                    break;
                case TableColumnId::Optional1:
                    Field(out, row.Optional1, d);
                    break;
                case TableColumnId::Opt1Concentration:
                    Field(out, Concentration(row, row.Optional1), d);
                    break;
                case TableColumnId::Optional2:
                    Field(out, row.Optional2, d);
                    break;
                case TableColumnId::Opt2Concentration:
                    Field(out, Concentration(row, row.Optional2), d);
                    break;
                case TableColumnId::Density:
                    Field(out, MeasurementDensity(s_, row.Salinity, row.Temperature, row.Level), d);
                    break;
                case TableColumnId::SoundVel:
                    Field(out, row.SoundVel, d);
                    break;
                case TableColumnId::Gravity:
                    Field(out, row.Gravity, 5);
                    break;
                case TableColumnId::AvgDensity:
                    Field(out, row.AvgDensity, d);
                    break;
                case TableColumnId::AvgSoundVel:
                    Field(out, row.AvgSoundVel, d);
                    break;
                case TableColumnId::AbsoluteSalinity:
                    Teos10Field(out, teos10.Values.SA, d);
                    break;
                case TableColumnId::ConservativeTemperature:
                    Teos10Field(out, teos10.Values.CT, d);
                    break;
                case TableColumnId::Sigma0:
                    Teos10Field(out, teos10.Values.Sigma0, d);
                    break;
                case TableColumnId::BuoyancyFrequency:
                    // The buoyancy frequency has its own formatter and leaves the field empty when
                    // absent.
                    if (Present(teos10.N2))
                        AppendBuoyancy(out, teos10.N2, f_.DecimalSeparator);
                    Sep(out);
                    break;
                default:
                    break;  // the level, the standard temperature, date and time
            }
        }
    }

    // Fixed columns: an absent channel leaves its field empty.
    void MsdosValues(std::string& out, const StdDepthRow& row) const {
        const ChannelCatalogue& cat = src_.Cat;
        const DerivedFlags& fl = s_.Store.Flags();
        // The delimiter is always written, so an absent channel leaves an empty field and the
        // values stay under the fixed heading.
        const auto field = [&](bool present, double v, int decimals) {
            if (present)
                AppendFixed(out, v, decimals, f_.DecimalSeparator);
            Sep(out);
        };
        field(fl.HasSalinity, row.Salinity, cat.Entry(ChannelEntry::Salinity).Decimals);
        field(fl.HasConductivity, row.Conductivity, cat.Entry(ChannelEntry::Conductivity).Decimals);
        // The standard-temperature table skips temperature here; Rows has already written the
        // standard temperature at the front.
        if (o_.Kind != TableExportKind::StdTemp)
            field(fl.HasTemperature, row.Temperature,
                  cat.Entry(ChannelEntry::Temperature).Decimals);
        field(fl.HasOxygen, row.OxygenSat, cat.Entry(ChannelEntry::Saturation).Decimals);
        // A concentration is computed only with oxygen present and a valid series; otherwise 0 is
        // passed and nothing is written.
        field(fl.HasOxygen && valid_,
              fl.HasOxygen && valid_ ? Concentration(row, row.OxygenSat) : 0,
              cat.OxConcentration.Decimals);
        field(fl.DensityComputable,
              fl.DensityComputable
                  ? MeasurementDensity(s_, row.Salinity, row.Temperature, row.Level)
                  : 0,
              cat.Entry(ChannelEntry::SigmaT).Decimals);
        field(fl.HasSoundVel, row.SoundVel, cat.Entry(ChannelEntry::SoundVel).Decimals);
    }

    Session& s_;
    const TableSources& src_;
    const TableExportOptions& o_;
    const ExportFormat& f_;
    // The file base, converted once, is used for the header line and every MSDOS prefix.
    const std::string base_;
    std::vector<TableColumn> columns_;
    // Built by MsdosBody for each series and put before every row by Rows.
    std::string prefix_;
    int series_ = 0;
    bool valid_ = false;
};

}  // namespace

// With no series listed, the current series is written with the current selection and the keeper
// restores nothing. Otherwise each series is selected whole, its statistics and tables are
// rebuilt, and it is written, with a separator line between series.
std::string TableExportText(Session& s, const TableSources& src, const TableExportOptions& o,
                            const ExportFormat& f) {
    std::string out;
    SelectionKeeper keep(s, src);
    TableWriter writer(s, src, o, f);
    if (o.Series.empty()) {
        writer.Series(out, s.Sel.SelSeries, true);
        return out;
    }
    bool first = true;
    for (int k : o.Series) {
        if (!first) {
            out += kSeriesSeparatorLine;
            out += kCrLf;
        }
        // Marked before the selection changes, so the keeper's destructor will restore the saved
        // selection.
        keep.Changed();
        SelectWholeSeries(s, k);
        ComputeSelectionStats(s);
        src.Tables.Build(s, src.Settings);
        writer.Series(out, k, first);
        first = false;
    }
    return out;
}

FileResult WriteExportFile(const std::string& file, const std::string& text) {
    // The text goes to a replacement first; it is committed over the target only after a full
    // write and close. A failed write with no error text reports the file name and "write failed".
    Replacement target(file);
    if (!target.Open() || !target.Write(text.data(), text.size()) || !target.Close())
        return FileResult::Fail(target.Error().empty() ? file + ": write failed" : target.Error());
    // An export replaces its file (after the user agreed): no backup.
    if (!target.CommitOver())
        return FileResult::Fail(target.Error());
    return {};
}

CommandResult ExportTableCommand(Session& s, const TableSources& src, TableExportKind kind,
                                 const ExportChoices& c, const ExportFormat& f) {
    MeasStore& st = s.Store;
    // Without a loaded file the user is informed and the command cancels; a cancelled or empty
    // file name also cancels.
    if (!st.Loaded) {
        s.Ui().Information(kNoFileOpened);
        return CommandResult::Cancelled;
    }
    auto chosen = s.Ui().AskSaveFileName("Export to file", kExportFilter, st.FileBase);
    if (!chosen || chosen->empty())
        return CommandResult::Cancelled;
    std::string file = *chosen;
    // Only the file-name part is checked, so a dot in a directory does not count: "data.d/cast"
    // becomes "data.d/cast.txt".
    if (FileNameOnly(file).find('.') == std::string::npos)
        file += c.Msdos ? ".prn" : ".txt";

    TableExportOptions o;
    o.Kind = kind;
    o.Msdos = c.Msdos;
    o.Separator = c.Separator;
    // Each file's text is built just before it is written. The first failure is shown and ends the
    // command as Failed.
    const auto write = [&](const std::string& name) {
        if (FileResult r = WriteExportFile(name, TableExportText(s, src, o, f)); !r) {
            s.Ui().Error(r.error);
            return false;
        }
        return true;
    };
    // Separate series: one question covers every per-series file, asked only if at least one
    // exists. Each file then holds one series, selected whole.
    if (c.Contents == ExportContents::SeparateSeries) {
        bool anyExists = false;
        for (int k = 1; k <= st.RefCount; ++k)
            anyExists |= FileExists(SeriesFileName(file, k));
        if (anyExists &&
            !s.Ui().AskYesNo("Overwrite existing export files?", BoxKind::Warning, true))
            return CommandResult::Cancelled;
        for (int k = 1; k <= st.RefCount; ++k) {
            o.Series = {k};
            if (!write(SeriesFileName(file, k)))
                return CommandResult::Failed;
        }
        return CommandResult::Done;
    }
    // One file: a single question if it exists. AllInOneFile lists every series 1..RefCount; any
    // other contents leave Series empty, so the current selection is written.
    if (FileExists(file) &&
        !s.Ui().AskYesNo(file + "\rThis file already exists.\rDo you want to replace it?",
                         BoxKind::Warning, true))
        return CommandResult::Cancelled;
    if (c.Contents == ExportContents::AllInOneFile)
        for (int k = 1; k <= st.RefCount; ++k)
            o.Series.push_back(k);
    return write(file) ? CommandResult::Done : CommandResult::Failed;
}

}  // namespace vx
