// The table exports, byte for byte, for a file whose rows can be worked out
// by hand: records at 0.5, 1, 2 and 4 dbar, so the standard depths 1 and 2
// take a record's values and 3 lies half way between 2 and 4.
#include "views/TableExport.h"

#include <gtest/gtest.h>

#include "SmallSet.h"
#include "data/FileNames.h"
#include "seawater/SelectionOps.h"
#include "support/GswReference.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// The fixture puts two series into one session, selects series 1, computes its statistics and
// builds the standard tables before any test runs. Each test then renders text through Text, which
// reads the session and, through src, the catalogue, tables and settings.
class TableExportTest : public ::testing::Test {
  protected:
    TableExportTest() {
        test::StartSmallFile(s, base);
        // Each triple is pressure, temperature and sound velocity, as the expected rows show: the
        // record at 1 dbar gives the row 1;12.000;1501.00.
        test::AddSmallSeries(s, {26, 5, 14, 8, 0, 0},
                             {{0.5, 12.5, 1500}, {1, 12, 1501}, {2, 11, 1502}, {4, 9, 1504}});
        // The second cast starts below the first standard depth.
        test::AddSmallSeries(s, {26, 5, 14, 9, 0, 0},
                             {{1.5, 21.5, 1511.5}, {2, 21, 1512}, {4, 19, 1514}});
        // Flags are derived only after both series are in, and the catalogue picks its columns
        // from the session after that.
        s.DeriveFlags();
        cat.SelectEntries(s);
        // 12 and 10.5 are crossed, 25 is not, in list order.
        settings.StdTemps.fill(-50);
        settings.StdTemps[0] = 12;
        settings.StdTemps[1] = 25;
        settings.StdTemps[2] = 10.5;
        settings.Sections = {DepthSection{0, 1, true}, DepthSection{5, 1, false},
                             DepthSection{50, 10, false}};
        // Series 1 is the selection that the first test expects to find again after exporting both
        // series.
        SelectWholeSeries(s, 1);
        ComputeSelectionStats(s);
        // Tables are built last, after the selection statistics and from the settings set just
        // above.
        tables.Build(s, settings);
        format.DateTimeStyle = 1;
    }

    // An empty series list exports the selected series 1, as the standard temperature test shows.
    std::string Text(TableExportKind kind, bool msdos, std::vector<int> series) {
        TableExportOptions o;
        o.Kind = kind;
        o.Msdos = msdos;
        o.Series = std::move(series);
        return TableExportText(s, src, o, format);
    }

    // dir is declared before base, and members start in declaration order, so base reads a
    // directory that already exists.
    test::TempDir dir;
    std::string base = dir / "tbl";
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    // The session is declared after the prompter, trace and clock it is built from, so they are
    // constructed first.
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;
    StandardTables tables;
    TableSettings settings;
    // src refers to cat, tables and settings, which are declared above it. Its View is changed
    // later by the TEOS-10 test.
    TableSources src{cat, tables, settings, ViewState{}};
    ExportFormat format;
};

// Series 2 starts at 1.5 dbar, so its 1 dbar row is the depth alone. Only the first block carries
// the From file line, and a dash line separates the blocks.
TEST_F(TableExportTest, StandardDepthsOfEverySeriesInOneFile) {
    const std::string want = "From file: " + base +
                             "\r\n"
                             "Instrument no.: 77\r\n"
                             "Series nr: 1\r\n"
                             "Started  : 14.05.2026 - 08:00:00\r\n"
                             "Down-cast selected\r\n"
                             "Press;Temp;S. vel.;\r\n"
                             "\r\n"
                             "1;12.000;1501.00;\r\n"
                             "2;11.000;1502.00;\r\n"
                             "3;10.000;1503.00;\r\n"
                             "-------------------\r\n"
                             "Instrument no.: 77\r\n"
                             "Series nr: 2\r\n"
                             "Started  : 14.05.2026 - 09:00:00\r\n"
                             "Down-cast selected\r\n"
                             "Press;Temp;S. vel.;\r\n"
                             "\r\n"
                             "1\r\n"
                             "2;21.000;1512.00;\r\n"
                             "3;20.000;1513.00;\r\n";
    EXPECT_EQ(Text(TableExportKind::StdDepth, false, {1, 2}), want);
    // The selection is put back.
    EXPECT_EQ(s.Sel.SelSeries, 1);
}

// Msdos rows repeat file, series, date and time on every line and leave an empty field for each
// column without data. The sigma T heading is taken from the catalogue, not written out.
TEST_F(TableExportTest, StandardDepthsMsdosKeepEveryColumn) {
    const std::string prefix = base + ";2;14.May-2026;09:00:00;";
    const std::string want = "FileName;Ser;StartDate;StartTime;Press;Sal.;Cond.;Temp;%O2;mg/l;" +
                             cat.Entry(ChannelEntry::SigmaT).ShortHeading + ";SounVel\r\n" +
                             prefix + "1\r\n" + prefix + "2;;;21.000;;;;1512.00;\r\n" + prefix +
                             "3;;;20.000;;;;1513.00;\r\n";
    EXPECT_EQ(Text(TableExportKind::StdDepth, true, {2}), want);
}

TEST_F(TableExportTest, StandardTemperaturesWithAnUncrossedOneBetween) {
    // 12 is crossed at record 1 (1 dbar); 10.5 a quarter of the way from
    // record 2 (2 dbar, 11 C) to record 3 (4 dbar, 9 C).
    const std::string want =
        "Series nr: 1\r\n"
        "Started  : 14.05.2026 - 08:00:00\r\n"
        "Down-cast selected\r\n"
        "Temp;Press;S. vel.;\r\n"
        "\r\n"
        "12.00;1.00;1501.00;\r\n"
        "\r\n"
        "10.50;2.50;1502.50;\r\n";
    // The text before Series nr is cut off. The uncrossed 25 leaves an empty line between the rows
    // for 12 and 10.5.
    const std::string got = Text(TableExportKind::StdTemp, false, {});
    EXPECT_EQ(got.substr(got.find("Series nr:")), want);
    const std::string msdos = Text(TableExportKind::StdTemp, true, {});
    const std::string prefix = base + ";1;14.May-2026;08:00:00;";
    // Cutting at the first line break drops the heading row. The five empty fields stand for the
    // columns between pressure and sound velocity.
    EXPECT_EQ(msdos.substr(msdos.find("\r\n") + 2), prefix + "12.00;1.00;;;;;;1501.00;\r\n\r\n" +
                                                        prefix + "10.50;2.50;;;;;;1502.50;\r\n");
}

TEST_F(TableExportTest, SectionedRowsCarryTheDepthDecimals) {
    // Rows give pressure with two decimals, unlike the bare 1, 2 and 3 of the standard depth rows,
    // with the same interpolated values.
    const std::string got = Text(TableExportKind::Sectioned, false, {1});
    EXPECT_EQ(got.substr(got.find("Press;")),
              "Press;Temp;S. vel.;\r\n\r\n1.00;12.000;1501.00;\r\n2.00;11.000;1502.00;\r\n"
              "3.00;10.000;1503.00;\r\n");
}

// The save prompt answers with dir/out, so each series goes to out_SerNN.txt with a two-digit
// number. The stale out_Ser02.txt leads to one overwrite question for the whole export.
TEST_F(TableExportTest, SeparateFilesAreNamedBySeriesAndAskedForOnce) {
    s.Store.FileBase = base;
    prompter.saveName = dir / "out";
    test::WriteBytes(dir / "out_Ser02.txt", "old");
    ExportChoices c;
    c.Contents = ExportContents::SeparateSeries;
    EXPECT_EQ(ExportTableCommand(s, src, TableExportKind::StdDepth, c, format),
              CommandResult::Done);
    EXPECT_EQ(prompter.said, (std::vector<std::string>{"save:Export to file",
                                                       "yesno:Overwrite existing export files?"}));
    // The old contents are replaced: the file now starts with its own From file line.
    const std::string second = test::ReadBytes(dir / "out_Ser02.txt");
    EXPECT_EQ(second.substr(0, 11), "From file: ");
    EXPECT_NE(second.find("Series nr: 2\r\n"), std::string::npos);
    EXPECT_NE(test::ReadBytes(dir / "out_Ser01.txt").find("1;12.000;1501.00;"), std::string::npos);
}

// The TEOS-10 option adds SA, CT, sigma0 and N2 (to the next row) after the
// other columns of every line, headed in Windows-1252 ("sigma0" spelt out),
// with gsw's values of the rows: 1 and 2 dbar are records, 3 dbar lies half
// way between the records at 2 and 4.
TEST_F(TableExportTest, Teos10ColumnsFollowTheOthersWithGswValues) {
    // Salinity and conductivity are switched on and filled in. Flags, entries, selection,
    // statistics and tables are then redone in the fixture's order, so the new channels reach the
    // tables.
    s.Store.Header.ChannelFlags |= ch::Salinity | ch::Conductivity;
    // Seven values cover the four records of series 1 followed by the three of series 2.
    const double salinity[] = {34.1, 34.3, 34.6, 35.0, 35.1, 35.1, 35.1};
    for (int i = 0; i < 7; ++i) {
        s.Store.RecordAt(i).Salinity = salinity[i];
        s.Store.RecordAt(i).Conductivity = 40;
    }
    s.Store.Ref(1).StartLat = -33.9;
    s.Store.Ref(1).StartLon = 18.4;
    s.DeriveFlags();
    cat.SelectEntries(s);
    SelectWholeSeries(s, 1);
    ComputeSelectionStats(s);
    tables.Build(s, settings);

    // The plain text is taken first, because the expected TEOS-10 text is that text with columns
    // appended.
    const std::string plain = Text(TableExportKind::StdDepth, false, {1});
    src.View.Teos10Columns = true;
    const std::string teos = Text(TableExportKind::StdDepth, false, {1});
    // Series 1 at 1, 2 and 3 dbar: 34.3 and 34.6 are records, 34.8 lies half way between 34.6 and
    // 35.0, and the temperatures are 12, 11 and 10 at the series position.
    const auto want = test::GswColumns(
        "1 34.3 12 1 18.4 -33.9\n1 34.6 11 2 18.4 -33.9\n1 34.8 10 3 18.4 -33.9\n");
    ASSERT_EQ(want.size(), 3u);
    const auto fixed = [](double v, const char* pattern) {
        char buf[32];
        std::snprintf(buf, sizeof buf, pattern, v);
        return std::string(buf);
    };
    std::string expected;
    std::size_t line = 0, at = 0;
    // Walks the plain text line by line. The heading row gains four headings, and each data row
    // gains the next set of gsw values. A data row is one with a semicolon and no colon, which
    // leaves out the Series nr and Started lines; all other lines are kept as they are.
    for (std::size_t end; (end = plain.find("\r\n", at)) != std::string::npos; at = end + 2) {
        std::string text = plain.substr(at, end - at);
        if (text.rfind("Press;", 0) == 0)
            text +=
                "SA (g/kg);CT (\xB0"
                "C);sigma0 (kg/m\xB3);N\xB2 (1/s\xB2);";
        else if (text.find(';') != std::string::npos && text.find(':') == std::string::npos) {
            const auto& w = want.at(line);
            text += fixed(w[0], "%.4f") + ";" + fixed(w[1], "%.4f") + ";" + fixed(w[2], "%.4f") +
                    ";" + (line < 2 ? fixed(w[3], "%.3e") : "") + ";";
            ++line;
        }
        expected += text + "\r\n";
    }
    EXPECT_EQ(line, 3u) << plain;
    EXPECT_EQ(teos, expected);
}

}  // namespace
}  // namespace vx
