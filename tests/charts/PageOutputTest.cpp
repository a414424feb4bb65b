/*
 * Checks the graph page's output paths: the clipboard copy carries both a page image and SVG, and
 * Ctrl+C on a chart reaches the page's copy. It also covers RenderTo writing PNG, SVG or PDF
 * according to the file name, rendering a page that is never shown, and failures that report the
 * path. Files go to a TempDir, and each result is verified by reading it back: image size, leading
 * bytes, or line pixels inside each chart's page geometry.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTest>

#include "ChartFixture.h"
#include "charts/ChartPlot.h"
#include "support/TempDir.h"
#include "views/PageClipboard.h"

namespace vx {
namespace {

using test::PageFixture;

TEST(GraphPageOutput, ClipboardHoldsTheLegendAndChartsAsImageAndSvg) {
    PageFixture f;
    auto* legend = new QLabel(QStringLiteral("File name: CAST01.VX8"));
    f.page->SetLegend(legend);
    QApplication::processEvents();  // the legend is shown
    // The graph is built after the legend is in place, so the charts are laid out below it.
    f.Build({GraphMode::Time, GraphKind::SalinityTemperature});
    // Clearing the clipboard first ensures that any data found afterwards came from
    // CopyToClipboard.
    QApplication::clipboard()->clear();
    f.page->CopyToClipboard();

    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    // The image has the page's size, so it covers the legend and both charts, not just one chart.
    EXPECT_EQ(image.size(), f.page->size());
    EXPECT_GT(test::CountPixels(image, test::kLineRgb, f.page->Upper().geometry()), 100);
    EXPECT_GT(test::CountPixels(image, test::kLineRgb, f.page->Lower().geometry()), 100);

    ASSERT_TRUE(data->hasFormat(kSvgMimeType));
    const QByteArray svg = data->data(kSvgMimeType);
    EXPECT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("File name: CAST01.VX8")) << "the legend area";
    EXPECT_TRUE(svg.contains("Temperature")) << "chart titles are text, not a bitmap";
    EXPECT_TRUE(svg.contains("Seconds"));
    // Text and the absence of embedded images together show that the SVG draws titles and lines as
    // vectors.
    EXPECT_FALSE(svg.contains("<image")) << "the charts are drawn as vectors";
}

TEST(GraphPageOutput, CtrlCOnAChartCopiesThePage) {
    PageFixture f;
    f.Build({GraphMode::Depth, GraphKind::DepthOrTs});
    QApplication::clipboard()->clear();
    f.page->activateWindow();
    QTest::mouseClick(&f.page->Upper(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    // The key goes to the upper chart rather than the page, so the page copy has to be reachable
    // from the chart's key handling.
    QTest::keyClick(&f.page->Upper(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage());
    // The T-S diagram's salinity title in the SVG shows that the copy came from this graph.
    EXPECT_TRUE(data->data(kSvgMimeType).contains("Salinity"));
}

TEST(GraphPageOutput, RenderToWritesEachPictureType) {
    test::TempDir dir;
    PageFixture f;
    f.Build({GraphMode::Depth, GraphKind::SalinityTemperature});
    struct Case {
        const char* name;
        QByteArray magic;
    };
    // The picture type follows the file name; the upper-case "GRAPH.PDF" shows that the extension
    // match ignores case. Each file is checked by its leading bytes.
    const Case cases[] = {{"graph.png", "\x89PNG"}, {"graph.svg", "<?xml"}, {"GRAPH.PDF", "%PDF"}};
    for (const Case& c : cases) {
        const QString path = QString::fromStdString(dir / c.name);
        QString error;
        ASSERT_TRUE(f.page->RenderTo(path, &error)) << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray bytes = file.readAll();
        // A size above 1000 bytes rules out an empty or header-only file.
        EXPECT_GT(bytes.size(), 1000) << c.name;
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.name;
    }
    QImage png(QString::fromStdString(dir / "graph.png"));
    EXPECT_EQ(png.size(), f.page->size());
}

// The command line draws on a page that is never shown, legend included.
TEST(GraphPageOutput, APageNeverShownRendersAtItsSize) {
    test::TempDir dir;
    PageFixture f(200, 1, false);
    // The size is set before Build, so the layout and the rendered picture both use 640 by 480.
    f.page->resize(640, 480);
    f.page->SetLegend(new QLabel(QStringLiteral("File name: CAST01.VX8")));
    f.Build({GraphMode::Time, GraphKind::SalinityTemperature});
    const QString path = QString::fromStdString(dir / "plot.png");
    ASSERT_TRUE(f.page->RenderTo(path));
    const QImage png(path);
    ASSERT_EQ(png.size(), QSize(640, 480));
    for (ChartPlot* chart : {&f.page->Upper(), &f.page->Lower()}) {
        // Even unshown, each chart's viewport covers its full size, so its drawing is not clipped.
        EXPECT_EQ(chart->viewport(), QRect(QPoint(0, 0), chart->size())) << "drawn at its size";
        EXPECT_GT(chart->height(), 200);
        EXPECT_GT(test::CountPixels(png, test::kLineRgb, chart->geometry()), 100);
    }
    // The legend takes the top of the page, which pushes the upper chart down.
    EXPECT_GT(f.page->Upper().geometry().top(), 0) << "below the legend";
}

TEST(GraphPageOutput, RenderToFailsWithTheReason) {
    test::TempDir dir;
    PageFixture f;
    f.Build({GraphMode::Time, GraphKind::SalinityTemperature});
    struct Case {
        QString path;
        const char* reason;
    };
    const Case cases[] = {
        {QString::fromStdString(dir / "missing/graph.png"), "folder missing"},
        {QString::fromStdString(dir / "graph.bmp"), "unknown picture type"},
        {QString::fromStdString(dir / "taken.svg"), "a folder of that name"},
    };
    // A folder named like the target file makes the SVG write fail.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir / "taken.svg")));
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(f.page->RenderTo(c.path, &error)) << c.reason;
        // Every failure message has to name the path it failed on.
        EXPECT_TRUE(error.contains(c.path)) << c.reason << ": " << error.toStdString();
        // Only a regular file counts as left behind, because the taken.svg case leaves its folder
        // there.
        EXPECT_FALSE(QFile::exists(c.path) && QFileInfo(c.path).isFile()) << c.reason;
    }
}

}  // namespace
}  // namespace vx
