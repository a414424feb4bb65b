// The serial transport on real pseudo-terminals, in real time.
#include <termios.h>

#include <gtest/gtest.h>

#include <thread>

#include "LinkTestUtil.h"
#include "link/PosixFactory.h"
#include "link/PosixSerial.h"
#include "link/InstrumentPort.h"

namespace vx {
namespace {

// Binds port 5 to the pseudo-terminal's slave, so the InstrumentPort opens a real terminal device,
// and keeps every log line for Logged().
class SerialPtyIntegration : public ::testing::Test {
  protected:
    SerialPtyIntegration() {
        factory.Ports().Bind(5, pty.SlaveName());
        comm.SetPort(5);
        comm.OnLog = [this](std::string_view line) { logged.emplace_back(line); };
    }
    // Reads the settings back through the slave, where the port's changes show. A failed read
    // leaves the termios zeroed.
    termios SlaveTermios() const {
        termios t{};
        tcgetattr(pty.Slave(), &t);
        return t;
    }
    // Reads until `count` characters came (or a generous limit passed).
    std::string ReadFromPort(std::size_t count) {
        std::string got, text;
        // Polls the port until enough has arrived or 10 s have passed. A short result is returned
        // as it is, so the caller's comparison shows what came.
        waiter.WaitFor(
            [&] {
                if (comm.Read(text))
                    got += text;
                return got.size() >= count;
            },
            10000);
        return got;
    }
    bool Logged(const std::string& fragment) const {
        for (const auto& l : logged)
            if (l.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    test::PtyPair pty;
    PosixTransportFactory factory;
    RealWaiter waiter;
    SystemClock clock;
    std::vector<std::string> logged;
    // Declared last because it is built from the factory, waiter and clock above it.
    InstrumentPort comm{factory, waiter, clock};
};

// A pseudo-terminal keeps the speed, the parity kind and the stop bits but
// always reports 8 data bits without parity, so those two are checked on
// the mapping alone (SerialLineTest).
TEST_F(SerialPtyIntegration, LineSettingsReachTheTerminal) {
    struct Case {
        char parity;
        std::uint8_t stopB;
        std::uint32_t baud;
        // The control flags that must be on and those that must be off. checked says whether input
        // parity checking is expected.
        tcflag_t set, clear;
        bool checked;
    };
    const Case cases[] = {
        {'e', 0, 9600, CREAD | CLOCAL, PARODD | CMSPAR | CSTOPB, true},
        {'E', 0, 9600, CREAD | CLOCAL, PARODD | CMSPAR | CSTOPB, true},
        {'o', 2, 19200, PARODD | CSTOPB, CMSPAR, true},
        {'n', 0, 115200, 0, PARODD | CMSPAR | CSTOPB, false},
        {'M', 0, 4800, CMSPAR | PARODD, CSTOPB, true},
        {'s', 1, 300, CMSPAR | CSTOPB, PARODD, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("parity ") + c.parity);
        comm.SetParity(c.parity);
        comm.SetWlen(7);
        comm.SetStopB(c.stopB);
        comm.SetBaud(c.baud);
        // Each case opens afresh and closes at its end, so the settings seen are the ones Open
        // applied.
        ASSERT_TRUE(comm.Open());
        const termios t = SlaveTermios();
        EXPECT_EQ(t.c_cflag & c.set, c.set);
        EXPECT_EQ(t.c_cflag & c.clear, 0u);
        EXPECT_EQ((t.c_iflag & INPCK) != 0, c.checked);
        unsigned speed = 0;
        ASSERT_TRUE(BaudConstant(c.baud, speed));
        EXPECT_EQ(cfgetospeed(&t), speed);
        // Raw bytes: no line editing, echo or output processing.
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | ISTRIP | IXON), 0u);
        comm.Close();
    }
}

TEST_F(SerialPtyIntegration, FlowControlChangesAtOnceOnAnOpenPort) {
    comm.SetProperties(InstCommDefaults());
    comm.SetPort(5);
    ASSERT_TRUE(comm.Open());
    // Changed while the port is open, the slave shows IXON, IXOFF and the start and stop
    // characters at once, with no reopen.
    comm.SetXonXoff(true);
    termios t = SlaveTermios();
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    EXPECT_NE(t.c_iflag & INPCK, 0u);  // the parity of the open stays

    comm.SetRTSMode(TRTSmode::RTSHandshake);
    EXPECT_NE(SlaveTermios().c_cflag & CRTSCTS, 0u);
    // Turning both off again clears the software and hardware flow flags.
    comm.SetXonXoff(false);
    comm.SetRTSMode(TRTSmode::RTSHigh);
    t = SlaveTermios();
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
}

TEST_F(SerialPtyIntegration, BytesGoBothWays) {
    ASSERT_TRUE(comm.Open());
    EXPECT_TRUE(comm.IsOpen());  // the health check passes on a terminal without modem lines

    // Eleven bytes including a NUL, given with an explicit length so the string is not cut at it.
    // The port delivers ten without the NUL and logs both counts, with CR and LF escaped.
    pty.Send(std::string("VX800 \0V2\r\n", 11));
    EXPECT_EQ(ReadFromPort(10), "VX800 V2\r\n");
    EXPECT_TRUE(Logged("[11/10]VX800 V2\\r\\n"));

    EXPECT_TRUE(comm.Write("IGIGIG"));
    EXPECT_EQ(pty.Receive(6), "IGIGIG");
    EXPECT_TRUE(Logged("COM5:WriteFile finished"));

    // Four unread bytes wait in the port until Purge discards them.
    pty.Send("junk");
    EXPECT_TRUE(waiter.WaitFor([&] { return comm.InCount() == 4; }, 10000));
    comm.Purge();
    EXPECT_EQ(comm.InCount(), 0u);
}

TEST_F(SerialPtyIntegration, SecondOpenOfTheSameDeviceIsRefused) {
    ASSERT_TRUE(comm.Open());
    InstrumentPort other(factory, waiter, clock);
    other.SetPort(5);
    // The first port already holds the device, so a second InstrumentPort on port 5 fails and
    // keeps no handle.
    EXPECT_FALSE(other.Open());
    EXPECT_EQ(other.Handle(), kNoHandle);
}

TEST_F(SerialPtyIntegration, DeviceThatDisappearsMidReadLeavesAClosedPort) {
    ASSERT_TRUE(comm.Open());
    pty.Send("abc");
    EXPECT_EQ(ReadFromPort(3), "abc");

    // Both ends are closed, so the port's descriptor fails on its next read.
    pty.CloseSlave();
    pty.CloseMaster();  // the adapter is pulled out
    std::string text;
    EXPECT_FALSE(comm.Read(text));
    // A failed read leaves text either empty or holding an error text.
    EXPECT_TRUE(text.empty() || text.rfind("Err: ", 0) == 0) << text;
    EXPECT_FALSE(comm.Write("H"));

    EXPECT_FALSE(comm.IsOpen());  // the reopen on the spot fails as well
    EXPECT_EQ(comm.Handle(), kNoHandle);
    // After the failure the port is closed, marked to reopen on its own, and reports no modem
    // lines. Reading still fails.
    EXPECT_TRUE(comm.AutoReopen());
    EXPECT_TRUE(Logged("the line does not answer"));
    EXPECT_EQ(comm.ModemStatus(), 0u);
    EXPECT_FALSE(comm.Read(text));
}

TEST_F(SerialPtyIntegration, AMegabyteWithoutLineEndsComesInBoundedReads) {
    ASSERT_TRUE(comm.Open());
    std::string sent;
    // 2^20 letters cycling A to Z, with no line ending anywhere.
    for (int i = 0; sent.size() < (1u << 20); ++i)
        sent += static_cast<char>('A' + i % 26);
    // Sent from another thread so the port can drain the pseudo-terminal while writing goes on,
    // since a megabyte is more than the terminal buffers at once.
    std::thread writer([&] { pty.Send(sent); });

    std::string got, text;
    std::size_t largest = 0;
    waiter.WaitFor(
        [&] {
            if (comm.Read(text)) {
                largest = std::max(largest, text.size());
                got += text;
            }
            return got.size() >= sent.size();
        },
        60000);
    writer.join();
    // No single read returned more than the port's read buffer.
    EXPECT_LE(largest, InstrumentPort::kReadBufferSize);
    EXPECT_EQ(got.size(), sent.size());
    // Compared as a bool, so a failure does not print two megabyte strings.
    EXPECT_TRUE(got == sent);
}

}  // namespace
}  // namespace vx
