// The alert settings as the settings store keeps them (section
// "AlertParameters"): the rules, the delays, the GSM modem and the mail
// account.
#pragma once

#include <string>
#include <string_view>

#include "alerts/AlertRules.h"
#include "alerts/SilenceSettings.h"
#include "data/SettingsStore.h"

namespace vx {

inline constexpr std::string_view kAlertSection = "AlertParameters";

struct AlertConfig {
    AlertSettings Rules;
    int SmsPort = 1;  // 0: no modem
    int SmsBaud = 9600;
    std::string SmsPin, SmsNumbers;
    std::string MailFrom, MailTo, MailServer;
    int MailServerPort = 25;
    double MinDepth = 0.5, MaxDepth = 1e100;  // the buoy samples the absolute rules use
    bool SendMail = false, SendSms = false;
    SilenceSettings Silence;  // the silence rules and the daily digest
};

// Missing values take their defaults; "MaxDiff" stands in for a missing
// "MaxDiffT" and "SMSSIM" for a missing "SMSPIN". Limits and depths are
// doubles; a number kept as text or as an integer is taken too. The
// silence rules' counts and times are kept within their ranges, and a
// digest time that is not "hh:nn" leaves the digest off.
AlertConfig ReadAlertConfig(const SettingsStore& store);
void WriteAlertConfig(SettingsStore& store, const AlertConfig& c);

// How the messages name turbidity, fluorescence and oxygen saturation: the
// channel catalogue's short heading, unit and decimals, turbidity in the
// chosen unit (0 FTU, 1 NTU).
AlertNames AlertNamesFor(int turbUnit);

}  // namespace vx
