// The satellite link in the receive pump: the handshake announced on the
// terminal, the download's lines counted however the bytes arrive, the
// terminal's lines only outside a download.
#include "modem/IridiumPump.h"

#include <gtest/gtest.h>

#include "link/PipeTransport.h"

namespace vx {
namespace {

struct Bench {
    Bench() {
        comm.SetPort(1);
        comm.Open();
        dlg.StartPump();
    }
    // Sends `text` to the program and lets the pump take it.
    void Arrive(const std::string& text) {
        line->Send(text);
        w.Sleep(InstrumentDialogue::kPumpPeriod);
    }

    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    VirtualWaiter w;
    InstrumentPort comm{pipes, w, w.WallClock()};
    InstrumentDialogue dlg{comm, w, w.WallClock()};
    AppSettings settings;
    bool connected = true;
    IridiumPump pump{dlg, comm, w, settings, [this] { return connected; }};
};

struct Sink : CharacterSink {
    void Chars(std::string_view t) override { text += t; }
    bool Silent() const override { return true; }
    std::string text;
};

TEST(IridiumPump, EveryThirdDownloadLineIsAcknowledgedHoweverItArrives) {
    Bench b;
    b.Arrive("Iridium link  Handshake: *\r\nNumber of lines: 3\r\n");
    ASSERT_TRUE(b.pump.Link().HandshakeOverIridium());
    ASSERT_EQ(b.pump.Link().LinesPerAck(), 3);
    Sink download;
    b.dlg.SetDownload(&download);
    // (what arrives in one read, what must have been sent after it)
    const std::pair<std::string, std::string> steps[] = {
        {"N0001 T 1\r\nN0002 T 2\r\n", ""},
        {"N0003 T", ""},  // a line cut between two reads counts once, when it ends
        {" 3\r\n", "*"},
        {"\r\n\r\nN0004 T 4\r\nN0005 T 5\r\nN0006 T 6\r\n", "*"},  // empty lines do not count
        {"---------\r\nN0007 T 7\r\nN0008 T 8\r\n", ""},           // the dashes restart the count
        {"N0009 T 9\r\n", "*"},
    };
    for (const auto& [text, sent] : steps) {
        SCOPED_TRACE(text);
        b.Arrive(text);
        EXPECT_EQ(b.line->TakeWritten(), sent);
    }
    b.dlg.SetDownload(nullptr);
    // Outside a download and without a running dump the terminal's lines are
    // not acknowledged.
    b.Arrive("Menu:\r\nMenu:\r\nMenu:\r\n");
    EXPECT_EQ(b.line->TakeWritten(), "");
}

TEST(IridiumPump, ByteCountSendsXoffDuringADownloadAndXonAfterTheSilence) {
    Bench b;
    b.settings.IriHsBufMax = 500;
    b.settings.IriHsDelay = 1000;
    b.Arrive("Iridium link  Handshake: none\r\n");
    Sink download;
    b.dlg.SetDownload(&download);
    b.Arrive(std::string(300, 'x'));
    EXPECT_EQ(b.line->TakeWritten(), "");
    b.Arrive(std::string(250, 'x'));
    EXPECT_EQ(b.line->TakeWritten(), "\x13");
    const Millis last = b.w.Now();
    std::string got;
    b.w.WaitFor(
        [&] {
            got += b.line->TakeWritten();
            return !got.empty();
        },
        5000);
    EXPECT_EQ(got, "\x11");
    // Released IriHsDelay after the last text, at the next pump tick.
    EXPECT_GE(b.w.Now() - last, 1000);
    EXPECT_LE(b.w.Now() - last, 1000 + InstrumentDialogue::kPumpPeriod);
    b.dlg.SetDownload(nullptr);
}

}  // namespace
}  // namespace vx
