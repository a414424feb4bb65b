/*
 * Holds the helpers shared by the cal subcommands and the dispatcher that picks one. Args reads
 * option values from the argument list and reports any fault through Usage, which prints the
 * subcommand's help. The file helpers read input from a file or from standard input, write results
 * and append to a day log, and each prints its own message to the error stream when it fails.
 * RunCal passes the arguments after the subcommand name, together with the three streams, to the
 * matching runner.
 */
#include "cli/CalCommand.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "calibration/NumberText.h"
#include "cli/CalCommandParts.h"

namespace vx::cli {
namespace calcmd {

bool Args::Value(const std::string& option, std::string& value) {
    // When no argument is left, the fault is reported here and false is returned, so callers need
    // only return.
    if (Done()) {
        Usage(option + " needs a value");
        return false;
    }
    value = Next();
    return true;
}

bool Args::Number(const std::string& option, double& value) {
    std::string text;
    if (!Value(option, text))
        return false;
    // The value goes through the calibration number parser, and the refused text is quoted in the
    // message.
    const auto v = cal::ParseNumber(text);
    if (!v) {
        Usage(option + " needs a number, not '" + text + "'");
        return false;
    }
    value = *v;
    return true;
}

bool Args::Integer(const std::string& option, int& value) {
    std::string text;
    if (!Value(option, text))
        return false;
    // The whole text must be a decimal integer that fits in int: "12" passes, while "12.0", "1e3"
    // and "" fail, and an out-of-range value gives a nonzero ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        Usage(option + " needs a whole number, not '" + text + "'");
        return false;
    }
    return true;
}

int Args::Usage(const std::string& why) const {
    std::fprintf(err_, "vx800 cal %s: %s\n%s", sub_, why.c_str(), help_);
    return 2;
}

bool Args::File(const std::string& arg, std::string& file) {
    // Only one file is taken. A second one, or any word starting with '-' other than "-" alone, is
    // unexpected; "-" itself stands for standard input.
    if (!file.empty() || (arg.size() > 1 && arg[0] == '-')) {
        Usage("unexpected argument " + arg);
        return false;
    }
    file = arg;
    return true;
}

// An empty name and "-" both mean standard input, as in ReadInput.
std::string DriftSource(const std::string& file) {
    return file.empty() || file == "-" ? std::string("standard input") : file;
}

bool ReadInput(const std::string& file, std::FILE* in, std::FILE* err, const char* sub,
               std::string& text) {
    const bool fromStdin = file.empty() || file == "-";
    // Standard input comes from the given stream and is never closed here; a named file is opened
    // in binary mode so its bytes arrive unchanged.
    std::FILE* f = fromStdin ? in : std::fopen(file.c_str(), "rb");
    if (!f) {
        std::fprintf(err, "vx800 cal %s: cannot open %s: %s\n", sub, file.c_str(),
                     std::strerror(errno));
        return false;
    }
    // Reads 64 KiB chunks until fread returns 0, then uses ferror to tell the end of the file from
    // a read error.
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    if (!fromStdin)
        std::fclose(f);
    if (failed) {
        std::fprintf(err, "vx800 cal %s: cannot read %s\n", sub,
                     fromStdin ? "standard input" : file.c_str());
        return false;
    }
    return true;
}

bool WriteFile(const std::string& path, const std::string& text, std::FILE* err, const char* sub) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // errno is saved right after the write, because fclose may change it before the message is
    // printed.
    const int savedErrno = errno;
    // A close failure is reported only when the write itself worked; a failed write is reported
    // below with the saved errno, so one failure is never printed twice.
    if (f && std::fclose(f) != 0 && ok) {
        std::fprintf(err, "vx800 cal %s: cannot write %s: %s\n", sub, path.c_str(),
                     std::strerror(errno));
        return false;
    }
    if (!ok)
        std::fprintf(err, "vx800 cal %s: cannot write %s: %s\n", sub, path.c_str(),
                     std::strerror(savedErrno));
    return ok;
}

bool AppendDayLog(const std::string& folder, const std::string& name, const std::string& header,
                  const std::string& lines, std::FILE* err, const char* sub) {
    const std::string path = (std::filesystem::path(folder) / name).string();
    std::error_code ec;
    // Checked before opening, since fopen in append mode creates the file: the header goes only
    // into a file that did not exist. If the check itself fails, the header is written as well.
    const bool fresh = !std::filesystem::exists(path, ec);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        std::fprintf(err, "vx800 cal %s: cannot open %s: %s\n", sub, path.c_str(),
                     std::strerror(errno));
        return false;
    }
    const std::string text = (fresh ? header : std::string()) + lines;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(err, "vx800 cal %s: cannot write %s\n", sub, path.c_str());
        return false;
    }
    // The saved path goes to err, not to the output stream.
    std::fprintf(err, "Calibration data saved to:\n%s\n", path.c_str());
    return true;
}

cal::CalTime Now() {
    // localtime_r fills in local time, with tm_year counted from 1900 and tm_mon from 0, hence the
    // additions below.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void PrintLines(std::FILE* out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        std::fprintf(out, "%s\n", line.c_str());
}

// Clears values, then splits at each comma and parses every piece, and any empty or bad piece
// fails the whole list. For "1,2.5", the comma at 1 gives "1"; start then becomes 2, the next find
// gives npos, and npos minus start reaches the end of the text, giving "2.5".
bool ParseList(const std::string& text, std::vector<double>& values) {
    values.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const auto v = cal::ParseNumber(std::string_view(text).substr(start, comma - start));
        if (!v)
            return false;
        values.push_back(*v);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

// An absent value prints as "-"; a present one prints with up to 10 significant digits, so 1.0/3
// shows as 0.3333333333.
std::string Statistic(const std::optional<double>& value) {
    if (!value)
        return "-";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", *value);
    return buf;
}

}  // namespace calcmd

std::string CalHelp() {
    return "usage: vx800 cal SUBCOMMAND [options] [FILE]\n"
           "The calibration computations from text: FILE, or standard input when FILE is\n"
           "missing or \"-\". Rows of numbers use \".\" as decimal separator and are separated\n"
           "by blanks, tabs, commas or semicolons; empty lines and lines starting with #\n"
           "are skipped. Coefficients are printed as coefficient texts (11 significant\n"
           "digits, \"+6.7887966642E-20\").\n"
           "\n"
           "subcommands (vx800 cal SUBCOMMAND --help for each):\n"
           "  fit     a model of types 1-7 fitted to rows \"x y\" by the variable-metric\n"
           "          minimiser, or a polynomial by least squares\n"
           "  temp    thermistor coefficients A, B, C (D) from rows \"R T\" or an InstCalT file\n"
           "  cond    conductivity coefficients of one of four formulas from rows \"N C\" or\n"
           "          an InstCalC file\n"
           "  levels  the bath levels in a series of readings, or in a series of FILE.VX8\n"
           "  drift   the drift and distribution fits of a drift file (InstDrift_...)\n"
           "  drift-write\n"
           "          those coefficients of one row written into an instrument\n"
           "  recalc  the coefficient calculator: raw N, new G, raw R, new A\n"
           "\n"
           "Exit status: 0 computed, 1 the input could not be read or gave no result,\n"
           "2 usage error.\n";
}

int RunCal(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    // With no subcommand the general help goes to err, with status 2.
    if (args.empty()) {
        std::fputs(CalHelp().c_str(), err);
        return 2;
    }
    const std::string& sub = args[0];
    const bool knownSub = sub == "fit" || sub == "temp" || sub == "cond" || sub == "levels" ||
                          sub == "drift" || sub == "recalc" || sub == "drift-write";
    // --help or -h anywhere in the arguments counts.
    const bool helpAsked = std::any_of(
        args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
    // A subcommand answers --help itself; anything else asking for help gets this text.
    if (!knownSub && helpAsked) {
        // Asking for help this way prints to out with status 0, unlike the usage errors.
        std::fputs(CalHelp().c_str(), out);
        return 0;
    }
    // Each runner gets the arguments after the subcommand name.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (sub == "fit")
        return calcmd::RunFit(rest, in, out, err);
    if (sub == "temp")
        return calcmd::RunTemp(rest, in, out, err);
    if (sub == "cond")
        return calcmd::RunCond(rest, in, out, err);
    if (sub == "levels")
        return calcmd::RunLevels(rest, in, out, err);
    if (sub == "drift")
        return calcmd::RunDrift(rest, in, out, err);
    if (sub == "recalc")
        return calcmd::RunRecalc(rest, in, out, err);
    if (sub == "drift-write")
        return calcmd::RunDriftWrite(rest, in, out, err);
    // An unknown name without --help is a usage error.
    std::fprintf(err, "vx800 cal: unknown subcommand %s\n%s", sub.c_str(), CalHelp().c_str());
    return 2;
}

}  // namespace vx::cli
