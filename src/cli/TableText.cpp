/*
 * Renders a TableRows as aligned plain text in two passes. The first pass reads every row from
 * page 0 and widens each column to its widest cell, heading or declared width. The second writes
 * the heading line and the buffered rows using those widths.
 */
#include "cli/TableText.h"

#include <algorithm>

namespace vx {
namespace {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), so "µm" counts as 2 though
// it is 3 bytes. Padding therefore aligns by character, not by byte.
std::size_t Chars(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void AppendLine(std::string& text, const std::vector<std::string>& cells,
                const std::vector<std::size_t>& widths) {
    const std::size_t start = text.size();
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0)
            text += "  ";
        // Pads on the left to right-align the cell. The min keeps the unsigned subtraction from
        // wrapping if a cell is wider than its width.
        text.append(widths[c] - std::min(widths[c], Chars(cells[c])), ' ');
        text += cells[c];
    }
    // A "- " in the last column would leave a blank at the end of the line.
    while (text.size() > start && text.back() == ' ')
        text.pop_back();
    text += '\n';
}

}  // namespace

std::string TableText(TableRows& rows) {
    const std::vector<TableColumn>& columns = rows.Columns();
    std::vector<std::string> headings;
    std::vector<std::size_t> widths;
    for (const TableColumn& c : columns) {
        headings.push_back(c.Info.ShortHeading);
        widths.push_back(std::max<std::size_t>(c.Info.Width, Chars(c.Info.ShortHeading)));
    }
    std::vector<std::vector<std::string>> body;
    TableRow row;
    rows.StartPage(0);
    while (rows.Next(row)) {
        for (std::size_t c = 0; c < row.Cells.size(); ++c)
            widths[c] = std::max(widths[c], Chars(row.Cells[c]));
        body.push_back(row.Cells);
    }
    std::string text;
    AppendLine(text, headings, widths);
    for (const auto& cells : body)
        AppendLine(text, cells, widths);
    return text;
}

}  // namespace vx
