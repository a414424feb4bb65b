/*
 * Builds the list printout's texts from the session: the title line, the page number and the lines
 * of a series block. The list printing draws these lines and its pager counts them.
 */
#include "print/ListPrintText.h"

#include "data/DateTime.h"
#include "data/FileNames.h"
#include "text/ExportFormat.h"
#include "views/LegendText.h"
#include "views/ListCells.h"

namespace vx {

std::string ListPrintTitle(const Session& s) {
    std::string out = "List of ";
    out += ModelName(s.Store.Header.ModelIndex);
    out += " data from file " + FileNameOnly(SetFilePath(s.Store.FileBase, ".VX8")) + ".  ";
    out += InstrumentText(s) + " Serial No: ";
    AppendInteger(out, s.Store.Header.InstrumentNo);
    return out;
}

std::string PageNumberText(int page) {
    std::string out = "Page ";
    AppendInteger(out, page);
    return out;
}

std::vector<std::string> SeriesBlockLines(const Session& s, const ChannelCatalogue& cat, int series,
                                          char separator) {
    // A series outside 1 to RefCount gives an empty block, so the pager places no block lines for
    // it.
    if (series < 1 || series > s.Store.RefCount)
        return {};
    const RefLine& l = s.Store.Ref(series);
    std::string start = "Start of meas series no. ";
    AppendInteger(start, series);
    start += ". Date: ";
    const std::optional<TDateTime> t = DateTimeFromBytes(l.Start);
    AppendListDate(start, t);
    start += " Time: ";
    // Without a readable start the time stays empty.
    if (t)
        AppendListTime(start, *t);
    // A time zone of 0 adds GMT; any other value adds nothing.
    if (l.TimeZone == 0)
        start += " GMT";
    std::vector<std::string> lines{start, SeriesDetailText(s, cat, series, separator, true)};
    for (std::string& p : SeriesPositionLines(s, series, separator))
        lines.push_back(std::move(p));
    return lines;
}

}  // namespace vx
