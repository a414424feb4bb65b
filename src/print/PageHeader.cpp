/*
 * Lays out the page header as texts placed by x and row, measured with the measure set to the
 * header size. Row 0 holds file and interval, row 1 series and instrument. The position lines
 * follow, then the range and a blank row. Position lines are cut into pieces aligned on the widths
 * of a sample line.
 */
#include "print/PageHeader.h"

#include <algorithm>
#include <array>

namespace vx {
namespace {

constexpr const char* kDegree = "\u00B0";
// The ends of the degree and minute pieces of a position line.
constexpr std::array<const char*, 4> kPieceEnds = {
    "Start position: 60\u00B0",
    "Start position: 60\u00B0 28.9450'",
    "Start position: 60\u00B0 28.9450' N  105\u00B0",
    "Start position: 60\u00B0 28.9450' N  105\u00B0 18.2840'",
};

// Indices of the legend lines; positions run from kFirstPosition to the end.
enum Legend { kFile, kSeries, kInstrument, kInterval, kRange, kFirstPosition };

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

std::vector<PlacedText> PositionPieces(const std::string& line, int x, int row,
                                       const TextMeasure& measure) {
    // Cut after each degree sign and minute mark: degrees, minutes,
    // hemisphere and degrees, minutes, hemisphere.
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (const char* mark : {kDegree, "'", kDegree, "'"}) {
        const std::size_t at = line.find(mark, from);
        // All four marks must appear in order; otherwise the line is placed whole at x.
        if (at == std::string::npos)
            return {{line, x, row}};
        const std::size_t end = at + std::string_view(mark).size();
        pieces.push_back(line.substr(from, end - from));
        from = end;
    }
    std::vector<PlacedText> out;
    // Each piece's right end goes where the sample's matching piece ends. A label shorter than
    // "Start position: " moves its piece right by the difference, so degree signs and minute marks
    // line up across lines.
    for (std::size_t k = 0; k < pieces.size(); ++k)
        out.push_back(
            {pieces[k], x + measure.Width(kPieceEnds[k]) - measure.Width(pieces[k]), row});
    // The hemisphere left after the last minute mark starts where the sample's second minutes end.
    out.push_back({line.substr(from), x + measure.Width(kPieceEnds.back()), row});
    return out;
}

PageHeaderLayout LayoutPageHeader(const std::vector<std::string>& legend, const PrintRect& area,
                                  bool landscape, TextMeasure& measure) {
    measure.SetPointSize(kHeaderPoints);
    PageHeaderLayout h;
    h.RowHeight = measure.RowHeight();
    const auto line = [&](int k) -> std::string {
        return k < static_cast<int>(legend.size()) ? legend[static_cast<std::size_t>(k)] : "";
    };
    // Positions are the legend lines from index 5 on; a shorter legend gives none.
    std::vector<std::string> positions(
        legend.begin() + std::min<std::ptrdiff_t>(kFirstPosition, std::ssize(legend)),
        legend.end());
    const bool startEnd = !positions.empty() && StartsWith(positions[0], "Start position: ");

    // The second column starts after the wider of a sample text and the file name plus two digits.
    // The sample is a full start position in landscape, where positions share rows. The column
    // then moves left if the interval would pass the right edge.
    int second = area.Left + measure.Width(startEnd && landscape
                                               ? "Start position: 60\u00B0 28.9450' N  105\u00B0 "
                                                 "18.2840' E000"
                                               : "Measurement series number: 0000");
    second = std::max(second, area.Left + measure.Width(line(kFile) + "00"));
    const int interval = measure.Width(line(kInterval));
    if (second + interval > area.Right)
        second = area.Right - interval;

    h.Texts.push_back({line(kFile), area.Left, 0});
    h.Texts.push_back({line(kInterval), second, 0});
    h.Texts.push_back({line(kSeries), area.Left, 1});
    h.Texts.push_back({line(kInstrument), second, 1});
    int row = 2;
    const auto piecesAt = [&](const std::string& text, int x, int r) {
        for (PlacedText& p : PositionPieces(text, x, r, measure))
            h.Texts.push_back(std::move(p));
    };
    // A start position with fewer than four lines falls to the plain loop below.
    if (startEnd && positions.size() >= 4) {
        // Legend order: start, end, mid, mid in decimal degrees.
        if (landscape) {
            piecesAt(positions[0], area.Left, row);
            piecesAt(positions[2], second, row);
            piecesAt(positions[1], area.Left, row + 1);
            h.Texts.push_back({positions[3], second, row + 1});
            row += 2;
        } else {
            piecesAt(positions[0], area.Left, row++);
            piecesAt(positions[2], area.Left, row++);
            h.Texts.push_back({positions[3], area.Left, row++});
            piecesAt(positions[1], area.Left, row++);
        }
    } else {
        for (const std::string& p : positions)
            piecesAt(p, area.Left, row++);
    }
    // Example: portrait with four positions uses rows 2 to 5 and puts the range on row 6, so
    // BodyRows is 8. No positions gives 4.
    h.Texts.push_back({line(kRange), area.Left, row++});
    // One blank row between the header and the body.
    h.BodyRows = row + 1;
    return h;
}

}  // namespace vx
