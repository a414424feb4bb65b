/*
 * Checks how SetTermiosLine turns LineSettings into termios bits, with no device involved. Each
 * mapped case starts from a termios carrying stale flags and compares only the flag groups the
 * mapping owns, plus the receiver enable and both speeds. The second test gives settings termios
 * cannot express and expects a refusal that leaves the control flags untouched.
 */
#include <gtest/gtest.h>

#include "link/PosixSerial.h"

namespace vx {
namespace {

TEST(SerialLine, SettingsMapToTerminalBits) {
    struct Case {
        char parity;
        std::uint8_t wlen, stopB;
        bool xonXoff;
        TRTSmode rts;
        tcflag_t cflag;  // of CSIZE PARENB PARODD CMSPAR CSTOPB CRTSCTS
        tcflag_t iflag;  // of INPCK IXON IXOFF
        const char* legend;
    };
    const tcflag_t kC = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    const tcflag_t kI = INPCK | IXON | IXOFF;
    // Parity letters are case-blind. Mark sets PARODD with CMSPAR and space sets CMSPAR alone. A
    // StopB of 1 or 2 sets CSTOPB, while 0 sets neither.
    const Case cases[] = {
        {'e', 7, 0, false, TRTSmode::RTSHigh, CS7 | PARENB, INPCK, "the instrument line"},
        {'E', 7, 0, false, TRTSmode::RTSHigh, CS7 | PARENB, INPCK, "upper case alike"},
        {'n', 8, 0, false, TRTSmode::RTSHigh, CS8, 0, "no parity, no check"},
        {'o', 8, 2, false, TRTSmode::RTSHigh, CS8 | PARENB | PARODD | CSTOPB, INPCK, "odd, 2 stop"},
        {'m', 7, 0, false, TRTSmode::RTSHigh, CS7 | PARENB | CMSPAR | PARODD, INPCK, "mark"},
        {'S', 5, 1, false, TRTSmode::RTSHigh, CS5 | PARENB | CMSPAR | CSTOPB, INPCK, "space, 1.5"},
        {'n', 6, 0, true, TRTSmode::RTSHandshake, CS6 | CRTSCTS, IXON | IXOFF, "both handshakes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        termios t{};
        // Bits of an earlier setting must not survive.
        t.c_cflag = CS5 | PARODD | CSTOPB | CRTSCTS | CREAD;
        // IXANY is inside the compared mask, so the mapping must clear it as well.
        t.c_iflag = IXANY;
        LineSettings s;
        s.Baud = 19200;
        s.Parity = c.parity;
        s.Wlen = c.wlen;
        s.StopB = c.stopB;
        s.XonXoff = c.xonXoff;
        s.RTSMode = c.rts;
        ASSERT_TRUE(SetTermiosLine(t, s));
        EXPECT_EQ(t.c_cflag & kC, c.cflag);
        EXPECT_EQ(t.c_iflag & (kI | IXANY), c.iflag);
        // CREAD was already set in the stale flags and must survive the clearing of the others.
        EXPECT_NE(t.c_cflag & CREAD, 0u);
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
        EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B19200));
        if (c.xonXoff) {
            EXPECT_EQ(t.c_cc[VSTART], 0x11);
            EXPECT_EQ(t.c_cc[VSTOP], 0x13);
        }
    }
}

TEST(SerialLine, SettingsTheTerminalCannotTakeChangeNothing) {
    struct Case {
        std::uint32_t baud;
        char parity;
        std::uint8_t wlen, stopB;
    };
    // A non-standard speed, an unknown parity letter, word lengths of 9 and 4, and a StopB of 3.
    const Case cases[] = {{12345, 'n', 8, 0},
                          {9600, 'x', 8, 0},
                          {9600, 'n', 9, 0},
                          {9600, 'n', 4, 0},
                          {9600, 'n', 8, 3}};
    for (const auto& c : cases) {
        termios t{};
        t.c_cflag = CS8 | CREAD;
        const termios before = t;
        EXPECT_FALSE(SetTermiosLine(t, {c.baud, c.parity, c.wlen, c.stopB}));
        EXPECT_EQ(t.c_cflag, before.c_cflag);
    }
}

}  // namespace
}  // namespace vx
