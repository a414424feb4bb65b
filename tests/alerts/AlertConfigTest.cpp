// The alert settings in the settings store: defaults, the older names, and
// a round trip.
#include <gtest/gtest.h>

#include "alerts/AlertConfig.h"

namespace vx {
namespace {

TEST(AlertConfig, DefaultsAndTheOlderNames) {
    MemorySettingsStore store;
    // An empty store must yield every default listed below.
    AlertConfig c = ReadAlertConfig(store);
    EXPECT_EQ(c.SmsPort, 1);
    EXPECT_EQ(c.SmsBaud, 9600);
    EXPECT_EQ(c.Rules.WarnMinutes, 10);
    EXPECT_EQ(c.Rules.AlarmMinutes, 20);
    EXPECT_EQ(c.Rules.Max, (std::array<double, 3>{10, 60, 140}));
    EXPECT_EQ(c.Rules.Min, (std::array<double, 3>{0, 0, 60}));
    EXPECT_EQ(c.Rules.ActiveDiff, (std::array<bool, 3>{true, false, false}));
    EXPECT_TRUE(c.Rules.SendAll);
    EXPECT_FALSE(c.SendSms);
    EXPECT_EQ(c.MaxDepth, 1e100);

    // The keys "MaxDiff" and "SMSSIM" fill Rules.MaxDiff[0] and SmsPin.
    store.WriteBinary(kAlertSection, "MaxDiff", 2.5);
    store.WriteString(kAlertSection, "SMSSIM", "0000");
    c = ReadAlertConfig(store);
    EXPECT_EQ(c.Rules.MaxDiff[0], 2.5);
    EXPECT_EQ(c.SmsPin, "0000");
    // Once "SMSPIN" is present, it is read instead of "SMSSIM".
    store.WriteString(kAlertSection, "SMSPIN", "1234");
    EXPECT_EQ(ReadAlertConfig(store).SmsPin, "1234");
}

// Fields changed from their defaults must survive a write followed by a read.
TEST(AlertConfig, WhatIsWrittenReadsBack) {
    AlertConfig c;
    c.SmsPort = 40;
    c.SmsNumbers = "4791234567,4798765432";
    c.MailServer = "mail.example.org";
    c.MailServerPort = 2525;
    c.Rules.WarnMinutes = 5;
    c.Rules.ActiveMin = {false, true, true};
    c.Rules.Min[2] = 55.5;
    c.MaxDepth = 30;
    c.SendSms = true;
    c.Rules.SendAll = false;
    MemorySettingsStore store;
    WriteAlertConfig(store, c);
    const AlertConfig r = ReadAlertConfig(store);
    EXPECT_EQ(r.SmsPort, 40);
    EXPECT_EQ(r.SmsNumbers, c.SmsNumbers);
    EXPECT_EQ(r.MailServer, c.MailServer);
    EXPECT_EQ(r.MailServerPort, 2525);
    EXPECT_EQ(r.Rules.WarnMinutes, 5);
    EXPECT_EQ(r.Rules.ActiveMin, c.Rules.ActiveMin);
    EXPECT_EQ(r.Rules.Min[2], 55.5);
    EXPECT_EQ(r.MaxDepth, 30);
    EXPECT_TRUE(r.SendSms);
    EXPECT_FALSE(r.Rules.SendAll);
}

TEST(AlertConfig, TheSilenceRulesAndTheDigestAreOffUntilSwitchedOn) {
    MemorySettingsStore store;
    const SilenceSettings d = ReadAlertConfig(store).Silence;
    EXPECT_FALSE(d.SilentStation);
    EXPECT_FALSE(d.SilentSensor);
    EXPECT_FALSE(d.FlatLine);
    EXPECT_FALSE(d.Digest);
    // 3 intervals, at least 30 minutes.
    EXPECT_EQ(d.SilentIntervals, 3);
    EXPECT_EQ(d.SilentMinMinutes, 30);

    SilenceSettings s;
    s.SilentStation = s.SilentSensor = s.FlatLine = s.Digest = true;
    // A fractional interval count must come back unrounded.
    s.SilentIntervals = 2.5;
    s.SilentMinMinutes = 45;
    s.SilentSensorSamples = 4;
    s.FlatLineSamples = 20;
    s.FlatTolerance[6] = 0.2;  // oxygen
    // 7 × 60 + 30 = 450 minutes is stored as the text "07:30" and read back as 450.
    s.DigestMinute = 7 * 60 + 30;
    AlertConfig c;
    c.Silence = s;
    WriteAlertConfig(store, c);
    EXPECT_EQ(store.ReadString(kAlertSection, "DigestTime", ""), "07:30");
    const SilenceSettings r = ReadAlertConfig(store).Silence;
    EXPECT_TRUE(r.SilentStation && r.SilentSensor && r.FlatLine && r.Digest);
    EXPECT_EQ(r.SilentIntervals, 2.5);
    EXPECT_EQ(r.SilentMinMinutes, 45);
    EXPECT_EQ(r.SilentSensorSamples, 4);
    EXPECT_EQ(r.FlatLineSamples, 20);
    EXPECT_EQ(FlatToleranceOf(r, "oxygen"), 0.2);
    // Index 6 is found under the name "oxygen"; "Speed" yields no tolerance.
    EXPECT_EQ(FlatToleranceOf(r, "Speed"), std::nullopt);
    EXPECT_EQ(r.DigestMinute, 450);

    // Hand-written values out of range are brought into it; a digest time
    // that is no time leaves the digest off.
    store.WriteInteger(kAlertSection, "SilentSensorSamples", 0);
    store.WriteInteger(kAlertSection, "FlatLineSamples", 1);
    store.WriteString(kAlertSection, "DigestTime", "25:00");
    const SilenceSettings odd = ReadAlertConfig(store).Silence;
    // A sample count of 0 is raised to 1, and a flat-line count of 1 is raised to 2.
    EXPECT_EQ(odd.SilentSensorSamples, 1);
    EXPECT_EQ(odd.FlatLineSamples, 2);
    // The stored Digest flag was true, but the hour 25 turns it off.
    EXPECT_FALSE(odd.Digest);
    // The rejected forms are: empty, no colon, a one-digit minute, minute 60, hour 24, letters,
    // and a three-digit minute.
    for (const char* bad : {"", "7", "7:5", "07:60", "24:00", "ab:cd", "07:300"})
        EXPECT_EQ(DigestMinuteOf(bad), std::nullopt) << bad;
    // A one-digit hour is accepted: 7 × 60 + 5 = 425.
    EXPECT_EQ(DigestMinuteOf("7:05"), 425);
    // Surrounding blanks are allowed: 23 × 60 + 59 = 1439.
    EXPECT_EQ(DigestMinuteOf(" 23:59 "), 1439);
}

}  // namespace
}  // namespace vx
