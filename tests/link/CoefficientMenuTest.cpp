// The coefficient lists of the instrument, written and read in virtual time
// against the instrument simulator on an in-memory line.
#include "link/CoefficientMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "SimGlue.h"
#include "link/PipeTransport.h"
#include "sim/InstrumentSim.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"

namespace vx {
namespace {

// One cast of five records gives the simulator enough memory to start.
sim::InstrumentMemory OneCast() {
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = 5;
    return sim::MemoryFromSample(sim::SynthesizeCasts(spec));
}

struct MenuBench : ::testing::Test {
    // The port is opened and the pump started before any test writes. No instrument is attached
    // here: a test that never calls Instrument() or sets its own glue has no peer on the line.
    MenuBench() {
        comm.SetPort(1);
        comm.Open();
        dlg.StartPump();
    }
    // The instrument asleep at the end of the line.
    sim::InstrumentSim& Instrument() {
        // Emplacing replaces any earlier simulator, and the glue is rebuilt so it points at the
        // new one.
        instrument.emplace(OneCast());
        glue = std::make_unique<test::SimGlue>(w, *line, *instrument);
        return *instrument;
    }
    // An absent code gives "?", so a coefficient the list lacks fails the comparison instead of
    // matching by accident.
    std::string Value(const std::vector<sim::Coefficient>& list, const std::string& code) {
        for (const sim::Coefficient& c : list)
            if (c.code == code)
                return c.value;
        return "?";
    }

    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    VirtualWaiter w;
    test::RecordingTrace trace;
    InstrumentPort comm{pipes, w, w.WallClock()};
    InstrumentDialogue dlg{comm, w, w.WallClock(), &trace};
    std::optional<sim::InstrumentSim> instrument;
    std::unique_ptr<test::SimGlue> glue;
    CoefficientMenu menu{dlg, comm, w};
};

// Three CTD values, with AT, AF and OS as the codes that end the list when they are reached.
CoefWriteRequest TemperatureRequest() {
    CoefWriteRequest r;
    r.List = CoefficientList::Ctd;
    r.Values = {
        {"A1", "+1.2345678901E-03"}, {"B1", "+2.3456789012E-04"}, {"C1", "+8.7654321098E-08"}};
    r.EndCodes = {"AT", "AF", "OS"};
    return r;
}

// Only A1, B1 and C1 may be logged, in order and with their full text. Each character must arrive
// at least 50 ms after the one before, less 1e-9 for floating error. D1 keeps its zero, the
// back-up is saved once, and the simulator is left in its menu.
TEST_F(MenuBench, WritesExactlyTheChangedCodesOneCharacterEvery50MsAndSaves) {
    sim::InstrumentSim& sim = Instrument();
    std::vector<std::string> statuses;
    menu.Status = [&](std::string_view s) { statuses.emplace_back(s); };
    const CoefWriteOutcome o = menu.Write(TemperatureRequest());

    EXPECT_TRUE(o.Complete()) << DescribeWrite(o);
    EXPECT_EQ(o.Written, (std::vector<std::string>{"A1", "B1", "C1"}));
    // Exactly one status is reported, because the simulator starts asleep and must be woken.
    EXPECT_EQ(statuses, std::vector<std::string>{"Waking instrument"}) << "it was asleep";
    ASSERT_EQ(sim.CoefficientLog().size(), 3u);
    const char* values[] = {"+1.2345678901E-03", "+2.3456789012E-04", "+8.7654321098E-08"};
    for (std::size_t i = 0; i < 3; ++i) {
        const sim::CoefficientEntry& e = sim.CoefficientLog()[i];
        EXPECT_EQ(e.value, values[i]);
        ASSERT_EQ(e.charTimes.size(), e.value.size());
        for (std::size_t k = 1; k < e.charTimes.size(); ++k)
            EXPECT_GE(e.charTimes[k] - e.charTimes[k - 1], 0.050 - 1e-9) << e.code << " " << k;
    }
    EXPECT_EQ(sim.CoefficientLog()[0].code, "A1");
    EXPECT_EQ(sim.CoefficientLog()[2].code, "C1");
    EXPECT_EQ(Value(sim.CtdCoefficients(), "D1"), "+0.0000000000E+00") << "untouched";
    EXPECT_EQ(sim.BackupSaves(), 1);
    EXPECT_EQ(sim.CurrentState(), sim::InstrumentSim::State::Menu);
}

TEST_F(MenuBench, AnEndCodeEndsTheListAndTheCodesNotReachedAreReported) {
    sim::InstrumentSim& sim = Instrument();
    // X9 is not in the list, so the write reaches an end code and saves what it changed. X9 is
    // reported as not written, so Complete is false even though the save came.
    CoefWriteRequest r = TemperatureRequest();
    r.Values = {{"B1", "+1.0000000000E+00"}, {"X9", "+2.0000000000E+00"}};
    const CoefWriteOutcome o = menu.Write(r);
    EXPECT_EQ(o.Written, std::vector<std::string>{"B1"});
    EXPECT_EQ(o.NotWritten, std::vector<std::string>{"X9"});
    EXPECT_TRUE(o.SaveSeen);
    EXPECT_FALSE(o.Complete());
    EXPECT_EQ(DescribeWrite(o), "Written: B1. Not written: X9. Saved in the back-up.");
    EXPECT_EQ(sim.CoefficientLog().size(), 1u);
}

TEST_F(MenuBench, WithoutAnInstrumentNothingIsWrittenAndEveryCodeIsNamed) {
    // With no peer on the line the list never shows, and the outcome names every requested code.
    const CoefWriteOutcome o = menu.Write(TemperatureRequest());
    EXPECT_FALSE(o.Entered);
    EXPECT_EQ(o.NotWritten, (std::vector<std::string>{"A1", "B1", "C1"}));
    EXPECT_EQ(DescribeWrite(o),
              "The instrument did not show its coefficient list; nothing was written.");
    // A Y answer must never be sent when no list was seen.
    EXPECT_EQ(line->TakeWritten().find("Y\r\n"), std::string::npos);
}

// An instrument that lists one coefficient and then ignores every answer.
class StuckList final : public sim::LinePeer {
  public:
    // Only the first M gets an answer: one coefficient line and its change question. All later
    // bytes, answers included, get nothing back.
    void Receive(std::string_view bytes, double) override {
        for (const char c : bytes)
            if (c == 'M' && !listed_) {
                listed_ = true;
                out_ += "\r\nA1 +1.0E-03\r\nChange coefficient: Y/N  Menu: <G>\r\n";
            }
    }
    void Advance(double) override {}
    std::string TakeOutput(double) override { return std::exchange(out_, {}); }
    // kNever: the peer has no timed events and acts only on received bytes.
    double NextEventTime() const override { return sim::kNever; }

  private:
    bool listed_ = false;
    std::string out_;
};

// The menu enters the list and answers Y at A1, but no value prompt follows. It must send G to
// leave, report all three codes as not written, and finish within kWriteLimit plus 3 s.
TEST_F(MenuBench, AWriteWhosePromptsStopComingEndsWithinItsLimitAndSaysWhatWasNotWritten) {
    StuckList stuck;
    glue = std::make_unique<test::SimGlue>(w, *line, stuck);
    const Millis start = w.Now();
    const CoefWriteOutcome o = menu.Write(TemperatureRequest());
    EXPECT_TRUE(o.Entered);
    EXPECT_TRUE(o.Written.empty());
    EXPECT_EQ(o.NotWritten, (std::vector<std::string>{"A1", "B1", "C1"}));
    EXPECT_FALSE(o.SaveSeen);
    EXPECT_LE(w.Now() - start, coefmenu::kWriteLimit + 3000);
    EXPECT_EQ(DescribeWrite(o),
              "Nothing was written. Not written: A1, B1, C1. The save question did not come.");
    const std::string sent = glue->AllWritten();
    EXPECT_NE(sent.find("Y\r\nG"), std::string::npos) << "no value prompt: the list is left";
}

// An instrument that shows the same coefficient again after every answer.
class CirclingList final : public sim::LinePeer {
  public:
    // Every M and every line end brings back the same A1 line, so the list never reaches B1 or an
    // end code.
    void Receive(std::string_view bytes, double) override {
        for (const char c : bytes)
            if (c == 'M' || c == '\n')
                out_ += "\r\nA1 +1.0E-03\r\nChange coefficient: Y/N  Menu: <G>\r\n";
    }
    void Advance(double) override {}
    std::string TakeOutput(double) override { return std::exchange(out_, {}); }
    double NextEventTime() const override { return sim::kNever; }

  private:
    std::string out_;
};

// The write must stop within its limit instead of following the circle forever.
TEST_F(MenuBench, AListThatComesRoundAgainIsLeftAfterTheLimit) {
    CirclingList circling;
    glue = std::make_unique<test::SimGlue>(w, *line, circling);
    CoefWriteRequest r = TemperatureRequest();
    r.Values = {{"B1", "+1.0000000000E+00"}};
    const Millis start = w.Now();
    const CoefWriteOutcome o = menu.Write(r);
    EXPECT_FALSE(o.SaveSeen);
    EXPECT_EQ(o.NotWritten, std::vector<std::string>{"B1"});
    EXPECT_LE(w.Now() - start, coefmenu::kWriteLimit + 3000);
}

TEST_F(MenuBench, TheLastCodesOfTheSensorListAreWrittenOverASlowLine) {
    // At 1200 baud every coefficient line takes some 0.6 s to show and
    // answer: the list's 26 codes need far more than the 10 s limit, and the
    // write goes on because the list keeps moving.
    sim::InstrumentOptions slow;
    // 1200 baud slows the simulator's output. The check after the write confirms that the case
    // really runs past kWriteLimit.
    slow.baud = 1200;
    instrument.emplace(OneCast(), slow);
    glue = std::make_unique<test::SimGlue>(w, *line, *instrument);
    CoefWriteRequest r;
    r.List = CoefficientList::Sensors;
    r.ChangePrompts = coefmenu::kSensorChangePrompts;
    r.Values = {{"HA", "+1.5000000000E+00"}, {"HC", "-2.5000000000E-01"}};
    const Millis start = w.Now();
    const CoefWriteOutcome o = menu.Write(r);
    EXPECT_TRUE(o.Complete()) << DescribeWrite(o);
    EXPECT_GT(w.Now() - start, coefmenu::kWriteLimit) << "the case needs a long list";
    EXPECT_EQ(Value(instrument->SensorCoefficients(), "HA"), "+1.5000000000E+00");
    EXPECT_EQ(Value(instrument->SensorCoefficients(), "HC"), "-2.5000000000E-01");
    EXPECT_EQ(instrument->BackupSaves(), 1);
}

// A read sends no Y, so the simulator logs no coefficient and saves no back-up. CodeDone fires
// once per wanted code in list order. SaveSeen only means the save question arrived.
TEST_F(MenuBench, ReadsTheWantedSensorCodesAndLeavesTheBackUpAlone) {
    sim::InstrumentSim& sim = Instrument();
    std::vector<std::string> done;
    menu.CodeDone = [&](std::string_view c) { done.emplace_back(c); };
    const CoefReadOutcome o = menu.Read(CoefficientList::Sensors, {"EO", "FO", "GO", "HO"},
                                        coefmenu::kSensorLimit, coefmenu::kSensorChangePrompts);
    EXPECT_TRUE(o.Entered);
    EXPECT_TRUE(o.SaveSeen);
    ASSERT_EQ(o.Values.size(), 4u);
    EXPECT_EQ(o.Values[0], (std::pair<std::string, std::string>{"EO", "+0.0000000000E+00"}));
    EXPECT_EQ(o.Values[1], (std::pair<std::string, std::string>{"FO", "+8.0000000000E-02"}));
    EXPECT_EQ(done, (std::vector<std::string>{"EO", "FO", "GO", "HO"}));
    EXPECT_EQ(sim.BackupSaves(), 0);
    EXPECT_TRUE(sim.CoefficientLog().empty());
    const std::string sent = glue->AllWritten();
    EXPECT_EQ(sent.find("Y"), std::string::npos) << "a read changes nothing";
}

// An empty code list reads the whole CTD list: 14 pairs, from A1 to OS.
TEST_F(MenuBench, ReadsAWholeListWhenNoCodeIsNamed) {
    Instrument();
    const CoefReadOutcome o =
        menu.Read(CoefficientList::Ctd, {}, 30000, coefmenu::kCtdChangePrompts);
    ASSERT_EQ(o.Values.size(), 14u);
    EXPECT_EQ(o.Values.front().first, "A1");
    EXPECT_EQ(o.Values.back(), (std::pair<std::string, std::string>{"OS", "+0.0000000000E+00"}));
    EXPECT_TRUE(o.SaveSeen);
}

// Each 17-character value has 16 gaps of at least 50 ms, so the typing alone takes 4 × 0.8 = 3.2 s
// of virtual time. The write must still complete under kSensorLimit, and AO, which was not
// requested, keeps its zero.
TEST_F(MenuBench, FourSensorValuesFitTheFiveSecondLimitBecauseTypingDoesNotCount) {
    sim::InstrumentSim& sim = Instrument();
    CoefWriteRequest r;
    r.List = CoefficientList::Sensors;
    r.ChangePrompts = coefmenu::kSensorChangePrompts;
    r.TimeLimit = coefmenu::kSensorLimit;
    r.Values = {{"EO", "+1.0000000000E+00"},
                {"FO", "+2.0000000000E+00"},
                {"GO", "+0.0000000000E+00"},
                {"HO", "+0.0000000000E+00"}};
    const CoefWriteOutcome o = menu.Write(r);
    EXPECT_TRUE(o.Complete()) << DescribeWrite(o);
    EXPECT_EQ(Value(sim.SensorCoefficients(), "FO"), "+2.0000000000E+00");
    EXPECT_EQ(Value(sim.SensorCoefficients(), "AO"), "+0.0000000000E+00");
    EXPECT_EQ(sim.BackupSaves(), 1);
}

TEST_F(MenuBench, TheDialogueClosingStopsAWriteBetweenCharacters) {
    sim::InstrumentSim& sim = Instrument();
    // Ends the write once it has typed a few characters of the first value.
    const Waiter::TickerId watch = w.AddTicker(10, [&] {
        if (glue->AllWritten().find("+1.23") != std::string::npos)
            dlg.Abort();
    });
    const CoefWriteOutcome o = menu.Write(TemperatureRequest());
    // The ticker is removed before the checks so it cannot fire again.
    w.RemoveTicker(watch);
    EXPECT_TRUE(o.Aborted);
    EXPECT_TRUE(o.Written.empty());
    EXPECT_EQ(o.NotWritten, (std::vector<std::string>{"A1", "B1", "C1"}));
    EXPECT_TRUE(sim.CoefficientLog().empty()) << "no half value was committed";
    EXPECT_EQ(sim.BackupSaves(), 0);
}

}  // namespace
}  // namespace vx
