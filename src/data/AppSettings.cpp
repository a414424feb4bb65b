/*
 * Maps AppSettings to and from a SettingsStore of named sections and keys. ReadAppSettings reads
 * each field with a built-in default, validates a few (parities, depth type, isopycnal step, FTP
 * size, GPS header) and leaves the standard depth, temperature and section lists to their loaders.
 * WriteEndOfRunSettings writes a subset of fields, and WriteAllSettings writes that subset plus
 * all the rest. Floats are kept as text and unit codes are translated between stored and in-memory
 * values in both directions. LoadAppSettings reads the settings and then writes VxHeading back.
 */
#include "AppSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "SettingsRegistry.h"

namespace vx {
namespace {

// The store's section names; every key below is read and written under one of these.
constexpr std::string_view kOptions = "Options";
constexpr std::string_view kRefInst = "RefInst";
constexpr std::string_view kComm = "Comm";
constexpr std::string_view kAuxComm = "AuxComm";
constexpr std::string_view kSonarParam = "SonarParam";
constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kStdDepth = "VX800StdDepth";
constexpr std::string_view kStdDepthSect = "VX800StdDepthSect";
constexpr std::string_view kStdTemp = "VX800StdTemp";
constexpr std::string_view kDirectory = "Directory";
constexpr std::string_view kMargins = "Margins";
constexpr std::string_view kColors = "Colors";
constexpr std::string_view kChart = "Chart";
constexpr std::string_view kLx560 = "Lx560";
constexpr std::string_view kModem = "Modem";
constexpr std::string_view kStations = "Stations";
constexpr std::string_view kMail = "eMail";

// "IPa" ... "IPj"
std::string HistoryName(std::size_t i) {
    // i is added to 'a', so each history slot maps to one letter key; the arrays' sizes decide how
    // many keys there are.
    return std::string("IP") + static_cast<char>('a' + i);
}

// For example, Numbered("Intv", 2) gives "Intv2", the key of the second depth section's step.
std::string Numbered(std::string_view prefix, std::size_t n) {
    return std::string(prefix) + std::to_string(n);
}

// A float setting kept as text: the separator is normalised first. A binary
// double is taken as it is (a SettingsRegistry writes one for a value that did not
// exist yet). Anything else is no value.
std::optional<double> StoredFloat(const SettingsStore& store, std::string_view section,
                                  std::string_view name) {
    const auto v = store.Read(section, name);
    if (!v)
        return std::nullopt;
    if (const auto* s = std::get_if<std::string>(&*v))
        return ParseDecimalText(NormaliseDecimalSeparator(*s));
    if (const auto* d = std::get_if<double>(&*v))
        return *d;
    // Any other stored type under the key counts as no value, so the caller's fallback applies.
    return std::nullopt;
}

double ReadFloatText(const SettingsStore& store, std::string_view section, std::string_view name,
                     double fallback) {
    // A missing key, unparsable text and a non-float type all give the fallback.
    return StoredFloat(store, section, name).value_or(fallback);
}

// The shortest text that reads back as the same double.
std::string ShortestText(double value) {
    std::array<char, 64> buf{};
    // to_chars without a format gives the shortest round-trip form, so 0.1 becomes "0.1" and 760
    // becomes "760". If conversion fails, an empty text is written.
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return ec == std::errc() ? std::string(buf.data(), end) : std::string();
}

void WriteFloatText(SettingsStore& store, std::string_view section, std::string_view name,
                    double value) {
    store.WriteString(section, name, ShortestText(value));
}

std::int32_t RoundToInteger(double x) {
    if (!std::isfinite(x))
        return 0;
    const double r = std::nearbyint(x);  // halves to even
    // Clamped to the int32 limits, so 3e9 gives 2147483647. NaN and infinities have already
    // returned 0.
    if (r <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (r >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

}  // namespace

std::array<double, kStdTempCount> DefaultStdTemps() {
    std::array<double, kStdTempCount> t{};
    // Counts down from kStdTempCount to 1 in steps of one; with a count of 3 the defaults would be
    // 3, 2, 1.
    for (int i = 0; i < kStdTempCount; ++i)
        t[static_cast<std::size_t>(i)] = kStdTempCount - i;
    return t;
}

std::array<DepthSection, 3> DefaultDepthSections() {
    return {DepthSection{0, 0.1, true}, DepthSection{5, 1, true}, DepthSection{50, 10, true}};
}

int OxUnitFromStored(std::int32_t stored) {
    // Stored codes 2, 3 and 4 map to in-memory 1, 3 and 2. Stored 1 and any unknown value give 0.
    switch (stored) {
        case 2:
            return 1;  // ml/l
        case 3:
            return 3;  // µmol/l
        case 4:
            return 2;  // µmol/kg
        default:
            return 0;  // mg/l
    }
}

// Inverse of OxUnitFromStored for codes 1..3. Code 0 and any unknown code store 1, so an unknown
// stored value comes back as 1 after a load and save.
std::int32_t OxUnitToStored(int code) {
    switch (code) {
        case 1:
            return 2;
        case 2:
            return 4;
        case 3:
            return 3;
        default:
            return 1;
    }
}

int TurbUnitFromStored(std::int32_t stored) {
    // Stored 1 is code 0 and every other stored value is code 1. Writing gives only 1 or 2, so a
    // stored 7 is saved back as 2.
    return stored == 1 ? 0 : 1;
}

std::int32_t TurbUnitToStored(int code) {
    return code == 0 ? 1 : 2;
}

char CheckedParity(std::string_view stored) {
    // Only the first character counts: "None" gives 'N' and "odd" gives 'o'. Empty or unknown text
    // falls back to 'e'.
    if (!stored.empty() &&
        std::string_view("ENOeno").find(stored.front()) != std::string_view::npos)
        return stored.front();
    return 'e';
}

char CheckedAuxParity(std::string_view stored) {
    // The auxiliary port also accepts M/m and S/s; anything else goes through the main port's
    // check.
    if (!stored.empty() && (stored.front() == 'M' || stored.front() == 'm' ||
                            stored.front() == 'S' || stored.front() == 's'))
        return stored.front();
    return CheckedParity(stored);
}

int WordLengthForParity(char parity) {
    // Only no parity gives 8 data bits, and every other parity gives 7. The main port's word
    // length is derived from parity and not read from the store here.
    return parity == 'N' || parity == 'n' ? 8 : 7;
}

// ---- standard lists -------------------------------------------------------------

std::array<int, kStdDepthCount> LoadStandardDepths(const SettingsStore& store) {
    // Reads keys "1", "2", ... up to the first missing key, with -1 as the sentinel. A stored -1
    // ends reading just as a missing key does, and later slots keep their defaults.
    std::array<int, kStdDepthCount> depths = kDefaultStdDepths;
    std::size_t read = 0;
    for (; read < depths.size(); ++read) {
        const std::int32_t v = store.ReadInteger(kStdDepth, std::to_string(read + 1), -1);
        if (v == -1)
            break;
        depths[read] = v;
    }
    // The defaults after the values read must still climb above them.
    for (std::size_t i = std::max<std::size_t>(read, 1); i < depths.size(); ++i) {
        if (depths[i] > depths[i - 1])
            break;
        // INT_MAX is not incremented, so equal values can remain at the top.
        depths[i] =
            depths[i - 1] < std::numeric_limits<int>::max() ? depths[i - 1] + 1 : depths[i - 1];
    }
    // The sort orders values read out of order, so a file holding 30 then 10 loads as 10, 30.
    std::sort(depths.begin(), depths.end());
    return depths;
}

std::array<double, kStdTempCount> LoadStandardTemperatures(const SettingsStore& store) {
    std::array<double, kStdTempCount> temps = DefaultStdTemps();
    for (std::size_t i = 0; i < temps.size(); ++i) {
        // "-999" or empty means unset, and unparsable text also keeps the default. Unlike depths,
        // a gap does not end reading.
        const std::string text = store.ReadString(kStdTemp, std::to_string(i + 1), "-999");
        if (text == "-999" || text.empty())
            continue;
        if (const auto t = ParseDecimalText(NormaliseDecimalSeparator(text)))
            temps[i] = *t;
    }
    return temps;
}

std::array<DepthSection, 3> LoadDepthSections(const SettingsStore& store) {
    std::array<DepthSection, 3> sections = DefaultDepthSections();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t n = i + 1;
        // The first section has no stored start or active flag. It keeps its default start and is
        // forced active below.
        if (n >= 2) {
            const std::int32_t start = store.ReadInteger(kStdDepthSect, Numbered("Min", n), -999);
            // -999 or lower means unset and keeps the default start.
            if (start > -999)
                sections[i].Start = start;
        }
        const std::string text = store.ReadString(kStdDepthSect, Numbered("Intv", n), "-999");
        if (text != "-999" && !text.empty()) {
            const auto inc = ParseDecimalText(NormaliseDecimalSeparator(text));
            // A zero or negative step is refused, and so is unparsable text; both keep the default
            // step.
            if (inc && *inc > 0)
                sections[i].Increment = *inc;
        }
        if (n >= 2)
            sections[i].Active = store.ReadBool(kStdDepthSect, Numbered("Active", n), true);
    }
    // The third section is active only when the second is, so an inactive second section turns the
    // third off whatever the file says.
    sections[0].Active = true;
    if (!sections[1].Active)
        sections[2].Active = false;
    return sections;
}

void StoreStandardDepths(const std::array<int, kStdDepthCount>& depths, SettingsStore& store) {
    // All slots are written, so the next load reads the full list and the tail repair has nothing
    // to fix.
    for (std::size_t i = 0; i < depths.size(); ++i)
        store.WriteInteger(kStdDepth, std::to_string(i + 1), depths[i]);
}

void StoreStandardTemperatures(const std::array<double, kStdTempCount>& temps,
                               SettingsStore& store) {
    for (std::size_t i = 0; i < temps.size(); ++i)
        store.WriteString(kStdTemp, std::to_string(i + 1), FixedText(temps[i], 2));
}

void StoreDepthSections(const std::array<DepthSection, 3>& sections, SettingsStore& store) {
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t n = i + 1;
        store.WriteString(kStdDepthSect, Numbered("Intv", n), FixedText(sections[i].Increment, 1));
        if (n >= 2) {
            // The start is rounded to an integer, matching the integer read in LoadDepthSections.
            // The first section's start and active flag are not written.
            store.WriteInteger(kStdDepthSect, Numbered("Min", n),
                               RoundToInteger(sections[i].Start));
            store.WriteBool(kStdDepthSect, Numbered("Active", n), sections[i].Active);
        }
    }
}

// ---- the whole table ------------------------------------------------------------

AppSettings ReadAppSettings(const SettingsStore& r) {
    AppSettings s;

    s.MinDybdeForslag = ReadFloatText(r, kOptions, "MinDybdeForslag", 0.1);
    s.RefInstPort = r.ReadInteger(kRefInst, "Port", 1);

    s.Vx800Baud = r.ReadInteger(kComm, "Vx800Baud", 9600);
    s.CommIp = r.ReadString(kComm, "IP", kDefaultInstrumentIp);
    s.CommTcpPort = r.ReadInteger(kComm, "TCPPort", 10000);
    for (std::size_t i = 0; i < s.CommIpHistory.size(); ++i)
        s.CommIpHistory[i] = r.ReadString(kComm, HistoryName(i), "");
    s.CommPort = r.ReadInteger(kComm, "Port", 1);
    s.UseIp = r.ReadBool(kComm, "UseIP", false);
    s.UseHttp = r.ReadBool(kComm, "UseHTTP", false);
    s.SavePassword = r.ReadBool(kComm, "SavePW", false);
    s.Username = r.ReadString(kComm, "Username", "");
    s.Password = r.ReadString(kComm, "Password", "");
    s.InstRadioOn = r.ReadBool(kComm, "InstRadioOn", false);
    s.InstRadioAddr = r.ReadString(kComm, "InstRadioAddr", "1234");
    s.Vx800XonXoff = r.ReadBool(kComm, "Vx800XonXoff", true);
    // The parity is validated before the word length is derived from it, so the two stay
    // consistent.
    s.Vx800Parity = CheckedParity(r.ReadString(kComm, "Vx800Parity", "e"));
    s.Vx800WordLength = WordLengthForParity(s.Vx800Parity);

    s.AuxPort = r.ReadInteger(kAuxComm, "Port", 0);
    s.AuxBaud = r.ReadInteger(kAuxComm, "AuxBaud", 9600);
    s.SendUdp = r.ReadBool(kAuxComm, "SendUDP", false);
    s.AuxIp = r.ReadString(kAuxComm, "IP", kDefaultAuxUdpIp);
    s.UdpPort = r.ReadInteger(kAuxComm, "UDPPort", 4001);
    s.GpsUdpOn = r.ReadBool(kAuxComm, "GpsUdpOn", false);
    s.GpsUdpPort = r.ReadInteger(kAuxComm, "GpsUdpPort", 5000);
    for (std::size_t i = 0; i < s.AuxIpHistory.size(); ++i)
        s.AuxIpHistory[i] = r.ReadString(kAuxComm, HistoryName(i), "");
    s.AuxParity = CheckedAuxParity(r.ReadString(kAuxComm, "AuxParity", "e"));
    // The auxiliary word length is read as stored, not derived from parity like the main port's.
    s.AuxWordLen = r.ReadInteger(kAuxComm, "AuxWordLen", 8);

    s.SonarSourceId = r.ReadInteger(kSonarParam, "SourceID", 1);
    s.SonarDestId = r.ReadInteger(kSonarParam, "DestID", 0);

    s.SaveGps = r.ReadBool(kSettings, "SaveGPS", false);
    s.OnlySelected = r.ReadBool(kSettings, "OnlySelected", false);
    s.Average = r.ReadBool(kSettings, "Average", true);
    s.Teos10Columns = r.ReadBool(kSettings, "Teos10Columns", false);
    s.HideFlagged = r.ReadBool(kSettings, "HideFlagged", false);
    s.Density = r.ReadBool(kSettings, "Density", true);
    s.ShowCalcdensity = r.ReadBool(kSettings, "ShowCalcdensity", false);
    // Key names differ from field names here: MultiPassShown lives under ShowDypSectSnitt, and the
    // depth and minutes under StdDypAvgMax and StdDypAvgTime. The writers use the same keys.
    s.MultiPassShown = r.ReadBool(kSettings, "ShowDypSectSnitt", false);
    s.MultiPassMaxDepth = r.ReadInteger(kSettings, "StdDypAvgMax", 0);
    s.MultiPassAvgMinutes = r.ReadInteger(kSettings, "StdDypAvgTime", 30);
    s.Gps = r.ReadBool(kSettings, "GPS", false);
    s.ExportLocale = r.ReadInteger(kSettings, "ExportLocale", 0);
    // With the stored default of 1, both units come out as in-memory code 0.
    s.OxUnit = OxUnitFromStored(r.ReadInteger(kSettings, "OxUnit", 1));
    s.TurbUnit = TurbUnitFromStored(r.ReadInteger(kSettings, "TurbUnit", 1));
    // -1 means DepthType was not stored, so the DepthInMeters flag decides: true gives 1 and false
    // gives 0.
    s.DepthType = r.ReadInteger(kSettings, "DepthType", -1);
    if (s.DepthType < 0)
        s.DepthType = r.ReadBool(kSettings, "DepthInMeters", false) ? 1 : 0;
    s.AvgInStdDepthSect = r.ReadBool(kSettings, "AvgInStdDepthSect", false);
    s.GraphPortrait = r.ReadBool(kSettings, "GraphPortrait", false);
    s.GraphSingle = r.ReadBool(kSettings, "GraphSingle", false);
    s.VxHeading = r.ReadBool(kSettings, "VxHeading", true);

    s.StdDepths = LoadStandardDepths(r);
    s.Sections = LoadDepthSections(r);
    s.StdTemps = LoadStandardTemperatures(r);

    s.Vx800Directory = r.ReadString(kDirectory, "Vx800", "");
    // CalRaw, and Lx560's FilePath below, default to the Vx800 directory read here, so that read
    // must come first.
    s.CalRawDirectory = r.ReadString(kDirectory, "CalRaw", s.Vx800Directory);

    s.MarginLeft = ReadFloatText(r, kMargins, "Left", 1);
    s.MarginRight = ReadFloatText(r, kMargins, "Right", 1);
    s.MarginTop = ReadFloatText(r, kMargins, "Top", 1);
    s.MarginBottom = ReadFloatText(r, kMargins, "Bottom", 1);

    s.LegendBackground = r.ReadInteger(kColors, "LegendBackground", kButtonFaceColour);
    s.GraphBackground = r.ReadInteger(kColors, "GraphBackground", kButtonFaceColour);
    s.LineColour = r.ReadInteger(kColors, "Line", 0x0000FF);
    s.MultigraphPress = r.ReadInteger(kColors, "MultigraphPress", 0xC000C0);
    s.MultigraphSal = r.ReadInteger(kColors, "MultigraphSal", 0x0000FF);
    s.MultigraphCond = r.ReadInteger(kColors, "MultigraphCond", 0x800080);
    s.MultigraphTemp = r.ReadInteger(kColors, "MultigraphTemp", 0x008000);
    s.MultigraphOxygen = r.ReadInteger(kColors, "MultigraphOxygen", 0x008080);
    s.MultigraphSvel = r.ReadInteger(kColors, "MultigraphSvel", 0xFF0000);
    s.MultigraphOpt1 = r.ReadInteger(kColors, "MultigraphOpt1", 0x0066CC);
    s.MultigraphOpt2 = r.ReadInteger(kColors, "MultigraphOpt2", 0x808080);
    s.MultigraphOxMg = r.ReadInteger(kColors, "MultigraphOxMg", 0x800000);
    s.MultigraphSigt = r.ReadInteger(kColors, "MultigraphSigt", 0x808000);

    s.DateGridVisible = r.ReadBool(kChart, "DateGridVisible", false);
    s.IsopycnalStep = ReadFloatText(r, kChart, "Isopycnals", kDefaultIsopycnalSpacing);
    // The negated comparison also catches NaN, which compares false, and isfinite rejects
    // infinity. 0 is accepted.
    if (!(s.IsopycnalStep >= 0) || !std::isfinite(s.IsopycnalStep))
        s.IsopycnalStep = kDefaultIsopycnalSpacing;

    s.FileNameStationNo = r.ReadBool(kLx560, "fnStnNo", true);
    s.FileNameStationName = r.ReadBool(kLx560, "fnStnName", true);
    s.FnChannelNo = r.ReadBool(kLx560, "fnChannelNo", true);
    s.FnInstType = r.ReadBool(kLx560, "fnInstType", true);
    s.FnInstNo = r.ReadBool(kLx560, "fnInstNo", true);
    s.FnDateTime = r.ReadBool(kLx560, "fnDateTime", true);
    s.Lx560FilePath = r.ReadString(kLx560, "FilePath", s.Vx800Directory);

    s.IriHsBufMax = r.ReadInteger(kModem, "IriHsBufMax", 500);
    s.IriHsDelay = r.ReadInteger(kModem, "IriHsDelay", 1000);
    s.InitString1 = r.ReadString(kModem, "InitString1", "AT&F2&B1&D0S0=0&N4");
    s.InitString2 = r.ReadString(kModem, "InitString2", "AT+CBST=71,0,1\r\nAT+COPS=1");
    s.FixBaud1 = r.ReadBool(kModem, "FixBaud1", false);
    s.FixBaud2 = r.ReadBool(kModem, "FixBaud2", true);
    s.ModemType = r.ReadInteger(kModem, "Type", 0);

    s.Smtp = r.ReadString(kMail, "SMTP", "");
    s.MailSender = r.ReadString(kMail, "Sender", kDefaultMailSender);
    s.MailRecipients = r.ReadString(kMail, "Recipients", kDefaultMailRecipients);
    s.MailSubject = r.ReadString(kMail, "Subject", "LX560 datagram");
    s.FtpMaxFileMB = r.ReadInteger(kStations, "FtpMaxFileMB", kDefaultFtpMaxFileMB);
    // A size below 1 is replaced by the default.
    if (s.FtpMaxFileMB < 1)
        s.FtpMaxFileMB = kDefaultFtpMaxFileMB;

    s.DisplayCalc = r.ReadBool(kOptions, "DisplayCalc", false);
    s.APfromInst = r.ReadBool(kOptions, "APfromInst", false);
    // A value that does not convert leaves the built-in one.
    s.CalcBarPressHg = ReadFloatText(r, kOptions, "CalcBarPressHg", 760);
    s.CalcSal = ReadFloatText(r, kOptions, "CalcSal", 35);

    // First activation. A header outside the sentence list is ignored.
    const std::string header = r.ReadString(kSettings, "GPSstringHeader", kGpsSentenceHeaders[0]);
    if (std::find(kGpsSentenceHeaders.begin(), kGpsSentenceHeaders.end(), header) !=
        kGpsSentenceHeaders.end())
        s.GpsStringHeader = header;
    s.SonarBlockFormat = r.ReadInteger(kSettings, "SonarBlockFormat", 0);
    s.SonarLineFormat = r.ReadInteger(kSettings, "SonarLineFormat", 0);
    s.OpenDataUtcOffset = r.ReadString(kSettings, "OpenDataUtcOffset", "");
    s.OpenDataQcFlags = r.ReadBool(kSettings, "OpenDataQcFlags", false);
    return s;
}

void EnsureWrittenBack(const AppSettings& settings, SettingsStore& store) {
    // Only VxHeading is written back on load, so its key is present in the store after the first
    // load.
    store.WriteBool(kSettings, "VxHeading", settings.VxHeading);
}

AppSettings LoadAppSettings(SettingsStore& store) {
    AppSettings s = ReadAppSettings(store);
    EnsureWrittenBack(s, store);
    return s;
}

void WriteEndOfRunSettings(const AppSettings& s, SettingsStore& store) {
    // The history slots are written in full, empty ones included, so cleared entries overwrite
    // older ones in the store.
    for (std::size_t i = 0; i < s.CommIpHistory.size(); ++i)
        store.WriteString(kComm, HistoryName(i), s.CommIpHistory[i]);
    for (std::size_t i = 0; i < s.AuxIpHistory.size(); ++i)
        store.WriteString(kAuxComm, HistoryName(i), s.AuxIpHistory[i]);
    store.WriteInteger(kRefInst, "Port", s.RefInstPort);
    store.WriteString(kComm, "IP", s.CommIp);
    store.WriteInteger(kComm, "TCPPort", s.CommTcpPort);
    store.WriteString(kAuxComm, "IP", s.AuxIp);
    store.WriteInteger(kAuxComm, "UDPPort", s.UdpPort);
    store.WriteString(kSettings, "GPSstringHeader", s.GpsStringHeader);
    store.WriteString(kDirectory, "Vx800", s.Vx800Directory);
    store.WriteString(kDirectory, "CalRaw", s.CalRawDirectory);
    store.WriteBool(kSettings, "Density", s.Density);
    store.WriteBool(kSettings, "SaveGPS", s.SaveGps);
    store.WriteBool(kSettings, "OnlySelected", s.OnlySelected);
    store.WriteBool(kSettings, "Average", s.Average);
    store.WriteBool(kSettings, "GPS", s.Gps);
    // DepthInMeters is written alongside DepthType and is true for any non-zero type. This matches
    // the fallback ReadAppSettings uses when DepthType is missing.
    store.WriteBool(kSettings, "DepthInMeters", s.DepthType != 0);
    store.WriteBool(kSettings, "AvgInStdDepthSect", s.AvgInStdDepthSect);
    store.WriteBool(kSettings, "ShowDypSectSnitt", s.MultiPassShown);
    store.WriteInteger(kSettings, "StdDypAvgMax", s.MultiPassMaxDepth);
    store.WriteInteger(kSettings, "StdDypAvgTime", s.MultiPassAvgMinutes);
    store.WriteInteger(kSettings, "DepthType", s.DepthType);
    store.WriteInteger(kSettings, "ExportLocale", s.ExportLocale);
    // Units are translated back to their stored codes, the inverse of the reads above.
    store.WriteInteger(kSettings, "OxUnit", OxUnitToStored(s.OxUnit));
    store.WriteInteger(kSettings, "TurbUnit", TurbUnitToStored(s.TurbUnit));
}

void WriteAllSettings(const AppSettings& s, SettingsStore& store) {
    // The end-of-run subset is written first. Together with the writes below, every key
    // ReadAppSettings reads gets a value.
    WriteEndOfRunSettings(s, store);

    WriteFloatText(store, kOptions, "MinDybdeForslag", s.MinDybdeForslag);
    store.WriteInteger(kComm, "Vx800Baud", s.Vx800Baud);
    store.WriteInteger(kComm, "Port", s.CommPort);
    store.WriteBool(kComm, "UseIP", s.UseIp);
    store.WriteBool(kComm, "UseHTTP", s.UseHttp);
    store.WriteBool(kComm, "SavePW", s.SavePassword);
    store.WriteString(kComm, "Username", s.Username);
    // The password is kept only where the user chose to save it.
    store.WriteString(kComm, "Password", s.SavePassword ? s.Password : std::string());
    store.WriteBool(kComm, "InstRadioOn", s.InstRadioOn);
    store.WriteString(kComm, "InstRadioAddr", s.InstRadioAddr);
    store.WriteBool(kComm, "Vx800XonXoff", s.Vx800XonXoff);
    // Each parity character is written as a one-character text, and the Checked...Parity readers
    // look only at its first character.
    store.WriteString(kComm, "Vx800Parity", std::string(1, s.Vx800Parity));

    store.WriteInteger(kAuxComm, "Port", s.AuxPort);
    store.WriteInteger(kAuxComm, "AuxBaud", s.AuxBaud);
    store.WriteBool(kAuxComm, "SendUDP", s.SendUdp);
    store.WriteBool(kAuxComm, "GpsUdpOn", s.GpsUdpOn);
    store.WriteInteger(kAuxComm, "GpsUdpPort", s.GpsUdpPort);
    store.WriteString(kAuxComm, "AuxParity", std::string(1, s.AuxParity));
    store.WriteInteger(kAuxComm, "AuxWordLen", s.AuxWordLen);

    store.WriteInteger(kSonarParam, "SourceID", s.SonarSourceId);
    store.WriteInteger(kSonarParam, "DestID", s.SonarDestId);

    store.WriteBool(kSettings, "ShowCalcdensity", s.ShowCalcdensity);
    store.WriteBool(kSettings, "GraphPortrait", s.GraphPortrait);
    store.WriteBool(kSettings, "GraphSingle", s.GraphSingle);
    store.WriteBool(kSettings, "VxHeading", s.VxHeading);
    store.WriteInteger(kSettings, "SonarBlockFormat", s.SonarBlockFormat);
    store.WriteInteger(kSettings, "SonarLineFormat", s.SonarLineFormat);
    store.WriteString(kSettings, "OpenDataUtcOffset", s.OpenDataUtcOffset);
    store.WriteBool(kSettings, "OpenDataQcFlags", s.OpenDataQcFlags);
    store.WriteBool(kSettings, "Teos10Columns", s.Teos10Columns);
    store.WriteBool(kSettings, "HideFlagged", s.HideFlagged);

    // The three standard lists go through the same helpers as their loaders, so each list
    // round-trips through the same keys.
    StoreStandardDepths(s.StdDepths, store);
    StoreDepthSections(s.Sections, store);
    StoreStandardTemperatures(s.StdTemps, store);

    WriteFloatText(store, kMargins, "Left", s.MarginLeft);
    WriteFloatText(store, kMargins, "Right", s.MarginRight);
    WriteFloatText(store, kMargins, "Top", s.MarginTop);
    WriteFloatText(store, kMargins, "Bottom", s.MarginBottom);

    store.WriteInteger(kColors, "LegendBackground", s.LegendBackground);
    store.WriteInteger(kColors, "GraphBackground", s.GraphBackground);
    store.WriteInteger(kColors, "Line", s.LineColour);
    store.WriteInteger(kColors, "MultigraphPress", s.MultigraphPress);
    store.WriteInteger(kColors, "MultigraphSal", s.MultigraphSal);
    store.WriteInteger(kColors, "MultigraphCond", s.MultigraphCond);
    store.WriteInteger(kColors, "MultigraphTemp", s.MultigraphTemp);
    store.WriteInteger(kColors, "MultigraphOxygen", s.MultigraphOxygen);
    store.WriteInteger(kColors, "MultigraphSvel", s.MultigraphSvel);
    store.WriteInteger(kColors, "MultigraphOpt1", s.MultigraphOpt1);
    store.WriteInteger(kColors, "MultigraphOpt2", s.MultigraphOpt2);
    store.WriteInteger(kColors, "MultigraphOxMg", s.MultigraphOxMg);
    store.WriteInteger(kColors, "MultigraphSigt", s.MultigraphSigt);

    store.WriteBool(kChart, "DateGridVisible", s.DateGridVisible);
    // Floats go through WriteFloatText as shortest text, and StoredFloat parses that text back on
    // the next read.
    WriteFloatText(store, kChart, "Isopycnals", s.IsopycnalStep);

    store.WriteBool(kLx560, "fnStnNo", s.FileNameStationNo);
    store.WriteBool(kLx560, "fnStnName", s.FileNameStationName);
    store.WriteBool(kLx560, "fnChannelNo", s.FnChannelNo);
    store.WriteBool(kLx560, "fnInstType", s.FnInstType);
    store.WriteBool(kLx560, "fnInstNo", s.FnInstNo);
    store.WriteBool(kLx560, "fnDateTime", s.FnDateTime);
    store.WriteString(kLx560, "FilePath", s.Lx560FilePath);

    store.WriteInteger(kModem, "IriHsBufMax", s.IriHsBufMax);
    store.WriteInteger(kModem, "IriHsDelay", s.IriHsDelay);
    store.WriteString(kModem, "InitString1", s.InitString1);
    store.WriteString(kModem, "InitString2", s.InitString2);
    store.WriteBool(kModem, "FixBaud1", s.FixBaud1);
    store.WriteBool(kModem, "FixBaud2", s.FixBaud2);
    store.WriteInteger(kModem, "Type", s.ModemType);

    store.WriteString(kMail, "SMTP", s.Smtp);
    store.WriteString(kMail, "Sender", s.MailSender);
    store.WriteString(kMail, "Recipients", s.MailRecipients);
    store.WriteString(kMail, "Subject", s.MailSubject);
    // FtpMaxFileMB is written under the Stations section, the same section it is read from.
    store.WriteInteger(kStations, "FtpMaxFileMB", s.FtpMaxFileMB);

    store.WriteBool(kOptions, "DisplayCalc", s.DisplayCalc);
    store.WriteBool(kOptions, "APfromInst", s.APfromInst);
    WriteFloatText(store, kOptions, "CalcBarPressHg", s.CalcBarPressHg);
    WriteFloatText(store, kOptions, "CalcSal", s.CalcSal);
}

}  // namespace vx
