/*
 * Runs the coef and rinko commands. Each checks its options, opens the serial line through
 * InstrumentLine, and works the instrument's menu through CoefficientMenu or RinkoSession. It
 * prints the outcome and, once the menu work is done, sends "H". coef write turns each CODE=NUMBER
 * item into coefficient text in a CoefWriteRequest and chooses the sensor list when its codes are
 * sensor codes; coef read prints each code and value returned. Usage errors print the help on
 * standard error and give 2, and a line that cannot be opened gives 1.
 */
#include "cli/CoefCommand.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "calibration/NumberText.h"
#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "cli/InstrumentLine.h"
#include "link/CoefficientMenu.h"
#include "link/Dialogue.h"
#include "link/InstrumentPort.h"
#include "link/PosixFactory.h"
#include "link/RinkoSession.h"

namespace vx::cli {

const char* const kCoefHelp =
    "usage: vx800 coef read --port DEVICE [--list ctd|sensors] [--codes CODE,CODE,...]\n"
    "       vx800 coef write --port DEVICE --set CODE=VALUE,CODE=VALUE,...\n"
    "Reads or changes the coefficients an instrument keeps in its menu: the CTD list\n"
    "(\"M\": A1.., A3.., AT, AF, OS) or the sensor list (\"W\", \"P\": the oxygen codes\n"
    "AO..HO and the drift codes Z1.., LA.., H1.., HA..).\n"
    "  read   prints \"CODE VALUE\" for each coefficient (or only the codes named) and\n"
    "         leaves the list unchanged\n"
    "  write  types each value (a number; written as the instrument's coefficient text)\n"
    "         one character every 50 ms and saves the list in the instrument's back-up;\n"
    "         the codes must all be of one list. It names the codes it did and did not\n"
    "         write; exit status 1 unless all were written and saved.\n"
    "  --port DEVICE  the instrument's serial device (e.g. /dev/ttyUSB0)\n";

const char* const kRinkoHelp =
    "usage: vx800 rinko --port DEVICE --channel 1|2 (--air PERCENT [--indoor] | --reset)\n"
    "Calibrates the RINKO oxygen sensor on optional channel 1 (codes AO..DO) or 2 (EO..HO)\n"
    "through the instrument's sensor list.\n"
    "  --air PERCENT  the sensor's reading in free air: its coefficients are divided by\n"
    "                 it (PERCENT / 100), and by 1/1.01 more with --indoor\n"
    "  --reset        writes the factory line 0, 0.08, 0, 0\n"
    "Prints how it went (\"Success\" or \"Error: ...\"); exit status 1 unless Success.\n";

namespace {

// Empty items are dropped: "A1,,A3," gives {"A1", "A3"}, and an empty text gives an empty list, so
// no --codes means no codes named.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty())
            out.push_back(item);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

// --help or -h anywhere among the arguments wins over every other check.
bool IsHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h")
            return true;
    return false;
}

int Usage(const char* help, const std::string& why) {
    std::fprintf(stderr, "vx800: %s\n%s", why.c_str(), help);
    return 2;
}

}  // namespace

int RunCoef(const std::vector<std::string>& args, bool verbose) {
    if (IsHelp(args)) {
        std::fputs(kCoefHelp, stdout);
        return 0;
    }
    // The first argument must be the mode; the options follow it.
    if (args.empty() || (args[0] != "read" && args[0] != "write"))
        return Usage(kCoefHelp, "coef: read or write?");
    const bool write = args[0] == "write";
    std::string port, list = "ctd", codes, set;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Every option takes a value, so an option in last place is a usage error. --list and
        // --codes are taken only with read, and --set only with write; any other option is
        // unknown.
        if (i + 1 >= args.size())
            return Usage(kCoefHelp, "coef: " + a + " wants a value");
        const std::string& v = args[++i];
        if (a == "--port")
            port = v;
        else if (a == "--list" && !write)
            list = v;
        else if (a == "--codes" && !write)
            codes = v;
        else if (a == "--set" && write)
            set = v;
        else
            return Usage(kCoefHelp, "coef: unknown option " + a);
    }
    if (port.empty())
        return Usage(kCoefHelp, "coef: --port is needed");
    // Checked for write too, where --list cannot be given and the value stays "ctd".
    if (ChoiceIndex(list, {"ctd", "sensors"}) < 0)
        return Usage(kCoefHelp, "coef: --list is ctd or sensors");

    CoefWriteRequest request;
    if (write) {
        int sensorCodes = 0;
        for (const std::string& item : SplitList(set)) {
            const std::size_t eq = item.find('=');
            const std::string code = item.substr(0, eq);
            const std::optional<double> value =
                eq == std::string::npos ? std::nullopt : cal::ParseNumber(item.substr(eq + 1));
            // A code must be exactly two characters with a finite number after '=': "AO=1.5"
            // passes, while "AO" (no '='), "AOX=1" and "AO=nan" are rejected.
            if (code.size() != 2 || !value || !std::isfinite(*value))
                return Usage(kCoefHelp, "coef: not CODE=NUMBER: " + item);
            sensorCodes += IsSensorListCode(code) ? 1 : 0;
            request.Values.emplace_back(code, cal::CoefficientText(*value));
        }
        if (request.Values.empty())
            return Usage(kCoefHelp, "coef: --set names no coefficient");
        // The codes must be all sensor codes or none of them. When none are, the request keeps the
        // list CoefWriteRequest starts with.
        if (sensorCodes != 0 && sensorCodes != static_cast<int>(request.Values.size()))
            return Usage(kCoefHelp,
                         "coef: the codes are of two lists; write them one list at a time");
        if (sensorCodes != 0) {
            request.List = CoefficientList::Sensors;
            request.ChangePrompts = coefmenu::kSensorChangePrompts;
        }
    }

    InstrumentLine link(port, verbose);
    if (!link.opened) {
        std::fprintf(stderr, "vx800: cannot open %s\n", port.c_str());
        return 1;
    }
    CoefficientMenu menu(link.dialogue, link.comm, link.waiter);
    // Menu progress always goes to standard error, whether verbose is set or not.
    menu.Status = [](std::string_view s) {
        std::fprintf(stderr, "%.*s\n", int(s.size()), s.data());
    };
    if (write) {
        const CoefWriteOutcome o = menu.Write(request);
        std::printf("%s\n", DescribeWrite(o).c_str());
        link.dialogue.SendAndWait("H", "");  // the instrument back to sleep
        // Exit status 0 only when the write outcome is complete; the description is printed in
        // either case.
        return o.Complete() ? 0 : 1;
    }
    const bool sensors = SameChoice(list, "sensors");
    // Without --codes the empty list is passed, which reads the list as a whole.
    const CoefReadOutcome o =
        menu.Read(sensors ? CoefficientList::Sensors : CoefficientList::Ctd, SplitList(codes),
                  30000, sensors ? coefmenu::kSensorChangePrompts : coefmenu::kCtdChangePrompts);
    for (const auto& [code, value] : o.Values)
        std::printf("%s %s\n", code.c_str(), value.c_str());
    link.dialogue.SendAndWait("H", "");
    // The values read are printed before this check. Status 1 when the list was never shown;
    // otherwise 0 only when SaveSeen is true.
    if (!o.Entered) {
        std::fprintf(stderr, "vx800: the instrument did not show its coefficient list\n");
        return 1;
    }
    return o.SaveSeen ? 0 : 1;
}

int RunRinko(const std::vector<std::string>& args, bool verbose) {
    if (IsHelp(args)) {
        std::fputs(kRinkoHelp, stdout);
        return 0;
    }
    std::string port, air;
    int channel = 0;
    bool indoor = false, reset = false, haveAir = false;
    // --indoor and --reset take no value. --port, --channel and --air take the next argument only
    // when there is one; otherwise they fall to "unknown option".
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--indoor") {
            indoor = true;
        } else if (a == "--reset") {
            reset = true;
        } else if (i + 1 < args.size() && (a == "--port" || a == "--channel" || a == "--air")) {
            const std::string& v = args[++i];
            if (a == "--port")
                port = v;
            else if (a == "--air")
                air = v, haveAir = true;
            else
                channel = v == "1" ? 1 : v == "2" ? 2 : -1;
        } else {
            return Usage(kRinkoHelp, "rinko: unknown option " + a);
        }
    }
    if (port.empty() || (channel != 1 && channel != 2))
        return Usage(kRinkoHelp, "rinko: --port and --channel 1|2 are needed");
    // haveAir equals reset both when both are given and when neither is, so exactly one of them
    // must be given. --indoor is accepted only with --air.
    if (haveAir == reset || (reset && indoor))
        return Usage(kRinkoHelp, "rinko: either --air PERCENT [--indoor] or --reset");

    InstrumentLine link(port, verbose);
    if (!link.opened) {
        std::fprintf(stderr, "vx800: cannot open %s\n", port.c_str());
        return 1;
    }
    RinkoSession session(link.dialogue, link.comm, link.waiter);
    if (verbose)
        session.Status = [](const std::string& s) { std::fprintf(stderr, "%s\n", s.c_str()); };
    // The air reading is passed on as the text the user gave; it is not parsed here.
    const std::string result =
        reset ? session.FactoryReset(channel) : session.Recalibrate(channel, air, indoor);
    std::printf("%s\n", result.c_str());
    link.dialogue.SendAndWait("H", "");
    // Status 0 only when the session's result text equals rinko::kSuccess.
    return result == rinko::kSuccess ? 0 : 1;
}

}  // namespace vx::cli
