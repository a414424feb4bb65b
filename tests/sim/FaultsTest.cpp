/*
 * Tests the fault options of the simulated instrument. One test checks how fault text is parsed;
 * the others check how each fault changes what the simulator sends, compared with an otherwise
 * identical fault-free run. Dropped characters and injected garbage are checked over a whole
 * scripted conversation run in virtual time. Bad values, numbering gaps and circular memory are
 * checked on the dump lines, and for a circular read with a split, through a live session.
 */
#include <gtest/gtest.h>

#include "sim/Faults.h"
#include "sim/InstrumentSim.h"
#include "sim/SampleSet.h"
#include "tests/sim/Driver.h"

namespace vx::sim {
namespace {

using test::CompleteLines;
using test::Driver;
using test::ReadDataLine;
using test::TerminalLines;

// Memory synthesized from the given number of casts and records per cast, with numbering starting
// at firstMeasNo.
InstrumentMemory Casts(int casts, int records, int firstMeasNo = 1) {
    SampleSpec spec;
    spec.casts = casts;
    spec.recordsPerCast = records;
    spec.firstMeasNo = firstMeasNo;
    return MemoryFromSample(SynthesizeCasts(spec));
}

TEST(ParseFault, ReadsTheCommandLineForms) {
    using Set = void (*)(Faults&);
    const struct {
        const char* text;
        bool ok;
        // Applies the expected settings to default Faults; it is null when parsing must fail.
        Set expect;  // what the fault sets, starting from none
    } cases[] = {
        {"silent=3", true, [](Faults& f) { f.silentWakes = 3; }},
        {"garbage=10", true, [](Faults& f) { f.garbageEvery = 10; }},
        {"garbage=10:3", true,
         [](Faults& f) {
             f.garbageEvery = 10;
             f.garbageLength = 3;
         }},
        {"drop=50", true, [](Faults& f) { f.dropEvery = 50; }},
        {"bad=7", true, [](Faults& f) { f.dump.badValueAt = 7; }},
        {"gap=4:16", true,
         [](Faults& f) {
             f.dump.gapAt = 4;
             f.dump.gapSize = 16;
         }},
        {"circular", true, [](Faults& f) { f.dump.circular = true; }},
        {"circular=0", true,
         [](Faults& f) {
             f.dump.circular = true;
             f.dump.circularSplit = 0;
         }},
        {"silent", false, nullptr},
        {"silent=-1", false, nullptr},
        {"silent=2x", false, nullptr},
        {"drop=1", false, nullptr},   // every character lost
        {"gap=4", false, nullptr},    // no size
        {"gap=0:5", false, nullptr},  // measurement 0 does not exist
        {"garbage=0", false, nullptr},
        {"bad=", false, nullptr},
        {"noise=3", false, nullptr},
    };
    for (const auto& c : cases) {
        Faults f;
        std::string error;
        EXPECT_EQ(ParseFault(c.text, f, error), c.ok) << c.text;
        EXPECT_EQ(error.empty(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find(c.text), std::string::npos) << "the error names the fault";
        }
        // Comparing every field against defaults plus the expected changes also proves that a
        // rejected fault leaves f at its defaults.
        Faults e;
        if (c.expect)
            c.expect(e);
        EXPECT_EQ(f.silentWakes, e.silentWakes) << c.text;
        EXPECT_EQ(f.garbageEvery, e.garbageEvery) << c.text;
        EXPECT_EQ(f.garbageLength, e.garbageLength) << c.text;
        EXPECT_EQ(f.dropEvery, e.dropEvery) << c.text;
        EXPECT_EQ(f.dump.badValueAt, e.dump.badValueAt) << c.text;
        EXPECT_EQ(f.dump.gapAt, e.dump.gapAt) << c.text;
        EXPECT_EQ(f.dump.gapSize, e.dump.gapSize) << c.text;
        EXPECT_EQ(f.dump.circular, e.dump.circular) << c.text;
        EXPECT_EQ(f.dump.circularSplit, e.dump.circularSplit) << c.text;
    }
}

Faults DropEvery(int n) {
    Faults f;
    f.dropEvery = n;
    return f;
}

Faults GarbageEvery(int n, int length) {
    Faults f;
    f.garbageEvery = n;
    f.garbageLength = length;
    return f;
}

DumpFaults Dump(int badAt, int gapAt, int gapSize, bool circular = false, int split = 3) {
    DumpFaults f;
    f.badValueAt = badAt;
    f.gapAt = gapAt;
    f.gapSize = gapSize;
    f.circular = circular;
    f.circularSplit = split;
    return f;
}

// Wake, answer, menu and a whole dump, everything the line carried.
std::string Conversation(const Faults& faults) {
    // Sends I, N, S and F with fixed pauses; the 10 s after F must be enough for a 40-record dump
    // to reach END OF DATA.
    InstrumentOptions o;
    o.faults = faults;
    InstrumentSim sim(Casts(1, 40), o);
    Driver d(sim);
    d.Send("I");
    d.Run(1);
    d.Send("N");
    d.Run(1);
    d.Send("S");
    d.Run(1);
    d.Send("F");
    d.Run(10);
    return d.Seen();
}

// Characters are counted over the whole conversation, not per line: the 7th, 14th and so on are
// the ones lost.
TEST(Faults, DroppedCharactersAreEveryNthOfWhatWasSent) {
    const std::string clean = Conversation({});
    ASSERT_NE(clean.find("END OF DATA"), std::string::npos);
    const std::string faulty = Conversation(DropEvery(7));
    std::string expected;
    for (std::size_t i = 0; i < clean.size(); ++i)
        if ((i + 1) % 7 != 0)
            expected += clean[i];
    EXPECT_EQ(faulty, expected);
}

// Every third terminal line gets 5 garbage characters in front of it. The line count stays the
// same, so the garbage contains no CR. More than 10 hits ensures the check covered many lines.
TEST(Faults, GarbageComesBeforeEveryNthLine) {
    const auto clean = TerminalLines(Conversation({}));
    const auto faulty = TerminalLines(Conversation(GarbageEvery(3, 5)));
    ASSERT_EQ(faulty.size(), clean.size());
    int hit = 0;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        if ((i + 1) % 3 == 0) {
            ASSERT_EQ(faulty[i].size(), clean[i].size() + 5) << i;
            EXPECT_EQ(faulty[i].substr(5), clean[i]) << i;
            ++hit;
        } else {
            EXPECT_EQ(faulty[i], clean[i]) << i;
        }
    }
    EXPECT_GT(hit, 10);
}

TEST(Faults, BadValueReadsZeroTwoThree) {
    const InstrumentMemory m = Casts(1, 10);
    const auto clean = DumpLines(m);
    const auto faulty = DumpLines(m, Dump(3, 0, 0));
    ASSERT_EQ(faulty.size(), clean.size());
    for (std::size_t i = 0; i < clean.size(); ++i) {
        // Index 4 is the third measurement; garbling it turns its T field into 023 while keeping
        // the field width and the rest of the line.
        if (i == 2 + 2) {  // date and header line come first
            EXPECT_EQ(ReadDataLine(faulty[i])["T"], "023");
            EXPECT_NE(faulty[i].find(" T    023 P"), std::string::npos) << faulty[i];
            EXPECT_EQ(faulty[i].size(), clean[i].size()) << "the field keeps its width";
            EXPECT_EQ(faulty[i].substr(faulty[i].find(" P")), clean[i].substr(clean[i].find(" P")));
        } else {
            EXPECT_EQ(faulty[i], clean[i]) << i;
        }
    }
}

TEST(Faults, GapMakesTheNumbersJump) {
    const auto lines = DumpLines(Casts(1, 8), Dump(0, 4, 16));
    std::vector<int> numbers;
    for (const std::string& l : lines)
        if (l[0] == 'N')
            numbers.push_back(std::stoi(ReadDataLine(l)["N"]));
    // Measurements 1 to 3 keep their numbers; from the fourth on, 16 is added to each.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 20, 21, 22, 23, 24}));
}

TEST(Faults, CircularReadStartsInsideAMeasurementAndWrapsRound) {
    const InstrumentMemory m = Casts(1, 20, 201);
    const auto plain = DumpLines(m);
    InstrumentOptions o;
    o.faults.dump = Dump(0, 0, 0, true, 4);
    InstrumentSim sim(Casts(1, 20, 201), o);
    Driver d(sim);
    d.Send("I");
    ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
    d.Send("N");
    ASSERT_TRUE(d.WaitFor("If no command,", 1));
    d.Send("F");
    ASSERT_TRUE(d.WaitFor("END OF DATA\r\n", 10));
    // Everything before the first "DATE " is menu text and is cut off.
    const auto lines = CompleteLines(d.Seen().substr(d.Seen().find("DATE ")));

    // Logging began 100 measurements before the oldest one kept.
    EXPECT_EQ(lines[0], "DATE 26-05-14 TIME 07:58:20 INTV 1SEC");
    EXPECT_EQ(lines[1], plain[1] + " M 101");
    ASSERT_EQ(lines.size(), 2u + 21u + 1u);
    // With numbering from 201, plain[2 + 10] is measurement 211. Its first 4 characters end the
    // read and the rest begins it, so 20 measurements take 21 lines.
    const std::string& split = plain[2 + 10];  // measurement 211
    EXPECT_EQ(lines[2], split.substr(4));
    EXPECT_EQ(lines[22], split.substr(0, 4));
    // 212 ... 220, then the wrap to 201 ... 210.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(lines[3 + k], plain[2 + 11 + k]);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(lines[12 + k], plain[2 + k]);
    EXPECT_EQ(lines[23], "END OF DATA");
}

TEST(Faults, CircularReadWithoutSplitKeepsWholeLines) {
    const InstrumentMemory m = Casts(2, 6);
    // With split 0 no line is cut. Only the first cast is read, rotated by three: 4 5 6 1 2 3.
    const auto lines = DumpLines(m, Dump(0, 0, 0, true, 0));
    // Only the first series; numbers 4 5 6 1 2 3.
    ASSERT_EQ(lines.size(), 2u + 6u + 1u);
    std::vector<int> numbers;
    for (std::size_t i = 2; i + 1 < lines.size(); ++i)
        numbers.push_back(std::stoi(ReadDataLine(lines[i])["N"]));
    EXPECT_EQ(numbers, (std::vector<int>{4, 5, 6, 1, 2, 3}));
    EXPECT_NE(lines[1].find(" M 1"), std::string::npos) << "nothing was overwritten";
}

}  // namespace
}  // namespace vx::sim
