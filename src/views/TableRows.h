// The three tables of the open file as text: standard temperatures (kind 0),
// standard depths (kind 1) and standard depths sectioned (kind 2). Their
// columns, the cells of each row from a scroll position on, the scroll range
// and the cast line above them. The widget and the command-line tool only
// place these texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "seawater/StandardTables.h"
#include "seawater/Teos10Channels.h"
#include "views/ViewState.h"

namespace vx {

inline constexpr int kStdTempTable = 0;
inline constexpr int kStdDepthTable = 1;
inline constexpr int kSectionedTable = 2;

// A stored or chosen kind outside 0..2 shows the standard depth table.
int CheckedTableKind(int kind);

enum class TableColumnId {
    StdTemperature,  // kind 0, column 1
    Level,           // kind 0 column 2 (interpolated depth), kinds 1 and 2 column 1
    Salinity,
    Conductivity,
    Temperature,
    OxSaturation,
    OxConcentration,
    Optional1,
    Opt1Concentration,
    Optional2,
    Opt2Concentration,
    Density,
    SoundVel,
    Gravity,
    AvgDensity,
    AvgSoundVel,
    Date,
    Time,
    // TEOS-10 (standard depth tables, with the TEOS-10 option): N2 to the
    // next row.
    AbsoluteSalinity,
    ConservativeTemperature,
    Sigma0,
    BuoyancyFrequency,
};

inline constexpr bool IsTeos10Column(TableColumnId id) {
    return id >= TableColumnId::AbsoluteSalinity;
}

struct TableColumn {
    TableColumnId Id;
    // Heading in ShortHeading; width and decimals as the cells use them.
    ChannelInfo Info;
};

struct TableRow {
    bool HasData = false;
    // One text per column, right-aligned when painted. Their buffers are
    // kept from row to row.
    std::vector<std::string> Cells;
};

// Where the scroll bar of a table may go for a page of `rowsPerPage` rows.
struct TableScroll {
    bool Enabled = false;
    int Maximum = 0;
    int LargeChange = 1;
};

// "Down-cast selected" or "Up-cast selected".
const char* TableCastLine(bool upCast);

class TableRows {
  public:
    // All four belong to the caller and outlive the rows.
    TableRows(Session& s, const ChannelCatalogue& cat, StandardTables& tables,
              const TableSettings& settings);

    // Takes the file, the selection, the tables and the view state again:
    // the kind (ViewState::TableKind), the columns and the row count.
    void Rebuild(const ViewState& v);

    int Kind() const { return kind_; }
    bool FileDisplayed() const { return displayed_; }
    const std::vector<TableColumn>& Columns() const { return columns_; }
    // Rows the table holds.
    int RowCount() const { return rowCount_; }
    // Rows the scroll range runs over: the crossings, the standard depths
    // down to the first one deeper than the deepest measurement, or the
    // sectioned rows.
    int ScrollRows() const { return scrollRows_; }
    TableScroll ScrollRange(int rowsPerPage) const;
    // The cast line; empty without a file.
    std::string CastLine() const;

    // Rows from `first` on: StartPage, then Next until it returns false.
    void StartPage(int first);
    bool Next(TableRow& row);

  private:
    void BuildColumns();
    void AppendCell(std::string& out, TableColumnId id, const ChannelInfo& info,
                    const StdDepthRow& item, double stdTemp, const Teos10RowValues& teos10) const;
    // The row after row k of the depth tables (nullptr: none).
    const StdDepthRow* RowAfter(int k) const;
    double Concentration(const StdDepthRow& item, double saturation) const;

    Session& s_;
    const ChannelCatalogue& cat_;
    StandardTables& tables_;
    const TableSettings& settings_;
    ViewState view_;
    int kind_ = kStdDepthTable;
    bool displayed_ = false;
    std::vector<TableColumn> columns_;
    int rowCount_ = 0, scrollRows_ = 0;
    // The selected series when it is valid (concentrations need its air
    // pressure), else 0.
    int validSeries_ = 0;
    int next_ = 0;
    bool teos10_ = false;  // TEOS-10 columns shown
    std::optional<Place> place_;
};

}  // namespace vx
