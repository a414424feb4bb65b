/*
 * Turns the words after "download" into a DownloadArgs, or into an error text that the caller
 * prints with kDownloadHelp. Options are read in one pass. Only --live, --http and --help stand
 * alone, and every other dash word takes the next word as its value. The cross-checks between
 * options (port form, --http, serial settings, --seconds) run after the whole line is read, so the
 * order of options on the command line does not matter. Serial settings start from
 * InstCommDefaults and change only for the options given.
 */
#include "cli/DownloadArgs.h"

#include <charconv>

#include "cli/Choices.h"
#include "link/Download.h"
#include "link/InstrumentPort.h"

namespace vx::cli {

const char* const kDownloadHelp =
    "usage: vx800 download --port DEVICE|HOST:PORT [--baud N] [--parity e|n|o] [--bits 7|8]\n"
    "                      --out BASE [--live [--seconds N]] [--http] [--timeout SECONDS]\n"
    "Reads the memory of an instrument without asking anything and writes it as the\n"
    "measurement file set BASE.VX8 (an existing set of that name is replaced).\n"
    "  --port DEVICE    a serial device such as /dev/ttyUSB0\n"
    "  --port HOST:PORT a network converter (TCP)\n"
    "  --baud N         line speed (default 9600)\n"
    "  --parity e|n|o   parity (default e)\n"
    "  --bits 7|8       data bits (default 7)\n"
    "  --http           read the converter's page dump.htm instead of talking to the\n"
    "                   instrument (with HOST:PORT)\n"
    "  --live           record the instrument while it measures, for N seconds\n"
    "  --seconds N      (--live) or until Ctrl-C or SIGTERM; what was recorded is saved\n"
    "  --timeout S      give up when the instrument has sent nothing for S seconds\n"
    "                   (default 60)\n"
    "Exit status: 0 when measurements were saved, 1 when not (empty instrument, errors in\n"
    "the data, no answer), 2 for a wrong command line. The summary line goes to standard\n"
    "output; messages, and the progress on a terminal, to standard error.\n";

namespace {

// Accepts only a whole decimal integer within [low, high]: "12x" fails because from_chars stops
// before the end, and "70000" fails the range for a port. On failure `out` is left untouched.
bool ReadInt(const std::string& text, long long low, long long high, long long& out) {
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end || v < low || v > high)
        return false;
    out = v;
    return true;
}

// "HOST:PORT" (a numeric address in brackets for IPv6: "[::1]:4001").
bool SplitHostPort(const std::string& text, std::string& host, int& port) {
    // The last colon is the split, so the colons inside a bracketed IPv6 address stay in the host:
    // "[::1]:4001" gives host "::1" and port 4001. ":4001" fails because the host would be empty.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    long long p = 0;
    if (!ReadInt(text.substr(colon + 1), 1, 65535, p))
        return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    port = static_cast<int>(p);
    return !host.empty();
}

}  // namespace

std::optional<DownloadArgs> ParseDownloadArgs(const std::vector<std::string>& args,
                                              std::string& error) {
    const CommProperties line = InstCommDefaults();
    DownloadArgs a;
    a.Baud = line.Baud;
    a.Parity = line.Parity;
    a.Bits = line.Wlen;
    std::string port;
    bool serialSettings = false, secondsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& opt = args[i];
        // Help returns at once, before the required options are checked, so "--help" alone is a
        // valid command.
        if (opt == "--help" || opt == "-h") {
            a.Help = true;
            return a;
        }
        if (opt == "--live") {
            a.Live = true;
            continue;
        }
        if (opt == "--http") {
            a.Http = true;
            continue;
        }
        // A word without a leading dash would be a positional argument, and download takes none.
        if (opt.size() < 2 || opt[0] != '-') {
            error = "unexpected argument " + opt;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = opt + " needs a value";
            return std::nullopt;
        }
        // Any other dash word, known or not, consumes the next word, so an unknown "--foo bar"
        // ends in the "bad option" branch below.
        const std::string& value = args[++i];
        long long n = 0;
        // Each branch needs both its option name and a valid value, so a bad value falls through
        // to the final else: "--baud 10" is below 50, matches no later branch and gives "bad
        // option --baud 10".
        if (opt == "--port") {
            port = value;
        } else if (opt == "--out") {
            a.Base = DownloadBaseName(value);
        } else if (opt == "--baud" && ReadInt(value, 50, 4000000, n)) {
            a.Baud = static_cast<std::uint32_t>(n);
            serialSettings = true;
        } else if (const int parity = ChoiceIndex(value, {"e", "n", "o"});
                   opt == "--parity" && parity >= 0) {
            // The index from the condition above picks the letter from "eno". It is looked up for
            // every valued option but is used only with --parity.
            a.Parity = "eno"[parity];
            serialSettings = true;
        } else if (opt == "--bits" && (value == "7" || value == "8")) {
            a.Bits = static_cast<std::uint8_t>(value[0] - '0');
            serialSettings = true;
        } else if (opt == "--seconds" && ReadInt(value, 1, 365LL * 24 * 3600, n)) {
            a.Seconds = static_cast<int>(n);
            secondsGiven = true;
        } else if (opt == "--timeout" && ReadInt(value, 1, 24 * 3600, n)) {
            a.TimeoutSeconds = static_cast<int>(n);
        } else {
            error = "bad option " + opt + " " + value;
            return std::nullopt;
        }
    }
    if (port.empty()) {
        error = "--port is missing";
        return std::nullopt;
    }
    if (a.Base.empty()) {
        error = "--out is missing";
        return std::nullopt;
    }
    a.PortText = port;
    // A path names a device; anything else must be HOST:PORT.
    if (port.find('/') != std::string::npos) {
        a.Device = port;
    } else if (!SplitHostPort(port, a.Host, a.TcpPort)) {
        error = "--port wants a device path (/dev/ttyUSB0) or HOST:PORT, not " + port;
        return std::nullopt;
    }
    // Network() is true exactly when no device was set, so these checks follow from the port form
    // alone.
    if (a.Http && !a.Network()) {
        error = "--http needs --port HOST:PORT";
        return std::nullopt;
    }
    if (a.Network() && serialSettings) {
        error = "--baud, --parity and --bits are for serial devices";
        return std::nullopt;
    }
    if (secondsGiven && !a.Live) {
        error = "--seconds goes with --live";
        return std::nullopt;
    }
    if (a.Live && a.Http) {
        error = "--live and --http do not go together (the page is a memory dump)";
        return std::nullopt;
    }
    return a;
}

}  // namespace vx::cli
