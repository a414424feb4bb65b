/*
 * Runs the "gsm" subcommand: it reads the options, builds a GsmSim that appends each accepted PDU
 * to an optional log file, and serves it on a pseudo-terminal until stop is set. Help is looked
 * for in a first pass, so "--help" anywhere prints the usage even when other options are bad. The
 * return value is 0 after help, 2 after a usage error, and otherwise whatever ServeOnPty returns.
 */
#include "GsmCommand.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/GsmSim.h"
#include "sim/Serve.h"

namespace vx::sim {

const char* const kGsmHelp =
    "usage: vx800sim gsm [--pty] [--log FILE] [--pin PIN] [--register-seconds S] [--baud N]\n"
    "Runs a GSM modem that takes short messages in PDU mode, on a pseudo-terminal, until\n"
    "interrupted (Ctrl-C or SIGTERM); its device path is printed as\n"
    "\"vx800sim: pty /dev/pts/N\". It echoes commands and answers AT, AT+CPIN? (\"+CPIN:\n"
    "READY\", or \"+CPIN: SIM PIN\" until AT+CPIN=PIN when --pin is given), AT+CREG?\n"
    "(\"+CREG: 0,1\", or \"0,2\" while registering), AT+CMGF=0|1 and AT+CMGS=n: after\n"
    "\"> \" it takes hex digits up to Ctrl-Z (Esc cancels), checks them against n (the\n"
    "octets after the service-centre field) and answers \"+CMGS: k\" and OK, or\n"
    "\"+CMS ERROR: 304\".\n"
    "  --pty            a pseudo-terminal (the default and only choice)\n"
    "  --log FILE       append each accepted message to FILE, one line of hex digits as\n"
    "                   the modem received it (\"00\" and the PDU)\n"
    "  --pin PIN        the SIM asks for this PIN first\n"
    "  --register-seconds S  \"+CREG: 0,2\" for S seconds after the PIN (default 0)\n"
    "  --baud N         line speed the output is paced at (default 9600)\n";

int RunGsmCommand(int argc, char** argv, const volatile std::sig_atomic_t& stop) {
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kGsmHelp, stdout);
            return 0;
        }
    }
    GsmOptions options;
    std::string log;
    // Every option except --pty takes the next argument as its value. A repeated option overwrites
    // the earlier one.
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--pty")
            continue;
        if (i + 1 >= argc) {
            std::fprintf(stderr, "vx800sim gsm: %s needs a value\n%s", opt.c_str(), kGsmHelp);
            return 2;
        }
        const std::string value = argv[++i];
        // end lets strtod and strtol reject trailing text such as "9600x".
        char* end = nullptr;
        if (opt == "--log") {
            log = value;
        } else if (opt == "--pin") {
            options.pin = value;
        } else if (opt == "--register-seconds") {
            options.registerSeconds = std::strtod(value.c_str(), &end);
            // The empty check matters because strtod on "" leaves end at the start, where *end is
            // the terminator, so "" would otherwise pass as 0.
            if (value.empty() || *end || options.registerSeconds < 0) {
                std::fprintf(stderr, "vx800sim gsm: bad --register-seconds %s\n", value.c_str());
                return 2;
            }
        } else if (opt == "--baud") {
            const long baud = std::strtol(value.c_str(), &end, 10);
            // The range is checked on the long before the narrowing cast, so the int can hold any
            // value that gets through.
            if (value.empty() || *end || baud < 50 || baud > 4000000) {
                std::fprintf(stderr, "vx800sim gsm: bad --baud %s\n", value.c_str());
                return 2;
            }
            options.baud = static_cast<int>(baud);
        } else {
            std::fprintf(stderr, "vx800sim gsm: unknown option %s\n%s", opt.c_str(), kGsmHelp);
            return 2;
        }
    }
    // The log file is opened in append mode and closed for each message, so each accepted PDU
    // becomes one line. An empty path disables logging, and a file that cannot be opened is
    // skipped.
    GsmSim gsm(options, [&log](const std::string& pdu) {
        if (log.empty())
            return;
        if (std::FILE* f = std::fopen(log.c_str(), "a")) {
            std::fprintf(f, "%s\n", pdu.c_str());
            std::fclose(f);
        }
    });
    // stop is passed on by reference, so a later change to it is seen by ServeOnPty.
    return ServeOnPty(gsm, stop);
}

}  // namespace vx::sim
