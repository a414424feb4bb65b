/*
 * Checks how SplitTabLine cuts a line into pieces and assigns each one a stop and an alignment. It
 * then draws a line to see right alignment in pixels and checks the cap on stops. A piece ended by
 * a vertical tab is right aligned; one ended by a tab or the line end is left aligned. Pieces past
 * the last stop share it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/dialogs/TabList.h"

namespace vx {
namespace {

// The expected fields of one TabPiece, compared one by one.
struct Piece {
    const char* text;
    int stop;
    bool right;
};

TEST(TabList, LinesSplitAtTheirSeparators) {
    struct Case {
        const char* line;
        int stops;
        std::vector<Piece> pieces;
        const char* legend;
    };
    const Case cases[] = {
        {"1\v100\v102\v3\v26.03.04\t05:06:07",
         6,
         {{"1", 0, true},
          {"100", 1, true},
          {"102", 2, true},
          {"3", 3, true},
          {"26.03.04", 4, false},
          {"05:06:07", 5, false}},
         "a series line: numbers right, date and time left"},
        {"plain", 3, {{"plain", 0, false}}, "no separator: all at the first stop"},
        {"a\tb\vc\td",
         2,
         {{"a", 0, false}, {"b", 1, true}, {"c", 1, false}, {"d", 1, false}},
         "more columns than stops: the rest at the last stop"},
        {"x\v", 4, {{"x", 0, true}, {"", 1, false}}, "a trailing separator leaves an empty rest"},
        {"a\tb", 0, {{"a", 0, false}, {"b", 0, false}}, "no stops counts as one"},
    };
    for (const Case& c : cases) {
        const std::vector<TabPiece> got = SplitTabLine(QString::fromLatin1(c.line), c.stops);
        ASSERT_EQ(got.size(), c.pieces.size()) << c.legend;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Text, QString::fromLatin1(c.pieces[i].text)) << c.legend << " " << i;
            EXPECT_EQ(got[i].Stop, c.pieces[i].stop) << c.legend << " " << i;
            EXPECT_EQ(got[i].RightAligned, c.pieces[i].right) << c.legend << " " << i;
        }
    }
}

TEST(TabList, RightAlignedColumnsEndAtTheirStop) {
    // Draw "8" and "888" right-aligned at stop 40: both end at the same
    // column, so the rightmost inked pixel is the same.
    auto rightmostInk = [](const QString& line) {
        // The painter's scope closes before the scan, so all drawing is done. Any pixel darker
        // than mid gray counts as ink.
        QImage img(80, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.setPen(Qt::black);
            DrawTabLine(p, img.rect(), line, {40, 60});
        }
        int right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    right = std::max(right, x);
        return right;
    };
    const int one = rightmostInk(QStringLiteral("8\v"));
    const int three = rightmostInk(QStringLiteral("888\v"));
    ASSERT_GE(one, 0);
    EXPECT_EQ(one, three);
    // Right alignment ends the text at stop 40, so no ink lies beyond it.
    EXPECT_LE(one, 40);
}

TEST(TabList, KeepsAtMostAHundredStops) {
    TabList list;
    // Stops past kMaxTabStops are dropped, whatever count is given.
    list.SetStops(std::vector<int>(150, 10));
    EXPECT_EQ(list.Stops().size(), static_cast<std::size_t>(kMaxTabStops));
}

}  // namespace
}  // namespace vx
