// The printed table of the shown kind, with the table's cast line and the
// page number above its headings.
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "print/ColumnFit.h"
#include "print/PrinterPage.h"
#include "print/Printouts.h"
#include "print/TextCells.h"
#include "views/LegendText.h"
#include "views/TableRows.h"

namespace vx {

int PrintTable(QPagedPaintDevice& device, Session& s, const ChannelCatalogue& cat,
               const ViewState& view, StandardTables& tables, const TableSettings& settings,
               const PageMargins& margins) {
    const bool landscape = device.pageLayout().orientation() == QPageLayout::Landscape;
    const PrintRect area = PrintableRect(margins, MeasuresOf(device), landscape);
    QtTextMeasure measure(device);
    const PageHeaderLayout header =
        LayoutPageHeader(LegendLines(s, view), area, landscape, measure);
    const int bodyTop = header.BodyTop(area);

    TableRows rows(s, cat, tables, settings);
    rows.Rebuild(view);
    // Nothing is drawn and 0 is returned when no file is shown; the painter has not started yet,
    // so the device gets no page.
    if (!rows.FileDisplayed())
        return 0;
    std::vector<FitColumn> fitted;
    for (const TableColumn& c : rows.Columns())
        fitted.push_back({c.Info.ShortHeading, c.Info.Width});
    // The columns are fitted into the printable width, starting at kBodyPoints. The result gives
    // the point size to use and each column's right edge relative to area.Left.
    const ColumnFitting fit = FitColumns(fitted, area.Width(), kBodyPoints, false, measure);
    const int rowHeight = measure.RowHeight();
    // Rows per page are the body height over the row height, less the title line and the headings
    // row, and at least 1. A body of 1000 px with rows of 40 px holds 25 lines, which leaves 23
    // data rows.
    const int lines = std::max((area.Bottom - bodyTop) / rowHeight - 2, 1);
    const int total = rows.RowCount();
    const QString castLine = FromUtf8(rows.CastLine());

    QPainter p;
    if (!p.begin(&device))
        return 0;
    TableRow row;
    int page = 0;
    // A table without rows still prints its page with the headings.
    for (int first = 0; first < total || page == 0; first += lines) {
        // Each page after the first starts with newPage; the first page is the one the painter
        // opened.
        if (++page > 1)
            device.newPage();
        DrawPageHeader(p, header, area, measure);
        // The header is drawn in the header font, so the fitted size is set again on every page
        // before the body is drawn.
        measure.SetPointSize(fit.PointSize);
        p.setFont(measure.Font());
        // The first baseline sits one ascent below the body top, and each further line sits one
        // row height lower.
        int y = bodyTop + measure.Ascent();
        DrawTitleLine(p, measure, area, castLine, page, y);
        y += rowHeight;
        for (std::size_t c = 0; c < fitted.size(); ++c)
            DrawRightAligned(p, measure, area.Left + fit.Rights[c], y, fitted[c].Heading);
        y += rowHeight;
        rows.StartPage(first);
        // The loop stops at the page's quota, at the table's end, or when the rows run out early.
        // Cells past the fitted columns are not drawn.
        for (int k = 0; k < lines && first + k < total && rows.Next(row); ++k) {
            for (std::size_t c = 0; c < fitted.size() && c < row.Cells.size(); ++c)
                DrawRightAligned(p, measure, area.Left + fit.Rights[c], y, row.Cells[c]);
            y += rowHeight;
        }
    }
    p.end();
    return page;
}

}  // namespace vx
