// The instrument page over a satellite modem, in virtual time: a dump in
// handshake mode is acknowledged with "*" every so many lines, and a dump
// without handshake is held back with XOFF and let go with XON. The
// download dialog's own lines count towards the acknowledgements.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "InstrumentBench.h"
#include "app/instrument/InstrumentPage.h"
#include "app/instrument/ModemPanel.h"
#include "app/instrument/TerminalView.h"
#include "data/FileSet.h"
#include "sim/IridiumGate.h"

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

TEST(SatelliteLink, TheDownloadDialogAcknowledgesTheDumpItReads) {
    // The link holds the instrument after every N lines of its dump until
    // "*" comes: a download that does not count its own lines stalls.
    const int kCasts = 2, kRecords = 30;
    for (const int linesPerAck : {1, 3, 7}) {
        SCOPED_TRACE("lines per \"*\": " + std::to_string(linesPerAck));
        SatelliteBench b;
        b.instrument.emplace(test::Casts(kCasts, kRecords));
        sim::IridiumOptions link;
        link.linesPerAck = linesPerAck;
        sim::IridiumGate gate(*b.instrument, link);
        b.glue = std::make_unique<test::SimGlue>(b.w, *b.line, gate);
        InstrumentPage page(b.Links(), false);
        ModemPanel& panel = page.Modem();
        panel.AskNumber = [] { return std::optional<std::string>(""); };
        panel.CallButton()->click();  // a test call over the satellite modem
        // The first key reaches the link, which tells its mode.
        QTest::keyClick(page.Terminal(), Qt::Key_Return);
        b.w.Sleep(2000);
        ASSERT_TRUE(panel.Iridium().HandshakeOverIridium());
        ASSERT_EQ(panel.Iridium().LinesPerAck(), linesPerAck);

        b.prompter.saveName = b.Path("SAT.VX8");
        InstrumentDownloadDialog* dlg = page.DownloadDialog();
        bool flagWhileRunning = true;
        const Waiter::TickerId watch = b.w.AddTicker(100, [&] {
            if (dlg->Running())
                flagWhileRunning = flagWhileRunning && panel.Iridium().DownloadFlag();
        });
        QTimer::singleShot(0, dlg, [&] { b.w.WaitFor([&] { return !dlg->Running(); }, 600000); });
        page.DownloadButton()->click();
        b.w.RemoveTicker(watch);

        ASSERT_EQ(dlg->result(), QDialog::Accepted) << b.dialogue.LastLines(20);
        EXPECT_TRUE(flagWhileRunning);
        EXPECT_FALSE(panel.Iridium().DownloadFlag());
        EXPECT_EQ(gate.Lost(), 0u);
        // At least one "*" for each block of the data lines.
        EXPECT_GE(gate.Acks(), kCasts * kRecords / linesPerAck);
        Session s;
        s.Store.FileBase = b.Path("SAT");
        ASSERT_TRUE(OpenFileSet(s));
        EXPECT_EQ(s.Store.Count(), kCasts * kRecords);
        EXPECT_EQ(s.Store.RefCount, kCasts);
    }
}

}  // namespace
}  // namespace vx
