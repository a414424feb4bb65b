#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/FileNames.h"
#include "export/ExportCommands.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

#ifndef VX_GOLDEN_DIR
#error "VX_GOLDEN_DIR names the folder of the expected files"
#endif

namespace vx {
namespace {

// Compares with a checked-in file; VX_UPDATE_GOLDEN=1 rewrites it instead.
void ExpectGolden(const std::string& name, const std::string& bytes) {
    const std::string path = std::string(VX_GOLDEN_DIR) + "/" + name;
    if (std::getenv("VX_UPDATE_GOLDEN")) {
        test::WriteBytes(path, bytes);
        return;
    }
    ASSERT_TRUE(FileExists(path)) << path << " is missing; run with VX_UPDATE_GOLDEN=1 once";
    EXPECT_EQ(bytes, test::ReadBytes(path)) << "differs from " << path;
}

ExportFormat Pinned(int style) {
    ExportFormat f;
    f.DecimalSeparator = '.';
    f.ShortDateFormat = "%d.%m.%Y";
    f.LongTimeFormat = "%H:%M:%S";
    f.DateTimeStyle = style;
    return f;
}

class ListExportTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;

    void Open(sim::SampleSpec spec, const std::string& name = "cast") {
        const std::string base = dir / name;
        ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        LoadOptionalHeadings(cat, s, base);
        SelectWholeSeries(s, 1);
        RecomputeProfileDepths(s);
        ComputeSelectionStats(s);
    }
    static sim::SampleSpec Small(int32_t flags) {
        sim::SampleSpec spec;
        spec.casts = 2;
        spec.recordsPerCast = 6;
        spec.channelFlags = flags;
        return spec;
    }
    ListOptions All() const {
        ListOptions o;
        o.Last = s.Store.Count() - 1;
        return o;
    }
};

TEST_F(ListExportTest, CtdWithOxygenAndPositions) {
    s.Settings.GpsDisplay = true;
    s.Settings.DepthType = 1;
    Open(Small(0xF | ch::Oxygen | ch::Opt1Turbidity));
    s.Store.Ref(2).ChartDatum = 1.25;
    ListOptions o = All();
    o.IncludeGps = true;
    ExpectGolden("ctd_standard.txt", ListText(s, cat, o, Pinned(1)));
}

TEST_F(ListExportTest, CtdInMsdosLayout) {
    Open(Small(0xF | ch::Oxygen));
    s.Store.FileBase = "cast";  // the layout writes the base; keep it independent of the folder
    ListOptions o = All();
    o.Msdos = true;
    o.Separator = ' ';
    ExpectGolden("ctd_msdos.prn", ListText(s, cat, o, Pinned(1)));
}

TEST_F(ListExportTest, TemperatureDepthFileUsesTheReferenceSalinity) {
    s.Settings.ShowCalcdensity = true;
    s.Settings.DepthType = 2;
    sim::SampleSpec spec = Small(0xC);
    spec.positions = false;
    Open(spec);
    s.Store.Ref(1).RefSalinity = -999;  // stands for 35
    s.Store.Ref(2).RefSalinity = 30;
    s.Store.Ref(2).Integration = -1;
    ListOptions o = All();
    o.Separator = '\t';
    const std::string text = ListText(s, cat, o, Pinned(2));
    EXPECT_NE(text.find("1\t1\t\t1010.58\t35.00\x89\t\r\n"), std::string::npos) << text;
    ExpectGolden("td_standard.txt", text);
}

TEST_F(ListExportTest, OneSeriesWithTheCastColumn) {
    Open(Small(0xF));
    SelectWholeSeries(s, 2);
    ComputeSelectionStats(s);
    ListOptions o;
    o.Series = 2;
    o.First = s.Store.Ref(2).StartMeasNo;
    o.Last = o.First + 5;
    o.WithUD = true;
    const std::string text = ListText(s, cat, o, Pinned(1));
    EXPECT_EQ(text.find("\r\n1;"), std::string::npos) << "only series 2";
    EXPECT_NE(text.find(";Dc/Uc\r\n"), std::string::npos);
    // Six records down to the turn and up again: the deepest is the fourth.
    EXPECT_EQ(s.Sel.TurnIndex, 6 + 3);
    EXPECT_NE(text.find(";1\r\n2;11;"), std::string::npos) << text;
    EXPECT_NE(text.find(";2\r\n2;12;"), std::string::npos) << text;
}

TEST_F(ListExportTest, NamesAreWrittenAsWindows1252) {
    Open(Small(0xF), "st\xC3\xA5");  // "stå"
    const std::string text = ListText(s, cat, All(), Pinned(1));
    EXPECT_EQ(text.rfind("From file: st\xE5     ;", 0), 0u)
        << "padded to 8 characters, one byte each";
    ListOptions o = All();
    o.Msdos = true;
    EXPECT_NE(ListText(s, cat, o, Pinned(1)).find("st\xE5;1;1;"), std::string::npos);
}

TEST_F(ListExportTest, DateTimeStyles) {
    const TDateTime t = *EncodeDateTime({2026, 3, 4, 15, 6, 7, 0});
    struct Case {
        int style;
        const char* want;
    } cases[] = {
        {0, "04.03.2026 15:06:07"}, {1, "04.03.2026 15:06:07"}, {2, "03/04/2026 03:06:07 PM"}};
    for (const auto& c : cases) {
        std::string out;
        AppendDate(out, t, Pinned(c.style));
        out += ' ';
        AppendTime(out, t, Pinned(c.style));
        EXPECT_EQ(out, c.want) << c.style;
    }
    std::string midnight;
    AppendTime(midnight, *EncodeDateTime({2026, 3, 4, 0, 0, 1, 0}), Pinned(2));
    EXPECT_EQ(midnight, "12:00:01 AM");
}

TEST_F(ListExportTest, UndecodableDateAndEquatorPosition) {
    s.Settings.GpsDisplay = true;
    Open(Small(0xF));
    s.Store.RecordAt(2).Date = {26, 2, 30, 0, 0, 0};
    s.Store.SetPosition(2, {0.0, -0.5});
    const std::string text = ListText(s, cat, All(), Pinned(1));
    EXPECT_NE(text.find(";-;-;0\xB0 0.0000' N;0\xB0 30.0000' W\r\n"), std::string::npos) << text;

    EXPECT_EQ(DegreeMinuteText(0.0, "NS", ','), "0° 0,0000' N");
    EXPECT_EQ(DegreeMinuteText(-59.2057599, "NS", '.'), "59° 12.3456' S");
    EXPECT_EQ(DegreeMinuteText(181, "EW", '.'), "     -           ");
    s.Store.Ref(1).StartLat = 0;
    s.Store.Ref(1).StartLon = 10;
    s.Store.Ref(1).EndLat = s.Store.Ref(1).EndLon = -999;
    ListOptions o = All();
    o.IncludeGps = true;
    o.Series = 1;
    o.First = 1;
    o.Last = 2;
    EXPECT_NE(ListText(s, cat, o, Pinned(1)).find(";0.00000;S;10.00000;E\r\n"), std::string::npos)
        << "the equator counts as south in the decimal fields";
}

TEST_F(ListExportTest, MidPointAcrossTheDateLine) {
    Open(Small(0xF));
    RefLine& l = s.Store.Ref(1);
    l.StartLat = 10;
    l.EndLat = 20;
    l.StartLon = 179;
    l.EndLon = -179;
    ListOptions o = All();
    o.IncludeGps = true;
    const std::string text = ListText(s, cat, o, Pinned(1));
    EXPECT_NE(text.find("1;Mid:;15\xB0 0.0000' N;180\xB0 0.0000' E"), std::string::npos) << text;
}

TEST_F(ListExportTest, NumbersFollowTheSeparatorAndPrecision) {
    struct Case {
        double v;
        int decimals;
        char sep;
        const char* want;
    } cases[] = {{3.14159, 2, ',', "3,14"},
                 {-0.001, 2, '.', "0.00"},
                 {-999, 3, '.', "-999.000"},
                 {12345678901.5, 2, '.', "1.234567890E+10"},
                 {2.5, 0, '.', "3"}};  // halves round away from zero
    for (const auto& c : cases) {
        std::string out;
        AppendFixed(out, c.v, c.decimals, c.sep);
        EXPECT_EQ(out, c.want) << c.v;
    }
}

TEST_F(ListExportTest, WriteFailureLeavesNoPartialFile) {
    Open(Small(0xF));
    std::filesystem::create_directory(dir / "target.txt");
    const FileResult r = WriteList(s, cat, dir / "target.txt", All(), Pinned(1));
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("target.txt"), std::string::npos) << r.error;
    EXPECT_FALSE(FileExists(dir / "nofolder/x.txt"));
    EXPECT_FALSE(WriteList(s, cat, dir / "nofolder/x.txt", All(), Pinned(1)));
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().string().find("~"), std::string::npos) << e.path();
}

TEST_F(ListExportTest, SeparateSeriesFilesAreNumberedWithTwoDigits) {
    sim::SampleSpec spec = Small(0xF);
    spec.casts = 10;
    spec.recordsPerCast = 3;
    Open(spec);
    EXPECT_EQ(SeriesFileName("/d/cast.txt", 3), "/d/cast_Ser03.txt");
    EXPECT_EQ(SeriesFileName("/d/cast.txt", 10), "/d/cast_Ser10.txt");
    EXPECT_EQ(SeriesFileName("/d/cast.data", 3), "/d/cast_Ser03.data");
    EXPECT_EQ(SeriesFileName("/d.x/cast", 3), "/d.x/cast_Ser03");
    prompter.saveName = dir / "out";  // no extension: ".txt" is added
    ExportChoices c;
    c.Contents = ExportContents::SeparateSeries;
    c.WithUD = true;
    s.Sel.SelSeries = 4;
    ASSERT_EQ(ExportListCommand(s, cat, c, Pinned(1)), CommandResult::Done);
    for (int k = 1; k <= 10; ++k)
        EXPECT_TRUE(FileExists(SeriesFileName(dir / "out.txt", k))) << k;
    EXPECT_EQ(s.Sel.SelSeries, 4) << "the selection is restored";
    EXPECT_NE(test::ReadBytes(dir / "out_Ser07.txt").find(";Dc/Uc\r\n7;19;"), std::string::npos);

    prompter.answer = false;  // existing files: the question, and No ends it
    EXPECT_EQ(ExportListCommand(s, cat, c, Pinned(1)), CommandResult::Cancelled);
    EXPECT_EQ(prompter.said.back(), "yesno:Overwrite existing export files?");
}

TEST_F(ListExportTest, ExportDialogRules) {
    Open(Small(0xF));
    ExportChoices c;
    c.IncludeGps = true;
    ExportDialogState d = ExportDialogFor(s, c);
    EXPECT_TRUE(d.GpsEnabled && d.GpsChecked);
    EXPECT_FALSE(d.UDEnabled);
    c.Msdos = true;
    d = ExportDialogFor(s, c);
    EXPECT_FALSE(d.GpsEnabled || d.GpsChecked);
    c.Contents = ExportContents::Selected;
    EXPECT_TRUE(ExportDialogFor(s, c).UDEnabled);
}

}  // namespace
}  // namespace vx
