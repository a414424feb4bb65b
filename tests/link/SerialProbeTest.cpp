// The probe of one port in virtual time, against in-memory lines and the
// instrument, GPS and modem simulators; each device hears only at the
// speed and parity the test gives it.
#include "link/SerialProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SimGlue.h"
#include "link/PipeTransport.h"
#include "sim/GpsSim.h"
#include "sim/InstrumentSim.h"
#include "sim/ModemSim.h"
#include "sim/OnlyAtPeer.h"
#include "sim/SampleSet.h"

namespace vx {
namespace {

constexpr int kPort = 3;

sim::InstrumentMemory OneCast() {
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = 5;
    return sim::MemoryFromSample(sim::SynthesizeCasts(spec));
}

// "9600,e" for every attempt, from the port's own "Start: COM3:9600,e" lines.
std::vector<std::string> AttemptsIn(const std::vector<std::string>& log) {
    const std::string mark = "Start: COM" + std::to_string(kPort) + ":";
    std::vector<std::string> out;
    for (const auto& l : log)
        if (l.rfind(mark, 0) == 0)
            out.push_back(l.substr(mark.size()));
    return out;
}

// The attempts of the dialog's list, in its order, for the first n.
std::vector<std::string> ListAttempts(std::size_t n) {
    const char* all[] = {"9600,e",  "9600,n",  "4800,e",  "4800,n",  "2400,e", "2400,n",
                         "19200,e", "19200,n", "38400,e", "38400,n", "1200,e", "1200,n",
                         "600,e",   "600,n",   "300,e",   "300,n"};
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(all[i % 16]);
    return out;
}

// Port 3 on an in-memory line; a device may sit at its far end, hearing
// only at one line setting.
struct Bench {
    explicit Bench(ProbeSetup setup = {})
        : probe(kPort, std::move(setup), factory, waiter, waiter.WallClock()) {
        probe.OnLog = [this](std::string_view l) { log.emplace_back(l); };
    }

    void Attach(sim::LinePeer& device, std::optional<sim::LineSetting> only) {
        gate = std::make_unique<sim::OnlyAtPeer>(device, only);
        // Added before the glue: at equal times it runs first, so the device
        // judges every byte by the settings of the moment.
        gateTicker = waiter.AddTicker(1, [this] {
            if (const auto s = line->Settings(); s && line->ProgramOpen())
                gate->SetHostLine(static_cast<int>(s->Baud), s->Parity);
        });
        glue = std::make_unique<test::SimGlue>(waiter, *line, *gate);
    }

    std::vector<std::string> Attempts() const { return AttemptsIn(log); }

    VirtualWaiter waiter;
    PipeFactory factory;
    std::shared_ptr<PipeLine> line = factory.AddSerial(kPort, "/dev/ttyUSB0");
    std::unique_ptr<sim::OnlyAtPeer> gate;
    Waiter::TickerId gateTicker = 0;
    std::unique_ptr<test::SimGlue> glue;
    std::vector<std::string> log;
    SerProbe probe;
};

TEST(SerProbe, InstrumentAt19200EvenIsFoundOnTheSeventhAttempt) {
    Bench b;
    sim::InstrumentSim instrument(OneCast());
    b.Attach(instrument, sim::LineSetting{19200, 'e'});
    b.probe.Execute();

    EXPECT_EQ(b.Attempts(), ListAttempts(7));
    EXPECT_EQ(b.probe.Kind(), ProbeKind::Instrument);
    EXPECT_EQ(b.probe.Speed(), 19200u);
    EXPECT_EQ(b.probe.Parity(), 'e');
    EXPECT_FALSE(b.probe.Working());
    // Six full attempts of 3 s went before; the seventh needed its first wake.
    EXPECT_GE(b.waiter.Now(), 6 * 3000 + SerProbe::kWakeMs);
    EXPECT_LT(b.waiter.Now(), 7 * 3000);
    ASSERT_TRUE(b.line->Settings());
    EXPECT_EQ(b.line->Settings()->Wlen, 7) << "even parity goes with 7 data bits";
    EXPECT_FALSE(b.line->ProgramOpen()) << "the port is closed when the probe ends";
}

// Woken by the probe, the instrument would start measuring on its own once
// its start-up prompt had counted down: the probe puts it back in passive
// mode, and a minute later it has still measured nothing new.
TEST(SerProbe, InstrumentItWokeIsPutBackInPassiveMode) {
    Bench b;
    sim::InstrumentSim instrument(OneCast());
    std::vector<std::string> states;
    instrument.OnState = [&](const char* state, double) { states.emplace_back(state); };
    b.Attach(instrument, sim::LineSetting{9600, 'e'});
    b.probe.Execute();

    ASSERT_EQ(b.probe.Kind(), ProbeKind::Instrument);
    const std::string written = b.glue->AllWritten();
    ASSERT_NE(written.rfind('I'), std::string::npos);
    EXPECT_EQ(written.substr(written.rfind('I') + 1), "H") << "one stop after the last wake";
    EXPECT_EQ(states, (std::vector<std::string>{"passive", "question", "passive"}));
    EXPECT_FALSE(b.line->ProgramOpen());

    b.waiter.Sleep(60000);
    EXPECT_EQ(instrument.CurrentState(), sim::InstrumentSim::State::Passive);
    EXPECT_EQ(instrument.Memory().Series.size(), 1u) << "the one cast it was given";
}

TEST(SerProbe, SilentPortGoesThroughEverySpeedAndParityThenIsUnknown) {
    struct Case {
        int extraPasses;
        std::size_t attempts;
    };
    for (const Case c : {Case{0, 16}, Case{1, 32}}) {
        SCOPED_TRACE(c.extraPasses);
        ProbeSetup setup;
        setup.ExtraPasses = c.extraPasses;
        Bench b(setup);
        b.probe.Execute();
        EXPECT_EQ(b.Attempts(), ListAttempts(c.attempts));
        EXPECT_EQ(b.probe.Kind(), ProbeKind::Unknown);
        EXPECT_EQ(b.probe.Speed(), 0u);
        EXPECT_EQ(b.probe.Parity(), ' ');
        EXPECT_EQ(b.probe.CurrentSpeed(), 0u);
        EXPECT_EQ(b.probe.CurrentParity(), ' ');
        EXPECT_EQ(b.probe.CtsText(), "");
        // 3 s each, plus a couple of 20-ms steps between attempts.
        const Millis listened = static_cast<Millis>(c.attempts) * 3000;
        EXPECT_GE(b.waiter.Now(), listened);
        EXPECT_LT(b.waiter.Now(), listened + static_cast<Millis>(c.attempts) * 100);
        // 8 bits at no parity, 7 at even.
        ASSERT_TRUE(b.line->Settings());
        EXPECT_EQ(b.line->Settings()->Wlen, 8);
    }
}

TEST(SerProbe, PortThatCannotBeOpenedIsBusy) {
    VirtualWaiter waiter;
    PipeFactory factory;  // has no port 7
    SerProbe probe(7, {}, factory, waiter, waiter.WallClock());
    probe.Execute();
    EXPECT_EQ(probe.Kind(), ProbeKind::Busy);
    EXPECT_EQ(probe.Attempts(), 1);
    EXPECT_EQ(waiter.Now(), 0) << "no waiting on a port that is not there";
    EXPECT_STREQ(ProbeKindName(probe.Kind()), "Busy");
}

TEST(SerProbe, GpsIsReportedWithoutParityWhateverTheAttemptUsed) {
    struct Case {
        sim::LineSetting only;
        std::size_t attempts;  // the one that finds it is the last
    };
    // Garbage at every earlier setting: the GPS at 19200 n is found only on
    // the 8th attempt, and nothing before that is taken for a device.
    const Case cases[] = {{{4800, 'e'}, 3}, {{4800, 'n'}, 4}, {{19200, 'n'}, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(sim::LineSettingText(c.only));
        Bench b;
        sim::GpsOptions options;
        options.baud = c.only.baud;
        options.talker = "GN";
        sim::GpsSim gps(options);
        b.Attach(gps, c.only);
        b.probe.Execute();
        EXPECT_EQ(b.Attempts(), ListAttempts(c.attempts));
        EXPECT_EQ(b.probe.Kind(), ProbeKind::Gps);
        EXPECT_EQ(b.probe.Speed(), static_cast<std::uint32_t>(c.only.baud));
        EXPECT_EQ(b.probe.Parity(), 'n');
    }
}

TEST(SerProbe, ModemAnsweringOkIsFoundOnTheFirstAttempt) {
    Bench b;
    sim::ModemSim modem;
    b.Attach(modem, std::nullopt);
    b.probe.Execute();
    EXPECT_EQ(b.Attempts(), ListAttempts(1));
    EXPECT_EQ(b.probe.Kind(), ProbeKind::Modem);
    EXPECT_EQ(b.probe.Speed(), 9600u);
    EXPECT_EQ(b.probe.Parity(), 'e');
    EXPECT_LT(b.waiter.Now(), 1000) << "the answer to AT, before any wake";
    EXPECT_EQ(b.glue->AllWritten().rfind("AT\r\n", 0), 0u);
}

// Whatever state the instrument is in when the probe comes, and whatever
// its firmware shows after a wake, it is recognised and left in passive
// mode.
TEST(SerProbe, InstrumentIsRecognisedInEveryMenuStyleAndState) {
    using Style = sim::StartStyle;
    struct Case {
        const char* legend;
        Style style;
        const char* before;  // what the instrument was sent before the probe came
    };
    const Case cases[] = {
        {"asleep", Style::Menu, ""},
        {"at its start-up prompt", Style::Menu, "IN"},
        {"showing its menu", Style::Menu, "INS"},
        {"waiting 10 s for its menu", Style::WaitForMenu, "INS"},
        {"asking Press <M>", Style::PressM, "INS"},
        {"waiting 10 s for its sensor", Style::SensorWarmUp, "INS"},
        {"logging", Style::Menu, "INL"},
        {"dumping its memory", Style::Menu, "INSF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        Bench b;
        sim::InstrumentOptions options;
        options.style = c.style;
        sim::InstrumentSim instrument(OneCast(), options);
        double t = 0;
        for (const char* k = c.before; *k; ++k) {
            instrument.Receive(std::string(1, *k), t);
            t += 0.3;
            instrument.TakeOutput(t);
        }
        b.Attach(instrument, std::nullopt);
        b.probe.Execute();
        EXPECT_EQ(b.probe.Kind(), ProbeKind::Instrument) << "after " << b.probe.Attempts();
        EXPECT_NE(b.probe.Speed(), 0u);
        EXPECT_EQ(instrument.CurrentState(), sim::InstrumentSim::State::Passive);
    }
}

TEST(SerProbe, AbortStopsTheProbeAndClosesItsPort) {
    Bench b;
    b.line->SetModemStatus(kMsCts);
    std::string cts, dsr;
    b.waiter.AddTimer(1000, [&] {
        cts = b.probe.CtsText();
        dsr = b.probe.DsrText();
    });
    b.waiter.AddTimer(4000, [&] { b.probe.Abort(); });
    b.probe.Execute();
    EXPECT_EQ(cts, "on");
    EXPECT_EQ(dsr, "off");
    EXPECT_FALSE(b.probe.Working());
    EXPECT_EQ(b.probe.Attempts(), 2);
    EXPECT_LT(b.waiter.Now(), 4000 + 2 * SerProbe::kStepMs);
    EXPECT_EQ(b.probe.Kind(), ProbeKind::Unknown);
    EXPECT_FALSE(b.line->ProgramOpen());
    EXPECT_EQ(b.probe.CtsText(), "");
}

TEST(SerProbe, AbortBeforeTheStartOpensNothing) {
    Bench b;
    b.probe.Abort();
    b.probe.Execute();
    EXPECT_EQ(b.probe.Attempts(), 0);
    EXPECT_EQ(b.probe.Kind(), ProbeKind::Unknown) << "nothing is known of the port";
    EXPECT_TRUE(b.glue == nullptr && b.line->TakeWritten().empty());
}

// The flag a probe's Abort raises, as the port honours it.
TEST(InstrumentPortCancel, RaisedFlagStopsOpenReadAndWrite) {
    VirtualWaiter waiter;
    PipeFactory factory;
    auto line = factory.AddSerial(2);
    InstrumentPort comm(factory, waiter, waiter.WallClock());
    std::vector<std::string> log;
    comm.OnLog = [&](std::string_view l) { log.emplace_back(l); };
    std::atomic<bool> cancel{false};
    comm.SetCancelFlag(&cancel);
    comm.SetPort(2);
    ASSERT_TRUE(comm.Open());
    line->Send("abc");
    cancel = true;
    std::string text;
    EXPECT_FALSE(comm.Write("I"));
    EXPECT_FALSE(comm.Read(text));
    EXPECT_TRUE(line->TakeWritten().empty());
    comm.Close();
    EXPECT_FALSE(comm.Open());
    EXPECT_NE(log.back().find("Try start - Exit: COM2"), std::string::npos) << log.back();
    EXPECT_FALSE(line->ProgramOpen());
    cancel = false;
    EXPECT_TRUE(comm.Open()) << "a lowered flag lets the port work again";
}

}  // namespace
}  // namespace vx
