// The list of the open file as text: its columns, the cells of each row
// from a scroll position on, the averages line and the scroll range. The
// widget only places these texts; everything the list shows is decided here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "processing/SetQc.h"
#include "views/ViewState.h"

namespace vx {

struct ListRow {
    int Index = -1;       // record index
    bool Blank = false;   // only-selected-series mode: a row of another series
    bool Greyed = false;  // only-selected-series mode: outside the selected range
    bool Star = false;    // a series starts on this row
    // One text per column, right-aligned when painted. Their buffers are
    // kept from row to row.
    std::vector<std::string> Cells;
    // One quality flag per column (qcflag::None where the column has none
    // or no tests ran).
    std::vector<uint8_t> Flags;
};

// The flagged channels a list column's value comes from (empty for the
// series and measurement numbers, dates, times and positions). A derived
// value takes the worst flag of them.
const std::vector<QcChannel>& QcInputsOf(ColumnId id);

class ListRows {
  public:
    // `qc`, when given, belongs to the caller and outlives the rows: each
    // row carries its cells' flags, and with the view's HideFlagged the
    // flagged records are left out.
    ListRows(Session& s, const ChannelCatalogue& cat, const SetQc* qc = nullptr);

    // Takes the file, the selection and the view state again: the columns,
    // the scroll range and the averages.
    void Rebuild(const ViewState& v);

    bool FileDisplayed() const { return displayed_; }
    const std::vector<Column>& Columns() const { return columns_; }

    // Record indices the scroll range runs over: every record, or in
    // only-selected-series mode the records of the selected series.
    int RangeFirst() const { return rangeFirst_; }
    int RangeLast() const { return rangeLast_; }
    // Rows per scroll step, so that the scroll range fits a 32-bit integer.
    int ScrollFactor() const { return scrollFactor_; }

    // Rows from record index `first` on: StartPage, then Next until it
    // returns false (after the last record).
    void StartPage(int first);
    bool Next(ListRow& row);

    // The averages line: one text per column, empty where none is drawn.
    const std::vector<std::string>& Averages() const { return averages_; }

  private:
    std::optional<double> ChannelValue(ColumnId id, int i, const MeasRecord& r);
    double Concentration(const MeasRecord& r, double saturation) const;
    void AppendCell(std::string& out, ColumnId id, const ChannelInfo& info, int i,
                    const MeasRecord& r, int series);
    void BuildAverages();

    Session& s_;
    const ChannelCatalogue& cat_;
    const SetQc* qc_;
    ViewState view_;
    bool displayed_ = false;
    std::vector<Column> columns_;
    std::vector<std::string> averages_;
    int rangeFirst_ = 0, rangeLast_ = 0, scrollFactor_ = 1;
    // The selected series when it is valid (concentrations need its air
    // pressure), else 0.
    int validSeries_ = 0;
    // Page cursor: the next record and the series reached by the walk.
    int next_ = 0, series_ = 0;
};

}  // namespace vx
