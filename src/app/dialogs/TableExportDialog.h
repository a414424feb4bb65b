// File > Export > Standard depths, Standard Depth Sectioned, Standard
// temperatures: the export options of the list export without its GPS and
// down/up-cast boxes, then the table export.
#pragma once

#include <QWidget>

#include "views/TableExport.h"

namespace vx {

// `last` keeps the choices for the next time.
CommandResult RunTableExport(QWidget* parent, Session& s, const TableSources& src,
                             TableExportKind kind, const ExportFormat& format, ExportChoices& last);

}  // namespace vx
