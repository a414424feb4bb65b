// The alert's short messages through the simulated GSM modem, in virtual
// time: the PIN, the wait for the network, PDU mode, one AT+CMGS per
// message, and what the modem received.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimGlue.h"
#include "alerts/SmsPdu.h"
#include "alerts/SmsSender.h"
#include "link/PipeTransport.h"
#include "sim/GsmSim.h"

namespace vx {
namespace {

struct Bench {
    explicit Bench(sim::GsmOptions options = {})
        : gsm(options, [this](const std::string& pdu) { received.push_back(pdu); }) {
        glue = std::make_unique<test::SimGlue>(w, line, gsm);
        opened = line.Open();
    }
    SmsOutcome Send(const SmsSetup& setup, const std::string& subject, const std::string& body) {
        return SendSms(*opened.Link, w, setup, subject, body);
    }
    VirtualWaiter w;
    PipeLine line;
    std::vector<std::string> received;
    sim::GsmSim gsm;
    std::unique_ptr<test::SimGlue> glue;
    OpenResult opened;
};

TEST(SmsSender, EveryNumberGetsTheMessageAfterThePinAndTheNetwork) {
    sim::GsmOptions options;
    options.pin = "1234";
    options.registerSeconds = 3;
    Bench b(options);
    const Millis start = b.w.Now();
    const SmsOutcome r =
        b.Send({"1234", "+47 912 34 567, 112, 4798765432"}, "Fjord: Alarm!", "Alarm: T high.");
    EXPECT_TRUE(r.Sent) << r.Why;
    const std::string text = "Fjord: Alarm!\r\nAlarm: T high.";
    ASSERT_EQ(b.received.size(), 2u) << "a number of 3 characters is skipped";
    EXPECT_EQ(b.received[0], "00" + EncodeSms("4791234567", text).at(0).Hex);
    EXPECT_EQ(b.received[1], "00" + EncodeSms("4798765432", text).at(0).Hex);
    // Searching the network for 3 s after the PIN's 5 s is waited out.
    EXPECT_GE(b.w.Now() - start, 8000);
    EXPECT_LT(b.w.Now() - start, 30000);
}

TEST(SmsSender, ALongAlertGoesAsItsParts) {
    Bench b;
    const SmsOutcome r = b.Send({"", "4791234567"}, "Fjord: Alarm!", std::string(200, 'x'));
    EXPECT_TRUE(r.Sent) << r.Why;
    EXPECT_EQ(b.received.size(), 2u);
}

TEST(SmsSender, FailuresAreToldNotSwallowed) {
    {
        sim::GsmOptions options;
        options.pin = "1234";
        Bench b(options);
        const SmsOutcome r = b.Send({"9999", "4791234567"}, "s", "b");
        EXPECT_FALSE(r.Sent);
        EXPECT_EQ(r.Why, "the SIM refused the PIN");
        EXPECT_TRUE(b.received.empty());
    }
    {
        sim::GsmOptions options;
        options.registerSeconds = 600;
        Bench b(options);
        const SmsOutcome r = b.Send({"", "4791234567"}, "s", "b");
        EXPECT_FALSE(r.Sent);
        EXPECT_EQ(r.Why, "the modem is not registered in a network");
    }
    {
        // Nobody on the line: every wait ends at its time-out.
        VirtualWaiter w;
        PipeLine line;
        OpenResult opened = line.Open();
        const SmsOutcome r = SendSms(*opened.Link, w, {"", "4791234567"}, "s", "b");
        EXPECT_FALSE(r.Sent);
        EXPECT_EQ(r.Why, "the modem did not say whether its SIM is ready");
    }
}

}  // namespace
}  // namespace vx
