#include "alerts/AlertConfig.h"

#include <variant>

#include "data/ChannelCatalogue.h"
#include "data/SettingsRegistry.h"

namespace vx {
namespace {

constexpr const char* kChannels[kAlertChannels] = {"T", "F", "O2"};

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

}  // namespace

AlertConfig ReadAlertConfig(const SettingsStore& store) {
    AlertConfig c;
    AlertSettings& r = c.Rules;
    const std::string_view sec = kAlertSection;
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
    return c;
}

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
}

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
