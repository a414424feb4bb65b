// The instrument page over a satellite modem, in virtual time: a dump in
// handshake mode is acknowledged with "*" every so many lines, and a dump
// without handshake is held back with XOFF and let go with XON.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "InstrumentBench.h"
#include "app/instrument/InstrumentPage.h"
#include "app/instrument/ModemPanel.h"
#include "app/instrument/TerminalView.h"

namespace vx {
namespace {

struct SatelliteBench : test::InstrumentBench {
    SatelliteBench() {
        values.ModemType = 1;
        values.FixBaud2 = false;
        values.IriHsBufMax = 500;
        values.IriHsDelay = 1000;
    }
    // A test call: the line is taken as connected as it is.
    void TestCall(ModemPanel& panel) {
        panel.AskNumber = [] { return std::optional<std::string>(""); };
        panel.CallButton()->click();
        ASSERT_TRUE(panel.Modem().IridiumConnection);
        Written();
    }
    void Receive(const std::string& text) {
        line->Send(text);
        w.Sleep(300);
    }
};

TEST(SatelliteLink, HandshakeDumpsAreAcknowledgedEveryNLines) {
    SatelliteBench b;
    InstrumentPage page(b.Links(), false);
    b.TestCall(page.Modem());
    b.Receive("Handshake: *\r\nNumber of lines: 3\r\n");
    // "*" typed by the user starts the dump.
    QTest::keyClick(page.Terminal(), '*');
    b.w.Sleep(300);
    EXPECT_EQ(b.Written(), "*");
    std::string acks;
    for (int i = 1; i <= 7; ++i) {
        b.Receive("N " + std::to_string(i) + " T 7.1\r\n");
        const std::string sent = b.Written();
        acks += sent;
        EXPECT_EQ(sent, i % 3 == 0 ? "*" : "") << "after line " << i;
    }
    EXPECT_EQ(acks, "**");
    // The end of the dump ends the acknowledgements.
    b.Receive("End of data\r\nN 8 T 7.1\r\nN 9 T 7.1\r\nN 10 T 7.1\r\n");
    EXPECT_EQ(b.Written(), "");
}

TEST(SatelliteLink, ADumpWithoutHandshakeIsHeldBackByXoff) {
    SatelliteBench b;
    InstrumentPage page(b.Links(), false);
    ModemPanel& panel = page.Modem();
    b.TestCall(panel);
    // A download dialog is running: it counts as a dump.
    bool downloading = true;
    panel.DownloadRunning = [&] { return downloading; };
    b.Receive(std::string(298, 'x') + "\r\n");
    EXPECT_EQ(b.Written(), "");
    b.line->Send(std::string(248, 'y') + "\r\n");
    b.w.Sleep(100);
    EXPECT_EQ(b.Written(), "\x13");  // XOFF after 550 bytes
    EXPECT_TRUE(panel.Iridium().XoffPending());
    // XON a second after the last text.
    b.w.Sleep(700);
    EXPECT_EQ(b.Written(), "");
    b.w.Sleep(600);
    EXPECT_EQ(b.Written(), "\x11");
    EXPECT_FALSE(panel.Iridium().XoffPending());
    downloading = false;
}

}  // namespace
}  // namespace vx
