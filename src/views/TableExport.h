// The three tables of the table page (standard depths, standard
// temperatures, standard depths sectioned) as delimited text: per series a
// short header, the table's title and heading, and one line per row
// ("Standard" layout), or fixed columns behind the file, series and start
// time ("MSDOS" layout). The rows are the tables the page shows, for each
// series written; the columns are the page's. Windows-1252, CR LF.
#pragma once

#include <string>
#include <vector>

#include "export/ExportCommands.h"
#include "seawater/StandardTables.h"
#include "views/ViewState.h"

namespace vx {

// The kinds as the menu items number them.
enum class TableExportKind { StdDepth = 1, StdTemp = 2, Sectioned = 3 };

inline constexpr const char* kSeriesSeparatorLine = "-------------------";

struct TableExportOptions {
    TableExportKind Kind = TableExportKind::StdDepth;
    bool Msdos = false;
    char Separator = ';';
    // The series written, each selected whole (its table computed for it);
    // empty: only the current series, with the current selection.
    std::vector<int> Series;
};

// Everything the tables are made from and shown with.
struct TableSources {
    const ChannelCatalogue& Cat;
    StandardTables& Tables;
    const TableSettings& Settings;
    ViewState View;  // the gravity and multi-pass columns of the sectioned table
};

// The bytes of one file. The selection, the current series and the tables
// are put back afterwards.
std::string TableExportText(Session& s, const TableSources& src, const TableExportOptions& o,
                            const ExportFormat& f);

// The menu command: the save dialog, the overwrite questions, one file, a
// file per series ("_SerNN") or the selection, through the session's prompter.
CommandResult ExportTableCommand(Session& s, const TableSources& src, TableExportKind kind,
                                 const ExportChoices& c, const ExportFormat& f);

// Writes `text` to `file` (replacing it; nothing is left there on failure).
FileResult WriteExportFile(const std::string& file, const std::string& text);

}  // namespace vx
