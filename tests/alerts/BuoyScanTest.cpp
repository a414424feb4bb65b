// A buoy profile as the buoy writes it, scanned for the alert rules.
#include <gtest/gtest.h>

#include "alerts/BuoyScan.h"

namespace vx {
namespace {

constexpr const char* kProfile =
    "Buoy 3 dump\r\n"
    "Profile no: 0412 \r\n"
    "N1 P0.3 T12.1 OT0.40 OF1.2 OX98.0\r\n"
    "N2 P1.0 T12.0 OT0.55 OF1.9 OX97.1\r\n"
    "N3 P5.2 T11.4 OT2.75 OF3.4 OX88.0\r\n"
    "N4 P9.9 T10.0 OTxx OF0.8 OX61.5\r\n"
    "N5 P20.0 T8.0 OT9.00 OF0.1 OX40.0\r\n"
    "end\r\n";

TEST(BuoyScan, HighsAndLowsWithinTheDepthBand) {
    AlertSettings s;
    s.ActiveMax = {true, false, false};
    s.ActiveMin = {false, false, true};
    const BuoyScan r = ScanBuoyProfile(kProfile, s, 0.5, 10.0);
    EXPECT_EQ(r.ProfileNo, "0412");
    // N2..N4 are in the band; N4's turbidity is no number and left out.
    EXPECT_DOUBLE_EQ(r.Values.High[0], 2.75);
    EXPECT_DOUBLE_EQ(r.Values.Low[0], 0.55);
    EXPECT_DOUBLE_EQ(r.Values.Low[2], 61.5);
    EXPECT_DOUBLE_EQ(r.Values.High[2], 97.1);
    // Fluorescence has no active rule: not scanned.
    EXPECT_EQ(r.Values.High[1], -1e100);
}

TEST(BuoyScan, FieldsShorterThanTheirCodesHoldNoValue) {
    AlertSettings s;
    s.ActiveMax = {true, false, false};
    const BuoyScan r =
        ScanBuoyProfile("N1 P1.0 OT0.4\nN2 P 0O\nN3 P2.0 O\nN4 P3.0 OT0.9\n", s, 0, 10);
    EXPECT_DOUBLE_EQ(r.Values.High[0], 0.9);
    EXPECT_DOUBLE_EQ(r.Values.Low[0], 0.4);
}

TEST(BuoyScan, NoSampleInTheBandLeavesNoData) {
    AlertSettings s;
    s.ActiveMax = {true, true, true};
    const BuoyScan r = ScanBuoyProfile(kProfile, s, 30, 1e100);
    for (int c = 0; c < kAlertChannels; ++c) {
        EXPECT_EQ(r.Values.High[c], -1e100);
        EXPECT_EQ(r.Values.Low[c], 1e100);
    }
    EXPECT_EQ(ScanBuoyProfile("", s, 0, 1).ProfileNo, "");
}

}  // namespace
}  // namespace vx
