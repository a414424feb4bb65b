// The table of every setting the programs keep in the settings store, by
// section. The defaults stay with the code that reads each setting; the
// tests check that every value those writers store is listed here with
// the type it is stored in.
#include "SettingTypes.h"

namespace vx {
namespace {

// Infinite bound used as the default limits, so a setting added without min or max is unbounded on
// that side (-kNone..kNone).
constexpr double kNone = std::numeric_limits<double>::infinity();

// Collects the table in declaration order. In sets the section that every later Add stamps on its
// entry, until the next In. Each method returns *this so calls can be chained.
struct Builder {
    std::vector<SettingInfo> All;
    std::string Section;

    Builder& In(std::string section) {
        Section = std::move(section);
        return *this;
    }
    Builder& Add(std::string name, SettingType type, double min = -kNone, double max = kNone) {
        // The trailing fields start empty or zero. Choice and Family fill them on this same entry
        // afterwards through All.back(), so they must run right after the Add that created it.
        All.push_back({Section, std::move(name), type, min, max, {}, 0, 0});
        return *this;
    }
    Builder& Int(std::string name, double min = -kNone, double max = kNone) {
        return Add(std::move(name), SettingType::Integer, min, max);
    }
    // Each name becomes its own Boolean entry with no bounds, in the current section.
    Builder& Bool(std::initializer_list<const char*> names) {
        for (const char* n : names)
            Add(n, SettingType::Boolean);
        return *this;
    }
    Builder& Text(std::initializer_list<const char*> names) {
        for (const char* n : names)
            Add(n, SettingType::Text);
        return *this;
    }
    // Stored as Text; the allowed values travel as one '|'-separated string, e.g. "e|n|o" for
    // three parity letters.
    Builder& Choice(std::string name, std::string choices) {
        Add(std::move(name), SettingType::Text);
        All.back().Choices = std::move(choices);
        return *this;
    }
    // Name followed by first..last.
    Builder& Family(std::string name, int first, int last, SettingType type, double min = -kNone,
                    double max = kNone) {
        // One entry stands for the whole run of names, e.g. Family("Intv", 1, 3, ...) covers
        // Intv1, Intv2 and Intv3, all with the same type and bounds.
        Add(std::move(name), type, min, max);
        All.back().NameFirst = first;
        All.back().NameLast = last;
        return *this;
    }
    // "IPa" ... "IPj", the remembered addresses.
    Builder& History() {
        // The entries go into the current section, so Comm and AuxComm each get their own ten.
        for (char c = 'a'; c <= 'j'; ++c)
            Add(std::string("IP") + c, SettingType::Text);
        return *this;
    }
};

constexpr double kBaudMax = 4000000;
// Largest value three bytes can hold; used as the upper bound of every colour setting below.
constexpr double kColourMax = 0xFFFFFF;

// Sections are added in this order. A name such as "Port" appears in several sections as distinct
// entries, because each entry carries its own section.
std::vector<SettingInfo> Build() {
    using T = SettingType;
    Builder b;
    // FloatText settings here take a lower bound of 0 and no upper bound.
    b.In("Options")
        .Add("MinDybdeForslag", T::FloatText, 0)
        .Bool({"DisplayCalc", "APfromInst"})
        .Add("CalcBarPressHg", T::FloatText, 0)
        .Add("CalcSal", T::FloatText, 0);
    b.In("RefInst").Int("Port", -1, 255);  // -1: disabled
    b.In("Comm")
        .Int("Vx800Baud", 1, kBaudMax)
        .Text({"IP"})
        .Int("TCPPort", 1, 65535)
        .History()
        .Int("Port", 1, 255)
        .Bool({"UseIP", "UseHTTP", "SavePW"})
        .Text({"Username", "Password"})
        .Bool({"InstRadioOn"})
        .Text({"InstRadioAddr"})
        .Bool({"Vx800XonXoff"})
        .Choice("Vx800Parity", "e|n|o");
    b.In("AuxComm")
        .Int("Port", 0, 255)  // 0: disabled
        .Int("AuxBaud", 1, kBaudMax)
        .Bool({"SendUDP"})
        .Text({"IP"})
        .Int("UDPPort", 1, 65535)
        .Bool({"GpsUdpOn"})
        .Int("GpsUdpPort", 1, 65535)
        .History()
        .Choice("AuxParity", "e|n|o|m|s")
        .Int("AuxWordLen", 5, 8);
    b.In("SonarParam").Int("SourceID", 0, 99).Int("DestID", 0, 99);  // two digits in a telegram
    b.In("Settings")
        .Bool({"SaveGPS", "OnlySelected", "Average", "Density", "ShowCalcdensity",
               "ShowDypSectSnitt", "Teos10Columns", "HideFlagged"})
        .Int("StdDypAvgMax", 0)
        .Int("StdDypAvgTime", 0)
        .Bool({"GPS"})
        .Int("ExportLocale", 0)
        .Int("OxUnit", 1, 4)    // 1 mg/l, 2 ml/l, 3 µmol/l, 4 µmol/kg
        .Int("TurbUnit", 1, 2)  // 1 FTU, 2 NTU
        .Int("DepthType", -1, 3)
        .Bool({"DepthInMeters", "AvgInStdDepthSect", "GraphPortrait", "GraphSingle", "VxHeading"})
        .Choice("GPSstringHeader", "GPGGA|GPRMC|PGGLL")
        .Int("SonarBlockFormat", 0)
        .Int("SonarLineFormat", 0)
        .Text({"OpenDataUtcOffset"})
        .Bool({"OpenDataQcFlags"});
    // One family entry for names 1..33, each an Integer of at least -1 with no upper limit.
    b.In("VX800StdDepth").Family("", 1, 33, T::Integer, -1);  // -1: not set
    b.In("VX800StdDepthSect")
        .Family("Min", 2, 3, T::Integer)
        .Family("Intv", 1, 3, T::FloatText)
        .Family("Active", 2, 3, T::Boolean);
    b.In("VX800StdTemp").Family("", 1, 20, T::FloatText);
    b.In("Directory").Text({"Vx800", "CalRaw"});
    b.In("Margins")
        .Add("Left", T::FloatText, 0)
        .Add("Right", T::FloatText, 0)
        .Add("Top", T::FloatText, 0)
        .Add("Bottom", T::FloatText, 0);
    b.In("Colors");  // 0x00BBGGRR
    // Each colour name gets an Integer entry bounded 0..kColourMax.
    for (const char* n :
         {"LegendBackground", "GraphBackground", "Line", "MultigraphPress", "MultigraphSal",
          "MultigraphCond", "MultigraphTemp", "MultigraphOxygen", "MultigraphSvel",
          "MultigraphOpt1", "MultigraphOpt2", "MultigraphOxMg", "MultigraphSigt"})
        b.Int(n, 0, kColourMax);
    b.In("Chart").Bool({"DateGridVisible"}).Add("Isopycnals", T::FloatText, 0);  // 0: none
    b.In("Lx560")
        .Bool({"fnStnNo", "fnStnName", "fnChannelNo", "fnInstType", "fnInstNo", "fnDateTime"})
        .Text({"FilePath"});
    b.In("Modem")
        .Int("IriHsBufMax", 1)
        .Int("IriHsDelay", 0)
        .Text({"InitString1", "InitString2"})
        .Bool({"FixBaud1", "FixBaud2"})
        .Int("Type", 0, 1);
    b.In("eMail").Text({"SMTP", "Sender", "Recipients", "Subject"});
    b.In("Stations").Int("FtpMaxFileMB", 1);  // the largest file an FTP mirror fetches
    b.In("Select").Bool({"Mask0Depth"});
    b.In("Window").Bool({"Toolbar", "Statusbar"}).Int("Width", 0).Int("Height", 0);
    b.In("AutoReadout").Text({"Database", "FilesPath"});
    b.In("Multigraph")
        .Bool({"ActiveSal", "ActiveCond", "ActiveTemp", "ActiveOxygen", "ActiveOxMg", "ActiveSigT",
               "ActiveSvel", "ActiveOpt1", "ActiveOpt2", "ActiveSA", "ActiveCT", "ActiveSigma0",
               "ActiveN2", "WideGraphs", "ShowAllPoints"})
        .Int("GraphBase", 0, 1)
        .Int("Left")
        .Int("Top")
        .Int("Width", 0)
        .Int("Height", 0);
    b.In("PortBindings").Family("Com", 1, 255, T::Text);
    // The section name comes from the constant kCompanySection, copied into a std::string for In.
    b.In(std::string(kCompanySection)).Bool({"FastPC", "AutoDownloadDebug"});
    b.In("AlertParameters")
        .Int("SMSport", 0, 255)  // 0: no modem
        .Int("SMSBaud", 1, kBaudMax)
        .Int("WarmMinutes", 0)
        .Int("AlarmMinutes", 0)
        .Int("MailServerPort", 0, 65535)
        .Text({"SMSPIN", "SMSSIM", "SMSnumber", "MailFrom", "MailTo", "MailServer"})
        .Add("MaxDiff", T::Float);
    // No In is called here, so these entries stay in AlertParameters. Each channel adds six
    // entries; for "T" they are MaxDiffT, MaxT, MinT, ActiveDiffT, ActiveMaxT and ActiveMinT.
    for (const char* ch : {"T", "F", "O2"}) {
        b.Add(std::string("MaxDiff") + ch, T::Float)
            .Add(std::string("Max") + ch, T::Float)
            .Add(std::string("Min") + ch, T::Float);
        b.Add(std::string("ActiveDiff") + ch, T::Boolean)
            .Add(std::string("ActiveMax") + ch, T::Boolean)
            .Add(std::string("ActiveMin") + ch, T::Boolean);
    }
    b.Add("MinDepth", T::Float)
        .Add("MaxDepth", T::Float)
        .Bool({"DoSendMail", "DoSendSMS", "DoSendAll", "Admin"});
    // The silence rules of moored stations and the daily digest.
    b.Bool({"ActiveSilentStation"})
        .Add("SilentIntervals", T::Float, 1, 1000)
        .Int("SilentMinMinutes", 0, 100000)
        .Bool({"ActiveSilentSensor"})
        .Int("SilentSensorSamples", 1, 1000)
        .Bool({"ActiveFlatLine"})
        .Int("FlatLineSamples", 2, 1000);
    // One unbounded-above Float per channel, at least 0, e.g. FlatTolPress and FlatTolOxygen.
    for (const char* ch : {"Press", "Temp", "Cond", "Sal", "Turb", "Fluor", "Oxygen"})
        b.Add(std::string("FlatTol") + ch, T::Float, 0);
    b.Bool({"ActiveDigest"}).Text({"DigestTime"});  // "hh:nn"
    return b.All;
}

}  // namespace

// The table is built on the first call only; every later call returns the same vector.
const std::vector<SettingInfo>& KnownSettings() {
    static const std::vector<SettingInfo> table = Build();
    return table;
}

}  // namespace vx
