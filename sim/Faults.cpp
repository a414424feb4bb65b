/*
 * Parses one command-line fault switch, "name" or "name=value", into the simulator's Faults, and
 * holds the help text that lists the switches. ParseFault splits the text at the first "=" and
 * works on a copy of the faults. It writes the copy back only when the name is known and the value
 * passes that fault's range check, so a rejected switch leaves the caller's faults untouched and
 * fills in the error. ReadCount and ReadPair accept only plain non-negative decimal numbers with
 * nothing after them.
 */
#include "Faults.h"

#include <charconv>

namespace vx::sim {

const char* const kFaultHelp =
    "  silent=N       no answer to the first N wake characters (\"I\")\n"
    "  garbage=N[:L]  L garbage bytes (default 8) before every Nth line sent\n"
    "  drop=N         every Nth character sent is lost\n"
    "  bad=N          measurement N of a dump reads \"023\" in its first value\n"
    "  gap=N:SIZE     from measurement N of a dump on, the numbers jump by SIZE\n"
    "  circular[=K]   the dump is a circular memory read from the middle: header\n"
    "                 option \"M\", lines wrap round, the middle measurement is\n"
    "                 split after K characters (default 3; 0: not split)\n";

namespace {

// A whole non-negative number, nothing else.
bool ReadCount(std::string_view text, int& out) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars stops at the first non-digit, so "12 " fails on p != end. A leading "+" is
    // rejected by from_chars itself, and "-3" parses but fails v < 0; out is written only on
    // success.
    if (text.empty() || ec != std::errc() || p != end || v < 0)
        return false;
    out = v;
    return true;
}

// "A" or "A:B" into two numbers; b keeps its value when there is no ":".
bool ReadPair(std::string_view text, int& a, int& b, bool needSecond) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return !needSecond && ReadCount(text, a);
    // Both halves must be present: "5:" fails on the empty second half. "garbage=5" leaves b at
    // whatever the copy already holds, which is 8 for default faults.
    return ReadCount(text.substr(0, colon), a) && ReadCount(text.substr(colon + 1), b);
}

}  // namespace

bool ParseFault(std::string_view text, Faults& faults, std::string& error) {
    const std::size_t eq = text.find('=');
    const std::string_view name = text.substr(0, eq);
    const bool hasValue = eq != std::string_view::npos;
    const std::string_view value = hasValue ? text.substr(eq + 1) : std::string_view{};
    // A copy is needed because ReadPair can store the first number before the second fails:
    // "gap=3:x" sets gapAt to 3 in f only, and f is then dropped.
    Faults f = faults;
    bool ok = false;
    if (name == "silent") {
        ok = hasValue && ReadCount(value, f.silentWakes);
    } else if (name == "garbage") {
        ok = hasValue && ReadPair(value, f.garbageEvery, f.garbageLength, false) &&
             f.garbageEvery > 0 && f.garbageLength > 0;
    } else if (name == "drop") {
        // Only 2 and above pass, so drop=0 and drop=1 are refused.
        ok = hasValue && ReadCount(value, f.dropEvery) && f.dropEvery > 1;
    } else if (name == "bad") {
        ok = hasValue && ReadCount(value, f.dump.badValueAt) && f.dump.badValueAt > 0;
    } else if (name == "gap") {
        ok = hasValue && ReadPair(value, f.dump.gapAt, f.dump.gapSize, true) && f.dump.gapAt > 0 &&
             f.dump.gapSize > 0;
    } else if (name == "circular") {
        // The flag is set before the value is checked, but a bad value such as "circular=x" still
        // discards f, so nothing leaks out.
        f.dump.circular = true;
        ok = !hasValue || ReadCount(value, f.dump.circularSplit);
    } else {
        error = "unknown fault \"" + std::string(text) + "\"";
        return false;
    }
    // A known name with no "=" where a value is required, such as plain "silent", ends up here
    // rather than in the unknown-fault branch.
    if (!ok) {
        error = "bad value in fault \"" + std::string(text) + "\"";
        return false;
    }
    faults = f;
    return true;
}

}  // namespace vx::sim
