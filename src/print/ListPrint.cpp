// The printed list: the columns of the list from the measurement on, the
// series as lines before their rows.
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "print/ColumnFit.h"
#include "print/ListPager.h"
#include "print/ListPrintText.h"
#include "print/PrinterPage.h"
#include "print/Printouts.h"
#include "print/TextCells.h"
#include "views/LegendText.h"
#include "views/ListRows.h"

namespace vx {

// Prints the records, all of them or only the selected range, page by page as ListPager cuts them,
// and returns the pages printed. It returns 0 when no file is shown or the printer cannot start.
int PrintList(QPagedPaintDevice& device, Session& s, const ChannelCatalogue& cat,
              const ViewState& view, const PageMargins& margins, bool selection) {
    const bool landscape = device.pageLayout().orientation() == QPageLayout::Landscape;
    const PrintRect area = PrintableRect(margins, MeasuresOf(device), landscape);
    QtTextMeasure measure(device);
    const PageHeaderLayout header =
        LayoutPageHeader(LegendLines(s, view), area, landscape, measure);
    const int bodyTop = header.BodyTop(area);

    // Every row is printed; only-selected-series mode does not blank any.
    ViewState printed = view;
    // Changed on a copy, so the view on screen keeps its own setting.
    printed.OnlySelectedSeries = false;
    ListRows rows(s, cat);
    rows.Rebuild(printed);
    if (!rows.FileDisplayed())
        return 0;
    const std::vector<Column>& all = rows.Columns();
    // A leading series column is left out because series print as block lines; skip maps each
    // printed column back to its cell in a row.
    const std::size_t skip = !all.empty() && all.front().Id == ColumnId::Series ? 1 : 0;
    std::vector<FitColumn> fitted;
    std::vector<CellAnchor> anchors;
    for (std::size_t c = skip; c < all.size(); ++c) {
        fitted.push_back({all[c].Info.ShortHeading, all[c].Info.Width});
        anchors.push_back(AnchorOf(all[c].Id));
    }
    const ColumnFitting fit = FitColumns(fitted, area.Width(), kBodyPoints, true, measure);
    const int rowHeight = measure.RowHeight();
    // The body's rows less the title line and the headings line, never below 1. Example: a
    // 3000-pixel body with 50-pixel rows gives 58 lines.
    const int lines = std::max((area.Bottom - bodyTop) / rowHeight - 2, 1);

    const int first = selection ? std::clamp(s.Sel.SelFirst, 0, s.Store.Count() - 1) : 0;
    const int last =
        selection ? std::clamp(s.Sel.SelLast, first, s.Store.Count() - 1) : s.Store.Count() - 1;
    const char sep = view.DecimalSeparator;
    // The block's lines are built in full only to count them. The lambdas hold s, cat and sep by
    // reference, and the pager lives only within this call.
    ListPager pager(
        first, last, lines, [&s](int i) { return s.Store.SeriesOfRecord(i); },
        [&](int series) { return static_cast<int>(SeriesBlockLines(s, cat, series, sep).size()); });

    QPainter p;
    if (!p.begin(&device))
        return 0;
    const QString title = FromUtf8(ListPrintTitle(s));
    std::vector<ListPageItem> items;
    std::vector<std::string> block;
    int blockSeries = -1;
    ListRow row;
    while (pager.NextPage(items)) {
        if (pager.PageNumber() > 1)
            device.newPage();
        DrawPageHeader(p, header, area, measure);
        // The header was drawn at its own point size; the body switches to the size the column
        // fitting chose.
        measure.SetPointSize(fit.PointSize);
        p.setFont(measure.Font());
        const int ascent = measure.Ascent();
        // y is a text baseline, so the first line sits one ascent below the body's top.
        int y = bodyTop + ascent;
        DrawTitleLine(p, measure, area, title, pager.PageNumber(), y);
        y += rowHeight;
        for (std::size_t c = 0; c < fitted.size(); ++c)
            DrawRightAligned(p, measure, area.Left + fit.Rights[c], y, fitted[c].Heading);
        y += rowHeight;
        bool rowsStarted = false;
        for (const ListPageItem& item : items) {
            if (item.SeriesLine >= 0) {
                // The block's text is rebuilt only when the series changes, so a block spread over
                // two pages reuses it.
                if (item.Series != blockSeries) {
                    block = SeriesBlockLines(s, cat, item.Series, sep);
                    blockSeries = item.Series;
                }
                p.drawText(area.Left, y,
                           FromUtf8(block[static_cast<std::size_t>(item.SeriesLine)]));
            } else {
                // Rows on a page have consecutive indices, so positioning once at the page's first
                // row lets Next walk the rest in order.
                if (!rowsStarted) {
                    rows.StartPage(item.Index);
                    rowsStarted = true;
                }
                rows.Next(row);
                for (std::size_t c = 0; c < fitted.size(); ++c)
                    DrawCell(p, measure, area.Left + fit.Rights[c], y, row.Cells[c + skip],
                             anchors[c]);
            }
            y += rowHeight;
        }
    }
    p.end();
    // The last page handed out is the number of pages printed.
    return pager.PageNumber();
}

}  // namespace vx
