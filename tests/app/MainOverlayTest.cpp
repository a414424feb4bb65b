// The overlay window: the open file's series and other file sets (chosen in
// a file dialog or dropped on the graph page) drawn together, hidden,
// removed, and kept after the window closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "MainWindowFixture.h"
#include "app/dialogs/OverlayDialog.h"
#include "charts/ChartPlot.h"
#include "charts/GraphPage.h"
#include "charts/OverlayLegend.h"

namespace vx::mainwindowtest {
namespace {

void Click(QWidget& dialog, const char* name) {
    auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

void Drop(QWidget& target, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    ASSERT_TRUE(enter.isAccepted()) << "the page takes the files";
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
}

QStringList Items(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// The simulator writes casts an hour apart from 08:00 on 14 May 2026.
TEST(MainOverlay, SeriesOfOtherFileSetsJoinTheOpenFilesOnOneGraph) {
    Fixture f;
    const std::string first = f.Sample("FIRST", 2);
    const std::string second = f.Sample("SECOND", 3);
    const std::string third = f.Sample("THIRD", 1);
    MainWindow& w = f.Window();
    w.show();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(first)));

    w.Action(QStringLiteral("mnuOverlay"))->trigger();
    OverlayDialog* dialog = w.OverlayWindow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(w.CurrentPage(), MainWindow::Page::Graphs);
    EXPECT_EQ(w.Graph().Mode, GraphMode::Depth);

    Click(*dialog, "btnAddSeries");
    f.prompter.openName = second + ".VX8";
    Click(*dialog, "btnAddFile");
    Drop(*w.Graphs(), third + ".VX8");
    const QStringList expected{
        "FIRST.VX8, series 1, 2026-05-14 08:00:00",  "SECOND.VX8, series 1, 2026-05-14 08:00:00",
        "SECOND.VX8, series 2, 2026-05-14 09:00:00", "SECOND.VX8, series 3, 2026-05-14 10:00:00",
        "THIRD.VX8, series 1, 2026-05-14 08:00:00",
    };
    EXPECT_EQ(Items(*dialog->Items()), expected) << Items(*dialog->Items()).join('|').toStdString();
    ASSERT_TRUE(w.Graphs()->OverlayShown());
    EXPECT_EQ(w.Graphs()->OverlayLegendPanel().Lines(), expected);
    EXPECT_EQ(w.Graphs()->Upper().OverlayLineCount(), 5);
    EXPECT_EQ(w.Graphs()->Lower().OverlayLineCount(), 5);

    // The T-S diagram from the menu draws the same series.
    w.Action(QStringLiteral("mnuDepth3"))->trigger();
    EXPECT_EQ(w.Graphs()->Plan().Mode, ChartMode::Ts);
    EXPECT_EQ(w.Graphs()->Upper().OverlayLineCount(), 5);

    // Printed: the charts as shown under the overlay's legend, the colours
    // in words; the T-S diagram fills one page.
    const std::vector<std::string> printed = w.Graphs()->OverlayPrintLegend();
    ASSERT_EQ(printed.size(), 5u);
    EXPECT_EQ(printed[0], expected[0].toStdString() + " (blue)");
    EXPECT_EQ(printed[4], expected[4].toStdString() + " (orange)");
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(150);
        EXPECT_EQ(w.PrintShownPage(writer, false), 1);
    }
    EXPECT_TRUE(pdf.startsWith("%PDF"));

    // Unticked: hidden; removed: gone from the list.
    dialog->Items()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(w.Graphs()->Upper().OverlayLineCount(), 4);
    EXPECT_TRUE(w.Overlay().Entries()[1].Hidden);
    dialog->Items()->setCurrentRow(0);
    Click(*dialog, "btnRemove");
    EXPECT_EQ(w.Overlay().Size(), 4u);
    EXPECT_EQ(w.Graphs()->Upper().OverlayLineCount(), 3);
    EXPECT_EQ(w.Graphs()->OverlayLegendPanel().Lines().value(0), expected[2]);

    // A file that is no file set is named and adds nothing.
    f.prompter.said.clear();
    f.prompter.openName = f.dir.Path() + "/NONE.VX8";
    Click(*dialog, "btnAddFile");
    EXPECT_EQ(w.Overlay().Size(), 4u);
    ASSERT_EQ(f.prompter.said.size(), 2u);
    EXPECT_NE(f.prompter.said[1].find("NONE.VX8"), std::string::npos) << f.prompter.said[1];

    // Closed: the open file's graph again; the list stays for the next time.
    dialog->reject();
    EXPECT_FALSE(w.Graphs()->OverlayShown());
    EXPECT_GT(w.Graphs()->Upper().Series().Count(), 2);
    w.Action(QStringLiteral("mnuOverlay"))->trigger();
    EXPECT_EQ(dialog->Items()->count(), 4);
    EXPECT_TRUE(w.Graphs()->OverlayShown());
    EXPECT_EQ(w.Graphs()->Upper().OverlayLineCount(), 3);
}

}  // namespace
}  // namespace vx::mainwindowtest
