/*
 * Checks OrderPrefetch, which takes the data lines of a circular memory dump that starts partway
 * through memory. It finds where measurement numbers fall back, rotates the lines into memory
 * order, and rejoins the measurement whose text was split between the last line and the first.
 * Simulator memories exercise every split point, with and without a character lost at the wrap.
 * Short synthetic lines check how lost characters are mended from the layout or from neighbouring
 * values, and that odd input stays within bounds. When no wrap is found, FirstNumber is the memory
 * start passed in.
 */
#include "link/PrefetchOrder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "data/ChannelFlags.h"
#include "link/DumpGrammar.h"
#include "sim/InstrumentMemory.h"
#include "sim/MemoryDump.h"
#include "sim/SampleSet.h"

namespace vx::dump {
namespace {

// The data lines of a dump: between the header line and "END OF DATA".
std::vector<std::string> DataLinesOf(const std::vector<std::string>& dump) {
    // A dump needs at least the first line, the header and the end line; with fewer there are no
    // data lines. For a dump of 5 lines, indices 2 and 3 are returned.
    if (dump.size() < 3)
        return {};
    return {dump.begin() + 2, dump.end() - 1};
}

// Gives -1 when the line has no fields, its first field is not N, or that field was read as bad.
// Otherwise it gives the N value truncated to int.
int NumberOfLine(const std::string& line) {
    DataLine d;
    ParseDataLine(line, d);
    if (d.Count == 0 || d.Fields[0].Code[0] != 'N' || d.Fields[0].Bad)
        return -1;
    return static_cast<int>(d.Fields[0].Value);
}

// flags picks the channels, model the model index, first the number of the first measurement, and
// count how many measurements the single cast holds.
struct MemoryCase {
    const char* legend;
    int32_t flags;
    uint8_t model;
    int first;
    int count;
};

// In the fourth case the middle of 999 lines is measurement 500, so a dump split there reads
// 500..999 then 1..499. The last case runs from 99990 to 100009, crossing into six-digit numbers.
const MemoryCase kMemories[] = {
    {"S C T P, oxygen, turbidity (OT)",
     ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure | ch::Oxygen |
         ch::Opt1Turbidity,
     0, 1, 40},
    {"S C T P c, model 5 (3 decimals)",
     ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure | ch::SoundVel, 5, 1, 30},
    {"T P only", ch::Temperature | ch::Pressure, 0, 1, 12},
    {"500...999 then 1...499", ch::Temperature | ch::Pressure | ch::Salinity, 0, 1, 999},
    {"numbers of 6 digits", ch::Temperature | ch::Pressure | ch::Oxygen | ch::Opt1Fluorescence, 0,
     99990, 20},
};

// Builds one cast of count records and turns it into instrument memory.
sim::InstrumentMemory MemoryOf(const MemoryCase& c) {
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = c.count;
    spec.channelFlags = c.flags;
    spec.modelIndex = c.model;
    spec.firstMeasNo = c.first;
    return sim::MemoryFromSample(sim::SynthesizeCasts(spec));
}

// The simulator's circular dumps: for every split of the middle measurement
// the order is the memory's and the split measurement is whole again.
TEST(OrderPrefetch, MendsAndOrdersTheSimulatorsCircularDumpsForEverySplit) {
    for (const MemoryCase& mc : kMemories) {
        const sim::InstrumentMemory memory = MemoryOf(mc);
        const std::vector<std::string> plain = DataLinesOf(sim::DumpLines(memory));
        ASSERT_EQ(plain.size(), static_cast<std::size_t>(mc.count)) << mc.legend;
        // Every character position of the middle line is tried as the split, from before its first
        // character to before its last.
        const std::size_t length = plain[plain.size() / 2].size();
        for (std::size_t split = 0; split < length; ++split) {
            sim::DumpFaults faults;
            faults.circular = true;
            faults.circularSplit = static_cast<int>(split);
            const std::vector<std::string> dump = sim::DumpLines(memory, faults);
            ASSERT_GE(dump.size(), 3u);
            // The second dump line is the header. It must report a prefetch dump, and it carries
            // the memory start passed on.
            const HeaderLine header = ParseHeaderLine(dump[1], true);
            ASSERT_TRUE(header.Prefetch) << dump[1];
            const std::vector<std::string> lines = DataLinesOf(dump);
            const PrefetchOrder order = OrderPrefetch(lines, header.MemoryStart);
            // Whatever the split, the wrap is found, numbering starts at the memory's first
            // measurement, and every line equals the plain dump, including the one that was split.
            EXPECT_TRUE(order.Wrapped) << mc.legend << ", split " << split;
            EXPECT_EQ(order.FirstNumber, mc.first) << mc.legend << ", split " << split;
            EXPECT_EQ(order.Lines, plain) << mc.legend << ", split " << split;
        }
    }
}

// The instrument the join rules were made for loses the character at the
// wrap. Every split of that kind is mended: exactly where the lost character
// is known from the layout (number, "T", points, blanks and "P" round the
// pressure), with the neighbours' average where a temperature or pressure
// digit was lost, and as a plain join after the pressure field.
TEST(OrderPrefetch, MendsHalvesThatLostTheCharacterAtTheWrap) {
    const sim::InstrumentMemory memory = MemoryOf(kMemories[0]);
    const std::vector<std::string> plain = DataLinesOf(sim::DumpLines(memory));
    const std::size_t middle = plain.size() / 2;
    const std::string& orig = plain[middle];
    // The first dot is taken as the temperature's and the second as the pressure's, and pEnd is
    // one past the last pressure digit. For a line laid out like Line(5) = "N0005 T 10.500 P
    // 1.250" this gives t = 6, dot1 = 10, p = 15, dot2 = 21 and pEnd = 25.
    const std::size_t t = orig.find('T'), p = orig.find('P');
    const std::size_t dot1 = orig.find('.'), dot2 = orig.find('.', dot1 + 1);
    std::size_t pEnd = dot2 + 1;
    while (pEnd < orig.size() && orig[pEnd] >= '0' && orig[pEnd] <= '9')
        ++pEnd;
    // The mended pressure is spliced in after "P " and relies on that blank.
    ASSERT_EQ(orig[p + 1], ' ');
    // Averages the field between from and to in the lines before and after the middle one. It
    // prints the result at the field's width with three decimals, as the mended line should hold
    // it.
    const auto average = [&](std::size_t from, std::size_t to, int width) {
        double a = 0, b = 0;
        std::string ta = plain[middle - 1].substr(from, to - from);
        std::string tb = plain[middle + 1].substr(from, to - from);
        EXPECT_EQ(std::sscanf(ta.c_str(), "%lf", &a), 1);
        EXPECT_EQ(std::sscanf(tb.c_str(), "%lf", &b), 1);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%*.3f", width, (a + b) / 2);
        return std::string(buf);
    };
    // lost runs from 1 to size - 2, so neither half is empty once the lost character is removed.
    for (std::size_t lost = 1; lost + 1 < orig.size(); ++lost) {
        sim::DumpFaults faults;
        faults.circular = true;
        faults.circularSplit = static_cast<int>(lost);
        std::vector<std::string> lines = DataLinesOf(sim::DumpLines(memory, faults));
        // The first line starts at the split. Erasing its first character models the instrument
        // losing the character at the wrap.
        ASSERT_EQ(lines.front(), orig.substr(lost));
        lines.front().erase(0, 1);
        std::string expected = orig;
        const char* how = "exact";
        // A lost temperature digit (after T, before the blank ahead of P, and not the dot) cannot
        // be read back, so the field becomes the neighbours' average. A lost pressure digit is
        // handled the same way at width 8. Past the pressure field nothing is averaged and the
        // line ends one character short. Anywhere else the layout gives the character back
        // exactly.
        if (lost > t && lost + 1 < p && lost != dot1) {
            expected = orig.substr(0, t + 2) + average(t + 1, p, 6) + " " + orig.substr(p);
            how = "temperature averaged";
        } else if (lost > p + 1 && lost < pEnd && lost != dot2) {
            expected = orig.substr(0, p + 2) + average(p + 1, pEnd, 8) + orig.substr(pEnd);
            how = "pressure averaged";
        } else if (lost >= pEnd) {
            expected.erase(lost, 1);
            how = "joined, one character short";
        }
        // A memory start of -1 shows that FirstNumber comes from the wrap, not from the header.
        const PrefetchOrder order = OrderPrefetch(lines, -1);
        ASSERT_EQ(order.Lines.size(), plain.size()) << "lost " << lost;
        EXPECT_TRUE(order.Wrapped);
        EXPECT_EQ(order.FirstNumber, 1);
        for (std::size_t k = 0; k < plain.size(); ++k) {
            if (k == middle) {
                EXPECT_EQ(order.Lines[k], expected)
                    << "lost " << lost << " ('" << orig[lost] << "'), " << how;
            } else {
                EXPECT_EQ(order.Lines[k], plain[k]) << "lost " << lost;
            }
        }
        // Whatever was mended, the measurement number reads the same as before.
        EXPECT_EQ(NumberOfLine(order.Lines[middle]), NumberOfLine(orig)) << "lost " << lost;
    }
}

// A short synthetic dump: "N" + 4 digits, T and P fields.
std::string Line(int number, double t = 10.5, double p = 1.25) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "N%04d T %6.3f P %8.3f", number, t, p);
    return buf;
}

TEST(OrderPrefetch, AMissingTemperatureNeighbourGives023) {
    // Measurements 5..9 then 1..4, split in 5's temperature with a lost character.
    std::vector<std::string> lines;
    // five is "N0005 T 10.500 P    1.250". The first line "00 P    1.250" has lost '5', and the
    // last line holds "N0005 T 10.". Measurement 4's temperature is unreadable, so no average can
    // be made: the field is not restored and the parser marks it bad.
    const std::string five = Line(5);
    lines.push_back(five.substr(12));  // lost five[11]
    for (int k = 6; k <= 9; ++k)
        lines.push_back(Line(k));
    for (int k = 1; k <= 4; ++k)
        lines.push_back(Line(k));
    lines.back() = "N0004 T ***** P    1.250";  // the neighbour before is unreadable
    lines.push_back(five.substr(0, 11));
    // Ten lines go in and nine come out, with the two halves joined into measurement 5 at index 4.
    const PrefetchOrder order = OrderPrefetch(lines, 1);
    ASSERT_EQ(order.Lines.size(), 9u);
    EXPECT_EQ(order.Lines[4], "N0005 T    023 P    1.250");
    DataLine d;
    ParseDataLine(order.Lines[4], d);
    EXPECT_TRUE(d.Fields[1].Bad);
}

// Only the leading "N" of measurement 5 is lost, and the last line is the whole of measurement 4,
// so there is no tail to join. The N is put back and the nine lines come out in number order.
TEST(OrderPrefetch, ALastLineOfFullLengthGetsTheFirstLineItsN) {
    std::vector<std::string> lines;
    lines.push_back(Line(5).substr(1));
    for (int k = 6; k <= 9; ++k)
        lines.push_back(Line(k));
    for (int k = 1; k <= 4; ++k)
        lines.push_back(Line(k));
    const PrefetchOrder order = OrderPrefetch(lines, 1);
    ASSERT_EQ(order.Lines.size(), 9u);
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(order.Lines[k - 1], Line(k));
    EXPECT_EQ(order.FirstNumber, 1);
    EXPECT_TRUE(order.Wrapped);
}

TEST(OrderPrefetch, ADamagedNumberIsTakenFromTheSecondLineWhenTheLineBeforeHasNone) {
    std::vector<std::string> lines;
    lines.push_back(Line(5).substr(3));  // "05 T ..." with "N0" lost
    for (int k = 6; k <= 9; ++k)
        lines.push_back(Line(k));
    for (int k = 1; k <= 4; ++k)
        lines.push_back(Line(k));
    lines.back() = " garbage";
    lines.push_back("N");
    // Ten lines go in: the lone "N" tail is taken into the first line, and the unreadable line
    // keeps its place just before it.
    const PrefetchOrder order = OrderPrefetch(lines, 1);
    ASSERT_EQ(order.Lines.size(), 9u);
    EXPECT_EQ(order.Lines[4], Line(5));  // 6 - 1
    EXPECT_EQ(order.Lines[3], " garbage");
}

// The numbers rise throughout, so the lines stay as given and FirstNumber is just the memory start
// passed in, even -1.
TEST(OrderPrefetch, NoWrapKeepsTheOrderAndGivesTheMemoryStart) {
    std::vector<std::string> lines;
    for (int k = 1; k <= 8; ++k)
        lines.push_back(Line(k));
    const PrefetchOrder order = OrderPrefetch(lines, 1);
    EXPECT_EQ(order.Lines, lines);
    EXPECT_EQ(order.FirstNumber, 1);
    EXPECT_FALSE(order.Wrapped);
    EXPECT_EQ(OrderPrefetch(lines, -1).FirstNumber, -1);
}

// The wrap from 999 down to 1 puts measurement 1 first.
TEST(OrderPrefetch, Numbers500To999Then1To499) {
    std::vector<std::string> lines;
    for (int k = 500; k <= 999; ++k)
        lines.push_back(Line(k));
    for (int k = 1; k <= 499; ++k)
        lines.push_back(Line(k));
    const PrefetchOrder order = OrderPrefetch(lines, 500);
    ASSERT_EQ(order.Lines.size(), 999u);
    for (int k = 1; k <= 999; ++k)
        ASSERT_EQ(order.Lines[k - 1], Line(k));
    EXPECT_EQ(order.FirstNumber, 1);
    EXPECT_TRUE(order.Wrapped);
}

TEST(OrderPrefetch, DefensiveOnOddInput) {
    struct Case {
        const char* legend;
        std::vector<std::string> lines;
        std::size_t size;
        int first;
        bool wrapped;
    };
    // The memory start of 7 matches no number in any case, so a FirstNumber of 7 means no wrap was
    // found. Two lines, 3 then 1, already wrap. Unreadable numbers such as "Nxx" are passed over,
    // so the wrap is from 9 to 2. Short or blank end pieces are joined, leaving one line fewer.
    // Two eleven-digit numbers falling by one are not taken as a wrap.
    const Case cases[] = {
        {"empty", {}, 0, 7, false},
        {"one line", {Line(3)}, 1, 7, false},
        {"two lines wrapping", {Line(3), Line(1)}, 2, 1, true},
        {"empty lines", {"", "", "", "", "", "", ""}, 7, 7, false},
        {"no template (all different layouts), wrap still found",
         {"N5 T 1.0 P 2.0", "N06 T 1.0 P 2.0", "N007 T 1.0 P 2.00", "N1 T 1", "N2 T 1", "N3",
          "N4 T"},
         7,
         1,
         true},
        {"numbers that do not read are passed over",
         {Line(5), "Nxx T 1.000 P    1.250", Line(6), Line(7), Line(8), Line(9), Line(2)},
         7,
         2,
         true},
        {"short lines everywhere",
         {"T", Line(6), Line(7), Line(8), Line(9), Line(1), Line(2), "N"},
         7,
         1,
         true},
        {"lines of template length but blanks",
         {std::string(25, ' '), Line(6), Line(7), Line(8), Line(9), Line(1), std::string(24, ' ')},
         6,
         1,
         true},
        // "N00" + 200 nines reads as number 999: the wrap is at 6.
        {"first line longer than a line",
         {std::string(200, '9'), Line(6), Line(7), Line(8), Line(9), Line(1), "N00"},
         6,
         6,
         true},
        {"huge numbers",
         {"N99999999999 T 1.000 P    1.250", "N99999999998 T 1.000 P    1.250"},
         2,
         7,
         false},
    };
    for (const Case& c : cases) {
        const PrefetchOrder order = OrderPrefetch(c.lines, 7);
        EXPECT_EQ(order.Lines.size(), c.size) << c.legend;
        EXPECT_EQ(order.FirstNumber, c.first) << c.legend;
        EXPECT_EQ(order.Wrapped, c.wrapped) << c.legend;
    }
}

// Every possible cut of a short dump, with and without a lost character:
// never more lines out than in, never fewer than one less.
TEST(OrderPrefetch, EveryCutOfASmallDumpStaysInBounds) {
    // Temperatures of -1.5 * k give negative fields. Measurement 4 is cut at every position from
    // its start to its end, with 0, 1 or 2 characters lost at the cut. Each dump holds 8 lines:
    // the tail, measurements 5..7, measurements 1..3, and the head.
    std::vector<std::string> whole;
    for (int k = 1; k <= 7; ++k)
        whole.push_back(Line(k, -1.5 * k, 10.0 * k));
    for (std::size_t cut = 0; cut <= whole[3].size(); ++cut)
        for (std::size_t lost = 0; lost <= 2; ++lost) {
            std::vector<std::string> lines;
            // min keeps the start within the line, so a cut at its end gives an empty tail.
            const std::string tail = whole[3].substr(std::min(cut + lost, whole[3].size()));
            lines.push_back(tail);
            for (int k = 4; k < 7; ++k)
                lines.push_back(whole[k]);
            for (int k = 0; k < 3; ++k)
                lines.push_back(whole[k]);
            lines.push_back(whole[3].substr(0, cut));
            const PrefetchOrder order = OrderPrefetch(lines, 1);
            // Joining the halves removes at most one line.
            EXPECT_GE(order.Lines.size() + 1, lines.size()) << cut << "/" << lost;
            EXPECT_LE(order.Lines.size(), lines.size()) << cut << "/" << lost;
            // With nothing lost and the cut inside the line, all seven measurements come back
            // exactly. A cut at the very end leaves an empty first line and is checked only for
            // bounds.
            if (lost == 0 && cut < whole[3].size()) {
                EXPECT_EQ(order.Lines, whole) << cut;
            }
        }
}

}  // namespace
}  // namespace vx::dump
