// The communication parameters as the "Communication parameters" dialog
// shows them, without its widgets: what the dialog starts from, and what
// its OK does with the result. OK writes to the settings store only the
// values that differ from what was shown, and reports whether the
// instrument port and the auxiliary port have to be opened again.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "data/AppSettings.h"
#include "data/SettingsStore.h"
#include "link/HostAddress.h"
#include "link/PortBindings.h"

namespace vx {

inline constexpr std::string_view kCommParamCaption = "Communication parameters";
inline constexpr std::string_view kNetworkPortName = "TCP/IP";
inline constexpr std::string_view kDisabledPortName = "Disabled";

// The speeds offered, slowest first; an unknown speed shows as the last.
inline constexpr std::array<int, 10> kCommSpeeds = {300,  600,   1200,  2400,  4800,
                                                    9600, 19200, 38400, 57600, 115200};
// The auxiliary parities in the order offered, and their stored letters.
inline constexpr std::array<std::string_view, 5> kAuxParityNames = {"Even", "Odd", "None", "Mark",
                                                                    "Space"};
inline constexpr std::string_view kAuxParityLetters = "eonms";
inline constexpr int kMinAuxWordLen = 4;
inline constexpr int kMaxAuxWordLen = 8;

// The sonar sentence formats, by index.
inline constexpr std::array<std::string_view, 10> kSonarLineFormats = {
    "Binary Atlas Krupp", "Reson 8125-s",    "Reson 8125-l",     "Simrad multibeams 1",
    "TRYX NMEA",          "TRYX VX800 echo", "miniSVS Format 2", "Kongsberg.S01",
    "Digiquartz psi",     "miniSVS Format 3"};
// The only format that carries the source and destination ids.
inline constexpr int kDigiquartzFormat = 8;

inline constexpr int kInstDefaultTcpPort = 10000;
inline constexpr int kAuxDefaultUdpPort = 4001;
inline constexpr int kDefaultGpsUdpPort = 5000;

// Air pressure shown in millibar: mbar = mm Hg / kMmHgPerMbar.
inline constexpr double kMmHgPerMbar = 0.7500616;

// The index in kAuxParityNames of a stored letter; "None" when unknown.
int AuxParityIndex(char letter);
// The radio address as stored: cut to 4 characters, then "0" in front up
// to 4 ("12" -> "0012", "123456" -> "1234"). Surrounding blanks are dropped.
std::string RadioAddress(std::string_view typed);

// The air pressure as the "Calc values" page shows it: mm Hg as stored, or
// millibar with 2 decimals.
std::string AirPressureFieldText(double mmHg, bool mbar);

// Values that live for the run of the program only.
struct LinkRuntime {
    double ChartDatum = 0;        // dbar; 0 at every start
    bool PressureInMbar = false;  // air pressure shown and entered in mbar
    // The air pressure (mm Hg) an instrument last gave in a header line; 0
    // before one came.
    double InstrumentAirPressureMmHg = 0;
};

struct CommParamForm {
    // "Serial port": the instrument
    std::string InstPort;  // "Com"N or "TCP/IP"
    int InstBaud = 9600;
    bool InstParity = true;  // checked: parity (7 data bits), else none (8)
    bool XonXoff = true;     // "DC1/DC3"
    bool RadioOn = false;
    std::string RadioAddr;  // as typed
    std::string InstHost;   // from the host dialog
    int InstTcpPort = kInstDefaultTcpPort;
    bool UseHttp = false;
    bool SavePassword = false;
    HostHistory InstHistory;
    // the reference instrument of the calibration
    std::string RefPort;  // "Com"N or "Disabled"
    // the auxiliary port: sonar output, GPS input
    std::string AuxPort;  // "Com"N or "Disabled"
    int AuxBaud = 9600;
    char AuxParity = 'n';
    int AuxWordLen = 8;
    bool SendUdp = false;
    std::string AuxHost;
    int AuxUdpPort = kAuxDefaultUdpPort;
    HostHistory AuxHistory;
    int SonarLineFormat = 0;
    std::string SourceId, DestId;  // two digits
    // GPS input
    std::string GpsSentence;
    bool GpsUdpOn = false;
    std::string GpsUdpPort;
    // "LX560 files"
    bool FileNameStationNo = true, FileNameStationName = true, FnChannelNo = true;
    bool FnInstType = true, FnInstNo = true, FnDateTime = true;
    std::string Lx560Path;
    // "Modem"
    int ModemType = 0;  // 0 standard, 1 Iridium
    std::string InitString1, InitString2;
    bool FixBaud1 = false, FixBaud2 = true;
    std::string IriHsBufMax, IriHsDelay;
    // "e-mail"
    std::string Smtp, Sender, Recipients, Subject;
    // "Calc values"
    bool DisplayCalc = false;
    bool APfromInst = false;
    std::string AirPressure;       // mm Hg, or mbar when PressureInMbar
    double AirPressureMmHg = 760;  // the stored value the field started from
    std::string CalcSal;
    std::string ChartDatum;
    bool PressureInMbar = false;
    // Port numbers bound to devices (pseudo-terminals, links)
    PortBindings Bindings;

    friend bool operator==(const CommParamForm&, const CommParamForm&) = default;
};

// What the dialog shows for the settings and the run-time values.
CommParamForm LoadCommParamForm(const AppSettings& v, const LinkRuntime& rt,
                                const PortBindings& bindings);

// The host dialog's OK: the typed "host[:port]" (trimmed, default port added)
// goes to the top of the history; the host and port it names.
HostPort TakeHostEntry(std::string_view typed, int defaultPort, HostHistory& history);

struct CommChanges {
    bool InstChanged = false;  // the instrument port must be opened again
    bool AuxChanged = false;   // the auxiliary port must be opened again
    bool GpsUdpChanged = false;
    bool BindingsChanged = false;
};

// OK, in the dialog's order: every value that differs from `v` is written
// to the store and taken into `v` (and the chart datum into `rt`). Text that
// does not convert keeps the value it replaces, or takes the documented
// fallback (ids 1 and 0, GPS port 5000). The IP histories are kept in `v`
// only; they are written at the end of the run.
CommChanges CommitCommParams(const CommParamForm& form, AppSettings& v, LinkRuntime& rt,
                             SettingsStore& store);

// A password stays in the store only while "save password" is on: when it
// is off, a stored password is emptied. True when that changed the store.
bool DropUnsavedPassword(SettingsStore& store);

}  // namespace vx
