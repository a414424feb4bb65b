// The satellite link's two ways of holding the instrument back: "*" after
// each block of lines, and XOFF/XON by the bytes received.
#include "modem/IridiumLink.h"

#include <gtest/gtest.h>

#include "link/PipeTransport.h"

namespace vx {
namespace {

// The link writes to serial pipe 1, so line->TakeWritten shows what it sent; Connection reports
// `connected`, which tests flip.
struct Bench {
    Bench() {
        comm.SetPort(1);
        comm.Open();
        link.Connection = [this] { return connected; };
    }
    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    VirtualWaiter w;
    InstrumentPort comm{pipes, w, w.WallClock()};
    AppSettings settings;
    IridiumLink link{comm, w, settings};
    bool connected = true;
};

// "Handshake: *" and "Number of lines: 3" from the far end turn on acknowledgement by "*" after
// every third download line.
TEST(IridiumAcknowledge, StarAfterEachBlockOfLines) {
    Bench b;
    b.link.ReceivedLine("Handshake: *");
    b.link.ReceivedLine("Number of lines: 3");
    ASSERT_TRUE(b.link.HandshakeOverIridium());
    ASSERT_EQ(b.link.LinesPerAck(), 3);
    std::string sent;
    for (int i = 1; i <= 9; ++i) {
        b.link.DownloadLine("N " + std::to_string(i));
        // '.' marks a line after which nothing was written, '*' one after which the link wrote its
        // acknowledgement.
        sent += b.line->TakeWritten().empty() ? '.' : '*';
    }
    EXPECT_EQ(sent, "..*..*..*");
    b.link.DownloadLine("a");
    b.link.DownloadLine("------");  // restarts the count
    b.link.DownloadLine("b");
    b.link.DownloadLine("c");
    EXPECT_EQ(b.line->TakeWritten(), "");
    // "*" comes after the third line following the dashes, so the dashes line itself is not
    // counted.
    b.link.DownloadLine("d");
    EXPECT_EQ(b.line->TakeWritten(), "*");
}

TEST(IridiumAcknowledge, ANewConnectionStartsTheCountAfresh) {
    // A dropped call dialled again: the far end sends its block from the
    // start, so the lines counted before the drop no longer count.
    Bench b;
    b.link.ReceivedLine("Handshake: *");
    b.link.ReceivedLine("Number of lines: 3");
    b.link.SetDownloadFlag(true);
    b.link.DownloadLine("N 1");
    b.link.DownloadLine("N 2");
    // A "CONNECT" line zeroes the count but keeps the handshake on, so three new lines are needed
    // before the next "*".
    b.link.ReceivedLine("CONNECT 9600");
    EXPECT_EQ(b.link.LineCounter(), 0);
    EXPECT_TRUE(b.link.HandshakeOverIridium());
    b.link.DownloadLine("N 1");
    b.link.DownloadLine("N 2");
    EXPECT_EQ(b.line->TakeWritten(), "");
    b.link.DownloadLine("N 3");
    EXPECT_EQ(b.line->TakeWritten(), "*");
}

TEST(IridiumAcknowledge, NothingWithoutHandshakeOrConnection) {
    Bench b;
    b.link.ReceivedLine("Handshake: none");
    b.link.DownloadLine("x");
    EXPECT_EQ(b.line->TakeWritten(), "");
    b.link.ReceivedLine("Handshake: *");
    b.link.ReceivedLine("Number of lines: many");  // not a number: every line
    // A value that is not a number means one line per acknowledgement.
    EXPECT_EQ(b.link.LinesPerAck(), 1);
    // With Connection false, nothing is sent even though the handshake is on.
    b.connected = false;
    b.link.DownloadLine("x");
    EXPECT_EQ(b.line->TakeWritten(), "");
    b.connected = true;
    b.link.DownloadLine("x");
    EXPECT_EQ(b.line->TakeWritten(), "*");
}

TEST(IridiumAcknowledge, EchoStyleDumpFlag) {
    Bench b;
    // A handshake line with a prefix before "Handshake" marks echo style. Then typing 'F' sets the
    // download flag only after the dump prompt line, and the end-of-data line clears it.
    b.link.ReceivedLine("TRYX Handshake: *");
    ASSERT_TRUE(b.link.EchoStyle());
    b.link.TypedChar('F');  // not armed
    EXPECT_FALSE(b.link.DownloadFlag());
    b.link.ReceivedLine("Dump stored data to screen");
    b.link.TypedChar('F');
    EXPECT_TRUE(b.link.DownloadFlag());
    b.link.ReceivedLine("End of data");
    EXPECT_FALSE(b.link.DownloadFlag());
}

// Worked: 300 bytes and then 250 exceed IriHsBufMax = 500, so XOFF goes out at 100 ms. Text at 700
// ms restarts the 1000 ms delay, so a Tick at 1699 ms sends nothing and one at 1700 ms sends XON.
TEST(IridiumFlowControl, XoffAfterTheBufferThenXonAfterTheDelay) {
    Bench b;
    b.settings.IriHsBufMax = 500;
    b.settings.IriHsDelay = 1000;
    b.link.SetDownloadFlag(true);
    b.link.ReceivedText(std::string(300, 'a'));
    EXPECT_EQ(b.line->TakeWritten(), "");
    b.w.Sleep(100);
    b.link.ReceivedText(std::string(250, 'b'));
    EXPECT_EQ(b.line->TakeWritten(), "\x13");
    EXPECT_TRUE(b.link.XoffPending());
    b.w.Sleep(600);
    b.link.ReceivedText("late");  // text still arriving moves the release on
    b.w.Sleep(999);
    b.link.Tick();
    EXPECT_EQ(b.line->TakeWritten(), "");
    b.w.Sleep(1);
    b.link.Tick();
    EXPECT_EQ(b.line->TakeWritten(), "\x11");
    EXPECT_FALSE(b.link.XoffPending());
}

TEST(IridiumFlowControl, EndOfDumpReleasesAndCountsNothing) {
    Bench b;
    b.settings.IriHsBufMax = 10;
    b.link.SetDownloadFlag(true);
    // 11 bytes exceed the limit of 10, so XOFF is sent.
    b.link.ReceivedText(std::string(11, 'a'));
    EXPECT_EQ(b.line->TakeWritten(), "\x13");
    // Once the download flag is cleared, the next received text releases with XON, and later bytes
    // are neither counted nor held back.
    b.link.SetDownloadFlag(false);
    b.link.ReceivedText("x");
    EXPECT_EQ(b.line->TakeWritten(), "\x11");
    b.link.ReceivedText(std::string(50, 'a'));
    EXPECT_EQ(b.link.ByteCounter(), 0);
    EXPECT_EQ(b.line->TakeWritten(), "");
}

}  // namespace
}  // namespace vx
