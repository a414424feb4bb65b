/*
 * Tests TableView, the widget that shows TableRows for a chosen table kind with a ListHeading, a
 * scroll bar and a cast line. The fixture loads two synthesized casts, selects series 2, computes
 * the statistics and builds the StandardTables before constructing the view, which only reads the
 * tables it is handed. The kind is placed in ViewState before construction. Tests change the kind
 * through SetKind or through the state plus Refresh, then check the headings, scroll range, wheel,
 * keys, painting and clipboard.
 */
#include "views/TableView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"
#include "views/ListHeading.h"
#include "views/PageClipboard.h"

namespace vx {
namespace {

// Two casts of 50 measurements, the tables of the second, in a view of
// 640 x 400.
struct ViewFixture {
    Session s;
    ChannelCatalogue cat;
    StandardTables tables;
    TableSettings settings;
    ViewState state;
    std::unique_ptr<TableView> view;

    // Without a file nothing is loaded and the tables stay unbuilt. The default kind is the
    // sectioned table.
    explicit ViewFixture(bool withFile = true, int kind = kSectionedTable) {
        if (withFile) {
            sim::SampleSpec spec;
            spec.casts = 2;
            spec.recordsPerCast = 50;
            sim::LoadIntoSession(sim::SynthesizeCasts(spec), s);
            s.Store.FileBase = "CASTS";
            cat.SelectEntries(s);
            SelectWholeSeries(s, 2);
            ComputeSelectionStats(s);
            tables.Build(s, settings);
        }
        // The view reads its first kind from the state.
        state.TableKind = kind;
        view = std::make_unique<TableView>(s, cat, tables, settings, state);
        view->resize(640, 400);
        view->show();
        view->Refresh();
    }
    QScrollBar& Bar() { return *view->ScrollBar(); }
};

// Sends a synchronous wheel event with only a vertical delta. 120 is one notch.
void Wheel(QWidget& target, int dy) {
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, dy), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &e);
}

// Pixels of the text colour below the heading.
int TextPixels(TableView& view) {
    const QImage image = view.grab().toImage();
    const QRgb text = view.palette().color(QPalette::Text).rgb();
    int n = 0;
    for (int y = image.height() / 4; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == text;
    return n;
}

TEST(TableView, PaintsTheRowsOfAnOpenFileOnly) {
    ViewFixture withFile;
    ViewFixture empty(false);
    EXPECT_GT(TextPixels(*withFile.view), 500);
    EXPECT_LT(TextPixels(*empty.view), 50);
    // With no file the cast line is empty.
    EXPECT_EQ(withFile.view->CastLine(), "Down-cast selected");
    EXPECT_EQ(empty.view->CastLine(), "");
}

TEST(TableView, SetKindAndTheStateChooseTheTable) {
    ViewFixture f(true, kStdDepthTable);
    const ListHeading& h = f.view->Heading();
    EXPECT_EQ(h.Headings().value(0), "Press");
    EXPECT_EQ(f.view->Kind(), kStdDepthTable);

    // h is a reference, so it shows the headings SetKind rebuilt.
    f.view->SetKind(kStdTempTable);
    EXPECT_EQ(h.Headings().value(0), "Temp");
    EXPECT_EQ(h.Headings().value(1), "Press");

    // The option is read when the kind is set, which adds Gravity to the sectioned headings.
    f.state.AvgInStdDepthSect = true;
    f.view->SetKind(kSectionedTable);
    EXPECT_TRUE(h.Headings().contains("Gravity"));
    EXPECT_EQ(h.SectionCount(), static_cast<int>(f.view->Rows().Columns().size()));

    // The main window may choose through its state as well.
    f.state.TableKind = kStdTempTable;
    f.view->Refresh();
    EXPECT_EQ(f.view->Kind(), kStdTempTable);
    f.view->SetKind(42);
    EXPECT_EQ(f.view->Kind(), kStdDepthTable) << "an unknown kind shows the standard depths";
}

TEST(TableView, SectionsAreAtLeastHeadingPlusW) {
    ViewFixture f;
    f.state.AvgInStdDepthSect = true;
    f.view->Refresh();
    const QFontMetrics fm = f.view->fontMetrics();
    const ListHeading& h = f.view->Heading();
    int left = 0;
    for (int c = 0; c < h.SectionCount(); ++c) {
        const int width = h.SectionRight(c) - left;
        // Each section must be at least its heading plus one "W" wide.
        EXPECT_GE(width, fm.horizontalAdvance(h.Headings().value(c) + "W")) << c;
        left = h.SectionRight(c);
    }
}

TEST(TableView, WheelMovesOnePositionPerEvent) {
    ViewFixture f;
    ASSERT_TRUE(f.Bar().isEnabled()) << "the sectioned table is longer than the page";
    // The maximum is the scrolled rows minus one page, and a page step keeps one row in view.
    EXPECT_EQ(f.Bar().maximum(), f.view->Rows().ScrollRows() - f.view->RowsPerPage());
    EXPECT_EQ(f.Bar().pageStep(), f.view->RowsPerPage() - 1);
    f.Bar().setValue(10);
    Wheel(*f.view, 120);
    EXPECT_EQ(f.Bar().value(), 9) << "a positive delta scrolls up";
    Wheel(*f.view, -360);
    EXPECT_EQ(f.Bar().value(), 10) << "one position, however large the delta";
    Wheel(f.Bar(), 120);
    EXPECT_EQ(f.Bar().value(), 9) << "the same rule over the scroll bar itself";
    QTest::keyClick(f.view.get(), Qt::Key_End);
    EXPECT_EQ(f.Bar().value(), f.Bar().maximum());
    QTest::keyClick(f.view.get(), Qt::Key_Home);
    EXPECT_EQ(f.Bar().value(), 0);
}

TEST(TableView, ADisabledBarIgnoresTheWheel) {
    for (bool withFile : {false, true}) {
        // With the file: the standard temperature table fits a tall page.
        ViewFixture f(withFile, kStdTempTable);
        // The test expects the bar to follow the taller size without a Refresh.
        f.view->resize(640, 2000);
        ASSERT_FALSE(f.Bar().isEnabled()) << "with file: " << withFile;
        const int before = f.Bar().value();
        Wheel(*f.view, -120);
        EXPECT_EQ(f.Bar().value(), before);
    }
}

TEST(TableView, CopyPutsThePageOnTheClipboard) {
    ViewFixture f;
    QApplication::clipboard()->clear();
    f.view->CopyToClipboard();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), f.view->size());
    ASSERT_TRUE(data->hasFormat(kSvgMimeType));
    const QByteArray svg = data->data(kSvgMimeType);
    // The SVG holds the cast line and the heading as text.
    EXPECT_TRUE(svg.contains("Down-cast selected"));
    EXPECT_TRUE(svg.contains("Sal."));
}

}  // namespace
}  // namespace vx
