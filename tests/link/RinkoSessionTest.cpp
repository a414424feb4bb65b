// The oxygen sensor's coefficients read, recalibrated from a free-air
// reading and reset, in virtual time against the instrument simulator.
// Expected coefficient texts are the old line divided by m k, written out
// by hand.
#include "link/RinkoSession.h"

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

// Fixture with serial port 1 opened and the dialogue pump started before any instrument exists.
// Members are built in declaration order, so the factory, line and waiter exist before the port,
// dialogue and session that take them. Every status the session reports lands in statuses.
struct RinkoBench : ::testing::Test {
    RinkoBench() {
        comm.SetPort(1);
        comm.Open();
        dlg.StartPump();
        session.Status = [this](const std::string& s) { statuses.push_back(s); };
    }
    // Builds a fresh simulator from one synthesized cast of five records, replacing any earlier
    // simulator and its glue, so each call starts from the sensor's initial coefficients.
    sim::InstrumentSim& Instrument() {
        sim::SampleSpec spec;
        spec.casts = 1;
        spec.recordsPerCast = 5;
        instrument.emplace(sim::MemoryFromSample(sim::SynthesizeCasts(spec)));
        glue = std::make_unique<test::SimGlue>(w, *line, *instrument);
        return *instrument;
    }
    // Looks the code up in the simulator's sensor list. A missing code gives "?", so the
    // comparison fails with a visible value; Instrument() must have run first.
    std::string Value(const std::string& code) const {
        for (const sim::Coefficient& c : instrument->SensorCoefficients())
            if (c.code == code)
                return c.value;
        return "?";
    }
    // Puts values into the sensor list through the instrument's own menu.
    void Preset(std::vector<std::pair<std::string, std::string>> values) {
        CoefficientMenu menu(dlg, comm, w);
        CoefWriteRequest r;
        r.List = CoefficientList::Sensors;
        r.ChangePrompts = coefmenu::kSensorChangePrompts;
        r.Values = std::move(values);
        ASSERT_TRUE(menu.Write(r).Complete());
    }

    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    VirtualWaiter w;
    test::RecordingTrace trace;
    InstrumentPort comm{pipes, w, w.WallClock()};
    InstrumentDialogue dlg{comm, w, w.WallClock(), &trace};
    // Empty until Instrument() is called, so a test that never calls it has no device answering on
    // the line.
    std::optional<sim::InstrumentSim> instrument;
    std::unique_ptr<test::SimGlue> glue;
    RinkoSession session{dlg, comm, w};
    std::vector<std::string> statuses;
};

TEST_F(RinkoBench, RecalibrationWritesTheLineDividedByTheAirReading) {
    struct Case {
        int channel;
        const char* air;
        bool indoor;
        const char* a0;  // the sensor's first coefficient before
        const char *b0, *b1;
    };
    // The simulator's sensors start at 0 and 0.08.
    const Case cases[] = {
        {2, "100", false, "+0.0000000000E+00", "+0.0000000000E+00", "+8.0000000000E-02"},
        {1, "100", true, "+0.0000000000E+00", "+0.0000000000E+00", "+8.0800000000E-02"},
        {1, "97,5", false, "+0.0000000000E+00", "+0.0000000000E+00", "+8.2051282051E-02"},
        {2, " 104.0 ", true, "-2.6000000000E+00", "-2.5250000000E+00", "+7.7692307692E-02"},
    };
    // Each expected value is the old one times 1.01 when indoors, divided by air/100. In the last
    // case 0.08 × 1.01 / 1.04 = 0.0776923077 and −2.6 × 1.01 / 1.04 = −2.525. The third case shows
    // "97,5" taken as 97.5 (0.08 / 0.975 = 0.0820512821).
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.air) + (c.indoor ? " indoors" : " outdoors"));
        sim::InstrumentSim& sim = Instrument();
        const auto codes = RinkoCodes(c.channel);
        // The third code is preset to 1, so reading 0 afterwards proves the recalibration wrote
        // it.
        Preset({{codes[0], c.a0}, {codes[2], "+1.0000000000E+00"}});
        // Snapshot taken after Preset, so only the recalibration's writes are counted.
        const std::size_t before = sim.CoefficientLog().size();
        statuses.clear();

        EXPECT_EQ(session.Recalibrate(c.channel, c.air, c.indoor), "Success");
        EXPECT_EQ(Value(codes[0]), c.b0);
        EXPECT_EQ(Value(codes[1]), c.b1);
        EXPECT_EQ(Value(codes[2]), "+0.0000000000E+00");
        EXPECT_EQ(Value(codes[3]), "+0.0000000000E+00");
        // Exactly four writes, one per code, in the order codes[0] to codes[3].
        ASSERT_EQ(sim.CoefficientLog().size(), before + 4);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(sim.CoefficientLog()[before + i].code, codes[i]);
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.front(), "Opening serial communication");
        // The read status lists all four codes, each followed by a space.
        const std::string read = "Reading old coefficients: " + codes[0] + " " + codes[1] + " " +
                                 codes[2] + " " + codes[3] + " ";
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), read), statuses.end());
    }
}

TEST_F(RinkoBench, WithoutAFreeAirReadingNothingIsSent) {
    Instrument();
    // Empty, zero, non-numeric, negative and comma-written zero are all refused with the same
    // message. That message is the only status, so not even the port-opening status appears.
    for (const char* air : {"", "0", "abc", "-5", "0,0"}) {
        SCOPED_TRACE(air);
        statuses.clear();
        EXPECT_EQ(session.Recalibrate(1, air, false), "Enter measured value.");
        EXPECT_EQ(statuses, std::vector<std::string>{"Enter measured value."});
    }
    EXPECT_EQ(glue->AllWritten(), "");
}

TEST_F(RinkoBench, AZeroSlopeAsksForAFactoryResetWhichRestoresTheSensor) {
    sim::InstrumentSim& sim = Instrument();
    // With BO preset to 0 on channel 1, Recalibrate asks for a factory reset, and the unchanged
    // log size shows it refused before writing anything.
    Preset({{"BO", "+0.0000000000E+00"}, {"AO", "+3.0000000000E+00"}});
    const std::size_t before = sim.CoefficientLog().size();
    EXPECT_EQ(session.Recalibrate(1, "100", false), "Error: BO=0. Do factory reset");
    EXPECT_EQ(sim.CoefficientLog().size(), before) << "nothing written";

    // The reset brings AO and BO back to the simulator's start values, after which the same
    // recalibration succeeds.
    EXPECT_EQ(session.FactoryReset(1), "Success");
    EXPECT_EQ(Value("AO"), "+0.0000000000E+00");
    EXPECT_EQ(Value("BO"), "+8.0000000000E-02");
    EXPECT_EQ(session.Recalibrate(1, "100", false), "Success");
}

TEST_F(RinkoBench, NoInstrumentEndsInAnErrorNamingTheStep) {
    // Instrument() is never called, so nothing answers. The error names the read step, yet the
    // wake was still attempted.
    EXPECT_EQ(session.Recalibrate(2, "100", false), "Error: Reading old coefficients: ");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Waking instrument"), statuses.end());
    const std::string reset = session.FactoryReset(2);
    EXPECT_EQ(reset.rfind("Error: Writing coefficients: ", 0), 0u) << reset;
    EXPECT_NE(reset.find("nothing was written"), std::string::npos) << reset;
    EXPECT_EQ(line->TakeWritten().find("Y\r\n"), std::string::npos);
}

// A firmware whose sensor list shows only AO, BO and CO: the menu entry
// and the prompts as the instrument gives them, and nothing else.
class ThreeCodeSensorList : public sim::LinePeer {
  public:
    // Reacts per character: W gives the back-up menu line, P starts the list at AO, N moves on
    // only while a list is shown, and Y is counted without moving on.
    void Receive(std::string_view bytes, double) override {
        for (char c : bytes) {
            if (c == 'W')
                out_ += "\r\nBack-up             <B>\r\n";
            else if (c == 'P')
                Show(0);
            else if (c == 'N' && shown_ >= 0)
                Show(shown_ + 1);
            else if (c == 'Y')
                ++yes_;
        }
    }
    void Advance(double) override {}
    std::string TakeOutput(double) override { return std::exchange(out_, std::string()); }
    double NextEventTime() const override { return sim::kNever; }
    int Yes() const { return yes_; }

  private:
    // Indices 0 to 2 show a coefficient with its change question, 3 asks the save question, and
    // anything past that ends the listing.
    void Show(int i) {
        static const char* kLines[] = {"AO +0.0000000000E+00", "BO +8.0000000000E-02",
                                       "CO +0.0000000000E+00"};
        shown_ = i;
        if (i < 3)
            out_ += std::string(kLines[i]) + "\r\nChange: Y/N\r\n";
        else if (i == 3)
            out_ += "Save coefficients in back-up: Y/N\r\n";
        else
            shown_ = -1;  // the save question answered
    }
    std::string out_;
    // Stays at -1 while no listing is in progress, so a stray N is ignored.
    int shown_ = -1;
    int yes_ = 0;
};

TEST_F(RinkoBench, ThreeValuesReadOfFourAreNotEnoughToRecalibrate) {
    ThreeCodeSensorList peer;
    test::SimGlue g(w, *line, peer);
    const std::string result = session.Recalibrate(1, "100", false);
    // Only three of the four values came, so the read step fails and names what it did get.
    EXPECT_EQ(result.rfind("Error: Reading old coefficients: ", 0), 0u) << result;
    EXPECT_NE(result.find("CO"), std::string::npos) << "the codes read are named: " << result;
    EXPECT_EQ(peer.Yes(), 0) << "nothing was changed";
}

}  // namespace
}  // namespace vx
