/*
 * Builds the table page's columns and formats its rows as text cells. Rebuild takes a view state,
 * fixes the table kind, the column list and the row counts, and restarts at row 0. StartPage moves
 * the start. Each Next call formats one row from the session's StandardTables into a reused
 * TableRow and returns false past the end. The columns follow the list's channel columns, with
 * TEOS-10, gravity, average and date/time columns added by kind and view options.
 */
#include "views/TableRows.h"

#include <algorithm>

#include "seawater/ProfileSampler.h"
#include "seawater/SeriesEquations.h"
#include "seawater/Teos10Channels.h"
#include "text/ExportFormat.h"
#include "views/ListCells.h"

namespace vx {
namespace {

// The text of every cell but the first in a row without data.
constexpr const char* kNoData = "- ";

// The list's channel columns that a table shows too, by their table id;
// false for the columns a table leaves out.
bool TableChannel(ColumnId id, TableColumnId& out) {
    switch (id) {
        case ColumnId::Salinity:
            out = TableColumnId::Salinity;
            return true;
        case ColumnId::Conductivity:
            out = TableColumnId::Conductivity;
            return true;
        case ColumnId::Temperature:
            out = TableColumnId::Temperature;
            return true;
        case ColumnId::OxSaturation:
            out = TableColumnId::OxSaturation;
            return true;
        case ColumnId::OxConcentration:
            out = TableColumnId::OxConcentration;
            return true;
        case ColumnId::Optional1:
            out = TableColumnId::Optional1;
            return true;
        case ColumnId::Opt1Concentration:
            out = TableColumnId::Opt1Concentration;
            return true;
        case ColumnId::Optional2:
            out = TableColumnId::Optional2;
            return true;
        case ColumnId::Opt2Concentration:
            out = TableColumnId::Opt2Concentration;
            return true;
        case ColumnId::Density:
            out = TableColumnId::Density;
            return true;
        case ColumnId::SoundVel:
            out = TableColumnId::SoundVel;
            return true;
        default:
            return false;
    }
}

bool IsConcentration(TableColumnId id) {
    return id == TableColumnId::OxConcentration || id == TableColumnId::Opt1Concentration ||
           id == TableColumnId::Opt2Concentration;
}

// Salinity and density can print far wider than their column.
bool DashWhenWide(TableColumnId id) {
    return id == TableColumnId::Salinity || id == TableColumnId::Density ||
           id == TableColumnId::AvgDensity;
}

// Any id other than the three named here maps to the buoyancy frequency.
TableColumnId Teos10ColumnOf(ColumnId id) {
    switch (id) {
        case ColumnId::AbsoluteSalinity:
            return TableColumnId::AbsoluteSalinity;
        case ColumnId::ConservativeTemperature:
            return TableColumnId::ConservativeTemperature;
        case ColumnId::Sigma0:
            return TableColumnId::Sigma0;
        default:
            return TableColumnId::BuoyancyFrequency;
    }
}

// The window time stamp of a multi-pass row.
DateBytes StampOf(const StdDepthRow& item) {
    return DateBytes{item.Year, item.Month, item.Day, item.Hour, item.Minute, item.Second};
}

}  // namespace

// Any kind outside the range kStdTempTable..kSectionedTable becomes kStdDepthTable.
int CheckedTableKind(int kind) {
    return kind >= kStdTempTable && kind <= kSectionedTable ? kind : kStdDepthTable;
}

const char* TableCastLine(bool upCast) {
    return upCast ? "Up-cast selected" : "Down-cast selected";
}

TableRows::TableRows(Session& s, const ChannelCatalogue& cat, StandardTables& tables,
                     const TableSettings& settings)
    : s_(s), cat_(cat), tables_(tables), settings_(settings) {}

void TableRows::Rebuild(const ViewState& v) {
    view_ = v;
    kind_ = CheckedTableKind(v.TableKind);
    const MeasStore& st = s_.Store;
    // Rows are shown only with a loaded file that has at least one measurement.
    displayed_ = st.Loaded && st.Count() > 0;
    const int sel = s_.Sel.SelSeries;
    // 0 stands for no valid selected series; concentration cells then stay empty.
    validSeries_ = sel >= 1 && sel <= st.RefCount ? sel : 0;
    BuildColumns();
    teos10_ = std::any_of(columns_.begin(), columns_.end(),
                          [](const TableColumn& c) { return IsTeos10Column(c.Id); });
    // Looked up once per rebuild, and only when a TEOS-10 column exists.
    place_ = teos10_ ? SelectionPlace(s_) : std::nullopt;

    // rowCount_ is the rows Next can give, and scrollRows_ the rows the scroll bar spans; only the
    // standard-depth table can make them differ.
    rowCount_ = scrollRows_ = 0;
    if (displayed_) {
        switch (kind_) {
            case kStdTempTable:
                rowCount_ = static_cast<int>(tables_.Crossings(s_, settings_).Entries.size());
                scrollRows_ = rowCount_;
                break;
            case kSectionedTable:
                rowCount_ = static_cast<int>(tables_.SectionRows().size());
                scrollRows_ = rowCount_;
                break;
            default: {
                rowCount_ = static_cast<int>(tables_.StdDepthRows().size());
                // The standard depths down to the first one deeper than the
                // deepest measurement.
                const double deepest = s_.Sel.Stats.Depth.Max;
                // Counts the standard depths up to and including the first one deeper than the
                // deepest measurement. Depths 0, 10, 20, 30 with a maximum of 12 give 3. If none
                // is deeper, all of them count.
                for (int depth : settings_.StdDepths) {
                    ++scrollRows_;
                    if (depth > deepest)
                        break;
                }
                break;
            }
        }
    }
    StartPage(0);
}

void TableRows::BuildColumns() {
    columns_.clear();
    // The level takes the depth channel's info, with 2 decimals for the standard-temperature
    // table, none for standard depths, and the channel's own for the sectioned table.
    ChannelInfo level = cat_.Depth;
    if (kind_ == kStdTempTable) {
        ChannelInfo temperature = cat_.Entry(ChannelEntry::Temperature);
        temperature.Decimals = 2;
        columns_.push_back({TableColumnId::StdTemperature, temperature});
        level.Decimals = 2;
    } else if (kind_ == kStdDepthTable) {
        level.Decimals = 0;
    }
    columns_.push_back({TableColumnId::Level, level});

    bool density = false, soundVel = false;
    std::string densityHeading;
    for (const Column& c : ColumnSet(cat_, s_)) {
        TableColumnId id{};
        if (!TableChannel(c.Id, id))
            continue;
        // The standard-temperature table leaves out the temperature channel column; its standard
        // temperature column comes first instead.
        if (kind_ == kStdTempTable && id == TableColumnId::Temperature)
            continue;
        columns_.push_back({id, c.Info});
        if (id == TableColumnId::Density) {
            density = true;
            // The heading is kept for naming the averaged density column.
            densityHeading = c.Info.ShortHeading;
        }
        soundVel = soundVel || id == TableColumnId::SoundVel;
    }
    // The TEOS-10 columns after the channels, as in the list.
    if (view_.Teos10Columns && displayed_ && kind_ != kStdTempTable)
        for (const Column& c : Teos10Columns(s_, validSeries_))
            columns_.push_back({Teos10ColumnOf(c.Id), c.Info});
    // Gravity, averages and date/time are for the sectioned table only. An average column appears
    // only when its base channel column is shown.
    if (kind_ != kSectionedTable)
        return;
    if (view_.AvgInStdDepthSect) {
        columns_.push_back({TableColumnId::Gravity, cat_.Entry(ChannelEntry::Gravity)});
        if (density) {
            ChannelInfo avg = cat_.Density;
            avg.ShortHeading = "Av " + densityHeading;
            columns_.push_back({TableColumnId::AvgDensity, avg});
        }
        if (soundVel) {
            ChannelInfo avg = cat_.Entry(ChannelEntry::SoundVel);
            avg.ShortHeading = "Av " + avg.ShortHeading;
            columns_.push_back({TableColumnId::AvgSoundVel, avg});
        }
    }
    if (view_.MultiPass) {
        columns_.push_back({TableColumnId::Date, cat_.Entry(ChannelEntry::Date)});
        columns_.push_back({TableColumnId::Time, cat_.Entry(ChannelEntry::Time)});
    }
}

// Scrolling is on only with more rows than a page, and Maximum is the first row of the last full
// page. 30 rows with 12 per page give Maximum 18 and LargeChange 11. A negative page counts as 0,
// and LargeChange is at least 1.
TableScroll TableRows::ScrollRange(int rowsPerPage) const {
    TableScroll r;
    const int page = std::max(rowsPerPage, 0);
    r.Enabled = displayed_ && scrollRows_ > page;
    r.Maximum = r.Enabled ? scrollRows_ - page : 0;
    r.LargeChange = std::max(page - 1, 1);
    return r;
}

std::string TableRows::CastLine() const {
    // Empty while no rows are shown.
    return displayed_ ? TableCastLine(s_.Sel.UpCast) : std::string();
}

void TableRows::StartPage(int first) {
    next_ = std::max(first, 0);
}

double TableRows::Concentration(const StdDepthRow& item, double saturation) const {
    // Reached only with validSeries_ nonzero, because AppendCell returns early for concentrations
    // otherwise.
    return OxygenConcentrationAt(s_, saturation, item.Salinity, item.Temperature, item.Level,
                                 s_.Store.Ref(validSeries_).AirPressure);
}

// The row after k in the same table, for the TEOS-10 values. It is null for the last row and for
// every standard-temperature row.
const StdDepthRow* TableRows::RowAfter(int k) const {
    const std::vector<StdDepthRow>& rows =
        kind_ == kSectionedTable ? tables_.SectionRows() : tables_.StdDepthRows();
    const auto next = static_cast<std::size_t>(k) + 1;
    return kind_ != kStdTempTable && next < rows.size() ? &rows[next] : nullptr;
}

void TableRows::AppendCell(std::string& out, TableColumnId id, const ChannelInfo& info,
                           const StdDepthRow& item, double stdTemp,
                           const Teos10RowValues& teos10) const {
    const char sep = view_.DecimalSeparator;
    // Without a valid series a concentration cell stays empty.
    if (IsConcentration(id) && validSeries_ == 0)
        return;
    double value = 0;
    switch (id) {
        case TableColumnId::StdTemperature:
            value = stdTemp;
            break;
        case TableColumnId::Level:
            value = item.Level;
            break;
        case TableColumnId::Salinity:
            value = item.Salinity;
            break;
        case TableColumnId::Conductivity:
            value = item.Conductivity;
            break;
        case TableColumnId::Temperature:
            value = item.Temperature;
            break;
        case TableColumnId::OxSaturation:
            value = item.OxygenSat;
            break;
        case TableColumnId::OxConcentration:
            value = Concentration(item, item.OxygenSat);
            break;
        case TableColumnId::Optional1:
            value = item.Optional1;
            break;
        case TableColumnId::Opt1Concentration:
            value = Concentration(item, item.Optional1);
            break;
        case TableColumnId::Optional2:
            value = item.Optional2;
            break;
        case TableColumnId::Opt2Concentration:
            value = Concentration(item, item.Optional2);
            break;
        case TableColumnId::Density:
            value = MeasurementDensity(s_, item.Salinity, item.Temperature, item.Level);
            break;
        case TableColumnId::SoundVel:
            value = item.SoundVel;
            break;
        case TableColumnId::Gravity:
            value = item.Gravity;
            break;
        case TableColumnId::AvgDensity:
            value = item.AvgDensity;
            break;
        case TableColumnId::AvgSoundVel:
            value = item.AvgSoundVel;
            break;
        case TableColumnId::Date:
            AppendListDate(out, DateTimeFromBytes(StampOf(item)));
            return;
        case TableColumnId::Time:
            // When the full stamp gives no date-time, the time of day alone is tried. If that
            // fails too, the cell stays empty.
            if (const auto t = DateTimeFromBytes(StampOf(item)))
                AppendListTime(out, *t);
            else if (const auto time = EncodeTime(item.Hour, item.Minute, item.Second))
                AppendListTime(out, *time);
            return;
        case TableColumnId::AbsoluteSalinity:
        case TableColumnId::ConservativeTemperature:
        case TableColumnId::Sigma0: {
            const Teos10Values& v = teos10.Values;
            value = id == TableColumnId::AbsoluteSalinity ? v.SA
                    : id == TableColumnId::Sigma0         ? v.Sigma0
                                                          : v.CT;
            // A TEOS-10 value that is not present leaves the cell empty.
            if (!Present(value))
                return;
            break;
        }
        case TableColumnId::BuoyancyFrequency:
            if (Present(teos10.N2))
                AppendBuoyancy(out, teos10.N2, sep);
            return;
    }
    // Salinity and the density columns are formatted with DashWhenWide set.
    AppendListValue(out, value, info, sep, DashWhenWide(id));
}

bool TableRows::Next(TableRow& row) {
    if (!displayed_)
        return false;
    // The live lengths of the tables: they may have been rebuilt since the
    // last Rebuild of the rows.
    const int k = next_;
    // A standard-temperature row is built into this local from its crossing; the other kinds point
    // straight into the tables.
    StdDepthRow crossing;
    const StdDepthRow* item = nullptr;
    double stdTemp = 0;
    switch (kind_) {
        case kStdTempTable: {
            const CrossingList& list = tables_.Crossings(s_, settings_);
            if (k >= static_cast<int>(list.Entries.size()))
                return false;
            const Crossing& c = list.Entries[static_cast<std::size_t>(k)];
            // An out-of-range standard-temperature number leaves stdTemp at 0.
            if (c.StdTempNo >= 1 && c.StdTempNo <= kStdTempCount)
                stdTemp = settings_.StdTemps[static_cast<std::size_t>(c.StdTempNo - 1)];
            crossing = CrossingRow(s_, c, stdTemp);
            item = &crossing;
            break;
        }
        case kSectionedTable:
            if (k >= static_cast<int>(tables_.SectionRows().size()))
                return false;
            item = &tables_.SectionRows()[static_cast<std::size_t>(k)];
            break;
        default:
            if (k >= static_cast<int>(tables_.StdDepthRows().size()))
                return false;
            item = &tables_.StdDepthRows()[static_cast<std::size_t>(k)];
            break;
    }
    // Advanced only after a row is found, so a call past the end can be repeated and still returns
    // false.
    ++next_;
    row.HasData = item->HasData;
    // The cells are resized and cleared rather than replaced, so their string storage can be
    // reused from call to call.
    row.Cells.resize(columns_.size());
    for (std::string& c : row.Cells)
        c.clear();
    // Density and concentrations take the selected series' latitude,
    // reference salinity and air pressure.
    SelectedSeriesScope scope(s_);
    const Teos10RowValues teos10 =
        teos10_ ? TableRowTeos10(s_, *item, RowAfter(k), place_) : Teos10RowValues{};
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        // A row without data keeps its first column, the level or the standard temperature, and
        // shows kNoData in the rest.
        if (c > 0 && !item->HasData) {
            row.Cells[c] = kNoData;
            continue;
        }
        AppendCell(row.Cells[c], columns_[c].Id, columns_[c].Info, *item, stdTemp, teos10);
    }
    return true;
}

}  // namespace vx
