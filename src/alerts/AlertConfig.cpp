/*
 * Reads and writes the alert configuration in the store's alert section, key by key, along with
 * the helpers it needs. These parse and print the digest time, look up a flat-line tolerance by
 * channel name, and name the alert channels for messages. ReadAlertConfig starts from a default
 * AlertConfig and replaces each field only when its key is stored. ReadSilence does the same for
 * the silence block, then clamps its counts. WriteAlertConfig writes the fields back, limits as
 * binary doubles, which ReadReal takes through its double branch.
 */
#include "alerts/AlertConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <variant>

#include "data/ChannelCatalogue.h"
#include "data/SettingsRegistry.h"

namespace vx {
namespace {

// Key suffixes of the alert channels; index k here is index k of the rule arrays, so k 2 reads
// "MaxO2" into Max[2].
constexpr const char* kChannels[kAlertChannels] = {"T", "F", "O2"};
constexpr double kMinSilentIntervals = 1;
constexpr int kMaxRuleSamples = 1000;

// Accepts a double, an integer, or text whose decimal separator is normalised before parsing;
// absent, unparseable text or any other stored type gives `fallback`.
double ReadReal(const SettingsStore& store, std::string_view name, double fallback) {
    const std::optional<SettingValue> v = store.Read(kAlertSection, name);
    if (!v)
        return fallback;
    if (const double* d = std::get_if<double>(&*v))
        return *d;
    if (const std::int32_t* i = std::get_if<std::int32_t>(&*v))
        return *i;
    // As the INI import and older settings files leave them.
    if (const std::string* s = std::get_if<std::string>(&*v))
        return ParseDecimalText(NormaliseDecimalSeparator(*s)).value_or(fallback);
    return fallback;
}

// Reads over the values already in `s`, so a missing key keeps its current value, except
// SilentMinMinutes, whose fallback is 30.
void ReadSilence(const SettingsStore& store, SilenceSettings& s) {
    const std::string_view sec = kAlertSection;
    s.SilentStation = store.ReadBool(sec, "ActiveSilentStation", s.SilentStation);
    // At least one interval: a stored 0.5 reads as 1.
    s.SilentIntervals =
        std::max(kMinSilentIntervals, ReadReal(store, "SilentIntervals", s.SilentIntervals));
    s.SilentMinMinutes = std::max(0, store.ReadInteger(sec, "SilentMinMinutes", 30));
    s.SilentSensor = store.ReadBool(sec, "ActiveSilentSensor", s.SilentSensor);
    // Clamped to 1..1000; FlatLineSamples below needs at least 2.
    s.SilentSensorSamples = std::clamp(
        store.ReadInteger(sec, "SilentSensorSamples", s.SilentSensorSamples), 1, kMaxRuleSamples);
    s.FlatLine = store.ReadBool(sec, "ActiveFlatLine", s.FlatLine);
    s.FlatLineSamples = std::clamp(store.ReadInteger(sec, "FlatLineSamples", s.FlatLineSamples), 2,
                                   kMaxRuleSamples);
    // One tolerance per flat-line channel, under "FlatTol" plus the channel name; a negative value
    // reads as 0.
    for (int k = 0; k < kFlatChannels; ++k) {
        double& tol = s.FlatTolerance[static_cast<std::size_t>(k)];
        tol = std::max(
            0.0,
            ReadReal(store, std::string("FlatTol") + kFlatChannelNames[static_cast<std::size_t>(k)],
                     tol));
    }
    // The fallback is the current minute as text, so a missing key parses back to that same
    // minute.
    const std::optional<int> minute =
        DigestMinuteOf(store.ReadString(sec, "DigestTime", DigestTimeText(s.DigestMinute)));
    // On only when the flag is set and the time parses; a bad time turns the digest off and keeps
    // the previous minute.
    s.Digest = store.ReadBool(sec, "ActiveDigest", s.Digest) && minute;
    s.DigestMinute = minute.value_or(s.DigestMinute);
}

void WriteSilence(SettingsStore& store, const SilenceSettings& s) {
    const std::string_view sec = kAlertSection;
    store.WriteBool(sec, "ActiveSilentStation", s.SilentStation);
    store.WriteBinary(sec, "SilentIntervals", s.SilentIntervals);
    store.WriteInteger(sec, "SilentMinMinutes", static_cast<std::int32_t>(s.SilentMinMinutes));
    store.WriteBool(sec, "ActiveSilentSensor", s.SilentSensor);
    store.WriteInteger(sec, "SilentSensorSamples", s.SilentSensorSamples);
    store.WriteBool(sec, "ActiveFlatLine", s.FlatLine);
    store.WriteInteger(sec, "FlatLineSamples", s.FlatLineSamples);
    for (int k = 0; k < kFlatChannels; ++k)
        store.WriteBinary(sec,
                          std::string("FlatTol") + kFlatChannelNames[static_cast<std::size_t>(k)],
                          s.FlatTolerance[static_cast<std::size_t>(k)]);
    store.WriteBool(sec, "ActiveDigest", s.Digest);
    store.WriteString(sec, "DigestTime", DigestTimeText(s.DigestMinute));
}

}  // namespace

// Compares case-insensitively against each flat-line channel name; a name of another length or no
// match gives nullopt.
std::optional<double> FlatToleranceOf(const SilenceSettings& s, std::string_view channel) {
    for (int k = 0; k < kFlatChannels; ++k) {
        const std::string_view name = kFlatChannelNames[static_cast<std::size_t>(k)];
        if (name.size() == channel.size() &&
            std::equal(name.begin(), name.end(), channel.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return s.FlatTolerance[static_cast<std::size_t>(k)];
    }
    return std::nullopt;
}

// Blanks are trimmed, the colon must sit at position 1 or 2, and exactly two digits follow it. "
// 7:05 " gives 7 * 60 + 5 = 425, while "24:00", "7:5" and "07:05:00" give nullopt.
std::optional<int> DigestMinuteOf(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    int h = 0, m = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == colon)
            continue;
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        (i < colon ? h : m) = (i < colon ? h : m) * 10 + (text[i] - '0');
    }
    if (h > 23 || m > 59)
        return std::nullopt;
    return h * 60 + m;
}

// Hours wrap at 24: 425 prints "07:05" and 1500 prints "01:00".
std::string DigestTimeText(int minute) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (minute / 60) % 24, minute % 60);
    return text;
}

AlertConfig ReadAlertConfig(const SettingsStore& store) {
    AlertConfig c;
    AlertSettings& r = c.Rules;
    const std::string_view sec = kAlertSection;
    // Each fallback is the default already in `c`, so only stored keys change a field.
    c.SmsPort = store.ReadInteger(sec, "SMSport", c.SmsPort);
    c.SmsBaud = store.ReadInteger(sec, "SMSBaud", c.SmsBaud);
    r.WarnMinutes = store.ReadInteger(sec, "WarmMinutes", 10);
    r.AlarmMinutes = store.ReadInteger(sec, "AlarmMinutes", 20);
    c.MailServerPort = store.ReadInteger(sec, "MailServerPort", c.MailServerPort);
    c.SmsPin = store.HasValue(sec, "SMSPIN") ? store.ReadString(sec, "SMSPIN", "")
                                             : store.ReadString(sec, "SMSSIM", "");
    c.SmsNumbers = store.ReadString(sec, "SMSnumber", "");
    c.MailFrom = store.ReadString(sec, "MailFrom", "");
    c.MailTo = store.ReadString(sec, "MailTo", "");
    c.MailServer = store.ReadString(sec, "MailServer", "");
    for (int k = 0; k < kAlertChannels; ++k) {
        const std::string ch = kChannels[k];
        const std::size_t i = static_cast<std::size_t>(k);
        // For turbidity only: with MaxDiff=3 and no MaxDiffT the limit is 3, and when both are
        // stored MaxDiffT wins.
        const double diffFallback =
            k == 0 ? ReadReal(store, "MaxDiff", r.MaxDiff[i]) : r.MaxDiff[i];
        r.MaxDiff[i] = ReadReal(store, "MaxDiff" + ch, diffFallback);
        r.Max[i] = ReadReal(store, "Max" + ch, r.Max[i]);
        r.Min[i] = ReadReal(store, "Min" + ch, r.Min[i]);
        r.ActiveDiff[i] = store.ReadBool(sec, "ActiveDiff" + ch, r.ActiveDiff[i]);
        r.ActiveMax[i] = store.ReadBool(sec, "ActiveMax" + ch, r.ActiveMax[i]);
        r.ActiveMin[i] = store.ReadBool(sec, "ActiveMin" + ch, r.ActiveMin[i]);
    }
    c.MinDepth = ReadReal(store, "MinDepth", c.MinDepth);
    c.MaxDepth = ReadReal(store, "MaxDepth", c.MaxDepth);
    c.SendMail = store.ReadBool(sec, "DoSendMail", false);
    c.SendSms = store.ReadBool(sec, "DoSendSMS", false);
    r.SendAll = store.ReadBool(sec, "DoSendAll", true);
    ReadSilence(store, c.Silence);
    return c;
}

// The fallback keys "MaxDiff" and "SMSSIM" are never written, so after a save the keys written
// here govern the next read.
void WriteAlertConfig(SettingsStore& store, const AlertConfig& c) {
    const AlertSettings& r = c.Rules;
    const std::string_view sec = kAlertSection;
    store.WriteInteger(sec, "SMSPort", c.SmsPort);
    store.WriteInteger(sec, "SMSBaud", c.SmsBaud);
    store.WriteInteger(sec, "WarmMinutes", static_cast<std::int32_t>(r.WarnMinutes));
    store.WriteInteger(sec, "AlarmMinutes", static_cast<std::int32_t>(r.AlarmMinutes));
    store.WriteInteger(sec, "MailServerPort", c.MailServerPort);
    store.WriteString(sec, "SMSPIN", c.SmsPin);
    store.WriteString(sec, "SMSnumber", c.SmsNumbers);
    store.WriteString(sec, "MailFrom", c.MailFrom);
    store.WriteString(sec, "MailTo", c.MailTo);
    store.WriteString(sec, "MailServer", c.MailServer);
    for (int k = 0; k < kAlertChannels; ++k) {
        const std::string ch = kChannels[k];
        const std::size_t i = static_cast<std::size_t>(k);
        store.WriteBinary(sec, "MaxDiff" + ch, r.MaxDiff[i]);
        store.WriteBinary(sec, "Max" + ch, r.Max[i]);
        store.WriteBinary(sec, "Min" + ch, r.Min[i]);
        store.WriteBool(sec, "ActiveDiff" + ch, r.ActiveDiff[i]);
        store.WriteBool(sec, "ActiveMax" + ch, r.ActiveMax[i]);
        store.WriteBool(sec, "ActiveMin" + ch, r.ActiveMin[i]);
    }
    store.WriteBinary(sec, "MinDepth", c.MinDepth);
    store.WriteBinary(sec, "MaxDepth", c.MaxDepth);
    store.WriteBool(sec, "DoSendMail", c.SendMail);
    store.WriteBool(sec, "DoSendSMS", c.SendSms);
    store.WriteBool(sec, "DoSendAll", r.SendAll);
    WriteSilence(store, c.Silence);
}

// The NTU entry is used only for turbUnit 1, and any other value gives FTU. The names come as
// turbidity, fluorescence, saturation.
AlertNames AlertNamesFor(int turbUnit) {
    const ChannelCatalogue catalogue;
    const auto name = [&](ChannelEntry e) {
        const ChannelInfo& c = catalogue.Entry(e);
        return AlertChannelName{c.ShortHeading, c.Unit, c.Decimals};
    };
    return {name(turbUnit == 1 ? ChannelEntry::TurbidityNtu : ChannelEntry::TurbidityFtu),
            name(ChannelEntry::Fluorescence), name(ChannelEntry::Saturation)};
}

}  // namespace vx
