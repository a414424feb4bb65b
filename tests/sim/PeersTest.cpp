// The GPS receiver and the modem simulators, and a device that hears at one
// line setting only, in virtual time.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Driver.h"
#include "data/DateTime.h"
#include "sim/GpsSim.h"
#include "sim/ModemSim.h"
#include "sim/OnlyAtPeer.h"

namespace vx::sim {
namespace {

// Counts matches, overlapping ones included, because each search restarts one character past the
// previous match.
int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

// The argument is the text between "$" and "*", and the result carries the star and two hex
// digits, matching the checksum printed in the published sentence.
TEST(GpsSim, ChecksumOfAPublishedSentence) {
    // The GGA example of the NMEA 0183 literature, "$GPGGA,...,,*47".
    EXPECT_EQ(NmeaChecksum("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), "*47");
}

TEST(GpsSim, SendsGgaAndRmcAtItsRateWithTimeAndPosition) {
    GpsOptions options;
    // 48.1173 degrees is 48 degrees and 0.1173 * 60 = 7.038 minutes, printed as 4807.0380. The
    // negative longitude is printed as W with its absolute value: 0.5167 * 60 = 31.002 minutes.
    options.latitude = 48.1173;    // 48 deg 07.038 min N
    options.longitude = -11.5167;  // 11 deg 31.002 min W
    options.ratePerSecond = 2;
    // clockAtZero is the UTC time at virtual second zero, so the fix at 0 reads 123519.00 and the
    // RMC date 23 March 1994 reads 230394.
    options.clockAtZero = *EncodeDateTime({1994, 3, 23, 12, 35, 19, 0});
    GpsSim gps(options);
    const std::string fix = gps.Fix(0);
    EXPECT_EQ(fix.rfind("$GPGGA,123519.00,4807.0380,N,01131.0020,W,1,", 0), 0u) << fix;
    EXPECT_NE(fix.find("\r\n$GPRMC,123519.00,A,4807.0380,N,01131.0020,W,"), std::string::npos)
        << fix;
    EXPECT_NE(fix.find(",230394,"), std::string::npos) << "RMC date ddmmyy: " << fix;
    // One fix is one GGA and one RMC sentence, each ending in CRLF.
    EXPECT_EQ(CountOf(fix, "\r\n"), 2);

    // At two fixes per second a fix is due every 0.5 s; bytes sent to the GPS change nothing.
    gps.Receive("AT\r\n", 0.1);  // ignored
    const std::string second = gps.TakeOutput(1.0);
    // Fixes at 0 s and 0.5 s have gone out; the one due at 1 s has not.
    EXPECT_EQ(CountOf(second, "$GPGGA,"), 2) << second;
    EXPECT_EQ(CountOf(second, "$GPRMC,"), 2) << second;
    EXPECT_NE(second.find("$GPGGA,123519.50,"), std::string::npos);
}

TEST(ModemSim, EchoesAndAnswersAtCommandsWithOk) {
    ModemSim modem;
    // With echo on, the command line comes back first, then CRLF OK CRLF.
    modem.Receive("AT\r", 0);
    EXPECT_EQ(modem.TakeOutput(1), "AT\r\r\nOK\r\n");
    modem.Receive("hello\r", 1);
    EXPECT_EQ(modem.TakeOutput(2), "hello\r") << "not a command: echoed, not answered";
    // ATE0 is accepted in lower case. Its own line is still echoed, and echo is off only from the
    // next command.
    modem.Receive("ate0\r", 2);
    EXPECT_EQ(modem.TakeOutput(3), "ate0\r\r\nOK\r\n");
    modem.Receive("AT\r", 3);
    EXPECT_EQ(modem.TakeOutput(4), "\r\nOK\r\n") << "no echo after ATE0";
}

// A far end that answers every byte with the same byte in upper case.
class UpperEcho final : public LinePeer {
  public:
    // Subtracting 32 maps ASCII a..z onto A..Z; got_ keeps every byte received, so the test can
    // see what the modem forwarded.
    void Receive(std::string_view bytes, double) override {
        for (const char c : bytes)
            out_ += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        got_ += bytes;
    }
    void Advance(double) override {}
    std::string TakeOutput(double) override { return std::exchange(out_, std::string()); }
    // This peer has no timed events of its own.
    double NextEventTime() const override { return kNever; }
    std::string got_;

  private:
    std::string out_;
};

TEST(ModemSim, DialWithoutFarEndGivesNoCarrier) {
    ModemSim modem;
    test::Driver d(modem);
    // No far end is configured, so the dial ends in NO CARRIER while the number after ATDT is
    // still recorded.
    d.Send("ATDT5551234\r");
    ASSERT_TRUE(d.WaitFor("NO CARRIER\r\n", 5));
    EXPECT_EQ(modem.Dialled(), std::vector<std::string>{"5551234"});
    EXPECT_FALSE(modem.Connected());
}

TEST(ModemSim, CallPassesBytesAndEscapesOnlyBetweenSilences) {
    UpperEcho far;
    ModemOptions o;
    o.farEnd = &far;
    ModemSim modem(o);
    test::Driver d(modem);
    d.Send("ATE0\r");
    ASSERT_TRUE(d.WaitFor("OK\r\n", 1));
    d.Send("ATDT42\r");
    ASSERT_TRUE(d.WaitFor("CONNECT 9600\r\n", 5));
    d.Send("abc");
    ASSERT_TRUE(d.WaitFor("ABC", 1));
    // "+++" sent right after data is forwarded as data. Run(2) then supplies the two seconds of
    // silence the next "+++" needs before it.
    d.Send("+++");  // no silence before it: data
    d.Run(2);
    EXPECT_EQ(far.got_, "abc+++");
    EXPECT_EQ(modem.CurrentState(), ModemSim::State::Online);
    d.Send("+++");  // two seconds of silence before, one after
    ASSERT_TRUE(d.WaitFor("OK\r\n", 2));
    // The escaping "+++" is not forwarded, and the call stays up in command state until ATH0 hangs
    // it up.
    EXPECT_EQ(far.got_, "abc+++");
    EXPECT_EQ(modem.CurrentState(), ModemSim::State::Command);
    EXPECT_TRUE(modem.Connected());
    d.Send("ATH0\r");
    ASSERT_TRUE(d.WaitFor("OK\r\n", 1));
    EXPECT_FALSE(modem.Connected());
}

TEST(ModemSim, CallInRingsUntilAnsweredThenSendsTheTelegram) {
    ModemOptions o;
    o.callIn = "Station no: 12\r\nEnd\r\n";
    ModemSim modem(o);
    test::Driver d(modem);
    ASSERT_TRUE(d.WaitFor("RING\r\n", 2));
    // The second RING, within four further seconds, shows that the call-in keeps ringing without
    // input.
    ASSERT_TRUE(d.WaitFor("RING\r\n", 4));
    d.Send("ATA\r");
    // After ATA the telegram follows CONNECT, and the call then drops by itself.
    ASSERT_TRUE(d.WaitFor("CONNECT 9600\r\nStation no: 12\r\nEnd\r\n", 2));
    ASSERT_TRUE(d.WaitFor("NO CARRIER\r\n", 2));
    d.Run(10);
    // Fresh holds only output not yet taken by earlier waits; ten quiet seconds without RING show
    // that callIn is a single call.
    EXPECT_EQ(d.Fresh().find("RING"), std::string::npos) << "one call only";
    d.Send("ATA\r");
    EXPECT_TRUE(d.WaitFor("NO CARRIER", 1)) << "nobody calls";
}

TEST(OnlyAtPeer, ParsesSpeedAndParity) {
    struct Case {
        const char* text;
        std::optional<LineSetting> want;
    };
    // The parity letter is read without regard to case and stored in lower case. A missing or
    // unknown letter, a bare letter, a blank inside the number, and a speed of 10 are all refused.
    const Case cases[] = {
        {"19200e", LineSetting{19200, 'e'}},
        {"4800N", LineSetting{4800, 'n'}},
        {"300o", LineSetting{300, 'o'}},
        {"9600", std::nullopt},
        {"9600x", std::nullopt},
        {"e", std::nullopt},
        {"10e", std::nullopt},
        {"96 00e", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLineSetting(c.text), c.want);
    }
}

TEST(OnlyAtPeer, HearsAndIsUnderstoodOnlyAtItsSetting) {
    ModemSim modem;
    // Bytes reach the modem only while the host line is 9600 with even parity; the parity letter
    // given by the host may be upper case.
    OnlyAtPeer gate(modem, LineSetting{9600, 'e'});
    gate.SetHostLine(9600, 'n');
    EXPECT_FALSE(gate.Hears());
    gate.Receive("AT\r", 0);
    EXPECT_EQ(gate.TakeOutput(1), "") << "the modem heard nothing";

    gate.SetHostLine(19200, 'E');
    EXPECT_FALSE(gate.Hears());
    gate.SetHostLine(9600, 'E');
    EXPECT_TRUE(gate.Hears());
    gate.Receive("AT\r", 1);
    // The reply is read back at the host setting in force when TakeOutput is called. It keeps its
    // length but comes out garbled, without the XON or XOFF bytes.
    gate.SetHostLine(4800, 'e');  // the host changed its setting meanwhile
    const std::string garbled = gate.TakeOutput(2);
    EXPECT_EQ(garbled.size(), std::string("AT\r\r\nOK\r\n").size());
    EXPECT_EQ(garbled.find("OK"), std::string::npos);
    EXPECT_EQ(garbled.find_first_of("\x11\x13"), std::string::npos) << "no flow control";

    ModemSim any;
    // With no setting, the gate passes bytes at any host line.
    OnlyAtPeer open(any, std::nullopt);
    open.SetHostLine(300, 'n');
    open.Receive("AT\r", 0);
    EXPECT_EQ(open.TakeOutput(1), "AT\r\r\nOK\r\n") << "without a setting it hears at all";
}

}  // namespace
}  // namespace vx::sim
