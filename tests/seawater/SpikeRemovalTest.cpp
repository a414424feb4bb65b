/*
 * Checks spike removal. For a range of measurement numbers entered in a form, the ticked channels
 * are rewritten on disk: by linear interpolation between the records just outside the range, by
 * copying the one neighbour that lies in the same series, or as missing when neither exists.
 * MakeData builds 20 records in two series, starting at measurements 1 and 15. Every value is a
 * straight line in m, and chosen measurements are overwritten with the spike in every channel and
 * companion. WriteSet saves the main file, the oxygen, optional and position companions and the
 * series lines. The fixture then opens the set and loads the optional headings, so SpikeFormFor
 * can label the form. Files() snapshots the four files so each test can prove which bytes changed.
 * RemoveSpikesCommandTest drives the whole command with a scripted dialog.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "data/ChannelCatalogue.h"
#include "data/FileNames.h"
#include "data/LittleEndian.h"
#include "data/StoreOps.h"
#include "seawater/SpikeRemoval.h"
#include "sim/SampleSet.h"
#include "support/OldVersions.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// S C T D c, oxygen, optional 1, turbidity on optional 2.
constexpr int32_t kFlags = ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure |
                           ch::SoundVel | ch::Oxygen | ch::Optional1 | ch::Opt2Turbidity;
constexpr int kRecords = 20;            // measurements 1..20
constexpr int kSecondSeriesStart = 15;  // measurement number of the second series' start
// 1000 lies far from every straight-line value, so any range left unrepaired fails the exact
// comparisons.
constexpr double kSpike = 1000.0;

// Every value is a straight line in the measurement number m, so that a
// repaired range is known exactly: T(9) = 5, T(13) = 9.
double Sal(int m) {
    // Integer-spaced straight lines make every interpolated value exact in binary floating point,
    // which is why the checks use EXPECT_EQ rather than a tolerance.
    return 30.0 + m;
}
double Cond(int m) {
    return 40.0 + m;
}
double Temp(int m) {
    return m - 4.0;
}
double Pres(int m) {
    return 2.0 * m;
}
double Svel(int m) {
    return 1450.0 + m;
}
float Oxy(int m) {
    return 50.0f + static_cast<float>(m);
}
float Opt1(int m) {
    return 2.0f + static_cast<float>(m);
}
float Opt2(int m) {
    return 3.0f + static_cast<float>(m);
}
double Lat(int m) {
    return 60.0 + 0.25 * m;
}
double Lon(int m) {
    return 5.0 + 0.5 * m;
}

sim::SampleData MakeData(std::initializer_list<int> spikes) {
    sim::SampleData d;
    d.header.FileType = kCurrentFileType;
    d.header.InstrumentNo = 810;
    d.header.ChannelFlags = kFlags;
    for (int m = 1; m <= kRecords; ++m) {
        MeasRecord r;
        // The last date byte is m, so each record has its own date that a repair must leave
        // untouched.
        r.Date = {26, 5, 14, 8, 0, static_cast<uint8_t>(m)};
        // Interval 1 marks the two series starts, measurements 1 and 15. Spike removal must not
        // take an anchor across such a start.
        r.Interval = m == 1 || m == kSecondSeriesStart ? 1 : 0;
        r.MeasNo = m;
        r.Salinity = Sal(m);
        r.Conductivity = Cond(m);
        r.Temperature = Temp(m);
        r.Pressure = Pres(m);
        r.SoundVel = Svel(m);
        d.records.push_back(r);
        d.oxygen.push_back(Oxy(m));
        d.optional.push_back({Opt1(m), Opt2(m)});
        d.positions.push_back({Lat(m), Lon(m)});
    }
    // A spike covers every channel of the record and each companion value, so each test can choose
    // which ones to repair.
    for (int m : spikes) {
        MeasRecord& r = d.records[static_cast<std::size_t>(m - 1)];
        r.Salinity = r.Conductivity = r.Temperature = r.Pressure = r.SoundVel = kSpike;
        d.oxygen[static_cast<std::size_t>(m - 1)] = static_cast<float>(kSpike);
        d.optional[static_cast<std::size_t>(m - 1)] = {static_cast<float>(kSpike),
                                                       static_cast<float>(kSpike)};
        d.positions[static_cast<std::size_t>(m - 1)] = {kSpike, kSpike};  // undefined
    }
    // RecordPos equals StartMeasNo here, because measurement m is stored at position m.
    for (int m : {1, kSecondSeriesStart}) {
        RefLine l;
        l.RecordPos = m;
        l.StartMeasNo = m;
        l.Start = d.records[static_cast<std::size_t>(m - 1)].Date;
        l.Interval = 1;
        d.series.push_back(l);
    }
    return d;
}

// When positions is false, the position companion is not written at all; the
// file-without-positions test relies on this.
void WriteSet(const std::string& base, const sim::SampleData& d, bool positions = true) {
    Session w;
    w.Store.FileBase = base;
    sim::LoadIntoSession(d, w);
    w.Store.MutableFlags().HasPositions = positions;
    ASSERT_TRUE(SaveFileSet(w, false, false));
    ASSERT_TRUE(WriteRefFile(w, base));
}

// The stored record of measurement m (1-based) in the file on disk.
MeasRecord RecordOnDisk(const std::string& bytes, int m) {
    // Measurement m starts after the header, at (m - 1) record sizes; for m = 10 that is
    // kHeaderSize + 9 * kMeasRecordSize.
    return DecodeMeasRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + kHeaderSize +
                            static_cast<std::size_t>(m - 1) * kMeasRecordSize);
}
template <typename T>
T ValueOnDisk(const std::string& bytes, std::size_t offset) {
    // Reads a little-endian value at a byte offset. In these tests the companions have 4 bytes per
    // record for oxygen, 8 for the two optional floats and 16 for the two position doubles.
    return le::Load<T>(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}

class SpikeRemovalTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string base = dir / "cast";
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;

    struct Snapshot {
        std::string vx8, ox2, op2, gp2;
        // The defaulted == compares all four files byte for byte.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Files() const {
        return {test::ReadBytes(base + ".VX8"), test::ReadBytes(base + ".OX2"),
                test::ReadBytes(base + ".OP2"), test::ReadBytes(base + ".GP2")};
    }

    void Open(std::initializer_list<int> spikes, bool positions = true) {
        WriteSet(base, MakeData(spikes), positions);
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        // The optional headings come from the file set, which is how optional 2 gets the label
        // "Turbidity".
        LoadOptionalHeadings(cat, s, base);
    }
    SpikeForm Form(const std::string& first, const std::string& last) {
        // The form is built for the main file name; only the range texts are replaced afterwards.
        SpikeForm f = SpikeFormFor(cat, s, base + ".VX8");
        f.FirstText = first;
        f.LastText = last;
        return f;
    }
};

TEST_F(SpikeRemovalTest, DialogIsLabelledWithTheHeadingsOfTheFile) {
    Open({});
    const SpikeForm f = SpikeFormFor(cat, s, "/x/cast.VX8");
    EXPECT_EQ(f.Caption, "Process file: /x/cast.VX8");
    EXPECT_EQ(f.Sal.Label, "Salinity");
    // Conductivity carries the salinity label and is disabled, because ticking salinity ticks it
    // as well. The position box starts disabled.
    EXPECT_EQ(f.Cond.Label, "Salinity");
    EXPECT_FALSE(f.Cond.Enabled);
    EXPECT_EQ(f.Temp.Label, "Temperature");
    EXPECT_EQ(f.Ox.Label, "Oxygen saturation");
    EXPECT_EQ(f.Opt1.Label, "Optional");
    EXPECT_EQ(f.Opt2.Label, "Turbidity");
    EXPECT_EQ(f.Svel.Label, "Sound velocity");
    EXPECT_EQ(f.Depth.Label, "Press");
    EXPECT_EQ(f.All.Label, "All values");
    EXPECT_EQ(f.Pos.Label, "Position");
    EXPECT_FALSE(f.Pos.Enabled);
    EXPECT_FALSE(f.All.Checked || f.Sal.Checked || f.Temp.Checked || f.Pos.Checked);
    EXPECT_STREQ(SpikeForm{}.Caption.c_str(), "Delete measurements from file");
}

TEST_F(SpikeRemovalTest, AllValuesTicksEveryChannelAndDisablesPosition) {
    SpikeForm f;
    // "All values" ticks every channel box and disables the position box without ticking it, yet
    // positions are still repaired under it.
    SetAllValues(f, true);
    for (const SpikeCheckBox* b :
         {&f.Sal, &f.Cond, &f.Temp, &f.Ox, &f.Opt1, &f.Opt2, &f.Svel, &f.Depth})
        EXPECT_TRUE(b->Checked);
    EXPECT_FALSE(f.Pos.Enabled);
    SetAllValues(f, false);
    EXPECT_FALSE(f.Sal.Checked || f.Temp.Checked || f.Depth.Checked);
    EXPECT_TRUE(f.Pos.Enabled);
    SetSalinity(f, true);
    EXPECT_TRUE(f.Cond.Checked);
}

// The whole text, after surrounding spaces, must be a signed integer that fits. Anything else,
// including the empty text and the overflowing 99999999999, gives 0.
TEST_F(SpikeRemovalTest, TextsThatAreNotIntegersCountAsZero) {
    EXPECT_EQ(MeasNoOfText("12"), 12);
    EXPECT_EQ(MeasNoOfText(" 12 "), 12);
    EXPECT_EQ(MeasNoOfText("+7"), 7);
    EXPECT_EQ(MeasNoOfText("-3"), -3);
    EXPECT_EQ(MeasNoOfText("12a"), 0);
    EXPECT_EQ(MeasNoOfText("1.5"), 0);
    EXPECT_EQ(MeasNoOfText(""), 0);
    EXPECT_EQ(MeasNoOfText("99999999999"), 0);
}

TEST_F(SpikeRemovalTest, TemperatureOnlyIsInterpolatedBetweenTheAnchors) {
    // Spikes at 10..12 have anchors at 9 and 13. T(9) = 5 and T(13) = 9 span 4 steps of 1, giving
    // 6, 7 and 8.
    Open({10, 11, 12});
    const Snapshot before = Files();
    SpikeForm f = Form("10", "12");
    f.Temp.Checked = true;
    ASSERT_TRUE(RemoveSpikesInFile(s, base, f));
    const Snapshot after = Files();
    EXPECT_EQ(RecordOnDisk(after.vx8, 9).Temperature, 5.0);
    EXPECT_EQ(RecordOnDisk(after.vx8, 10).Temperature, 6.0);
    EXPECT_EQ(RecordOnDisk(after.vx8, 11).Temperature, 7.0);
    EXPECT_EQ(RecordOnDisk(after.vx8, 12).Temperature, 8.0);
    EXPECT_EQ(RecordOnDisk(after.vx8, 13).Temperature, 9.0);
    // Nothing else changed: the other fields of the range and the companions.
    for (int m = 10; m <= 12; ++m) {
        MeasRecord want = RecordOnDisk(before.vx8, m), got = RecordOnDisk(after.vx8, m);
        EXPECT_EQ(got.Salinity, kSpike);
        // The repaired temperature is copied into the old record, so equal encodings prove that
        // only the temperature changed.
        want.Temperature = got.Temperature;
        uint8_t a[kMeasRecordSize], b[kMeasRecordSize];
        EncodeMeasRecord(want, a);
        EncodeMeasRecord(got, b);
        EXPECT_EQ(std::memcmp(a, b, kMeasRecordSize), 0) << m;
    }
    // Records 10..12 occupy bytes from kHeaderSize + 9 record sizes up to kHeaderSize + 12 record
    // sizes; every byte outside that stays identical.
    const std::size_t rangeStart = kHeaderSize + 9 * kMeasRecordSize;
    const std::size_t rangeEnd = kHeaderSize + 12 * kMeasRecordSize;
    EXPECT_EQ(after.vx8.substr(0, rangeStart), before.vx8.substr(0, rangeStart));
    EXPECT_EQ(after.vx8.substr(rangeEnd), before.vx8.substr(rangeEnd));
    EXPECT_EQ(after.ox2, before.ox2);
    EXPECT_EQ(after.op2, before.op2);
    EXPECT_EQ(after.gp2, before.gp2);
    EXPECT_TRUE(prompter.said.empty());
}

TEST_F(SpikeRemovalTest, AllValuesRepairsEveryChannelAndTheCompanions) {
    Open({10, 11, 12});
    const Snapshot before = Files();
    SpikeForm f = Form("10", "12");
    SetAllValues(f, true);
    ASSERT_TRUE(RemoveSpikesInFile(s, base, f));
    const Snapshot after = Files();
    for (int m = 10; m <= 12; ++m) {
        const MeasRecord r = RecordOnDisk(after.vx8, m);
        EXPECT_EQ(r.MeasNo, m);
        EXPECT_EQ(r.Date, RecordOnDisk(before.vx8, m).Date);
        EXPECT_EQ(r.Salinity, Sal(m));
        EXPECT_EQ(r.Conductivity, Cond(m));
        EXPECT_EQ(r.Temperature, Temp(m));
        EXPECT_EQ(r.Pressure, Pres(m));
        EXPECT_EQ(r.SoundVel, Svel(m));
        const auto k = static_cast<std::size_t>(m - 1);
        EXPECT_EQ(ValueOnDisk<float>(after.ox2, 4 * k), Oxy(m));
        EXPECT_EQ(ValueOnDisk<float>(after.op2, 8 * k), Opt1(m));
        EXPECT_EQ(ValueOnDisk<float>(after.op2, 8 * k + 4), Opt2(m));
        // "All values" counts for the position as for every box.
        EXPECT_EQ(ValueOnDisk<double>(after.gp2, 16 * k), Lat(m));
        EXPECT_EQ(ValueOnDisk<double>(after.gp2, 16 * k + 8), Lon(m));
    }
    // Oxygen bytes 36..47 hold records 10..12, at 4 bytes each from (10 - 1) * 4. Only those bytes
    // may differ.
    EXPECT_EQ(after.ox2.substr(0, 36), before.ox2.substr(0, 36));
    EXPECT_EQ(after.ox2.substr(48), before.ox2.substr(48));
    EXPECT_EQ(after.gp2.size(), before.gp2.size());
}

TEST_F(SpikeRemovalTest, EachOptionalValueOnlyWithItsOwnBox) {
    Open({10, 11, 12});
    const Snapshot before = Files();
    SpikeForm f = Form("10", "12");
    f.Opt2.Checked = true;
    ASSERT_TRUE(RemoveSpikesInFile(s, base, f));
    const Snapshot after = Files();
    // Offset 8 * 10 is the first optional float of measurement 11. It keeps its spike, while the
    // second float next to it is repaired.
    EXPECT_EQ(ValueOnDisk<float>(after.op2, 8 * 10), static_cast<float>(kSpike));
    EXPECT_EQ(ValueOnDisk<float>(after.op2, 8 * 10 + 4), Opt2(11));
    EXPECT_EQ(after.vx8, before.vx8);
    EXPECT_EQ(after.ox2, before.ox2);
    EXPECT_EQ(after.gp2, before.gp2);
}

TEST_F(SpikeRemovalTest, RangeEndingTheFileRepeatsTheValueBeforeIt) {
    Open({18, 19, 20});
    // The after-anchor would be past record 20, so measurement 17 is copied into the whole range
    // for each ticked channel.
    SpikeForm f = Form("18", "999");  // beyond the last number: the last record
    f.Temp.Checked = true;
    f.Ox.Checked = true;
    ASSERT_TRUE(RemoveSpikesInFile(s, base, f));
    const Snapshot after = Files();
    for (int m = 18; m <= 20; ++m) {
        EXPECT_EQ(RecordOnDisk(after.vx8, m).Temperature, Temp(17));
        EXPECT_EQ(ValueOnDisk<float>(after.ox2, 4 * static_cast<std::size_t>(m - 1)), Oxy(17));
    }
}

TEST_F(SpikeRemovalTest, RangeStartingASeriesRepeatsTheValueAfterIt) {
    // Measurement 14 belongs to the first series, so only the after-anchor 17 is used. The
    // Interval of 15 must stay 1.
    Open({kSecondSeriesStart, kSecondSeriesStart + 1});
    SpikeForm f = Form("15", "16");
    f.Temp.Checked = true;
    ASSERT_TRUE(RemoveSpikesInFile(s, base, f));
    const Snapshot after = Files();
    EXPECT_EQ(RecordOnDisk(after.vx8, 15).Temperature, Temp(17));
    EXPECT_EQ(RecordOnDisk(after.vx8, 16).Temperature, Temp(17));
    EXPECT_EQ(RecordOnDisk(after.vx8, 15).Interval, 1);  // still the series start
}

TEST_F(SpikeRemovalTest, RangeBeforeASeriesStartRepeatsTheValueBeforeIt) {
    // Measurement 15 starts the next series and is not used as an anchor, so measurement 12 is
    // copied. Record 15 itself is untouched.
    Open({13, 14});
    SpikeForm f = Form("13", "14");
    f.Temp.Checked = true;
    ASSERT_TRUE(RemoveSpikesInFile(s, base, f));
    const Snapshot after = Files();
    EXPECT_EQ(RecordOnDisk(after.vx8, 13).Temperature, Temp(12));
    EXPECT_EQ(RecordOnDisk(after.vx8, 14).Temperature, Temp(12));
    EXPECT_EQ(RecordOnDisk(after.vx8, 15).Temperature, Temp(15));
}

TEST_F(SpikeRemovalTest, RangeFromASeriesStartToTheEndHasNoAnchors) {
    // Neither anchor exists: the values become missing (-999).
    Open({});
    SpikeForm f = Form("15", "20");
    f.Temp.Checked = true;
    f.Ox.Checked = true;
    ASSERT_TRUE(RemoveSpikesInFile(s, base, f));
    const Snapshot after = Files();
    for (int m = 15; m <= 20; ++m) {
        EXPECT_EQ(RecordOnDisk(after.vx8, m).Temperature, kMissing);
        EXPECT_EQ(ValueOnDisk<float>(after.ox2, 4 * static_cast<std::size_t>(m - 1)), -999.0f);
        EXPECT_EQ(RecordOnDisk(after.vx8, m).Salinity, Sal(m));
    }
    EXPECT_EQ(RecordOnDisk(after.vx8, 14).Temperature, Temp(14));
}

TEST_F(SpikeRemovalTest, UndefinedPositionAnchorIsCopied) {
    sim::SampleData d = MakeData({10, 11, 12});
    // With the after-anchor undefined, the before-anchor at 9 is copied instead of interpolating.
    d.positions[12] = {kMissingPosition, kMissingPosition};  // measurement 13
    WriteSet(base, d);
    s.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(s));
    SpikeForm f = Form("10", "12");
    // Unticking "All values" re-enables the position box, so it can be ticked alone.
    SetAllValues(f, false);
    f.Pos.Checked = true;
    const Snapshot before = Files();
    ASSERT_TRUE(RemoveSpikesInFile(s, base, f));
    const Snapshot after = Files();
    for (std::size_t k = 9; k <= 11; ++k) {
        EXPECT_EQ(ValueOnDisk<double>(after.gp2, 16 * k), Lat(9));
        EXPECT_EQ(ValueOnDisk<double>(after.gp2, 16 * k + 8), Lon(9));
    }
    EXPECT_EQ(after.vx8, before.vx8);
    EXPECT_EQ(after.op2, before.op2);
}

TEST_F(SpikeRemovalTest, UndefinedBeforeAnchorGivesUndefinedPositions) {
    sim::SampleData d = MakeData({});
    // With the before-anchor undefined, the range becomes -999. Record 10 latitude and record 12
    // longitude are the samples checked.
    d.positions[8] = {kMissingPosition, kMissingPosition};  // measurement 9
    WriteSet(base, d);
    s.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(s));
    SpikeForm f = Form("10", "12");
    // SpikeFormFor leaves the position box disabled, so it is enabled here before being ticked.
    f.Pos.Enabled = true;
    f.Pos.Checked = true;
    ASSERT_TRUE(RemoveSpikesInFile(s, base, f));
    const std::string gp2 = test::ReadBytes(base + ".GP2");
    EXPECT_EQ(ValueOnDisk<double>(gp2, 16 * 9), -999.0);
    EXPECT_EQ(ValueOnDisk<double>(gp2, 16 * 11 + 8), -999.0);
}

TEST_F(SpikeRemovalTest, PositionsAreLeftAloneInAFileWithoutThem) {
    // "All values" must not create a position companion, while the other channels are still
    // repaired.
    Open({10, 11, 12}, false);
    ASSERT_FALSE(FileExists(base + ".GP2"));
    SpikeForm f = Form("10", "12");
    SetAllValues(f, true);
    ASSERT_TRUE(RemoveSpikesInFile(s, base, f));
    EXPECT_FALSE(FileExists(base + ".GP2"));
    EXPECT_EQ(RecordOnDisk(test::ReadBytes(base + ".VX8"), 11).Temperature, Temp(11));
}

TEST_F(SpikeRemovalTest, InvalidRangesChangeNothing) {
    Open({10, 11, 12});
    const Snapshot before = Files();
    const std::pair<const char*, const char*> ranges[] = {
        {"abc", "12"},  // not a number: 0, below the first record
        {"1", "12"},    // the first record has index 0
        {"12", "10"},   // last before first
        {"-5", "-1"},   // below the first number
        {"10", ""},     // empty: 0
    };
    // Each invalid range must give kInvalidDataEntered, exactly one error box and no change to any
    // file. The prompts are cleared per range so the count holds for each case.
    for (const auto& [first, last] : ranges) {
        prompter.said.clear();
        SpikeForm f = Form(first, last);
        SetAllValues(f, true);
        const FileResult r = RemoveSpikesInFile(s, base, f);
        EXPECT_FALSE(r) << first << ".." << last;
        EXPECT_EQ(r.error, kInvalidDataEntered);
        EXPECT_EQ(prompter.said, std::vector<std::string>{"error:Invalid data entered."});
        EXPECT_TRUE(Files() == before) << first << ".." << last;
    }
}

TEST_F(SpikeRemovalTest, CompanionThatCannotBeWrittenFailsWithoutChangingAnything) {
    Open({10, 11, 12});
    const Snapshot before = Files();
    // A companion that cannot be opened for writing (a folder in its place:
    // unlike file permissions, this also holds when the tests run as root).
    std::filesystem::remove(base + ".OP2");
    std::filesystem::create_directory(base + ".OP2");
    SpikeForm f = Form("10", "12");
    SetAllValues(f, true);
    const FileResult r = RemoveSpikesInFile(s, base, f);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(".OP2"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(base + ".VX8"), before.vx8);
    EXPECT_EQ(test::ReadBytes(base + ".OX2"), before.ox2);
    EXPECT_EQ(test::ReadBytes(base + ".GP2"), before.gp2);
}

class RemoveSpikesCommandTest : public SpikeRemovalTest {
  protected:
    SpikeForm shown;
    int dialogs = 0;
    bool dialogAnswer = true;
    // Records the form as shown and counts the calls. It then enters range 10..12 with all values
    // ticked and answers with dialogAnswer.
    std::function<bool(SpikeForm&)> dialog = [this](SpikeForm& f) {
        shown = f;
        ++dialogs;
        f.FirstText = "10";
        f.LastText = "12";
        SetAllValues(f, true);
        return dialogAnswer;
    };
    // Loads a different set first, so the tests can check that the command closes whatever is
    // displayed.
    void OpenOther() {
        const std::string other = dir / "other";
        WriteSet(other, MakeData({}));
        s.Store.FileBase = other;
        ASSERT_TRUE(OpenFileSet(s));
    }
};

TEST_F(RemoveSpikesCommandTest, RepairsTheChosenFileAndLeavesTheStoreEmpty) {
    WriteSet(base, MakeData({10, 11, 12}));
    OpenOther();
    prompter.openName = base + ".VX8";
    // The command asks for a file with a single open prompt, labels the dialog for that file,
    // repairs it and leaves the store empty with no file base.
    EXPECT_EQ(RemoveSpikesCommand(s, cat, dialog), CommandResult::Done);
    EXPECT_EQ(prompter.said, std::vector<std::string>{"open:Select file"});
    EXPECT_EQ(shown.Caption, "Process file: " + base + ".VX8");
    EXPECT_EQ(shown.Opt2.Label, "Turbidity");
    EXPECT_EQ(s.Store.Count(), 0);
    EXPECT_FALSE(s.Store.Loaded);
    EXPECT_TRUE(s.Store.FileBase.empty());
    const std::string vx8 = test::ReadBytes(base + ".VX8");
    EXPECT_EQ(RecordOnDisk(vx8, 11).Salinity, Sal(11));
    EXPECT_EQ(RecordOnDisk(vx8, 11).Pressure, Pres(11));
}

TEST_F(RemoveSpikesCommandTest, CancelledOpenOrMissingFileDoesNothing) {
    WriteSet(base, MakeData({10}));
    const Snapshot before = Files();
    OpenOther();
    // No open name is set, so the open prompt gives nothing. A name of a file that does not exist
    // is cancelled as well, and in both cases the dialog never appears.
    EXPECT_EQ(RemoveSpikesCommand(s, cat, dialog), CommandResult::Cancelled);
    EXPECT_FALSE(s.Store.Loaded);  // the displayed file was closed all the same
    prompter.openName = dir / "none.VX8";
    EXPECT_EQ(RemoveSpikesCommand(s, cat, dialog), CommandResult::Cancelled);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(Files() == before);
}

TEST_F(RemoveSpikesCommandTest, CancelOfTheDialogChangesNothing) {
    WriteSet(base, MakeData({10}));
    const Snapshot before = Files();
    prompter.openName = base + ".VX8";
    dialogAnswer = false;
    // A refused dialog returns Cancelled with every file unchanged and nothing loaded.
    EXPECT_EQ(RemoveSpikesCommand(s, cat, dialog), CommandResult::Cancelled);
    EXPECT_TRUE(Files() == before);
    EXPECT_EQ(s.Store.Count(), 0);
}

TEST_F(RemoveSpikesCommandTest, InvalidRangeShowsTheBoxAndChangesNothing) {
    WriteSet(base, MakeData({10}));
    const Snapshot before = Files();
    prompter.openName = base + ".VX8";
    const auto badRange = [](SpikeForm& f) {
        f.FirstText = "12";
        f.LastText = "10";
        SetAllValues(f, true);
        return true;
    };
    // The error box follows the open prompt, and the result is Cancelled rather than Done.
    EXPECT_EQ(RemoveSpikesCommand(s, cat, badRange), CommandResult::Cancelled);
    EXPECT_EQ(prompter.said,
              (std::vector<std::string>{"open:Select file", "error:Invalid data entered."}));
    EXPECT_TRUE(Files() == before);
}

TEST_F(RemoveSpikesCommandTest, AnOldVersionIsConvertedFirst) {
    sim::SampleData d = MakeData({10, 11, 12});
    // A version-11 set with only salinity, temperature and pressure must be converted to
    // kCurrentFileType before the repair. Temperature 11 becomes 7, while the unticked salinity
    // keeps its spike.
    test::WriteVersionedFileSet(base, 11, d, ch::Salinity | ch::Temperature | ch::Pressure, false);
    prompter.openName = base + ".VX8";
    const auto tempOnly = [](SpikeForm& f) {
        f.FirstText = "10";
        f.LastText = "12";
        f.Temp.Checked = true;
        return true;
    };
    EXPECT_EQ(RemoveSpikesCommand(s, cat, tempOnly), CommandResult::Done);
    const std::string vx8 = test::ReadBytes(base + ".VX8");
    EXPECT_EQ(DecodeHeader(reinterpret_cast<const uint8_t*>(vx8.data())).FileType,
              kCurrentFileType);
    EXPECT_EQ(RecordOnDisk(vx8, 11).Temperature, 7.0);
    EXPECT_EQ(RecordOnDisk(vx8, 11).Salinity, kSpike);
}

}  // namespace
}  // namespace vx
