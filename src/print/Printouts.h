// Printing the shown page: the list, a table or the graphs, each page with
// the header. The device is a system printer or a PDF file; the caller has
// turned it (PreparePage) and shown the print dialog. Each returns the
// number of pages printed, 0 when the painter could not start.
#pragma once

#include <string>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "graphs/SectionPlan.h"
#include "print/PageGeometry.h"
#include "print/PageHeader.h"
#include "seawater/StandardTables.h"
#include "views/ViewState.h"

class QPagedPaintDevice;
class QWidget;

namespace vx {

class GraphPage;

// The starting size of the list and table font before it shrinks to fit.
inline constexpr int kBodyPoints = 10;

// The selected range with `selection`, else every measurement.
int PrintList(QPagedPaintDevice& device, Session& s, const ChannelCatalogue& cat,
              const ViewState& view, const PageMargins& margins, bool selection);

// The table of view.TableKind with its rows, paged like the list.
int PrintTable(QPagedPaintDevice& device, Session& s, const ChannelCatalogue& cat,
               const ViewState& view, StandardTables& tables, const TableSettings& settings,
               const PageMargins& margins);

// The upper chart in the upper half of the body and the lower in the lower
// half; with `single`, or a T-S diagram, each chart takes a whole page.
// The header holds the legend lines given (the file's when there are none).
int PrintGraphs(QPagedPaintDevice& device, const Session& s, const ViewState& view, GraphPage& page,
                const PageMargins& margins, bool single,
                const std::vector<std::string>& legend = {});

// The multigraph's chart filling the body of one page, below a header of
// the legend lines given (the legend of the file when there are none).
int PrintWidgetPage(QPagedPaintDevice& device, const Session& s, const ViewState& view,
                    QWidget& chart, const PageMargins& margins,
                    const std::vector<std::string>& legend = {});

// A section along a transect on one page: "Section: " and the channel, a
// line per cast, then the section filling the body.
int PrintSection(QPagedPaintDevice& device, const SectionPlan& plan, const PageMargins& margins);
// Its header: the title row, then the casts' lines, in columns of twelve.
PageHeaderLayout SectionPageHeader(const SectionPlan& plan, const PrintRect& area,
                                   TextMeasure& measure);

}  // namespace vx
