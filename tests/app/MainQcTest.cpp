// The quality flags in the main window: a generated cast with a spike put
// in where the test chose, the tests run from the menu, and the list, the
// graphs and the hide switch showing the flags at that sample.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

#include "MainWindowFixture.h"
#include "app/dialogs/QcSummaryDialog.h"
#include "charts/ChartPlot.h"
#include "charts/GraphPage.h"
#include "graphs/QcStyle.h"
#include "multigraph/MultigraphChart.h"
#include "multigraph/MultigraphDialog.h"
#include "processing/QcFile.h"
#include "processing/QcTests.h"
#include "seawater/SelectionOps.h"
#include "support/CastGenerator.h"
#include "views/ListHeading.h"
#include "views/ListView.h"

namespace vx::mainwindowtest {
namespace {

// A live profile (a little noise on every sensor, no air, no heave loop)
// with a 3-degree temperature spike 50 samples into the descent.
struct SpikedCast {
    std::string base;
    int spike = 0;  // record index of the spike (one series from record 0)
    int spikeNumber = 0;
    int count = 0;
    double spikeT = 0;  // the temperature written at the spike
};

// With `belowMetres`, the spike is the first sample of the descent deeper
// than that depth (its pressure a little more), instead.
SpikedCast WriteSpikedCast(const test::TempDir& dir, double belowMetres = 0) {
    test::CastRecipe r;
    r.AirSeconds = 0;
    r.AirAfterSeconds = 0;
    r.LoopAt = 0;
    r.SensorNoise = 0.003;
    test::GeneratedCast g = test::GenerateCast(r);
    SpikedCast out;
    out.base = dir.Path() + "/SPIKE";
    out.spikeNumber = g.Down.First + 50;
    if (belowMetres > 0) {
        // The program's depth of the recorded pressure, less the offset it
        // read in air, comes out a tenth of a metre short of the pressure here.
        int k = g.Down.First - g.FirstNumber;
        while (g.Samples[k].TruePressure <= belowMetres - 0.1)
            ++k;
        out.spikeNumber = g.Number(k);
    }
    out.spike = out.spikeNumber - g.FirstNumber;
    out.count = static_cast<int>(g.Samples.size());
    g.Samples[out.spike].T += 3.0;
    out.spikeT = g.Samples[out.spike].T;
    EXPECT_TRUE(test::WriteCasts(out.base, {g}));
    return out;
}

bool NoErrors(const test::RecordingPrompter& p) {
    return std::none_of(p.said.begin(), p.said.end(),
                        [](const std::string& s) { return s.rfind("error:", 0) == 0; });
}

int ColumnOf(const ListView& list, ColumnId id) {
    const std::vector<Column>& columns = list.Rows().Columns();
    const auto at =
        std::find_if(columns.begin(), columns.end(), [id](const Column& c) { return c.Id == id; });
    return at == columns.end() ? -1 : static_cast<int>(at - columns.begin());
}

// The rows the list shows with record `index` near the top.
std::vector<ListRow> RowsAround(ListView& list, int index) {
    list.ScrollBar()->setValue(std::max(index - 3, 0) / list.Rows().ScrollFactor());
    return list.PageRows();
}

const ListRow* RowOf(const std::vector<ListRow>& rows, int index) {
    const auto at = std::find_if(rows.begin(), rows.end(),
                                 [index](const ListRow& r) { return r.Index == index; });
    return at == rows.end() ? nullptr : &*at;
}

TEST(MainQc, TheListColoursTheSpikesCellAfterTheTestsRun) {
    Fixture f;
    const SpikedCast cast = WriteSpikedCast(f.dir);
    MainWindow& w = f.Window();
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(cast.base)));
    ListView& list = *w.List();
    const int temperature = ColumnOf(list, ColumnId::Temperature);
    ASSERT_GE(temperature, 0);
    ASSERT_GT(list.RowsPerPage(), 6);

    // Before a run the set has no flags: nothing is coloured.
    const std::vector<ListRow> unflagged = RowsAround(list, cast.spike);
    const ListRow* before = RowOf(unflagged, cast.spike);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->Flags[temperature], qcflag::None);

    w.Action(QStringLiteral("mnuQcRun"))->trigger();
    EXPECT_TRUE(NoErrors(f.prompter));
    const std::vector<ListRow> rows = RowsAround(list, cast.spike);
    const ListRow* spiked = RowOf(rows, cast.spike);
    ASSERT_NE(spiked, nullptr);
    EXPECT_EQ(spiked->Flags[temperature], qcflag::Fail);
    EXPECT_EQ(QcFlagRgb(spiked->Flags[temperature]), QcFlagRgb(qcflag::Fail));
    EXPECT_NE(QcFlagRgb(qcflag::Fail), QcFlagRgb(qcflag::Suspect));
    // The tooltip over the cell names the column and the flag.
    const int line = static_cast<int>(spiked - rows.data());
    const QPoint cell(list.Heading().SectionRight(temperature) - 4,
                      4 + line * list.RowHeight() + list.RowHeight() / 2);
    EXPECT_EQ(list.ToolTipAt(cell),
              QString::fromStdString(list.Rows().Columns()[temperature].Info.ShortHeading) +
                  QStringLiteral(": fail"));
    // Away from the spike and its direct neighbours no cell is suspect or failed.
    for (const ListRow& r : rows) {
        if (std::abs(r.Index - cast.spike) <= 1)
            continue;
        for (std::size_t c = 0; c < r.Flags.size(); ++c)
            EXPECT_TRUE(r.Flags[c] == qcflag::Pass || r.Flags[c] == qcflag::None)
                << "record " << r.Index << " column " << c;
        EXPECT_EQ(r.Flags[temperature], qcflag::Pass) << "record " << r.Index;
    }
    // The flags are kept beside the set and read back when it opens again.
    EXPECT_EQ(KeptFlag(ReadQcFile(cast.base), 1, QcChannel::Temperature, cast.spikeNumber),
              qcflag::Fail);
    w.Action(QStringLiteral("mnuCloseFile"))->trigger();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(cast.base)));
    const std::vector<ListRow> again = RowsAround(list, cast.spike);
    const ListRow* reopened = RowOf(again, cast.spike);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->Flags[temperature], qcflag::Fail);
}

// The chart of the graph page that shows `q`.
ChartPlot* ChartOf(MainWindow& w, Quantity q) {
    const GraphPlan& plan = w.Graphs()->Plan();
    if (plan.Upper.Shows == q)
        return &w.Graphs()->Upper();
    if (plan.Lower.Shows == q)
        return &w.Graphs()->Lower();
    return nullptr;
}

bool HasPointNear(const ChartPlot& chart, double y) {
    const FastLineSeries& line = chart.Series();
    for (int k = 0; k < line.Count(); ++k)
        if (std::abs(line.Point(k).y() - y) < 0.01)
            return true;
    return false;
}

TEST(MainQc, TheGraphsRingTheSpikeAndTheSwitchHidesItUntilTurnedOff) {
    Fixture f;
    const SpikedCast cast = WriteSpikedCast(f.dir);
    {
        MainWindow& w = f.Window();
        w.resize(1000, 700);
        w.show();
        ASSERT_TRUE(w.OpenFile(QString::fromStdString(cast.base)));
        w.Action(QStringLiteral("mnuQcRun"))->trigger();
        w.ShowGraph(GraphMode::Time, GraphKind::SalinityTemperature);
        ChartPlot* temperature = ChartOf(w, Quantity::Temperature);
        ASSERT_NE(temperature, nullptr);
        // The temperature chart rings the spike alone, at the value written.
        const FlaggedPoints& marks = temperature->Flagged();
        ASSERT_EQ(marks.Size(), 1u);
        EXPECT_EQ(marks.Records[0], cast.spike);
        EXPECT_EQ(marks.Flags[0], qcflag::Fail);
        EXPECT_NEAR(marks.Y[0], cast.spikeT, 0.01);
        EXPECT_EQ(temperature->Series().Count(), cast.count);
        // Salinity may take the spike's density inversion, on its neighbours at most.
        if (ChartPlot* salinity = ChartOf(w, Quantity::Salinity)) {
            for (int r : salinity->Flagged().Records)
                EXPECT_LE(std::abs(r - cast.spike), 1);
        }

        // The multigraph rings the same sample on its temperature curve.
        w.Action(QStringLiteral("mnuMultigraph"))->trigger();
        ASSERT_NE(w.Multigraph(), nullptr);
        EXPECT_EQ(w.Multigraph()->Chart()->MarkedRecords(Curve::Temperature),
                  std::vector<int>{cast.spike});
        const int multigraphPoints = w.Multigraph()->Chart()->Points().Count();

        w.Action(QStringLiteral("mnuHideFlagged"))->trigger();
        EXPECT_TRUE(w.Action(QStringLiteral("mnuHideFlagged"))->isChecked());
        temperature = ChartOf(w, Quantity::Temperature);
        ASSERT_NE(temperature, nullptr);
        EXPECT_TRUE(temperature->Flagged().Records.empty());
        EXPECT_FALSE(HasPointNear(*temperature, cast.spikeT));
        EXPECT_EQ(temperature->Series().Count(), cast.count - 1);
        // The list passes over the spike's row.
        w.ShowPage(MainWindow::Page::List);
        for (const ListRow& r : RowsAround(*w.List(), cast.spike))
            EXPECT_NE(r.Index, cast.spike);
        EXPECT_EQ(w.Multigraph()->Chart()->Points().Count(), multigraphPoints - 1);
        EXPECT_TRUE(w.Multigraph()->Chart()->MarkedRecords(Curve::Temperature).empty());
        w.close();
    }
    f.window.reset();
    f.app.reset();

    // The switch is remembered: the next start hides the spike again.
    MainWindow& again = f.Window();
    again.resize(1000, 700);
    again.show();
    EXPECT_TRUE(again.Action(QStringLiteral("mnuHideFlagged"))->isChecked());
    ASSERT_TRUE(again.OpenFile(QString::fromStdString(cast.base)));
    const std::vector<ListRow> rows = RowsAround(*again.List(), cast.spike);
    ASSERT_FALSE(rows.empty());
    for (const ListRow& r : rows)
        EXPECT_NE(r.Index, cast.spike);
    again.ShowGraph(GraphMode::Time, GraphKind::SalinityTemperature);
    ChartPlot* temperature = ChartOf(again, Quantity::Temperature);
    ASSERT_NE(temperature, nullptr);
    EXPECT_EQ(temperature->Series().Count(), cast.count - 1);

    again.Action(QStringLiteral("mnuHideFlagged"))->trigger();
    EXPECT_EQ(ChartOf(again, Quantity::Temperature)->Series().Count(), cast.count);
}

TEST(MainQc, AFlagSetFromTheListPopupIsKeptAndSurvivesANewRun) {
    Fixture f;
    const SpikedCast cast = WriteSpikedCast(f.dir);
    MainWindow& w = f.Window();
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(cast.base)));
    w.Action(QStringLiteral("mnuQcRun"))->trigger();

    // Three clean measurements well away from the spike, selected.
    const int firstNo = cast.spikeNumber - 20;
    ApplySelection(f.app->S, 1, firstNo, 3, false);
    ComputeSelectionStats(f.app->S);
    const int first = cast.spike - 20;
    ASSERT_EQ(f.app->S.Sel.SelFirst, first);
    ASSERT_EQ(f.app->S.Sel.SelLast, first + 2);
    ASSERT_EQ(f.app->Qc.Flag(QcChannel::Salinity, first + 1), qcflag::Pass);

    // The popup's dialog is answered with its first choices: all channels, suspect.
    QAction* set = w.Action(QStringLiteral("mnuQcSetFlag"));
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(w.List()->actions().contains(set));
    set->trigger();
    const QcFile kept = ReadQcFile(cast.base);
    for (QcChannel c : {QcChannel::Salinity, QcChannel::Conductivity, QcChannel::Temperature,
                        QcChannel::Pressure})
        EXPECT_EQ((std::vector<QcHandFlag>{{c, {firstNo, firstNo + 2}, qcflag::Suspect}}), [&] {
            std::vector<QcHandFlag> mine;
            for (const QcHandFlag& h : HandFlagsOf(kept, 1))
                if (h.Channel == c)
                    mine.push_back(h);
            return mine;
        }()) << QcChannelKey(c);
    for (int n = firstNo; n <= firstNo + 2; ++n)
        EXPECT_EQ(KeptFlag(kept, 1, QcChannel::Salinity, n), qcflag::Suspect);

    // A new run of the tests keeps them, and the spike's own verdict.
    w.Action(QStringLiteral("mnuQcRun"))->trigger();
    for (int i = first; i <= first + 2; ++i)
        EXPECT_EQ(f.app->Qc.Flag(QcChannel::Temperature, i), qcflag::Suspect) << i;
    EXPECT_EQ(f.app->Qc.Flag(QcChannel::Temperature, first + 3), qcflag::Pass);
    EXPECT_EQ(f.app->Qc.Flag(QcChannel::Temperature, cast.spike), qcflag::Fail);
    EXPECT_EQ(KeptFlag(ReadQcFile(cast.base), 1, QcChannel::Temperature, firstNo), qcflag::Suspect);

    // "Clear flag" gives the tests' flags back.
    w.Action(QStringLiteral("mnuQcClearFlag"))->trigger();
    EXPECT_TRUE(HandFlagsOf(ReadQcFile(cast.base), 1).empty());
    EXPECT_EQ(f.app->Qc.Flag(QcChannel::Temperature, first), qcflag::Pass);
}

// The generator's temperature at a true pressure (dbar).
double TrueTemperature(double p) {
    return test::CastRecipe{}.Temperature(p);
}

TEST(MainQc, HiddenSamplesAreLeftOutOfTheStandardDepthTable) {
    Fixture f;
    const SpikedCast cast = WriteSpikedCast(f.dir, 30);
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(cast.base)));
    w.Action(QStringLiteral("mnuQcRun"))->trigger();
    const auto rowAt30 = [&]() -> const StdDepthRow* {
        for (const StdDepthRow& r : f.app->Tables.StdDepthRows())
            if (r.HasData && r.Level == 30)
                return &r;
        return nullptr;
    };
    // Depth 30 m lies between the spike and the sample before it.
    const StdDepthRow* spiked = rowAt30();
    ASSERT_NE(spiked, nullptr);
    EXPECT_GT(spiked->Temperature - TrueTemperature(30), 0.5);

    w.Action(QStringLiteral("mnuHideFlagged"))->trigger();
    for (const StdDepthRow& r : f.app->Tables.StdDepthRows()) {
        if (r.HasData && r.Level > 0) {  // depth and pressure apart by 0.2 at most
            EXPECT_NEAR(r.Temperature, TrueTemperature(r.Level), 0.1) << r.Level;
        }
    }
    ASSERT_NE(rowAt30(), nullptr);
}

TEST(MainQc, TheMenuExportsLeaveOutWhatTheViewsHide) {
    Fixture f;
    // The open-data dialog opens with the flag columns ticked last time.
    f.Settings([](SettingsStore& s) { s.WriteBool("Settings", "OpenDataQcFlags", true); });
    const SpikedCast cast = WriteSpikedCast(f.dir);
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(cast.base)));
    // Whether a line of the list has measurement number `n` (its second field).
    const auto listed = [](const std::string& text, int n) {
        const std::string number = ";" + std::to_string(n) + ";";
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::size_t first = text.find(';', at);
            if (first < end && text.compare(first, number.size(), number) == 0)
                return true;
            at = end + 1;
        }
        return false;
    };
    // Before the tests have run, nothing is hidden.
    w.Action(QStringLiteral("mnuHideFlagged"))->trigger();
    f.prompter.saveName = f.dir / "before.txt";
    w.Action(QStringLiteral("mnuExportList"))->trigger();
    EXPECT_TRUE(listed(test::ReadBytes(f.dir / "before.txt"), cast.spikeNumber));

    w.Action(QStringLiteral("mnuQcRun"))->trigger();
    f.prompter.saveName = f.dir / "after.txt";
    w.Action(QStringLiteral("mnuExportList"))->trigger();
    const std::string list = test::ReadBytes(f.dir / "after.txt");
    EXPECT_FALSE(listed(list, cast.spikeNumber));
    EXPECT_TRUE(listed(list, cast.spikeNumber - 1));
    EXPECT_TRUE(listed(list, cast.spikeNumber + 1));

    f.prompter.saveName = f.dir / "after_odv.txt";
    w.Action(QStringLiteral("mnuExportOdv"))->trigger();
    const std::string odv = test::ReadBytes(f.dir / "after_odv.txt");
    EXPECT_NE(odv.find("\tQF"), std::string::npos);  // the remembered choice
    // One data line a measurement but the spike's (the label line and the
    // comment lines apart).
    int lines = 0;
    for (std::size_t at = 0; (at = odv.find('\n', at)) != std::string::npos; ++at)
        if (at + 1 < odv.size() && odv.compare(at + 1, 2, "//") != 0)
            ++lines;
    EXPECT_EQ(lines, cast.count);  // count - 1 data lines and the labels
    EXPECT_TRUE(NoErrors(f.prompter));
}

TEST(MainQc, TheSummaryCountsTheSpikePerTestAndChannel) {
    Fixture f;
    const SpikedCast cast = WriteSpikedCast(f.dir);
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(cast.base)));
    int runs = 0;
    QcSummaryDialog d(
        f.app->Qc,
        [&](std::string& error) {
            ++runs;
            return f.app->Qc.RunTests(f.app->S, std::nullopt, error);
        },
        &w);
    EXPECT_EQ(d.Counts()->rowCount(), 0) << "no run yet";
    d.RunButton()->click();
    EXPECT_EQ(runs, 1);
    // The row of the spike test on temperature: one fail, the rest of the
    // samples pass or are not evaluated (the first and the last).
    int spikeRow = -1;
    for (int r = 0; r < d.Counts()->rowCount(); ++r)
        if (d.Counts()->item(r, 0)->text() == QStringLiteral("Spike") &&
            d.Counts()->item(r, 1)->text() == QStringLiteral("Temperature"))
            spikeRow = r;
    ASSERT_GE(spikeRow, 0);
    const auto cell = [&](int column) {
        return d.Counts()->item(spikeRow, column)->text().toInt();
    };
    EXPECT_EQ(cell(5), 1);  // fail
    EXPECT_EQ(cell(2) + cell(3) + cell(4) + cell(5) + cell(6), cast.count);
    EXPECT_EQ(cell(3), 2);  // not evaluated: both ends
    EXPECT_TRUE(d.Thresholds().contains(QStringLiteral("\"density_inversion_suspect\":0.03")))
        << d.Thresholds().toStdString();
}

}  // namespace
}  // namespace vx::mainwindowtest
