// The parts of the cast on the main window's graphs, and its layers in the
// legend beside the depth graphs.
#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>

#include "MainWindowFixture.h"
#include "charts/ChartPlot.h"
#include "charts/GraphPage.h"
#include "processing/CastFile.h"
#include "support/CastGenerator.h"
#include "views/LegendPanel.h"

namespace vx::mainwindowtest {
namespace {

// True when at least one mark is of `kind`; the loop below calls it once per kind, so each part
// needs only one mark and the order of the marks does not matter.
bool Has(const std::vector<CastMark>& marks, CastMarkKind kind) {
    return std::any_of(marks.begin(), marks.end(),
                       [kind](const CastMark& m) { return m.Kind == kind; });
}

// Compares prefixes only, because a legend line goes on past the checked text (the cast line lists
// further parts after the down-cast range).
bool AnyLineStarts(const QStringList& lines, const char* text) {
    return std::any_of(lines.begin(), lines.end(), [text](const QString& l) {
        return l.startsWith(QString::fromLatin1(text));
    });
}

TEST(MainCastParts, TheGraphsMarkThePartsAndTheLegendNamesThemAndTheLayers) {
    Fixture f;
    const std::string base = f.dir.Path() + "/CAST";
    const test::GeneratedCast cast = test::GenerateCast(test::CastRecipe{});
    ASSERT_TRUE(test::WriteCasts(base, {cast}));
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));
    auto* legend = w.findChild<LegendPanel*>();
    ASSERT_NE(legend, nullptr);

    w.Action(QStringLiteral("mnuTime0"))->trigger();
    // Taken from the upper chart after the time graph is shown; the lower chart must then carry
    // exactly the same marks, compared element by element.
    const std::vector<CastMark>& marks = w.Graphs()->Upper().CastMarks();
    for (CastMarkKind kind :
         {CastMarkKind::Soak, CastMarkKind::Down, CastMarkKind::Up, CastMarkKind::Loop})
        EXPECT_TRUE(Has(marks, kind)) << CastMarkColourName(kind);
    EXPECT_EQ(w.Graphs()->Lower().CastMarks(), marks);
    EXPECT_TRUE(AnyLineStarts(legend->Lines(), "Cast: soak 11-70 (yellow), down-cast 71-175"))
        << legend->Lines().join('|').toStdString();

    w.Action(QStringLiteral("mnuDepth0"))->trigger();
    EXPECT_TRUE(Has(w.Graphs()->Upper().CastMarks(), CastMarkKind::Loop));
    EXPECT_TRUE(AnyLineStarts(legend->Lines(), "Layers: mixed layer "))
        << legend->Lines().join('|').toStdString();

    // Boundaries kept in NAME.CST move the marks.
    CastFile kept;
    // With the kept down-cast start at 90, the soak ends one record earlier, at 89, and the
    // down-cast still ends at 175, as the check below expects after the time graph is shown again.
    kept.Series[1].DownFirst = 90;
    ASSERT_TRUE(WriteCastFile(base, kept));
    w.Action(QStringLiteral("mnuTime0"))->trigger();
    EXPECT_TRUE(AnyLineStarts(legend->Lines(), "Cast: soak 11-89 (yellow), down-cast 90-175"))
        << legend->Lines().join('|').toStdString();

    // The tables show the legend without them.
    w.Action(QStringLiteral("mnuStdDepth"))->trigger();
    // Neither the cast line nor the layers line may start any legend line while the standard-depth
    // table is shown.
    EXPECT_FALSE(AnyLineStarts(legend->Lines(), "Cast: "));
    EXPECT_FALSE(AnyLineStarts(legend->Lines(), "Layers: "));
}

}  // namespace
}  // namespace vx::mainwindowtest
