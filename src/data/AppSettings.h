// Every setting the main window reads from the settings store at start-up
// (and the three it reads when first activated), with the defaults, checks
// and conversions applied on the way in, and the writers of the values it
// stores again when it closes. Settings owned by a dialog are written by that
// dialog when they change; WriteAllSettings writes everything (tools, tests).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "SettingsStore.h"

namespace vx {

// The isopycnal spacing of a new installation, kg/m3.
inline constexpr double kDefaultIsopycnalSpacing = 0.5;

// Defaults the stored values do not fix. The addresses are documentation
// addresses (TEST-NET-1, example.org): nothing is reached before the user
// enters a real one.
inline constexpr std::string_view kDefaultInstrumentIp = "192.0.2.10";
inline constexpr std::string_view kDefaultAuxUdpIp = "192.0.2.20";
inline constexpr std::string_view kDefaultMailSender = "lx560@example.org";
inline constexpr std::string_view kDefaultMailRecipients =
    "Operator One <one@example.org>, Operator Two <two@example.org>";
// The largest file the station mirror fetches from an FTP server, in MB,
// unless the user sets another (Stations/FtpMaxFileMB).
inline constexpr std::int32_t kDefaultFtpMaxFileMB = 64;
// Colours are stored as 0x00BBGGRR. The desktop's button-face colour is not
// known to this layer: the default stands for the usual light grey.
inline constexpr std::int32_t kButtonFaceColour = 0xF0F0F0;

// GPS sentence headers offered for the GPS input, in list order.
inline constexpr std::array<std::string_view, 3> kGpsSentenceHeaders = {"GPGGA", "GPRMC", "PGGLL"};

inline constexpr int kStdDepthCount = 33;
inline constexpr int kStdTempCount = 20;
inline constexpr std::array<int, kStdDepthCount> kDefaultStdDepths = {
    1,   2,   3,   5,   7,   10,  15,  20,  25,  30,  40,  50,  60,  70,  80,  90, 100,
    125, 150, 175, 200, 225, 250, 275, 300, 325, 350, 375, 400, 425, 450, 475, 500};
std::array<double, kStdTempCount> DefaultStdTemps();  // 20, 19, ..., 1

struct DepthSection {
    double Start = 0;
    double Increment = 0;
    bool Active = true;
    bool operator==(const DepthSection&) const = default;
};
// (0, 0.1), (5, 1), (50, 10), all active.
std::array<DepthSection, 3> DefaultDepthSections();

// Oxygen unit codes of the session: 0 mg/l, 1 ml/l, 2 µmol/kg, 3 µmol/l.
// Stored as 1 mg/l, 2 ml/l, 3 µmol/l, 4 µmol/kg; any other stored value is mg/l.
int OxUnitFromStored(std::int32_t stored);
std::int32_t OxUnitToStored(int code);
// Turbidity unit codes: 0 FTU, 1 NTU. Stored as 1 FTU, 2 NTU; anything but 1 is NTU.
int TurbUnitFromStored(std::int32_t stored);
std::int32_t TurbUnitToStored(int code);

// A parity letter is kept when it is one of E, N, O (either case); anything
// else, an empty text included, gives 'e'.
char CheckedParity(std::string_view stored);
// The auxiliary port also keeps M and S (mark, space), which its list offers.
char CheckedAuxParity(std::string_view stored);
// 8 data bits with no parity, else 7.
int WordLengthForParity(char parity);

struct AppSettings {
    // Options
    double MinDybdeForslag = 0.1;  // suggested minimum depth, metres
    // RefInst
    std::int32_t RefInstPort = 1;
    // Comm: the instrument link
    std::int32_t Vx800Baud = 9600;
    std::string CommIp = std::string(kDefaultInstrumentIp);
    std::int32_t CommTcpPort = 10000;
    std::array<std::string, 10> CommIpHistory;  // IPa ... IPj
    std::int32_t CommPort = 1;
    bool UseIp = false;
    bool UseHttp = false;
    bool SavePassword = false;
    std::string Username;
    std::string Password;
    bool InstRadioOn = false;
    std::string InstRadioAddr = "1234";
    bool Vx800XonXoff = true;
    char Vx800Parity = 'e';
    int Vx800WordLength = 7;  // follows the parity, not stored
    // AuxComm
    std::int32_t AuxPort = 0;  // 0: disabled
    std::int32_t AuxBaud = 9600;
    bool SendUdp = false;
    std::string AuxIp = std::string(kDefaultAuxUdpIp);
    std::int32_t UdpPort = 4001;
    bool GpsUdpOn = false;
    std::int32_t GpsUdpPort = 5000;
    std::array<std::string, 10> AuxIpHistory;  // IPa ... IPj
    char AuxParity = 'e';
    std::int32_t AuxWordLen = 8;
    // SonarParam
    std::int32_t SonarSourceId = 1;
    std::int32_t SonarDestId = 0;
    // Settings
    bool SaveGps = false;
    bool OnlySelected = false;
    bool Average = true;
    // Display > "Hide flagged samples" (written when it is switched).
    bool HideFlagged = false;
    bool Density = true;
    bool ShowCalcdensity = false;
    // Display › TEOS-10 columns: written when it is switched.
    bool Teos10Columns = false;
    bool MultiPassShown = false;
    std::int32_t MultiPassMaxDepth = 0;
    std::int32_t MultiPassAvgMinutes = 30;
    bool Gps = false;
    std::int32_t ExportLocale = 0;
    int OxUnit = 0;     // session code, see OxUnitFromStored
    int TurbUnit = 0;   // session code, see TurbUnitFromStored
    int DepthType = 0;  // resolved: never negative after ReadAppSettings
    bool AvgInStdDepthSect = false;
    bool GraphPortrait = false;
    bool GraphSingle = false;
    bool VxHeading = true;
    // VX800StdDepth, VX800StdDepthSect, VX800StdTemp
    std::array<int, kStdDepthCount> StdDepths = kDefaultStdDepths;
    std::array<DepthSection, 3> Sections = DefaultDepthSections();
    std::array<double, kStdTempCount> StdTemps = DefaultStdTemps();
    // Directory
    std::string Vx800Directory;
    std::string CalRawDirectory;
    // Margins
    double MarginLeft = 1, MarginRight = 1, MarginTop = 1, MarginBottom = 1;
    // Colors (0x00BBGGRR)
    std::int32_t LegendBackground = kButtonFaceColour;
    std::int32_t GraphBackground = kButtonFaceColour;
    std::int32_t LineColour = 0x0000FF;
    std::int32_t MultigraphPress = 0xC000C0;
    std::int32_t MultigraphSal = 0x0000FF;
    std::int32_t MultigraphCond = 0x800080;
    std::int32_t MultigraphTemp = 0x008000;
    std::int32_t MultigraphOxygen = 0x008080;
    std::int32_t MultigraphSvel = 0xFF0000;
    std::int32_t MultigraphOpt1 = 0x0066CC;
    std::int32_t MultigraphOpt2 = 0x808080;
    std::int32_t MultigraphOxMg = 0x800000;
    std::int32_t MultigraphSigt = 0x808000;
    // Chart
    bool DateGridVisible = false;
    // The spacing of the T-S diagram's isopycnals, kg/m3; 0: none.
    double IsopycnalStep = kDefaultIsopycnalSpacing;
    // Lx560: the parts of the unit's file names, and its destination folder
    bool FileNameStationNo = true, FileNameStationName = true, FnChannelNo = true;
    bool FnInstType = true, FnInstNo = true, FnDateTime = true;
    std::string Lx560FilePath;
    // Modem
    std::int32_t IriHsBufMax = 500;
    std::int32_t IriHsDelay = 1000;
    std::string InitString1 = "AT&F2&B1&D0S0=0&N4";
    std::string InitString2 = "AT+CBST=71,0,1\r\nAT+COPS=1";
    bool FixBaud1 = false;
    bool FixBaud2 = true;
    std::int32_t ModemType = 0;
    // eMail
    std::string Smtp;
    std::string MailSender = std::string(kDefaultMailSender);
    std::string MailRecipients = std::string(kDefaultMailRecipients);
    std::string MailSubject = "LX560 datagram";
    // Stations: the largest file the FTP mirror fetches, in MB (at least 1)
    std::int32_t FtpMaxFileMB = kDefaultFtpMaxFileMB;
    // Options: values calculated from live lines
    bool DisplayCalc = false;
    bool APfromInst = false;
    double CalcBarPressHg = 760;
    double CalcSal = 35;
    // Read when the main window is first activated. The sonar indices are
    // kept as stored: the choosers ignore an index outside their lists.
    std::string GpsStringHeader = std::string(kGpsSentenceHeaders[0]);
    std::int32_t SonarBlockFormat = 0;
    std::int32_t SonarLineFormat = 0;
    // The open-data exports: the offset from UTC last given for instrument
    // clocks that kept local time ("+02:00"; empty: not known).
    std::string OpenDataUtcOffset;
    // ... and whether a quality flag goes beside every value.
    bool OpenDataQcFlags = false;

    bool operator==(const AppSettings&) const = default;
};

// Reads every setting in the order of the start-up table. Reads never fail:
// a missing or unusable value gives the default.
AppSettings ReadAppSettings(const SettingsStore& store);
// The values the start-up writes straight back (VxHeading, so that it always
// exists after the first start).
void EnsureWrittenBack(const AppSettings& settings, SettingsStore& store);
// ReadAppSettings followed by EnsureWrittenBack: what the main window does.
AppSettings LoadAppSettings(SettingsStore& store);

// The values written when the main window is destroyed. DepthInMeters is
// written too, as the checked state of "Depth calculation...", which is
// checked for every depth type but 0 (pressure).
void WriteEndOfRunSettings(const AppSettings& settings, SettingsStore& store);
// Everything ReadAppSettings reads, each in its stored type; floats stored
// as text are written in their shortest "." form.
void WriteAllSettings(const AppSettings& settings, SettingsStore& store);

// The standard lists in their stored forms: depths as integers, temperatures
// as strings with 2 decimals, section increments as strings with 1 decimal,
// section starts rounded to integers (halves to even), activity as booleans.
void StoreStandardDepths(const std::array<int, kStdDepthCount>& depths, SettingsStore& store);
void StoreStandardTemperatures(const std::array<double, kStdTempCount>& temps,
                               SettingsStore& store);
void StoreDepthSections(const std::array<DepthSection, 3>& sections, SettingsStore& store);

// The loading rules of the standard lists (part of ReadAppSettings).
std::array<int, kStdDepthCount> LoadStandardDepths(const SettingsStore& store);
std::array<double, kStdTempCount> LoadStandardTemperatures(const SettingsStore& store);
std::array<DepthSection, 3> LoadDepthSections(const SettingsStore& store);

}  // namespace vx
