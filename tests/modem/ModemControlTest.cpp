// The program's side of a modem, in virtual time against the simulated
// modem: init strings, dialling and its time limit, hanging up, and the
// line settings while a modem is spoken to.
#include "modem/ModemControl.h"

#include <gtest/gtest.h>

#include "link/PipeTransport.h"
#include "link/SimGlue.h"
#include "sim/ModemSim.h"
#include "support/Recording.h"

namespace vx {
namespace {

// Whatever a call reaches: it answers each byte with the same byte.
class EchoFarEnd final : public sim::LinePeer {
  public:
    // Received bytes are kept until TakeOutput returns them once and empties the buffer; the time
    // arguments are ignored.
    void Receive(std::string_view bytes, double) override { out_ += bytes; }
    void Advance(double) override {}
    std::string TakeOutput(double) override { return std::exchange(out_, std::string()); }
    // No event of its own is ever scheduled; it only answers bytes that arrive.
    double NextEventTime() const override { return sim::kNever; }

  private:
    std::string out_;
};

struct Bench {
    // Modem type 0 with no fixed baud and an empty init string, so a plain init writes only
    // "AT\r".
    explicit Bench(sim::ModemOptions options = {}) : modem(options) {
        settings.ModemType = 0;
        settings.FixBaud1 = false;
        settings.InitString1 = "";
        comm.SetPort(1);
        comm.Open();
        dlg.StartPump();
    }
    // Everything the program sent since the last call.
    std::string Sent() {
        // Only the part after seen_ is returned and seen_ moves to the end, so each call shows
        // what was written since the previous one.
        std::string all = glue.AllWritten();
        std::string fresh = all.substr(seen_);
        seen_ = all.size();
        return fresh;
    }

    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    VirtualWaiter w;
    test::RecordingTrace trace;
    InstrumentPort comm{pipes, w, w.WallClock()};
    InstrumentDialogue dlg{comm, w, w.WallClock(), &trace};
    AppSettings settings;
    sim::ModemSim modem;
    test::SimGlue glue{w, *line, modem};
    ModemControl control{comm, dlg, w, settings};

  private:
    std::size_t seen_ = 0;
};

TEST(ModemControl, InitStringLinesEachFollowedByCr) {
    Bench b;
    // The init string is split at CR LF, empty lines are dropped and each line is sent with CR
    // after a leading "AT", so this becomes "AT\rAT&F\rATE0\r".
    b.settings.InitString1 = "AT&F\r\n\r\nATE0";
    b.control.ModemInit();
    EXPECT_EQ(b.Sent(), "AT\rAT&F\rATE0\r");
    // The simulated modem acted on ATE0, so its echo is off.
    EXPECT_FALSE(b.modem.Echo());

    // ModemType 1 takes InitString2 and FixBaud2 in place of the type-0 settings.
    b.settings.ModemType = 1;  // the satellite modem has an init string of its own
    b.settings.FixBaud2 = false;
    b.settings.InitString2 = "AT+CBST=71,0,1\r\nAT+COPS=1";
    b.control.ModemInit();
    EXPECT_EQ(b.Sent(), "AT\rAT+CBST=71,0,1\rAT+COPS=1\r");
}

TEST(ModemControl, CommandWaitsForOkOrFailureAtMostTwoSeconds) {
    Bench b;
    const Millis t0 = b.w.Now();
    // A known command gets OK at once, so the call returns well within 200 ms.
    EXPECT_TRUE(b.control.ModemCommand("ATS0=0"));
    EXPECT_LT(b.w.Now() - t0, 200);
    // An unknown command gets no answer, so the call waits its full two seconds and returns false.
    EXPECT_FALSE(b.control.ModemCommand("not a command"));  // the modem stays silent
    EXPECT_GE(b.w.Now() - t0, 2000);
    EXPECT_LT(b.w.Now() - t0, 2300);
}

TEST(ModemControl, HangUpWithoutConnectionSendsOnlyAth0) {
    Bench b;
    // With no call up there is no escape sequence, only ATH0.
    b.control.HangUp();
    EXPECT_EQ(b.Sent(), "ATH0\r");
}

TEST(ModemControl, DialConnectsAndCloseEscapesAfterSilenceAndHangsUp) {
    // The echoing far end lets the call carry data after connecting.
    EchoFarEnd far;
    sim::ModemOptions o;
    o.farEnd = &far;
    Bench b(o);
    StationRecord s;
    s.Code = "H1__";
    s.Phone = "5551234";
    std::vector<std::string> status;
    b.control.OnStatus = [&](std::string_view t) { status.emplace_back(t); };
    ASSERT_TRUE(b.control.Dial(s));
    // Modem type 0 dials the phone field with ATDT after the leading AT.
    EXPECT_EQ(b.Sent(), "AT\rATDT5551234\r");
    EXPECT_TRUE(b.modem.Connected());
    EXPECT_TRUE(b.control.ConnectionUp());
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.front(), "Calling H1__");
    EXPECT_EQ(status.back(), "CallOneStation Dial done");

    b.comm.Write("x");
    b.w.Sleep(100);
    // The time of the last chunk written before closing, from which the silence before the escape
    // is measured.
    const Millis lastData = b.glue.Written().back().At;
    b.control.CloseConnection();
    const auto& chunks = b.glue.Written();
    std::size_t plus = 0;
    // Find the first chunk that is exactly the escape sequence.
    while (plus < chunks.size() && chunks[plus].Bytes != "+++")
        ++plus;
    ASSERT_LT(plus, chunks.size());
    EXPECT_GE(chunks[plus].At - lastData, 2000) << "a silence before the escape";
    // After the data byte come only the escape and the hang-up, with no second AT.
    EXPECT_EQ(b.Sent(), "x+++ATH0\r");
    EXPECT_FALSE(b.modem.Connected());
    EXPECT_FALSE(b.control.ConnectionUp());
    const std::string shown = b.dlg.LastLines(100);
    EXPECT_NE(shown.find("Closing connection. Please wait."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Connection closed."), std::string::npos) << shown;
}

TEST(ModemControl, DialEndsAtNoCarrierOrAfterNinetySeconds) {
    StationRecord s;
    s.Code = "H2__";
    s.Phone = "555";
    {
        // This bench lives only in its braces, so it is destroyed before the next one is built.
        Bench b;  // nobody answers: "NO CARRIER" at once ends the wait
        const Millis t0 = b.w.Now();
        EXPECT_FALSE(b.control.Dial(s));
        EXPECT_LT(b.w.Now() - t0, 5000);
    }
    sim::ModemOptions o;
    o.dialTime = 1000;  // a modem that says nothing for long
    Bench b(o);
    std::vector<std::string> status;
    b.control.OnStatus = [&](std::string_view t) { status.emplace_back(t); };
    const Millis t0 = b.w.Now();
    // The modem does not answer within the wait, so Dial ends at its 90-second limit, showing the
    // countdown from 90 down to 1.
    EXPECT_FALSE(b.control.Dial(s));
    const Millis took = b.w.Now() - t0;
    EXPECT_GE(took, 90000);
    EXPECT_LT(took, 90500);
    EXPECT_NE(std::find(status.begin(), status.end(), "Timeout in 90 seconds."), status.end());
    EXPECT_NE(std::find(status.begin(), status.end(), "Timeout in 1 seconds."), status.end());
}

TEST(ModemControl, FixedBaudWhileTheModemIsSpokenToThenTheInstrumentSettings) {
    EchoFarEnd far;
    sim::ModemOptions o;
    o.farEnd = &far;
    Bench b(o);
    b.settings.ModemType = 1;
    // FixBaud2 makes the line run at 9600 baud without parity while the modem is dialled, and
    // CloseConnection restores the instrument settings set below.
    b.settings.FixBaud2 = true;
    b.settings.InitString2 = "";
    b.settings.Vx800Baud = 19200;
    b.settings.Vx800Parity = 'e';
    StationRecord s;
    s.Code = "IR1_";
    s.Phone = "0088160000000";
    ASSERT_TRUE(b.control.Dial(s));
    ASSERT_TRUE(b.line->Settings());
    EXPECT_EQ(b.line->Settings()->Baud, 9600u);
    EXPECT_EQ(b.line->Settings()->Parity, 'n');
    // ModemType 1 marks the connection as an Iridium one.
    EXPECT_TRUE(b.control.IridiumConnection);
    b.control.CloseConnection();
    EXPECT_EQ(b.line->Settings()->Baud, 19200u);
    EXPECT_EQ(b.line->Settings()->Parity, 'e');
    const std::string shown = b.dlg.LastLines(100);
    EXPECT_NE(shown.find("Setting comm parameters to 9600 baud"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Restoring instrument comm parameters"), std::string::npos) << shown;
}

TEST(ModemControl, DirectStationNeedsNoDialling) {
    Bench b;
    b.settings.ModemType = 1;
    StationRecord s;
    s.Code = "D1__";
    // An empty phone field is a direct link: Dial succeeds without writing anything, yet ModemType
    // 1 still marks it as Iridium.
    EXPECT_TRUE(b.control.Dial(s));
    EXPECT_EQ(b.Sent(), "");
    EXPECT_TRUE(b.control.IridiumConnection);
}

}  // namespace
}  // namespace vx
