// The ASCII import: a capture of what the simulator sent during a download
// gives the same set as the download; burst and station files; the rules of
// a station file's head; and an import with errors is never saved silently.
#include "link/AsciiImport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "SimGlue.h"
#include "data/FileIo.h"
#include "data/FileNames.h"
#include "link/PipeTransport.h"
#include "sim/InstrumentSim.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Builds the in-memory serial line, the virtual clock, the port, the dialogue, the session and the
// download. Members are built in declaration order, and each one from `comm` down takes references
// to members declared above it. Moving a field would hand its users an object that is not yet
// built.
struct Bench {
    // The port is numbered before it is opened, and the pump starts only once the port is open.
    // The dialogue's questions then go to the recording prompter instead of a person.
    Bench() {
        comm.SetPort(1);
        comm.Open();
        dlg.StartPump();
        dlg.SetPrompter(&prompter);
    }
    // Joins a name onto the test's temporary folder, so each bench writes its files into a folder
    // of its own.
    std::string Base(const std::string& name) const { return dir / name; }

    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    VirtualWaiter w;
    test::RecordingTrace trace;
    test::RecordingPrompter prompter;
    InstrumentPort comm{pipes, w, w.WallClock()};
    InstrumentDialogue dlg{comm, w, w.WallClock(), &trace};
    Session session{prompter, trace, w.WallClock()};
    DownloadUi ui;
    Download download{session, dlg, comm, w, ui};
    test::TempDir dir;
};

// A missing file reads as a marker that names its path. A file absent on one side therefore never
// equals the other side's bytes, and two absent files of different names do not compare equal
// either.
std::string Bytes(const std::string& path) {
    return ReadFileBytes(path).value_or("<missing " + path + ">");
}

// Every import reads from in.txt in the bench folder, which is why the expected refusal texts name
// in.txt. The request is silent and sets only the base the set is saved under.
ImportResult Import(Bench& b, const std::string& text, const std::string& base) {
    const std::string file = b.Base("in.txt");
    test::WriteBytes(file, text);
    DownloadRequest r;
    r.Silent = true;
    r.TargetBase = base;
    return ImportTextFile(b.download, file, r);
}

// A download and an import of that download's raw capture must give byte-identical files. Two
// casts of 35 records give the 70 records checked below.
TEST(AsciiImport, ACaptureOfTheSimulatorGivesTheSetItsDownloadGives) {
    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 35;
    spec.channelFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x20 | 0x80;  // S C T D, oxygen, turbidity
    sim::InstrumentMemory memory = sim::MemoryFromSample(sim::SynthesizeCasts(spec));
    memory.MeasuredAirPressure = true;
    Bench b;
    sim::InstrumentSim instrument(std::move(memory), {});
    // The glue is optional so that it can be destroyed after the download. This detaches the
    // simulator from the line before the import runs.
    std::optional<test::SimGlue> glue(std::in_place, b.w, *b.line, instrument);
    // The download asks for a save name, and the prompter answers with the DL base in the test
    // folder. The files compared below are found under that base.
    b.prompter.saveName = b.Base("DL.VX8");
    DownloadRequest r;
    r.Folder = b.dir.Path();
    r.IdleTimeout = 60000;
    const DownloadOutcome dl = b.download.Run(r);
    ASSERT_TRUE(dl.Saved) << dl.SaveError;
    // Everything the instrument sent, the wake and the menu included.
    const std::string capture = glue->Output();
    glue.reset();

    // The capture goes into the import unchanged, so the import must skip the wake and menu text
    // in front of the data.
    const ImportResult imp = Import(b, capture, b.Base("IMP"));

    ASSERT_EQ(imp.Error, "");
    EXPECT_EQ(imp.Kind, ImportKind::InstrumentDump);
    ASSERT_TRUE(imp.Outcome.Saved) << imp.Outcome.SaveError;
    EXPECT_EQ(imp.Outcome.Records, 70);
    EXPECT_FALSE(imp.EndMissing);
    // Each of the four files is compared byte for byte. A file missing on either side shows as a
    // differing marker.
    for (const char* ext : {".VX8", ".OX2", ".OP2", ".RF2"})
        EXPECT_EQ(Bytes(b.Base("IMP") + ext), Bytes(b.Base("DL") + ext)) << ext;
}

// The second measurement carries "023" for T, while the others have values with decimals. The
// import must report an error and save nothing. It still finds the end line.
TEST(AsciiImport, ADumpWithABadValueIsNotSavedSilently) {
    Bench b;
    const ImportResult imp = Import(b,
                                    "DATE 26-05-14 TIME 08:00:00 INTV 1SEC\r\nTD 12\r\n"
                                    "N0001 T 10.000 P 1.000\r\nN0002 T 023 P 2.000\r\n"
                                    "N0003 T 10.200 P 3.000\r\nEND OF DATA\r\n",
                                    b.Base("BAD"));
    EXPECT_TRUE(imp.Outcome.Error);
    EXPECT_FALSE(imp.Outcome.Saved);
    EXPECT_FALSE(imp.EndMissing);
    // No .VX8 file may exist afterwards, so nothing was written before the fault was found.
    EXPECT_FALSE(FileExists(b.Base("BAD.VX8")));
}

// A refusal names each fault by its measurement number and the line of the
// text it is on.
TEST(AsciiImport, ARefusalNamesTheMeasurementsAndLinesAtFault) {
    struct Case {
        const char* legend;
        std::string text;
        std::string said;
    };
    const std::string head = "DATE 26-05-14 TIME 08:00:00 INTV 1SEC\r\nTD 12\r\n";
    const Case cases[] = {
        {"two bad values",
         "capture\r\n" + head +
             "N0001 T 10.000 P 1.000\r\nN0002 T 023 P 2.000\r\nN0003 T 10.2 P 3.0\r\n"
             "N0004 T 10.3 P 023\r\nEND OF DATA\r\n",
         "in.txt has unreadable values or gaps: measurement 2 (line 5), measurement 4 (line "
         "7); nothing was saved"},
        {"a gap in the numbers: every line after it is out of step",
         head + "N0001 T 10.0 P 1.0\r\nN0002 T 10.1 P 2.0\r\nN0040 T 10.2 P 3.0\r\n"
                "N0041 T 10.3 P 4.0\r\nEND OF DATA\r\n",
         "in.txt has unreadable values or gaps: measurements 40 to 41 (lines 5 to 6); nothing "
         "was saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        // A fresh bench per case gives each case its own folder, so a file one case leaves behind
        // cannot satisfy another case's check.
        Bench b;
        const ImportResult imp = Import(b, c.text, b.Base("BAD"));
        EXPECT_FALSE(imp.Outcome.Saved);
        EXPECT_EQ(ImportRefusal("in.txt", imp), c.said);
        EXPECT_FALSE(FileExists(b.Base("BAD.VX8")));
    }
}

// This capture has LF line ends, terminal text in front of the head, and no END OF DATA line. Its
// three measurements are still saved, but EndMissing is set. ImportRefusal gives an empty text
// because a partial save is not a refusal.
TEST(AsciiImport, ACaptureWithoutItsEndLineIsSavedButSaysSo) {
    Bench b;
    const ImportResult imp = Import(b,
                                    "some terminal text\nDATE 26-05-14 TIME 08:00:00 INTV 2SEC\n"
                                    "TD 12\nN0001 T 10.000 P 1.000\nN0002 T 10.100 P 2.000\n"
                                    "N0003 T 10.200 P 3.000\n",
                                    b.Base("CUT"));
    ASSERT_TRUE(imp.Outcome.Saved) << imp.Outcome.SaveError;
    // Kept, but not as if the capture were whole.
    EXPECT_TRUE(imp.EndMissing);
    EXPECT_EQ(MissingEndMessage(imp.LastMeasNo),
              "capture ends without its end line after measurement 3; partial set saved");
    EXPECT_EQ(ImportRefusal("in.txt", imp), "");
    // A fresh session opens the set from its base, so the checks see what reached disk and not
    // what the import holds in memory.
    Session s;
    s.Store.FileBase = b.Base("CUT");
    ASSERT_TRUE(OpenFileSet(s));
    ASSERT_EQ(s.Store.Count(), 3);
    EXPECT_EQ(s.Store.RecordAt(2).Pressure, 3.0);
    // With INTV 2SEC the record at index 2 is stamped 2 × 2 = 4 seconds after the head's time.
    EXPECT_EQ(s.Store.RecordAt(2).Date, (DateBytes{26, 5, 14, 8, 0, 4}));
}

// The Digi line gives the unit, the start stamp and, after the semicolon, the instrument number
// 77. Values in bar are stored in decibar, so 12.5 becomes 125.0. The "noise" line is skipped,
// which leaves six records.
TEST(AsciiImport, BurstFilesBecomeOneSeriesOfPressures) {
    Bench b;
    const ImportResult imp = Import(b,
                                    "BURST DATA from TRYX instrument\r\n"
                                    "Digi Bar:20260514-080059;77\r\n"
                                    "*0001 12.5\r\n*0002 12.6\r\nnoise\r\n*0003 12.7\r\n"
                                    "*0004 12.8\r\n*0005 12.9\r\n*0006 13.0\r\n",
                                    b.Base("B"));
    EXPECT_EQ(imp.Kind, ImportKind::BurstFile);
    ASSERT_TRUE(imp.Outcome.Saved) << imp.Outcome.SaveError;
    Session s;
    s.Store.FileBase = b.Base("B");
    ASSERT_TRUE(OpenFileSet(s));
    ASSERT_EQ(s.Store.Count(), 6);
    EXPECT_EQ(s.Store.Header.ChannelFlags, 8);
    EXPECT_EQ(s.Store.Header.InstrumentNo, 77);
    EXPECT_DOUBLE_EQ(s.Store.RecordAt(0).Pressure, 125.0);
    EXPECT_DOUBLE_EQ(s.Store.RecordAt(5).Pressure, 130.0);
    // Five a second: the sixth measurement is one second after the first.
    EXPECT_EQ(s.Store.RecordAt(4).Date, (DateBytes{26, 5, 14, 8, 0, 59}));
    EXPECT_EQ(s.Store.RecordAt(5).Date, (DateBytes{26, 5, 14, 8, 1, 0}));
    // A burst set gets one reference entry, with Integration −1 and an air pressure of 760.
    ASSERT_EQ(s.Store.RefCount, 1);
    EXPECT_EQ(s.Store.Ref(1).Integration, -1);
    EXPECT_EQ(s.Store.Ref(1).AirPressure, 760.0f);
}

TEST(AsciiImport, BurstUnitsAndBadLines) {
    // For a Digi file only lines of a star, a number and a value count as pressures. "*0002 x"
    // adds one to BadLines instead of a pressure.
    const BurstRecording psi =
        ReadBurstFile("Burst data\nDigi PSI:20260514-080000;1\n*0001 100\n*0002 x\n");
    ASSERT_TRUE(psi.Ok) << psi.Error;
    ASSERT_EQ(psi.Pressures.size(), 1u);
    // One pound-force per square inch in pascal, from its definition; a
    // decibar is 10 000 Pa.
    const double psiPa = 0.45359237 * 9.80665 / (0.0254 * 0.0254);
    // Worked example: 100 psi is about 689 476 Pa, which is about 68.948 dbar.
    EXPECT_NEAR(psi.Pressures[0], 100 * psiPa / 10000, 1e-9);
    EXPECT_EQ(psi.BadLines, 1);
    const BurstRecording vx =
        ReadBurstFile("Burst data\nVX800 Bar:20260514-080000;5\nP 12.5\n*0001 99\nP13\n");
    ASSERT_TRUE(vx.Ok);
    EXPECT_EQ(vx.Pressures, (std::vector<double>{12.5, 13}));  // VX800 is always decibar
    // Three heads are refused: a stamp one digit short, a device name other than the known ones,
    // and a text with nothing after its first line.
    EXPECT_FALSE(ReadBurstFile("Burst data\nVX800 Decibar:2026051-080000;5\n").Ok);
    EXPECT_FALSE(ReadBurstFile("Burst data\nOther Bar:20260514-080000;5\n").Ok);
    EXPECT_FALSE(ReadBurstFile("Burst data").Ok);
}

// The burst test ignores case, but the station test does not. Lowercase "station no:" falls
// through to an instrument dump, as any other text does.
TEST(AsciiImport, KindsOfText) {
    EXPECT_EQ(KindOfText("burst Data from x"), ImportKind::BurstFile);
    EXPECT_EQ(KindOfText("Station no: 12"), ImportKind::StationFile);
    EXPECT_EQ(KindOfText("station no: 12"), ImportKind::InstrumentDump);
    EXPECT_EQ(KindOfText("DATE 26-05-14"), ImportKind::InstrumentDump);
}

// Each step is given in days and the interval is expected in seconds. A step of 59 s gives 60
// while 58 s stays 58, 90 s gives 120, and a step of 999 days gives 1.
TEST(AsciiImport, StationIntervalsFromTheSmallestStep) {
    struct Case {
        double days;
        int seconds;
    };
    for (const Case c : {Case{600.0 / 86400, 600}, Case{30.0 / 86400, 30}, Case{59.0 / 86400, 60},
                         Case{58.0 / 86400, 58}, Case{90.0 / 86400, 120}, Case{999, 1}})
        EXPECT_EQ(StationInterval(c.days), c.seconds) << c.days * 86400;
}

// Everything before the N is dropped, and the N gets the running number in five digits. A line
// whose N runs straight into digits comes back unchanged.
TEST(AsciiImport, StationDataLinesAreNumbered) {
    EXPECT_EQ(StationDataLine("  N 12.3 4.5", 1), "N00001 12.3 4.5");
    EXPECT_EQ(StationDataLine("CH1  N T 11.9 P 0.3", 42), "N00042 T 11.9 P 0.3");
    EXPECT_EQ(StationDataLine("N123", 3), "N123");
}

TEST(AsciiImport, TheHeadOfAStationFile) {
    // The date lines are 10 and then 20 minutes apart. The interval is the smaller step, 600 s,
    // and the start is the first date line.
    const StationHead h = ReadStationHead({"Station no: 12", "CH1 SCTD 820 Ser.No. 4321",
                                           "DATE 26-05-14 TIME 08:00:00", "CH1  N T 1 P 2 S 3",
                                           "DATE 26-05-14 TIME 08:10:00", "CH1  N T 1 P 2 S 3",
                                           "DATE 26-05-14 TIME 08:30:00", "CH1  N T 1 P 2 S 3"});
    EXPECT_EQ(h.InstrumentNo, 4321);
    EXPECT_EQ(h.Model, 5);
    EXPECT_EQ(h.Flags, 0x1 | 0x4 | 0x8);
    EXPECT_EQ(h.Interval, 600);
    EXPECT_EQ(h.StartDateLine, "DATE 26-05-14 TIME 08:00:00");
}

// A station file has CRLF line ends and no end line. Its three data lines, 30 s apart, become
// three records under one reference entry with interval 30.
TEST(AsciiImport, AStationFileIsOneSeriesOfEveryDataLine) {
    Bench b;
    const ImportResult imp = Import(b,
                                    "Station no: 12\r\nCH1 SCTD 810 Ser.No. 4321\r\n"
                                    "DATE 26-05-14 TIME 08:00:00\r\nCH1  N T 11.9 P 0.3\r\n"
                                    "DATE 26-05-14 TIME 08:00:30\r\nCH1  N T 11.8 P 0.4\r\n"
                                    "DATE 26-05-14 TIME 08:01:00\r\nCH1  N T 11.7 P 0.5\r\n",
                                    b.Base("ST"));
    EXPECT_EQ(imp.Kind, ImportKind::StationFile);
    ASSERT_TRUE(imp.Outcome.Saved) << imp.Outcome.SaveError;
    EXPECT_FALSE(imp.EndMissing);  // a station file has no end line
    Session s;
    s.Store.FileBase = b.Base("ST");
    ASSERT_TRUE(OpenFileSet(s));
    ASSERT_EQ(s.Store.Count(), 3);
    ASSERT_EQ(s.Store.RefCount, 1);
    EXPECT_EQ(s.Store.Ref(1).Interval, 30);
    EXPECT_EQ(s.Store.Header.InstrumentNo, 4321);
    EXPECT_EQ(s.Store.RecordAt(0).Temperature, 11.9);
    EXPECT_EQ(s.Store.RecordAt(2).Pressure, 0.5);
    EXPECT_EQ(s.Store.RecordAt(2).Date, (DateBytes{26, 5, 14, 8, 1, 0}));
}

}  // namespace
}  // namespace vx
