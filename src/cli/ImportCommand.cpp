/*
 * Implements the import command. RunImport checks the arguments and that the text file exists. It
 * then builds the same Session, port, dialogue and Download objects a download uses and passes
 * them to ImportTextFile with a silent, saving request aimed at the base from --out. The outcome
 * decides the exit status: 1 when nothing was saved, 3 when the text lacked its end line but what
 * came before it was saved, otherwise 0.
 */
#include "cli/ImportCommand.h"

#include "cli/ConsoleUi.h"
#include "data/FileNames.h"
#include "link/AsciiImport.h"
#include "link/Dialogue.h"
#include "link/PosixFactory.h"

namespace vx::cli {
namespace {

constexpr const char* kHelp =
    "usage: vx800 import TEXTFILE --out BASE\n"
    "Turns a text file into the measurement file set BASE.VX8 (with its companion files), as\n"
    "File > Import ASCII... does. The file is one of:\n"
    "  - a capture of an instrument's memory dump (what a terminal showed while the\n"
    "    instrument answered \"F\": date lines, header lines, data lines, \"END OF DATA\");\n"
    "    anything before the first date line is passed over\n"
    "  - a burst file, beginning \"Burst data\": one series of pressures, five a second\n"
    "  - a station file, beginning \"Station no:\": line 2 names the instrument\n"
    "    (\"CH1 TYPE Ser.No. NUMBER\"), line 3 is the first date line, then data lines and\n"
    "    date lines; the interval is the smallest step between the date lines\n"
    "The lines are read exactly as a download reads them. A text with unreadable values or\n"
    "gaps in the measurement numbers is not saved; the refusal names the measurements and\n"
    "the lines at fault. A dump that stops before its end line (\"END OF DATA\") is saved\n"
    "as far as it goes, and said so. An existing set BASE is replaced (its files are kept\n"
    "under their backup names).\n"
    "Exit status: 0 saved, 1 nothing could be imported or saved, 2 usage error, 3 the\n"
    "capture ends without its end line (what came before it is saved).\n";

}  // namespace

const char* ImportHelp() {
    return kHelp;
}

int RunImport(const std::vector<std::string>& args, bool verbose, std::FILE* out, std::FILE* err) {
    // Help anywhere in the arguments wins before any other check, and returns 0.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, out);
            return 0;
        }
    }
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 import: %s\n%s", why.c_str(), kHelp);
        return 2;
    };
    std::string file, base;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--out") {
            if (i + 1 >= args.size())
                return usage("--out needs a value");
            // The --out value is passed through BaseOfFileName. If that yields an empty base, the
            // check below reports the usage error.
            base = BaseOfFileName(args[++i]);
        } else if (!a.empty() && a[0] != '-' && file.empty()) {
            file = a;
        } else {
            return usage("unexpected argument " + a);
        }
    }
    if (file.empty() || base.empty())
        return usage("TEXTFILE and --out are needed");
    // A missing input file gives exit 1, not a usage error. It is caught before any session or
    // port objects are built.
    if (!FileExists(file)) {
        std::fprintf(err, "vx800 import: %s: no such file\n", file.c_str());
        return 1;
    }

    SystemClock clock;
    ConsolePrompter prompter(false, err);
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    // Download takes a port, waiter and dialogue, so they are built here even though nothing in
    // this function opens the port.
    PosixTransportFactory ports;
    RealWaiter waiter;
    InstrumentPort comm(ports, waiter, clock);
    InstrumentDialogue dialogue(comm, waiter, clock, &trace);
    DownloadUi ui;
    Download download(s, dialogue, comm, waiter, ui);
    DownloadRequest r;
    r.Silent = true;
    r.Save = true;
    r.TargetBase = base;
    // r asks for a silent run that saves to TargetBase. ImportTextFile reports the save in
    // Outcome, and the missing end line in EndMissing and LastMeasNo.
    const ImportResult result = ImportTextFile(download, file, r);
    const DownloadOutcome& o = result.Outcome;
    if (!o.Saved) {
        std::fprintf(err, "vx800 import: %s\n", ImportRefusal(file, result).c_str());
        return 1;
    }
    // The count is printed before the end-line check, so a run that ends with status 3 still
    // reports what was saved.
    std::fprintf(out, "%d measurements saved to %s.VX8\n", o.Records, o.SavedBase.c_str());
    if (result.EndMissing) {
        std::fprintf(err, "vx800 import: %s: %s\n", file.c_str(),
                     MissingEndMessage(result.LastMeasNo).c_str());
        return 3;
    }
    return 0;
}

}  // namespace vx::cli
