/*
 * Turns the session's measurement store into list text. Rebuild fixes the columns, the scroll
 * range and the averages line for one view state; then StartPage and Next walk the records forward
 * and fill a reused ListRow with cell texts, series-start stars and quality flags. The walk keeps
 * a series cursor that advances as record measurement numbers pass each series' StartMeasNo.
 * Derived cells are computed while CurrentSeriesScope points the store at that series. Rebuild has
 * to run before paging, because Next reads the columns and the view state it stores.
 */
#include "views/ListRows.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "equations/Equations.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "seawater/Teos10Channels.h"
#include "text/ExportFormat.h"
#include "views/ListCells.h"

namespace vx {
namespace {

// Salinity and density are the columns that can print far wider than
// their width (a conductivity of garbage gives a salinity of 99 or worse).
bool DashWhenWide(ColumnId id) {
    return id == ColumnId::Salinity || id == ColumnId::Density;
}

// Sets the store's current series for the lifetime of the object: derived
// values of a row take the latitude, chart datum and salinity of that
// row's series, as the list export does.
class CurrentSeriesScope {
  public:
    // Saves the store's current series on construction and puts it back on destruction, so the
    // series set for one row or for the averages is undone when the scope ends.
    explicit CurrentSeriesScope(MeasStore& st) : st_(st), saved_(st.CurrentSeries) {}
    ~CurrentSeriesScope() { st_.CurrentSeries = saved_; }
    CurrentSeriesScope(const CurrentSeriesScope&) = delete;
    CurrentSeriesScope& operator=(const CurrentSeriesScope&) = delete;
    // Numbers outside 1..RefCount, including 0 for records before the first series, leave the
    // current series as it was.
    void Set(int k) {
        if (k >= 1 && k <= st_.RefCount)
            st_.CurrentSeries = k;
    }

  private:
    MeasStore& st_;
    int saved_;
};

}  // namespace

const std::vector<QcChannel>& QcInputsOf(ColumnId id) {
    // Columns without flagged inputs all return this one empty vector, so the reference stays
    // valid after the call.
    static const std::vector<QcChannel> none;
    const auto of = [](QcValue v) -> const std::vector<QcChannel>& { return QcInputsOf(v); };
    switch (id) {
        case ColumnId::Salinity:
            return of(QcValue::Salinity);
        case ColumnId::Conductivity:
            return of(QcValue::Conductivity);
        case ColumnId::Temperature:
            return of(QcValue::Temperature);
        case ColumnId::OxSaturation:
            return of(QcValue::Oxygen);
        case ColumnId::OxConcentration:
            return of(QcValue::OxygenConcentration);
        case ColumnId::Optional1:
            return of(QcValue::Optional1);
        case ColumnId::Opt1Concentration:
            return of(QcValue::Optional1Concentration);
        case ColumnId::Optional2:
            return of(QcValue::Optional2);
        case ColumnId::Opt2Concentration:
            return of(QcValue::Optional2Concentration);
        case ColumnId::SoundVel:
            return of(QcValue::SoundVelocity);
        case ColumnId::Depth:
            return of(QcValue::Pressure);
        case ColumnId::AbsoluteSalinity:
            return of(QcValue::AbsoluteSalinity);
        // These four columns are computed from salinity, temperature and pressure together, so
        // their flag is the worst among those inputs.
        case ColumnId::Density:
        case ColumnId::ConservativeTemperature:
        case ColumnId::Sigma0:
        case ColumnId::BuoyancyFrequency:
            return of(QcValue::FromSalinityTemperaturePressure);
        default:
            return none;
    }
}

ListRows::ListRows(Session& s, const ChannelCatalogue& cat, const SetQc* qc)
    : s_(s), cat_(cat), qc_(qc) {}

void ListRows::Rebuild(const ViewState& v) {
    view_ = v;
    const MeasStore& st = s_.Store;
    // A file counts as displayed only when it is loaded and holds at least one record; Next and
    // BuildAverages produce nothing otherwise.
    displayed_ = st.Loaded && st.Count() > 0;
    columns_ = ColumnSet(cat_, s_);
    const int sel = s_.Sel.SelSeries;
    // A selection outside 1..RefCount falls back to 0, which turns off concentration cells and the
    // selected-series range.
    validSeries_ = sel >= 1 && sel <= st.RefCount ? sel : 0;
    // TEOS-10 columns are appended after the catalogue columns, so the base columns keep their
    // indices.
    if (view_.Teos10Columns && displayed_)
        for (Column& c : Teos10Columns(s_, validSeries_))
            columns_.push_back(std::move(c));

    rangeFirst_ = 0;
    // With an empty store this gives 0 rather than -1, so the clamps below always get a valid
    // range.
    rangeLast_ = std::max(st.Count() - 1, 0);
    // Example: a series at RecordPos 101 with 50 records gives record indices 100..149, each
    // clamped into the store.
    if (view_.OnlySelectedSeries && validSeries_ > 0 && SeriesCount(s_, validSeries_) > 0) {
        rangeFirst_ = std::clamp(st.Ref(validSeries_).RecordPos - 1, 0, rangeLast_);
        rangeLast_ =
            std::clamp(rangeFirst_ + SeriesCount(s_, validSeries_) - 1, rangeFirst_, rangeLast_);
    }
    // Integer division: for any record count below INT_MAX this is 1, so a bar value is a record
    // index.
    scrollFactor_ = st.Count() / INT_MAX + 1;
    // BuildAverages reads columns_, displayed_ and view_, so it has to run after they are set
    // above.
    BuildAverages();
    StartPage(rangeFirst_);
}

double ListRows::Concentration(const MeasRecord& r, double saturation) const {
    // Every row uses the selected series' air pressure, so this may run only when validSeries_ is
    // nonzero, as each caller checks first.
    return OxygenConcentrationAt(s_, saturation, r.Salinity, r.Temperature, r.Pressure,
                                 s_.Store.Ref(validSeries_).AirPressure);
}

std::optional<double> ListRows::ChannelValue(ColumnId id, int i, const MeasRecord& r) {
    // Without a valid selected series there is no air pressure, so each concentration column gives
    // no value and its cell stays empty.
    const bool concentration = validSeries_ > 0;
    switch (id) {
        case ColumnId::Salinity:
            return r.Salinity;
        case ColumnId::Conductivity:
            return r.Conductivity;
        case ColumnId::Temperature:
            return r.Temperature;
        case ColumnId::OxSaturation:
            return s_.Store.Oxygen(i);
        case ColumnId::OxConcentration:
            if (!concentration)
                return std::nullopt;
            return Concentration(r, s_.Store.Oxygen(i));
        case ColumnId::Optional1:
            return s_.Optional.Opt1(i);
        case ColumnId::Opt1Concentration:
            if (!concentration)
                return std::nullopt;
            return Concentration(r, s_.Optional.Opt1(i));
        case ColumnId::Optional2:
            return s_.Optional.Opt2(i);
        case ColumnId::Opt2Concentration:
            if (!concentration)
                return std::nullopt;
            return Concentration(r, s_.Optional.Opt2(i));
        case ColumnId::Density:
            return MeasurementDensity(s_, r.Salinity, r.Temperature, r.Pressure);
        case ColumnId::SoundVel:
            return r.SoundVel;
        case ColumnId::Depth:
            return MeasurementDepth(s_, i);
        case ColumnId::AbsoluteSalinity:
        case ColumnId::ConservativeTemperature:
        case ColumnId::Sigma0: {
            // The series scope of the caller is the record's series.
            const Teos10Values v = MeasurementTeos10(s_, i, s_.Store.CurrentSeries);
            const double x = id == ColumnId::AbsoluteSalinity ? v.SA
                             : id == ColumnId::Sigma0         ? v.Sigma0
                                                              : v.CT;
            // A value that fails Present gives no cell text rather than a number.
            return Present(x) ? std::optional<double>(x) : std::nullopt;
        }
        case ColumnId::BuoyancyFrequency: {
            const double n2 = MeasurementBuoyancy(s_, i, s_.Store.CurrentSeries);
            return Present(n2) ? std::optional<double>(n2) : std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

void ListRows::AppendCell(std::string& out, ColumnId id, const ChannelInfo& info, int i,
                          const MeasRecord& r, int series) {
    const MeasStore& st = s_.Store;
    switch (id) {
        case ColumnId::Series:
            // A row before the first series (series 0) gets an empty series cell.
            if (series >= 1 && series <= st.RefCount)
                AppendInteger(out, series);
            return;
        case ColumnId::Measurement:
            AppendInteger(out, r.MeasNo);
            return;
        case ColumnId::Date:
            // DateTimeOf gives no value for a stored date that forms no date, and AppendListDate
            // writes that as "Invalid".
            AppendListDate(out, st.DateTimeOf(i));
            return;
        case ColumnId::Time:
            // A record whose date is invalid may still carry a valid time.
            if (const auto t = st.DateTimeOf(i))
                AppendListTime(out, *t);
            else if (const auto time = EncodeTime(r.Date.Hour, r.Date.Minute, r.Date.Second))
                AppendListTime(out, *time);
            return;
        case ColumnId::Latitude:
            AppendPositionCell(out, st.PositionAt(i).Lat, "NS", view_.DecimalSeparator);
            return;
        case ColumnId::Longitude:
            AppendPositionCell(out, st.PositionAt(i).Lon, "EW", view_.DecimalSeparator);
            return;
        case ColumnId::BuoyancyFrequency:
            // N2 is small, so it is written with an exponent instead of the column's fixed
            // decimals.
            if (const auto v = ChannelValue(id, i, r))
                AppendBuoyancy(out, *v, view_.DecimalSeparator);
            return;
        default:
            if (const auto v = ChannelValue(id, i, r))
                AppendListValue(out, *v, info, view_.DecimalSeparator, DashWhenWide(id));
    }
}

void ListRows::StartPage(int first) {
    const MeasStore& st = s_.Store;
    // Count() itself is allowed, so StartPage(Count()) gives a cursor whose Next returns false at
    // once.
    next_ = std::clamp(first, 0, std::max(st.Count(), 0));
    series_ = 0;
    // The series the row before the page belongs to: the page's own walk
    // then marks only the boundaries that lie on its rows.
    if (next_ > 0) {
        const int no = st.RecordAt(next_ - 1).MeasNo;
        // Example: with series starting at measurement numbers 1 and 200 and a previous record
        // numbered 150, series_ ends at 1, so the star falls on the first row numbered 200 or
        // more.
        while (series_ < st.RefCount && st.Ref(series_ + 1).StartMeasNo <= no)
            ++series_;
    }
}

bool ListRows::Next(ListRow& row) {
    const MeasStore& st = s_.Store;
    if (!displayed_ || next_ >= st.Count())
        return false;
    row.Star = false;
    // i and next_ move together, so hidden records that are skipped are consumed from the cursor.
    int i = next_++;
    for (;; i = next_++) {
        const int no = st.RecordAt(i).MeasNo;
        // Several series may start at or before one record; each boundary passed advances the
        // cursor, and the star is set if any of them is shown in this mode.
        while (series_ < st.RefCount && st.Ref(series_ + 1).StartMeasNo <= no) {
            ++series_;
            if (!view_.OnlySelectedSeries || series_ == s_.Sel.SelSeries)
                row.Star = true;
        }
        // A hidden record gives no row; a series start it held goes to the next.
        if (!view_.HideFlagged || !qc_ || !qc_->Hidden(i))
            break;
        // The hidden record was the last one, so the walk ends without a row.
        if (next_ >= st.Count())
            return false;
    }
    const MeasRecord& r = st.RecordAt(i);
    row.Index = i;
    row.Cells.resize(columns_.size());
    for (std::string& c : row.Cells)
        c.clear();
    row.Flags.assign(columns_.size(), qcflag::None);
    // Blank rows still take a place on the page, so the list scrolls by record; they return with
    // no cells and no star.
    row.Blank = view_.OnlySelectedSeries && series_ != s_.Sel.SelSeries;
    row.Greyed = view_.OnlySelectedSeries && (i < s_.Sel.SelFirst || i > s_.Sel.SelLast);
    if (row.Blank) {
        row.Star = false;
        return true;
    }
    // Derived values read the store's current series, so it is set to this row's series and
    // restored when Next returns.
    CurrentSeriesScope scope(s_.Store);
    scope.Set(series_);
    for (std::size_t c = 0; c < columns_.size(); ++c)
        AppendCell(row.Cells[c], columns_[c].Id, columns_[c].Info, i, r, series_);
    // Flags are looked up only when some QC test has marked something; otherwise every flag stays
    // None.
    if (qc_ && qc_->Any())
        for (std::size_t c = 0; c < columns_.size(); ++c)
            if (const std::vector<QcChannel>& in = QcInputsOf(columns_[c].Id); !in.empty())
                row.Flags[c] = qc_->Worst(in, i);
    return true;
}

void ListRows::BuildAverages() {
    averages_.assign(columns_.size(), std::string());
    const MeasStore& st = s_.Store;
    // A walk over the whole selection: only worth it when the line shows.
    if (!displayed_ || !view_.AverageLineShown())
        return;
    const int first = std::max(s_.Sel.SelFirst, 0);
    // The selection is clamped to the stored records; a selection that lies wholly outside them
    // gives an empty line.
    const int last = std::min(s_.Sel.SelLast, st.Count() - 1);
    if (first > last)
        return;
    std::vector<double> sums(columns_.size(), 0.0);
    std::vector<bool> drawn(columns_.size(), false);
    CurrentSeriesScope scope(s_.Store);
    // The whole averaged range is computed with the selected series as the current one.
    scope.Set(s_.Sel.SelSeries);
    for (int i = first; i <= last; ++i) {
        const MeasRecord& r = st.RecordAt(i);
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            // Columns that are not channel columns get no average and keep an empty text.
            if (!IsChannelColumn(columns_[c].Id))
                continue;
            // Concentrations are averaged per measurement: each row's
            // concentration, then the mean.
            if (const auto v = ChannelValue(columns_[c].Id, i, r)) {
                sums[c] += *v;
                drawn[c] = true;
            }
        }
    }
    // The divisor is the number of records in the range, not the number of values summed.
    const double n = last - first + 1;
    // drawn marks columns that gave at least one value; the others keep an empty text.
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (drawn[c] && columns_[c].Id == ColumnId::BuoyancyFrequency)
            AppendBuoyancy(averages_[c], sums[c] / n, view_.DecimalSeparator);
        else if (drawn[c])
            AppendListValue(averages_[c], sums[c] / n, columns_[c].Info, view_.DecimalSeparator,
                            DashWhenWide(columns_[c].Id));
}

}  // namespace vx
