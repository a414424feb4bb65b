// The port's rules against in-memory lines on virtual time.
#include "link/InstrumentPort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "link/PipeTransport.h"
#include "support/Recording.h"

namespace vx {
namespace {

// Every test starts with an unopened InstrumentPort on in-memory lines from pipes, running on the
// virtual time of w. Log lines collect in logged and trace lines in trace.
class Comm : public ::testing::Test {
  protected:
    Comm() {
        // The trace and the log callback are set before any test step, so the first Open already
        // reports to both.
        comm.SetTrace(&trace);
        comm.OnLog = [this](std::string_view line) { logged.emplace_back(line); };
    }
    // The log lines since the last call, without their time prefix.
    std::vector<std::string> TakeLog() {
        // TakeLog cuts the prefix by length alone, so each log line must begin with text as long
        // as kPrefix; OpenAppliesTheLineAndLogsEveryStep checks this on the first line.
        std::vector<std::string> out;
        for (const auto& l : logged)
            out.push_back(l.substr(kPrefix.size()));
        logged.clear();
        return out;
    }
    bool Logged(const std::string& fragment) const {
        // Logged searches without clearing, so it also sees lines that TakeLog has not taken yet.
        for (const auto& l : logged)
            if (l.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    // Its text has to match what the port writes from w.WallClock(), because the comparison uses
    // both its length and its content.
    static inline const std::string kPrefix = "2025.01.01-12:00:00.000: ";
    PipeFactory pipes;
    VirtualWaiter w;
    test::RecordingTrace trace;
    std::vector<std::string> logged;
    // Declared after pipes and w, so it is built after the objects it is handed: members are
    // initialised in declaration order.
    InstrumentPort comm{pipes, w, w.WallClock()};
};

// A serial port that does not open says which port and why, in words for
// the user; an open that works clears it.
TEST_F(Comm, ASerialPortThatDoesNotOpenNamesItselfAndTheReason) {
    const std::shared_ptr<PipeLine> line = pipes.AddSerial(2, "/dev/ttyUSB1");
    // Port 2 maps to "/dev/ttyUSB1". Marking it absent makes Open fail with the system's reason
    // for a missing file, while port 7 has no device at all and gets a fixed message.
    line->SetPresent(false);
    struct Case {
        int port;
        const char* error;
        const char* legend;
    };
    // Built from strerror(ENOENT), so the expected text follows the platform's own wording.
    const std::string gone = std::string("/dev/ttyUSB1: ") + std::strerror(ENOENT);
    const Case cases[] = {
        {7, "Com7 cannot be opened: no such serial port", "no device for the number"},
        {2, nullptr, "the device is not there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        comm.SetPort(static_cast<std::uint8_t>(c.port));
        EXPECT_FALSE(comm.Open());
        EXPECT_EQ(comm.OpenError(),
                  c.error ? std::string(c.error) : "Com2 cannot be opened: " + gone);
    }
    line->SetPresent(true);
    // Once the device is back, a successful Open empties OpenError.
    EXPECT_TRUE(comm.Open());
    EXPECT_EQ(comm.OpenError(), "");
}

TEST_F(Comm, SelectPortSwitchesModeAndPortByName) {
    struct Case {
        const char* name;
        bool startInIp;
        int port;
        bool useIp;
        const char* portName;
        const char* legend;
    };
    // "XYZ7" shows that the first three characters are skipped whatever they are, and "Com300"
    // lies past 255, so the port stays at 1. "UDP" switches to network mode, yet PortName gives
    // "TCP/IP" because UseTCP keeps its default.
    const Case cases[] = {
        {"Com3", false, 3, false, "Com3", "a plain port"},
        {"Com10", true, 10, false, "Com10", "two digits; leaves network mode"},
        {"XYZ7", false, 7, false, "Com7", "only the characters from the 4th on count"},
        {"Com0", false, 1, false, "Com1", "port 0 by number changes nothing"},
        {"Comx", false, 1, false, "Com1", "no number changes nothing"},
        {"Com", false, 1, false, "Com1", "nothing after the prefix"},
        {"Com-2", false, 1, false, "Com1", "a negative number changes nothing"},
        {"Com300", false, 1, false, "Com1", "beyond the byte range changes nothing"},
        {"Com4 ", false, 1, false, "Com1", "trailing text changes nothing"},
        {"Disabled", true, 0, false, "Disabled", "disabled"},
        {"TCP/IP", false, 1, true, "TCP/IP", "network mode"},
        {"UDP", false, 1, true, "TCP/IP", "the mode name follows UseTCP, not the name"},
        {"tcp/ip", false, 1, false, "Com1", "names are case-sensitive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        // A fresh port for each row, so every row starts at port 1 and differs only in startInIp.
        InstrumentPort p(pipes, w, w.WallClock());
        p.SetUseIP(c.startInIp);
        p.SelectPort(c.name);
        EXPECT_EQ(p.Port(), c.port);
        EXPECT_EQ(p.UseIP(), c.useIp);
        EXPECT_EQ(p.PortName(), c.portName);
    }
}

TEST_F(Comm, PortNameFollowsThePortAndModeProperties) {
    // PortName gives "Com" plus the port number, IpModeName in network mode and "Disabled" for
    // port 0.
    EXPECT_EQ(comm.PortName(), "Com1");
    comm.SetUseTCP(false);
    EXPECT_EQ(comm.IpModeName(), "UDP");
    comm.SetUseIP(true);
    EXPECT_EQ(comm.PortName(), "UDP");
    comm.SetUseIP(false);
    EXPECT_EQ(comm.PortName(), "Com1");
    comm.SetPort(0);
    EXPECT_EQ(comm.PortName(), "Disabled");
    // TcpLogCommDefaults selects network mode over TCP with port 80, as the expectations show.
    comm.SetProperties(TcpLogCommDefaults());
    EXPECT_EQ(comm.PortName(), "TCP/IP");
    EXPECT_EQ(comm.TCPPort(), 80);
}

TEST_F(Comm, EnumPortsListsNumericallyWithoutBluetoothModems) {
    pipes.AddSerial(10);
    pipes.AddSerial(2);
    // Ports 3 and 4 carry Bluetooth modem device names and are left out. The rest are sorted by
    // number, so "Com10" comes after "Com2".
    pipes.AddSerial(3, "\\Device\\BthModem0");
    pipes.AddSerial(4, "/dev/rfcomm0");
    pipes.AddSerial(1);

    EXPECT_TRUE(comm.EnumPorts());
    EXPECT_EQ(comm.PortNames(), (std::vector<std::string>{"Com1", "Com2", "Com10"}));

    comm.SetEnableIP(true);
    comm.SetUseTCP(false);
    // With network enabled and the pipes not listable, EnumPorts fails but still lists the network
    // mode by its name "UDP".
    pipes.SetListable(false);
    EXPECT_FALSE(comm.EnumPorts());
    EXPECT_EQ(comm.PortNames(), (std::vector<std::string>{"UDP"}));
}

TEST_F(Comm, OpenAppliesTheLineAndLogsEveryStep) {
    auto line = pipes.AddSerial(1);
    // InstCommDefaults gives 9600 baud, even parity and 7 data bits, as the expected settings and
    // log lines show.
    comm.SetProperties(InstCommDefaults());

    EXPECT_TRUE(comm.Open());

    const std::vector<std::string> steps = {
        "Try start: COM1:9600,e",
        "Try start - createfile: COM1:9600,e",
        "Try start -Check error: COM1:9600,e",
        "Try start - SetupCom: COM1:9600,e",
        "Try start - SetComState: COM1:9600,e",
        "Try start - SetComTimeouts: COM1:9600,e",
        "Try start - GetComProperties: COM1:9600,e",
        "Start: COM1:9600,e",
    };
    EXPECT_EQ(logged.front().substr(0, kPrefix.size()), kPrefix);
    EXPECT_EQ(TakeLog(), steps);
    // The trace gets the same texts; trace.lines holds them without the trace's own prefix.
    EXPECT_EQ(trace.lines, steps);  // the trace adds its own prefix
    EXPECT_TRUE(comm.IsOpen());
    // AutoReopen stays set after a successful open and is cleared by Close.
    EXPECT_TRUE(comm.AutoReopen());
    EXPECT_NE(comm.Handle(), kNoHandle);
    const LineSettings expected{9600, 'e', 7, 0, false, TDTRmode::DTRHigh, TRTSmode::RTSHigh};
    EXPECT_EQ(line->Settings(), expected);

    EXPECT_TRUE(comm.Open());  // again: the old handle goes first
    // A second Open first closes the handle it already holds, and logs this as its second step.
    EXPECT_EQ(TakeLog().at(1), "Try start - Close old: COM1:9600,e");

    comm.Close();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Stoping: COM1", "Stop: COM1"}));
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_FALSE(comm.AutoReopen());
    EXPECT_EQ(comm.Handle(), kNoHandle);
    EXPECT_FALSE(line->ProgramOpen());
}

TEST_F(Comm, OpeningAMissingPortFailsAndLeavesNoHandle) {
    comm.SetPort(7);
    EXPECT_FALSE(comm.Open());
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_EQ(comm.Handle(), kNoHandle);
    EXPECT_TRUE(comm.AutoReopen());  // the main timer keeps trying
    // The "Start:" line appears only when the open succeeds.
    EXPECT_TRUE(Logged("Cannot open Com7"));
    EXPECT_FALSE(Logged("Start: COM7"));
}

TEST_F(Comm, ReadDropsNulBytesAndLogsBothCounts) {
    struct Case {
        std::string in;
        bool result;
        std::string text;
        std::string log;
    };
    // The log shows "[received/kept]" when NUL bytes were dropped and "[received]" otherwise, then
    // the kept text with CR and LF written as escapes. "[2/0]" comes from a read of NULs alone,
    // which still returns true with empty text.
    const Case cases[] = {
        {std::string("A\0B\0\r\n", 6), true, "AB\r\n", "[6/4]AB\\r\\n"},
        {"OK\r", true, "OK\r", "[3]OK\\r"},
        {std::string("\0\0", 2), true, "", "[2/0]"},
    };
    auto line = pipes.AddSerial(1);
    ASSERT_TRUE(comm.Open());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        TakeLog();
        line->Send(c.in);
        std::string text;
        EXPECT_EQ(comm.Read(text), c.result);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(TakeLog(), std::vector<std::string>{c.log});
    }
    std::string text = "stale";
    // The stale text is cleared and nothing is logged.
    EXPECT_FALSE(comm.Read(text));  // nothing waiting
    EXPECT_EQ(text, "");
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(Comm, SerialWriteLogsAroundTheWriteAndNeedsAnOpenPort) {
    auto line = pipes.AddSerial(2);
    comm.SetPort(2);
    // Writing before Open fails and logs nothing.
    EXPECT_FALSE(comm.Write("IGIGIG"));
    EXPECT_TRUE(TakeLog().empty());

    ASSERT_TRUE(comm.Open());
    TakeLog();
    EXPECT_TRUE(comm.Write("IGIGIG"));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"COM2:WriteFile", "COM2:WriteFile finished"}));
    EXPECT_EQ(line->TakeWritten(), "IGIGIG");
}

TEST_F(Comm, CaptureKeepsTheRawBytesBothWays) {
    auto line = pipes.AddSerial(1);
    std::ostringstream out;
    CaptureWriter capture(out, w, w.WallClock());
    comm.SetCapture(&capture);
    ASSERT_TRUE(comm.Open());
    comm.Write("F");
    // Capture chunks carry virtual milliseconds: the write at 0 and the read after the 290 ms
    // sleep. The read chunk holds the raw bytes, including the NUL that Read drops from its text.
    w.Sleep(290);
    line->Send(std::string("12.5\0\r\n", 7));
    std::string text;
    comm.Read(text);

    const CaptureParse p = ParseCapture(out.str());
    ASSERT_TRUE(p.Ok()) << p.Error;
    const std::vector<CaptureChunk> expected = {
        {0, CaptureDir::Write, "F"}, {290, CaptureDir::Read, std::string("12.5\0\r\n", 7)}};
    EXPECT_EQ(p.Chunks, expected);
}

TEST_F(Comm, DeviceThatDisappearsEndsInAClosedPortThatTheTimerMayReopen) {
    auto line = pipes.AddSerial(1);
    ASSERT_TRUE(comm.Open());
    line->Send("abc");
    line->SetPresent(false);

    std::string text;
    // Read on a vanished device returns false with an error text in place of data. It closes the
    // port, tries one reopen that fails, and leaves AutoReopen set.
    EXPECT_FALSE(comm.Read(text));
    EXPECT_EQ(text, "Err: 5");
    EXPECT_FALSE(comm.IsOpen());  // tried to reopen on the spot, in vain
    EXPECT_EQ(comm.Handle(), kNoHandle);
    EXPECT_TRUE(comm.AutoReopen());
    EXPECT_TRUE(Logged("Cannot open Com1"));

    line->SetPresent(true);  // plugged in again
    EXPECT_TRUE(comm.Open());
    line->Send("back");
    EXPECT_TRUE(comm.Read(text));
    EXPECT_EQ(text, "back");
}

TEST_F(Comm, AWordLengthOutOfRangeKeepsTheRestOfTheLineSettings) {
    auto line = pipes.AddSerial(1);
    // Word length 4 lies below the range, so 5 is used, and the baud rate set with it is still
    // applied.
    comm.SetWlen(4);
    comm.SetBaud(4800);
    ASSERT_TRUE(comm.Open());
    ASSERT_TRUE(line->Settings());
    EXPECT_EQ(line->Settings()->Wlen, 5);
    EXPECT_EQ(line->Settings()->Baud, 4800u);
}

TEST_F(Comm, LiveLinesAreAppliedAtOnceOthersAtTheNextOpen) {
    auto line = pipes.AddSerial(1);
    ASSERT_TRUE(comm.Open());
    // XON/XOFF and the RTS mode reach the open line at once, while the baud rate waits for the
    // next Open.
    comm.SetXonXoff(true);
    comm.SetRTSMode(TRTSmode::RTSToggle);
    comm.SetBaud(19200);
    EXPECT_TRUE(line->Settings()->XonXoff);
    EXPECT_EQ(line->Settings()->RTSMode, TRTSmode::RTSToggle);
    EXPECT_EQ(line->Settings()->Baud, 9600u);

    comm.Close();
    // With the port closed, the DTR mode is only stored.
    comm.SetDTRMode(TDTRmode::DTRLow);
    EXPECT_EQ(line->Settings()->DTRMode, TDTRmode::DTRHigh);
    ASSERT_TRUE(comm.Open());
    EXPECT_EQ(line->Settings()->DTRMode, TDTRmode::DTRLow);
    EXPECT_EQ(line->Settings()->Baud, 19200u);
}

TEST_F(Comm, ModemStatusAndLineErrors) {
    auto line = pipes.AddSerial(1);
    line->SetModemStatus(kMsCts | kMsRlsd);
    EXPECT_EQ(comm.ModemStatus(), 0u);  // closed
    ASSERT_TRUE(comm.Open());
    EXPECT_EQ(comm.ModemStatus(), kMsCts | kMsRlsd);
    EXPECT_TRUE(comm.CTS());
    EXPECT_FALSE(comm.DSR());

    // The sleep moves the clock past the open, so the error time must be that of the InCount call.
    w.Sleep(1500);
    line->InjectErrors(kCeFrame | kCeOverrun);
    line->Send("x");
    // InCount also fetches the line errors and stores their mask together with the time.
    EXPECT_EQ(comm.InCount(), 1u);
    EXPECT_EQ(comm.LastCommErrors().Mask, kCeFrame | kCeOverrun);
    EXPECT_NEAR(comm.LastCommErrors().Time, w.WallClock().Now(), 1e-9);
    comm.InCount();  // a clean call keeps the last error
    EXPECT_EQ(comm.LastCommErrors().Mask, kCeFrame | kCeOverrun);

    comm.SetUseIP(true);
    // In network mode the serial modem status reads as 0, just as it does while the port is
    // closed.
    EXPECT_EQ(comm.ModemStatus(), 0u);
    EXPECT_FALSE(comm.CTS());
}

TEST_F(Comm, PurgeDropsWaitingInput) {
    auto line = pipes.AddSerial(1);
    ASSERT_TRUE(comm.Open());
    line->Send("junk");
    EXPECT_EQ(comm.InCount(), 4u);
    // Purge drops the waiting bytes, so InCount falls from 4 to 0 and Read finds nothing.
    comm.Purge();
    EXPECT_EQ(comm.InCount(), 0u);
    std::string text;
    EXPECT_FALSE(comm.Read(text));
}

TEST_F(Comm, RadioDongleLearnsTheAddressAfterOpen) {
    auto line = pipes.AddSerial(1);
    std::ostringstream out;
    CaptureWriter capture(out, w, w.WallClock());
    comm.SetCapture(&capture);
    comm.RadioOn = true;
    comm.RadioAddr = "A1B2";

    ASSERT_TRUE(comm.Open());

    const CaptureParse p = ParseCapture(out.str());
    // With the radio on, Open writes two commands carrying RadioAddr, at 200 and 350 virtual ms,
    // before the port counts as started.
    const std::vector<CaptureChunk> expected = {{200, CaptureDir::Write, "\x12rA1B2"},
                                                {350, CaptureDir::Write, "\x12tA1B2"}};
    EXPECT_EQ(p.Chunks, expected);
    EXPECT_EQ(TakeLog().back(), "Start: COM1:9600,n");
}

TEST_F(Comm, CloseWhileTheRadioWaitsStopsTheOpen) {
    auto line = pipes.AddSerial(1);
    comm.RadioOn = true;
    comm.RadioAddr = "A1B2";
    // The timer fires at 100 ms, before the first radio command, so Close ends the Open: nothing
    // is written and AutoReopen is off.
    w.AddTimer(100, [&] { comm.Close(); });

    EXPECT_FALSE(comm.Open());
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_FALSE(comm.AutoReopen());
    EXPECT_EQ(line->TakeWritten(), "");
}

TEST_F(Comm, SendUdpSendsWritesAsDatagramsAndStillReadsTheSerialLine) {
    auto serial = pipes.AddSerial(1);
    auto udp = pipes.AddUdp("127.0.0.1", 5000);
    comm.SetIPaddress("127.0.0.1");
    comm.SetTCPPort(5000);
    // SendUDP keeps the serial line for reading and adds a UDP target for writing; the open logs
    // "Try startUDP".
    comm.SetSendUDP(true);
    ASSERT_TRUE(comm.Open());
    EXPECT_TRUE(Logged("Try startUDP: COM1:9600,n"));

    EXPECT_TRUE(comm.Write("$GPGGA,sonar\r\n"));
    EXPECT_EQ(udp->TakeWritten(), "$GPGGA,sonar\r\n");
    EXPECT_EQ(serial->TakeWritten(), "");
    // The write pauses 10 virtual ms after the last datagram, so the clock stands at 10.
    EXPECT_EQ(w.Now(), 10);  // the pause after the last datagram

    serial->Send("GPS in");
    std::string text;
    EXPECT_TRUE(comm.Read(text));
    EXPECT_EQ(text, "GPS in");
}

TEST_F(Comm, UdpModeNeitherReadsNorCounts) {
    pipes.AddUdp("127.0.0.1", 5000);
    comm.SetIPaddress("127.0.0.1");
    comm.SetTCPPort(5000);
    comm.SetUseTCP(false);
    comm.SetUseIP(true);
    EXPECT_TRUE(comm.Open());
    std::string text = "stale";
    // In UDP mode Read returns false with empty text and InCount is 0.
    EXPECT_FALSE(comm.Read(text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(comm.InCount(), 0u);
}

class TcpComm : public Comm {
  protected:
    TcpComm() {
        line = pipes.AddTcp("127.0.0.1", 23);
        comm.SetIPaddress("127.0.0.1");
        comm.SetUseIP(true);
    }
    std::shared_ptr<PipeLine> line;
};

TEST_F(TcpComm, ConnectsReadsAndEndsWhenThePeerCloses) {
    // Open returns false while the connection is pending, yet IsOpen is true, and Connecting is
    // already false right after.
    EXPECT_FALSE(comm.Open());  // still connecting
    EXPECT_TRUE(Logged("Try startIP: COM1:9600,n"));
    EXPECT_TRUE(comm.IsOpen());
    EXPECT_FALSE(comm.Connecting());

    line->Send("hello\r\n");
    EXPECT_EQ(comm.InCount(), 7u);
    std::string text;
    EXPECT_TRUE(comm.Read(text));
    EXPECT_EQ(text, "hello\r\n");
    EXPECT_TRUE(comm.Write("ping\r"));
    EXPECT_EQ(line->TakeWritten(), "ping\r");

    line->Send("bye");
    // Data sent before the peer closed stays readable: Write now fails, Read still returns "bye",
    // and only after that read does the port close.
    line->Peer().Close();
    EXPECT_EQ(comm.InCount(), 3u);  // what came before the close is kept
    EXPECT_TRUE(comm.PeerClosed());
    EXPECT_TRUE(comm.IsOpen());
    EXPECT_FALSE(comm.Write("more"));
    EXPECT_TRUE(comm.Read(text));
    EXPECT_EQ(text, "bye");
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_FALSE(comm.Read(text));

    // Opening again reconnects and clears PeerClosed.
    comm.Open();  // a new connection clears the flag
    EXPECT_FALSE(comm.PeerClosed());
    EXPECT_TRUE(comm.IsOpen());
}

TEST_F(TcpComm, RefusedConnectionClosesQuietlyAndUnknownHostKeepsReopening) {
    line->SetPresent(false);
    // A refused connection sets PeerClosed, closes with the usual stop log and turns AutoReopen
    // off.
    EXPECT_FALSE(comm.Open());
    EXPECT_TRUE(comm.PeerClosed());
    EXPECT_FALSE(comm.Connecting());
    EXPECT_FALSE(comm.AutoReopen());
    EXPECT_TRUE(Logged("Stoping: COM1"));

    comm.SetIPaddress("nowhere.invalid");
    // An unknown host does not count as a peer close; AutoReopen comes back only after
    // kResolveRetryMs of virtual time.
    EXPECT_FALSE(comm.Open());
    EXPECT_FALSE(comm.PeerClosed());
    EXPECT_TRUE(Logged("nowhere.invalid"));
    // The pump tries again, but not before the resolver has had a rest.
    EXPECT_FALSE(comm.AutoReopen());
    w.Sleep(InstrumentPort::kResolveRetryMs);
    EXPECT_TRUE(comm.AutoReopen());
}

TEST_F(TcpComm, HttpGetConnectsAndSendsTheRequest) {
    comm.SetTCPPort(23);
    comm.UserName = "user";
    comm.Password = "secret";
    // HttpGet connects and writes a GET with Host, Connection: Close and Basic authorization built
    // from UserName and Password, followed by an empty line.
    comm.HttpGet("dump.htm");
    EXPECT_EQ(line->TakeWritten(),
              "GET /dump.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Close\r\n"
              "Authorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n");
    EXPECT_FALSE(comm.QuitSeen());
}

TEST_F(TcpComm, HttpGetGivesUpWhenTheApplicationQuits) {
    // With a quit already requested, HttpGet neither connects nor writes, and sets QuitSeen.
    w.RequestQuit();
    comm.HttpGet("dump.htm");
    EXPECT_TRUE(comm.QuitSeen());
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_EQ(line->TakeWritten(), "");
}

TEST_F(TcpComm, InputWithoutLineEndsIsHeldAtTheLimitAndNothingIsLost) {
    comm.TcpBufferLimit = 65536;
    comm.Open();
    ASSERT_TRUE(comm.IsOpen());
    std::string sent;
    for (int i = 0; sent.size() < (1u << 20); ++i)
        sent += static_cast<char>('A' + i % 26);
    // One MiB without line ends arrives at once. InCount peaks at TcpBufferLimit, 65536, and
    // repeated Reads still return every byte in order.
    line->Send(sent);

    std::string got, text;
    std::size_t largest = 0;
    while (got.size() < sent.size()) {
        largest = std::max<std::size_t>(largest, comm.InCount());
        ASSERT_TRUE(comm.Read(text));
        got += text;
    }
    EXPECT_EQ(largest, 65536u);
    EXPECT_EQ(got, sent);
}

}  // namespace
}  // namespace vx
