/*
 * Drives Lx560Sim, a unit that sits between the host and one or two InstrumentSim channels. "$"
 * brings up the unit's own menu, and "C" connects a channel, whose keys and output then pass
 * through until kCtrlD returns to that menu. "$" during a call ends it, and a following "1" or "0"
 * is taken as the readout report. Further cases cover the missing instrument, channel choice, the
 * older wake-on-"G" style and XOFF passing through the unit to the instrument.
 */
#include <gtest/gtest.h>

#include "sim/InstrumentSim.h"
#include "sim/Lx560Sim.h"
#include "sim/SampleSet.h"
#include "tests/sim/Driver.h"

namespace vx::sim {
namespace {

using test::CompleteLines;
using test::Driver;

// Builds memory from a synthesized sample of the given casts and records.
InstrumentMemory Casts(int casts, int records) {
    SampleSpec spec;
    spec.casts = casts;
    spec.recordsPerCast = records;
    return MemoryFromSample(SynthesizeCasts(spec));
}

// Matches whole complete lines only, so a longer line that merely contains the text does not
// count.
bool HasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : CompleteLines(text))
        if (l == line)
            return true;
    return false;
}

TEST(Lx560Sim, DollarShowsTheMenuLinesTheProgramWaitsFor) {
    InstrumentSim instrument(Casts(1, 5));
    Lx560Sim unit(&instrument);
    Driver d(unit);
    d.Send("$");
    ASSERT_TRUE(d.WaitFor("<E>\r\n", 1));
    const std::string menu = d.Seen();
    EXPECT_NE(menu.find("Open communication with instr"), std::string::npos);
    EXPECT_NE(menu.find("Menu:"), std::string::npos);
    EXPECT_TRUE(HasLine(menu, "Close communication with instr.   <$>"));
    EXPECT_TRUE(HasLine(menu, "Return to menu at any time     <Ctrl.D>"));
    EXPECT_TRUE(HasLine(menu, "Hang up                            <E>"));
    // "Open communication" comes before the first line the program stops at.
    EXPECT_LT(menu.find("Open communication"), menu.find("Close communication"));
    EXPECT_EQ(unit.CurrentState(), Lx560Sim::State::Menu);
}

TEST(Lx560Sim, PassesTheInstrumentThroughUntilCtrlD) {
    InstrumentSim instrument(Casts(1, 5));
    Lx560Sim unit(&instrument);
    Driver d(unit);
    d.Send("$");
    ASSERT_TRUE(d.WaitFor("<E>\r\n", 1));
    d.Send("C");
    ASSERT_TRUE(d.WaitFor("Hold <I> to stop/start instrument\r\n", 1));
    // With a single instrument, "C" connects channel A without asking.
    EXPECT_EQ(unit.ConnectedChannel(), 'A');
    d.Send("I");
    ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
    d.Send("N");
    ASSERT_TRUE(d.WaitFor("If no command, measurement will start in 10 sec.\r\n", 1));
    d.Send("S");
    ASSERT_TRUE(d.WaitFor("Exit (passive)\r\n", 2));
    EXPECT_EQ(instrument.CurrentState(), InstrumentSim::State::Menu);

    d.Send(std::string(1, kCtrlD));
    ASSERT_TRUE(d.WaitFor("Close communication with instr.   <$>\r\n", 1));
    EXPECT_EQ(unit.CurrentState(), Lx560Sim::State::Menu);
    // In its menu the unit keeps the keys to itself.
    d.Send("H");
    d.Run(1);
    EXPECT_EQ(instrument.CurrentState(), InstrumentSim::State::Menu);
    d.Send("C");
    ASSERT_TRUE(d.WaitFor("Hold <I>", 1));
    // After reconnecting, "H" reaches the instrument, which goes passive.
    d.Send("H");
    EXPECT_TRUE(d.WaitFor("Start instrument to continue\r\n", 1));
    EXPECT_EQ(instrument.CurrentState(), InstrumentSim::State::Passive);
}

TEST(Lx560Sim, DollarEndsTheCallAndTakesTheReadoutReport) {
    const struct {
        const char* key;
        int report;
        const char* answer;
    } cases[] = {{"1", 1, "Readout reported good"}, {"0", 0, "Readout reported failed"}};
    for (const auto& c : cases) {
        InstrumentSim instrument(Casts(1, 5));
        Lx560Sim unit(&instrument);
        Driver d(unit);
        d.Send("$");
        // The keys are sent without waiting in between; the unit must still handle them in order.
        d.Send("C");
        ASSERT_TRUE(d.WaitFor("Hold <I>", 2));
        d.Send("$");
        ASSERT_TRUE(d.WaitFor("<E>\r\n", 2));
        // Ending the call leaves no channel connected.
        EXPECT_EQ(unit.ConnectedChannel(), '\0');
        d.Send(c.key);
        EXPECT_TRUE(d.WaitFor(c.answer, 1)) << c.key;
        EXPECT_EQ(unit.LastReport(), c.report) << c.key;
    }
}

TEST(Lx560Sim, AReportWithoutACallIsNotTaken) {
    InstrumentSim instrument(Casts(1, 5));
    Lx560Sim unit(&instrument);
    Driver d(unit);
    d.Send("$");
    ASSERT_TRUE(d.WaitFor("<E>\r\n", 1));
    d.Send("1");
    d.Run(1);
    EXPECT_EQ(d.Fresh(), "");
    // -1 means no report was taken; a "1" outside a call gets no answer.
    EXPECT_EQ(unit.LastReport(), -1);
}

TEST(Lx560Sim, SaysInstrumentNotConnectedWithoutOne) {
    // With no instrument attached, "C" reports that and stays in the menu.
    Lx560Sim unit(nullptr);
    Driver d(unit);
    d.Send("$");
    ASSERT_TRUE(d.WaitFor("<E>\r\n", 1));
    d.Send("C");
    EXPECT_TRUE(d.WaitFor("Instrument not connected\r\n", 1));
    EXPECT_EQ(unit.CurrentState(), Lx560Sim::State::Menu);
}

TEST(Lx560Sim, TwoChannelsAskWhichOne) {
    InstrumentSim a(Casts(1, 5));
    InstrumentMemory other = Casts(1, 5);
    // The instrument number appears in B's start-up banner, which shows the wake reached B and not
    // A.
    other.InstrumentNo = 77;
    InstrumentSim b(std::move(other));
    Lx560Sim unit(&a, &b);
    Driver d(unit);
    d.Send("$");
    ASSERT_TRUE(d.WaitFor("<E>\r\n", 1));
    d.Send("C");
    ASSERT_TRUE(d.WaitFor("Communicate with channel", 1));
    ASSERT_TRUE(d.WaitFor("Exit                               <E>\r\n", 1));
    d.Send("B");
    ASSERT_TRUE(d.WaitFor("Hold <I>", 1));
    EXPECT_EQ(unit.ConnectedChannel(), 'B');
    d.Send("I");
    EXPECT_TRUE(d.WaitFor("Ser.No. 77 ", 1));
    // A was never woken, so it stays passive.
    EXPECT_EQ(a.CurrentState(), InstrumentSim::State::Passive);
}

TEST(Lx560Sim, OlderUnitWakesTheInstrumentItselfOnG) {
    InstrumentSim instrument(Casts(1, 5));
    Lx560Options o;
    // Without the open command, the menu leaves out "Open communication".
    o.openCommand = false;
    Lx560Sim unit(&instrument, nullptr, o);
    Driver d(unit);
    d.Send("$");
    ASSERT_TRUE(d.WaitFor("Exit                               <E>\r\n", 1));
    EXPECT_EQ(d.Seen().find("Open communication"), std::string::npos);
    d.Send("V");
    d.Run(0.1);
    d.Send("G");
    ASSERT_TRUE(d.WaitFor("WAIT\r\n", 1));
    // The unit answers the question and asks for the menu on its own.
    ASSERT_TRUE(d.WaitFor("Menu:\r\n", 25));
    EXPECT_TRUE(d.WaitFor("Exit (passive)", 2));
    EXPECT_EQ(instrument.CurrentState(), InstrumentSim::State::Menu);
}

TEST(Lx560Sim, XoffFromTheHostHoldsTheDumpWithoutLosingAnything) {
    InstrumentSim plainInstrument(Casts(1, 150));
    Lx560Sim plainUnit(&plainInstrument);
    InstrumentSim instrument(Casts(1, 150));
    Lx560Sim unit(&instrument);
    std::string dumps[2];
    // The first pass dumps with no flow control, and the second holds the dump under XOFF.
    for (int held = 0; held < 2; ++held) {
        Lx560Sim& u = held ? unit : plainUnit;
        Driver d(u);
        d.Send("$");
        d.Send("C");
        ASSERT_TRUE(d.WaitFor("Hold <I>", 2));
        d.Send("I");
        ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
        d.Send("N");
        d.Send("S");
        ASSERT_TRUE(d.WaitFor("Exit (passive)", 2));
        d.Run(0.5);
        d.Send("F");
        if (held) {
            d.Run(1.0);
            d.Send(std::string(1, kXoff));
            const std::size_t atXoff = d.Seen().size();
            d.Run(8.0);
            EXPECT_LE(d.Seen().size(), atXoff + 1);
            // The unit's buffer filled and it held the instrument in turn.
            EXPECT_TRUE(instrument.OutputPaused());
            d.Send(std::string(1, kXon));
        }
        ASSERT_TRUE(d.WaitFor("END OF DATA\r\n", 60));
        dumps[held] = d.Seen().substr(d.Seen().rfind("Menu:"));
    }
    // Both dumps, cut at the last "Menu:", must be identical, with nothing lost or doubled.
    EXPECT_EQ(dumps[1], dumps[0]);
    EXPECT_FALSE(instrument.OutputPaused());
}

}  // namespace
}  // namespace vx::sim
