// vx800 cal drift-write: the drift coefficients of a drift file into the
// instrument's sensor list.
#include "calibration/DriftFile.h"
#include "cli/CalCommandParts.h"
#include "cli/Choices.h"
#include "cli/InstrumentLine.h"
#include "link/CoefficientMenu.h"

namespace vx::cli::calcmd {

// Printed whole on --help, and by Args after each usage message of drift-write.
const char* const kDriftWriteHelp =
    "usage: vx800 cal drift-write --port DEVICE [--group low|high] [--row high|low] [FILE]\n"
    "Fits a drift file (InstDrift_..., as vx800 cal drift reads it) and writes the\n"
    "coefficients of one row into the instrument's sensor list (\"W\", \"P\"), typing each\n"
    "value one character every 50 ms, and saves them in the instrument's back-up:\n"
    "the distribution fit under Z1, Z2, Z3 and the drift fit under LA, LB, LC for the\n"
    "low group, or H1, H2, H3 and HA, HB, HC for the high group.\n"
    "  --port DEVICE   the instrument's serial device (e.g. /dev/ttyUSB0)\n"
    "  --group G       low (20, 15, 10, 5, 0.5 degC; the default) or high (20 .. 36 degC)\n"
    "  --row R         high: the first row, \"High reading\" (the default); low: the\n"
    "                  third row, \"Low reading\"\n"
    "A row whose fits have no coefficients (fewer than 4 drift points, or no spread\n"
    "at the last level) is not written. Names the codes written and not written;\n"
    "exit status 0 when all were written and saved, 1 otherwise, 2 usage error.\n";

// Everything that can be refused without the instrument is checked first: the arguments, the port,
// the input text, its layout and the fitted coefficients. Only then is the serial line opened and
// written.
int RunDriftWrite(const std::vector<std::string>& argv, std::FILE* in, std::FILE* out,
                  std::FILE* err) {
    Args args(argv, "drift-write", kDriftWriteHelp, out, err);
    cal::DriftGroup group = cal::DriftGroup::Low;
    bool firstRow = true;
    std::string file, port;
    while (!args.Done()) {
        const std::string a = args.Next();
        std::string value;
        if (a == "--help" || a == "-h") {
            std::fputs(kDriftWriteHelp, out);
            return 0;
        } else if (a == "--port") {
            if (!args.Value(a, port))
                return 2;
        } else if (a == "--group") {
            if (!args.Value(a, value))
                return 2;
            // ChoiceIndex checks the value and SameChoice picks the group, so any accepted value
            // that is not "low" means High.
            if (ChoiceIndex(value, {"low", "high"}) < 0)
                return args.Usage("--group is low or high");
            group = SameChoice(value, "low") ? cal::DriftGroup::Low : cal::DriftGroup::High;
        } else if (a == "--row") {
            if (!args.Value(a, value))
                return 2;
            if (ChoiceIndex(value, {"low", "high"}) < 0)
                return args.Usage("--row is high or low");
            // "high" selects the first row, whose fits are fits.High; "low" selects the third,
            // fits.Low.
            firstRow = SameChoice(value, "high");
        } else if (!args.File(a, file)) {
            return 2;
        }
    }
    if (port.empty())
        return args.Usage("--port is needed");
    std::string text;
    if (!ReadInput(file, in, err, "drift-write", text))
        return 1;
    if (const std::string bad = cal::DriftLayoutError(text); !bad.empty()) {
        std::fprintf(err, "vx800 cal drift-write: %s: %s\n", DriftSource(file).c_str(),
                     bad.c_str());
        return 1;
    }
    const cal::DriftTable table = cal::ReadDriftFile(text, cal::DriftTable{});
    const cal::DriftFits fits = cal::CalcDrift(table, group);
    const auto list = cal::DriftWriteList(group, firstRow ? fits.High : fits.Low);
    // An empty list means the chosen row's fits have no coefficients; the port has not been opened
    // yet, so the instrument is left untouched.
    if (!list) {
        // Only fitted coefficients go into an instrument.
        std::fprintf(err,
                     "vx800 cal drift-write: the fits of the %s reading have no coefficients; "
                     "nothing was written\n",
                     firstRow ? "high" : "low");
        return 1;
    }
    InstrumentLine line(port, false);
    // The constructor tries to open the port; `opened` tells whether the line can be used.
    if (!line.opened) {
        std::fprintf(err, "vx800 cal drift-write: cannot open %s\n", port.c_str());
        return 1;
    }
    // The menu sends its requests through the line's dialogue, comm and waiter, so it must not
    // outlive `line`.
    CoefficientMenu menu(line.dialogue, line.comm, line.waiter);
    CoefWriteRequest request;
    request.List = CoefficientList::Sensors;
    request.ChangePrompts = coefmenu::kSensorChangePrompts;
    request.Values = *list;
    const CoefWriteOutcome o = menu.Write(request);
    std::fprintf(out, "%s\n", DescribeWrite(o).c_str());
    // Sent whatever the write's outcome, before the status is chosen.
    line.dialogue.SendAndWait("H", "");  // the instrument back to sleep
    // Status 0 only when the outcome reports every code written and saved.
    return o.Complete() ? 0 : 1;
}

}  // namespace vx::cli::calcmd
