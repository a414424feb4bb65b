/*
 * Tests the ListView widget by driving it with Qt events and reading its accessors. A fixture
 * loads two synthesized casts of 50 records into a session, selects series 2 and shows the view at
 * 640 x 400. Each test then sends wheel, key or copy input and checks the scroll bar, the heading
 * sections, the painted pixels or the copied MIME data. The view reads the Session,
 * ChannelCatalogue and ViewState it is given, so tests change that state and call Refresh before
 * checking. The last test checks LegendPanel against the hand-made SmallFile.
 */
#include "views/ListView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "SmallFile.h"
#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"
#include "views/LegendPanel.h"
#include "views/ListHeading.h"
#include "views/PageClipboard.h"

namespace vx {
namespace {

// Two casts of 50 measurements in a view of 640 x 400.
struct ViewFixture {
    Session s;
    ChannelCatalogue cat;
    ViewState state;
    std::unique_ptr<ListView> view;

    // Passing false leaves the session empty, which gives the no-file case used by the
    // disabled-bar and empty-paint tests.
    explicit ViewFixture(bool withFile = true) {
        if (withFile) {
            sim::SampleSpec spec;
            spec.casts = 2;
            spec.recordsPerCast = 50;
            sim::LoadIntoSession(sim::SynthesizeCasts(spec), s);
            s.Store.FileBase = "CASTS";
            // The catalogue is chosen from the loaded session before the view exists, so the
            // view's columns follow the synthesized file's channels.
            cat.SelectEntries(s);
            // Series 2 covers records 50 to 99, as the OnlySelectedSeries test shows through the
            // bar's range.
            SelectWholeSeries(s, 2);
        }
        view = std::make_unique<ListView>(s, cat, state);
        view->resize(640, 400);
        view->show();
        // Refresh comes after resize and show so the scroll range and heading are set for the
        // final size.
        view->Refresh();
    }
    QScrollBar& Bar() { return *view->ScrollBar(); }
};

// Builds a wheel event that has only a vertical angle delta at (10, 10) and sends it
// synchronously, so its effect is visible when sendEvent returns. In Qt, 120 eighths of a degree
// is one notch.
void Wheel(QWidget& target, int dy) {
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, dy), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &e);
}

TEST(ListView, WheelMovesOnePositionPerEvent) {
    ViewFixture f;
    ASSERT_TRUE(f.Bar().isEnabled());
    // Starting away from both ends makes a move in either direction visible.
    f.Bar().setValue(10);
    Wheel(*f.view, 120);
    EXPECT_EQ(f.Bar().value(), 9) << "a positive delta scrolls up";
    // -360 is three notches, yet the bar moves only from 9 to 10.
    Wheel(*f.view, -360);
    EXPECT_EQ(f.Bar().value(), 10) << "one position, however large the delta";
    Wheel(f.Bar(), 120);
    EXPECT_EQ(f.Bar().value(), 9) << "the same rule over the scroll bar itself";
    Wheel(*f.view, 0);
    EXPECT_EQ(f.Bar().value(), 9) << "no vertical delta, no scroll";
}

TEST(ListView, WheelDoesNothingWhenTheBarIsDisabled) {
    ViewFixture f(false);
    EXPECT_FALSE(f.Bar().isEnabled());
    const int before = f.Bar().value();
    Wheel(*f.view, -120);
    EXPECT_EQ(f.Bar().value(), before);
}

TEST(ListView, PageAndEndKeysMoveTheBar) {
    ViewFixture f;
    // The row count depends on the font and the 400-pixel height, so the test reads it rather than
    // fixing a number.
    const int page = f.view->RowsPerPage();
    ASSERT_GT(page, 2);
    // A page moves one row less than a page holds, so the last row of one page is the first row of
    // the next. With 20 rows per page the step is 19.
    EXPECT_EQ(f.Bar().pageStep(), page - 1);
    f.Bar().setValue(0);
    QTest::keyClick(f.view.get(), Qt::Key_PageDown);
    EXPECT_EQ(f.Bar().value(), page - 1);
    QTest::keyClick(f.view.get(), Qt::Key_PageUp);
    EXPECT_EQ(f.Bar().value(), 0);
    QTest::keyClick(f.view.get(), Qt::Key_End);
    // Two casts of 50 records give indices 0 to 99, and End reaches the last of them.
    EXPECT_EQ(f.Bar().value(), 99);
    QTest::keyClick(f.view.get(), Qt::Key_Home);
    EXPECT_EQ(f.Bar().value(), 0);
}

TEST(ListView, OnlySelectedSeriesLimitsTheRangeAndShowsTheAveragesLine) {
    ViewFixture f;
    EXPECT_FALSE(f.view->AverageLineVisible());
    f.state.OnlySelectedSeries = true;
    f.state.AverageLine = true;
    f.view->Refresh();
    // With only the selected series, the range shrinks to series 2's records, 50 to 99.
    EXPECT_EQ(f.Bar().minimum(), 50);
    EXPECT_EQ(f.Bar().maximum(), 99);
    EXPECT_TRUE(f.view->AverageLineVisible());
}

TEST(ListView, HeadingSectionsFollowHeadingAndCharacterWidths) {
    ViewFixture f;
    const QFontMetrics fm = f.view->fontMetrics();
    const ListHeading& h = f.view->Heading();
    ASSERT_EQ(h.SectionCount(), static_cast<int>(f.view->Rows().Columns().size()));
    // The serial section is the wider of the heading "Ser" padded with three spaces and three
    // digits of one extra pixel each.
    const int ser = std::max(fm.horizontalAdvance("Ser   "), 3 * (fm.horizontalAdvance('0') + 1));
    EXPECT_EQ(h.SectionRight(0), ser);
    const int meas = std::max(fm.horizontalAdvance("Meas   "), 5 * (fm.horizontalAdvance('0') + 1));
    // SectionRight gives cumulative right edges, so section 1 ends at the serial width plus the
    // measurement width.
    EXPECT_EQ(h.SectionRight(1), ser + meas);
    EXPECT_EQ(h.Headings().value(0), "Ser");
}

// Pixels of the text colour in the list area.
int TextPixels(ListView& view) {
    // The top quarter of the image is skipped, which leaves the heading out of the count.
    const QImage image = view.grab().toImage();
    const QRgb text = view.palette().color(QPalette::Text).rgb();
    int n = 0;
    for (int y = image.height() / 4; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == text;
    return n;
}

TEST(ListView, PaintsRowsOfAnOpenFileOnly) {
    ViewFixture withFile;
    ViewFixture empty(false);
    // The thresholds only tell rows from no rows. They do not check any exact text.
    EXPECT_GT(TextPixels(*withFile.view), 500);
    EXPECT_LT(TextPixels(*empty.view), 50);
}

TEST(ListView, CopyPutsTheWholePageAsImageAndSvgOnTheClipboard) {
    ViewFixture f;
    QApplication::clipboard()->clear();
    f.view->CopyToClipboard();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.size(), f.view->size());
    ASSERT_TRUE(data->hasFormat(kSvgMimeType));
    const QByteArray svg = data->data(kSvgMimeType);
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("Meas")) << "the heading is drawn as text into the SVG";
}

TEST(ListView, TheSvgHoldsTheCellTexts) {
    test::SmallFile f;
    ViewState state;
    ListView view(f.s, f.cat, state);
    view.resize(900, 300);
    view.show();
    // PageMimeData builds the MIME data without touching the clipboard, and the caller owns the
    // result.
    const std::unique_ptr<QMimeData> data(PageMimeData(view));
    const QString svg = QString::fromUtf8(data->data(kSvgMimeType));
    // "Invalid" is the SmallFile record whose month is 13. The latitude 59.05 becomes 59 degrees
    // and 0.05 x 60 = 3.0 minutes. The texts are HTML-escaped because the SVG holds escaped text.
    for (const char* text : {"05.Mar-07", "Invalid", "59\u00B0 03.0000' N", "11.5000"})
        EXPECT_TRUE(svg.contains(QString::fromUtf8(text).toHtmlEscaped())) << text;
}

TEST(ListView, CtrlCCopies) {
    ViewFixture f;
    QApplication::clipboard()->clear();
    // The view is given focus so the key click reaches its Ctrl+C handling.
    f.view->activateWindow();
    f.view->setFocus();
    QTest::keyClick(f.view.get(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(kSvgMimeType));
}

TEST(LegendPanel, ShowsTheLinesAndFollowsTheLegendOption) {
    test::SmallFile f;
    ViewState state;
    LegendPanel panel(f.s, state);
    panel.show();
    // With GPS display and the legend on there are nine lines. Turning both off leaves five lines
    // and hides the panel.
    ASSERT_EQ(panel.Lines().size(), 9);
    EXPECT_EQ(panel.Lines().value(0), "File name: CAST1.VX8");
    f.s.Settings.GpsDisplay = false;
    state.Legend = false;
    panel.Refresh();
    EXPECT_EQ(panel.Lines().size(), 5);
    EXPECT_FALSE(panel.isVisible());
}

}  // namespace
}  // namespace vx
