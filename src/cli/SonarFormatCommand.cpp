/*
 * Turns instrument data lines from a stream into the sentences of one sonar format. It parses the
 * options, then builds a SonarContext from the user's settings, the --now time or the clock, and
 * the optional position. Input is read one character at a time and split into lines at CR, LF or
 * CRLF. Each line goes through LiveMeasurement, which carries values from line to line in a
 * LiveValues state, and then through SonarSentence. The echo format instead repeats the line
 * unchanged.
 */
#include "cli/SonarFormatCommand.h"

#include <cmath>
#include <optional>

#include "cli/SonarArgs.h"
#include "cli/ToolSeries.h"
#include "data/AppSettings.h"
#include "text/SonarSentences.h"
#include "link/LiveLine.h"
#include "seawater/SeriesEquations.h"

namespace vx::cli {
namespace {

constexpr const char* kHelp =
    "usage: vx800 sonar-format --format K [--now \"yyyy-mm-dd hh:nn:ss\"] [--position LAT,LON]\n"
    "Reads instrument data lines (\"N0012T  10.123P   12.345S 35.12C 40.11c 1490.12\") from\n"
    "standard input and writes the sentence the live sonar output sends for each, bytes\n"
    "exact, on standard output. Values are kept from line to line; salinity and sound\n"
    "velocity are computed when a line does not bring them; lines that are not\n"
    "measurements, and lines whose pressure or sound velocity does not read, give nothing.\n"
    "  --format K    0 Binary Atlas Krupp   1 Reson 8125-s      2 Reson 8125-l\n"
    "                3 Simrad multibeams 1  4 TRYX NMEA         5 TRYX VX800 echo (every\n"
    "                line as it is)         6 miniSVS Format 2  7 Kongsberg.S01\n"
    "                8 Digiquartz psi       9 miniSVS Format 3\n"
    "  --now T       the time the sentences carry (local time of TRYX NMEA, UTC of\n"
    "                Kongsberg.S01); default the clock\n"
    "  --position LAT,LON  the GPS position of Kongsberg.S01, decimal degrees (south and\n"
    "                west negative); without one it is an S00 (depth and sound velocity)\n"
    "A line ends at CR or LF. Depth follows the depth method of the user's settings file\n"
    "when there is one (default: pressure), without series; the Digiquartz ids come from it\n"
    "too.\n";

}  // namespace

std::string SonarFormatHelp() {
    return kHelp;
}

int RunSonarFormat(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
                   std::FILE* err) {
    int format = -1;
    std::optional<TDateTime> now;
    std::optional<GeoPosition> position;
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 sonar-format: %s\n%s", why.c_str(), kHelp);
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, out);
            return 0;
        } else if (a == "--format") {
            // The format must lie from 0 to kSonarFormatCount - 1; the message names 0 to 9, the
            // ten formats the help lists.
            if (!hasValue || !ParseInteger(args[++i], format) || format < 0 ||
                format >= kSonarFormatCount)
                return usage("--format is a number from 0 to 9");
        } else if (a == "--now") {
            if (!hasValue || !(now = ParseTimeArgument(args[++i])))
                return usage("--now needs a time \"yyyy-mm-dd hh:nn:ss\"");
        } else if (a == "--position") {
            // A --position with no value parses an empty string, which ParseNumberArgument
            // refuses, so the usage error follows.
            const std::string v = hasValue ? args[++i] : std::string();
            const std::size_t comma = v.find(',');
            const auto lat = ParseNumberArgument(v.substr(0, comma));
            // Without a comma there is no longitude, so "52.1" alone is refused, while "52.1,4.3"
            // gives latitude 52.1 and longitude 4.3.
            const auto lon = comma == std::string::npos ? std::nullopt
                                                        : ParseNumberArgument(v.substr(comma + 1));
            if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180)
                return usage("--position needs LAT,LON in decimal degrees");
            position = GeoPosition{*lat, *lon};
        } else {
            return usage("unexpected argument " + a);
        }
    }
    if (format < 0)
        return usage("--format K is needed");

    Session s;
    const AppSettings settings = ApplyUserSettings(s);
    SonarContext ctx;
    // A single --now serves both clocks, so local and UTC sentences then carry the same time;
    // without it, each reads the machine clock.
    ctx.LocalNow = now.value_or(LocalNow());
    ctx.UtcNow = now.value_or(UtcNow());
    ctx.SourceId = settings.SonarSourceId;
    ctx.DestId = settings.SonarDestId;
    ctx.Position = position;
    // Depth is computed from the session s as ApplyUserSettings left it; s is captured by
    // reference, so it must outlive the read loop.
    const DepthOf depth = [&s](double S, double T, double P) {
        return DepthOrPressure(s, S, T, P);
    };

    LiveValues values;
    std::string line;
    bool afterCr = false;
    const auto handle = [&] {
        std::string sentence;
        if (format == sonar::TryxEcho) {
            sentence = line + "\r\n";
        } else if (const std::optional<SonarValues> m = LiveMeasurement(line, values, depth)) {
            sentence = SonarSentence(format, *m, ctx);
        }
        std::fwrite(sentence.data(), 1, sentence.size(), out);
        line.clear();
    };
    for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) {
        // An LF straight after a CR is the second half of a CRLF and is skipped, so CRLF ends one
        // line rather than two; a lone CR or LF each end a line, and an empty line still reaches
        // handle (echo writes just "\r\n").
        if (c == '\n' && afterCr) {
            afterCr = false;
            continue;
        }
        afterCr = c == '\r';
        if (c == '\r' || c == '\n')
            handle();
        else
            line += static_cast<char>(c);
    }
    // A last line with no line ending is still handled at the end of the input.
    if (!line.empty())
        handle();
    return std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace vx::cli
