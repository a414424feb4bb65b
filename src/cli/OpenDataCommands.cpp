/*
 * Implements the netcdf and odv commands, which differ only in their help text and their writer.
 * Parse turns the words into an Args record holding the set name, the output path and the
 * ProfileChoices both formats share. Export opens the set in a console session with the user's
 * settings applied, checks that it has measurements and the chosen series, and loads the channel
 * headings. It then calls the command's writer, which copies the parsed choices into its own
 * options type. The writer returns a FileResult whose error text Export prints.
 */
#include "cli/OpenDataCommands.h"

#include <chrono>
#include <cstdio>

#include "cli/ConsoleUi.h"
#include "cli/OpenFileArgument.h"
#include "cli/ToolSeries.h"
#include "data/ChannelCatalogue.h"
#include "opendata/NetcdfExport.h"
#include "opendata/OdvExport.h"

namespace vx::cli {

// Printed after every usage complaint Parse makes for netcdf, and by the command table for "netcdf
// --help".
const char* const kNetcdfHelp =
    "usage: vx800 netcdf FILE --out OUT.nc [--series N] [--utc-offset HOURS]\n"
    "                    [--position LAT,LON] [--teos10] [--qc-flags]\n"
    "                    [--hide-flagged]\n"
    "Writes a measurement file set (FILE.VX8 or its base name) as a NetCDF-4 file after the\n"
    "CF conventions 1.8: every series a profile (featureType \"profile\", the contiguous\n"
    "ragged array: dimensions profile and obs, row_size), with time, lat and lon per\n"
    "profile when known, and pressure, depth and every recorded and derived channel per\n"
    "measurement under its CF standard name and units; -999 is the _FillValue of missing\n"
    "values. Density is sea_water_sigma_t or sea_water_density by the density choice of\n"
    "the settings, oxygen in the oxygen unit of the settings; a depth choice of pressure\n"
    "gives UNESCO depths. Global attributes after ACDD 1.3: instrument, serial number,\n"
    "source file, history, time and position coverage.\n"
    "A series whose time-zone marker is not 0 (GMT) kept the local time of the instrument\n"
    "clock: without --utc-offset its times are written as that clock read them, the time\n"
    "variables' comment says so and the time coverage has no \"Z\". Profiles without a\n"
    "position are named in the global comment unless --position gives them one.\n"
    "  --out OUT.nc          the file to write (replaced only when complete)\n"
    "  --series N            series N only (default: every series)\n"
    "  --utc-offset HOURS    the local clock's offset from UTC, e.g. +2, -3.5 or +05:30:\n"
    "                        its times are written as UTC (clock time minus the offset)\n"
    "  --position LAT,LON    decimal degrees (south and west negative) for every series\n"
    "                        recorded without a position, e.g. 60.39,5.32\n"
    "  --teos10              TEOS-10 variables beside the EOS-80 ones: "
    "sea_water_absolute_salinity\n"
    "                        (g kg-1), sea_water_conservative_temperature (degree_C) and\n"
    "                        sea_water_sigma_theta (sigma0, kg m-3); their comments name TEOS-10\n"
    "                        and say \"SA = SR (no position)\" for series without a position\n"
    "  --qc-flags            a quality flag variable NAME_qc beside every variable, named in\n"
    "                        its ancillary_variables (standard_name status_flag, flag_values\n"
    "                        1, 2, 3, 4, 9, flag_meanings \"pass not_evaluated suspect fail\n"
    "                        missing\"): the tests of vx800 qc with the thresholds and the\n"
    "                        flags set by hand kept in FILE.QCF\n"
    "  --hide-flagged        leaves out the measurements whose worst flag is suspect or\n"
    "                        fail, as the desktop's Display > Hide flagged samples does\n"
    "Exit status: 0 written, 1 the set or OUT cannot be used, 2 usage error.\n";

// The odv counterpart of kNetcdfHelp, used in the same two ways; the same Parse reads the options
// it lists.
const char* const kOdvHelp =
    "usage: vx800 odv FILE --out OUT.txt [--series N] [--utc-offset HOURS]\n"
    "                 [--position LAT,LON] [--teos10] [--qc-flags]\n"
    "                 [--hide-flagged]\n"
    "Writes a measurement file set (FILE.VX8 or its base name) as an ODV generic spreadsheet:\n"
    "tab-separated UTF-8 text with \"//\" comment lines, the column labels Cruise, Station,\n"
    "Type, yyyy-mm-ddThh:mm:ss, Longitude [degrees_east], Latitude [degrees_north],\n"
    "Bot. Depth [m] and then every channel with its unit, and one line per measurement.\n"
    "Cruise is the file name, Station the series number, Type C, the time that of each\n"
    "measurement; empty fields are values not known. Comment lines name the stations whose\n"
    "times are the local time of the instrument clock (time-zone marker not 0) and those\n"
    "without a position.\n"
    "  --out OUT.txt         the file to write (replaced only when complete)\n"
    "  --series N            series N only (default: every series)\n"
    "  --utc-offset HOURS    the local clock's offset from UTC, e.g. +2, -3.5 or +05:30:\n"
    "                        its times are written as UTC (clock time minus the offset)\n"
    "  --position LAT,LON    decimal degrees (south and west negative) for every series\n"
    "                        recorded without a position, e.g. 60.39,5.32\n"
    "  --teos10              TEOS-10 columns: SA (g/kg), CT (degC) and sigma0 (kg/m3)\n"
    "  --qc-flags            a QF column after every value in ODV's generic flags: 0 good\n"
    "                        (pass), 1 unknown (not evaluated, and missing values), 4\n"
    "                        questionable (suspect), 8 bad (fail); the tests of vx800 qc\n"
    "                        with the thresholds and the flags set by hand kept in FILE.QCF\n"
    "  --hide-flagged        leaves out the measurements whose worst flag is suspect or\n"
    "                        fail, as the desktop's Display > Hide flagged samples does\n"
    "Exit status: 0 written, 1 the set or OUT cannot be used, 2 usage error.\n";

namespace {

// What Parse collects: File is the single positional word, Out is the --out value, and Choices
// holds the options both formats share. Choices is later copied into NetcdfOptions or OdvOptions.
struct Args {
    std::string File, Out;
    ProfileChoices Choices;
};

// 0 when the arguments are usable, else 2 after the complaint and the help.
int Parse(const char* command, const char* help, const std::vector<std::string>& args, Args& a) {
    // Each rejection prints the reason and the command's help on stderr and yields 2, which Export
    // returns unchanged.
    auto bad = [&](const std::string& why) {
        std::fprintf(stderr, "vx800 %s: %s\n%s", command, why.c_str(), help);
        return 2;
    };
    // Words are read left to right, and a repeated option overwrites the earlier value: "--series
    // 2 --series 4" selects series 4.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& w = args[i];
        // The value is always the next word, whatever it looks like, which is how "--utc-offset
        // -3.5" passes a negative number. An option given as the last word has no value and is
        // refused.
        if (w == "--out" || w == "--series" || w == "--utc-offset" || w == "--position") {
            if (i + 1 >= args.size())
                return bad(w + " needs a value");
            const std::string& v = args[++i];
            if (w == "--out") {
                a.Out = v;
            } else if (w == "--utc-offset") {
                // A result that tests false counts as unreadable; the message gives the accepted
                // range and forms.
                a.Choices.UtcOffsetMinutes = ParseUtcOffset(v);
                if (!a.Choices.UtcOffsetMinutes)
                    return bad("--utc-offset wants hours from -14 to +14 (+2, -3.5, +05:30), not " +
                               v);
            } else if (w == "--position") {
                // The same test applies to the position pair: a result that tests false rejects
                // the word and names the expected form.
                a.Choices.Position = ParsePositionPair(v);
                if (!a.Choices.Position)
                    return bad("--position wants LAT,LON in decimal degrees (60.39,5.32), not " +
                               v);
            } else if (!ParseInteger(v, a.Choices.Series) || a.Choices.Series < 1) {
                // Reached for --series when the word is not an integer or is below 1, such as "0"
                // or "two". The upper bound can only be checked once the set is open.
                return bad("--series wants a series number from 1, not " + v);
            }
        } else if (w == "--teos10") {
            // These three flags take no value and cannot be turned off once given.
            a.Choices.Teos10 = true;
        } else if (w == "--qc-flags") {
            a.Choices.QcFlags = true;
        } else if (w == "--hide-flagged") {
            a.Choices.HideFlagged = true;
        } else if (a.File.empty() && !w.empty() && w[0] != '-') {
            // The first non-empty word that does not start with '-' becomes the set name. A second
            // such word, an empty word, or an unknown word starting with '-' falls to the error
            // below.
            a.File = w;
        } else {
            return bad("unexpected argument " + w);
        }
    }
    // These checks come after the loop, so an error in a single word is reported before a missing
    // set name or --out.
    if (a.File.empty())
        return bad("which file set?");
    if (a.Out.empty())
        return bad("--out names the file to write");
    return 0;
}

template <typename Write>
int Export(const char* command, const char* help, const std::vector<std::string>& args,
           bool verbose, Write write) {
    Args a;
    // Usage errors return before any session is made or any file is touched.
    if (const int rc = Parse(command, help, args, a); rc != 0)
        return rc;
    SystemClock clock;
    ConsolePrompter prompter;
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    // The user's settings go into the session before the open. That puts the choices the help
    // links to the settings, such as density and oxygen unit, in force for the writer.
    ApplyUserSettings(s);
    if (OpenFileArgument(s, command, a.File, stderr) != 0)
        return 1;
    // An open set with no measurements has nothing to write and gives 1. info, by contrast,
    // describes such a set and returns 0.
    if (!s.Store.Loaded) {
        std::fprintf(stderr, "vx800 %s: %s: the file holds no measurements.\n", command,
                     a.File.c_str());
        return 1;
    }
    // Series numbers run from 1 to RefCount. With a set of 3 series, --series 4 prints "has 3
    // series" and returns 1 before OUT is touched.
    if (a.Choices.Series > s.Store.RefCount) {
        std::fprintf(stderr, "vx800 %s: %s has %d series\n", command, a.File.c_str(),
                     s.Store.RefCount);
        return 1;
    }
    ChannelCatalogue cat;
    // Headings are read from the opened set's base name before the writer runs; the writer gets
    // them as a const catalogue.
    LoadOptionalHeadings(cat, s, s.Store.FileBase);
    // The writer's FileResult tests false on failure, in which case its error text is printed
    // after the command prefix and the status is 1.
    if (FileResult r = write(s, cat, a); !r) {
        std::fprintf(stderr, "vx800 %s: %s\n", command, r.error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int RunNetcdf(const std::vector<std::string>& args, bool verbose) {
    return Export("netcdf", kNetcdfHelp, args, verbose,
                  [](Session& s, const ChannelCatalogue& cat, const Args& a) {
                      NetcdfOptions o;
                      // Assigning through a base-class reference copies only the ProfileChoices
                      // part, leaving NetCDF-only fields such as CreatedUnix to be set separately.
                      static_cast<ProfileChoices&>(o) = a.Choices;
                      // The creation time is the current wall-clock time in whole seconds since
                      // the Unix epoch; duration_cast drops any fraction before the conversion to
                      // double.
                      o.CreatedUnix = static_cast<double>(
                          std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count());
                      return WriteNetcdf(s, cat, a.Out, o);
                  });
}

int RunOdv(const std::vector<std::string>& args, bool verbose) {
    return Export("odv", kOdvHelp, args, verbose,
                  [](Session& s, const ChannelCatalogue& cat, const Args& a) {
                      OdvOptions o;
                      // As for NetCDF, only the shared choices are copied; odv sets no further
                      // option here.
                      static_cast<ProfileChoices&>(o) = a.Choices;
                      return WriteOdv(s, cat, a.Out, o);
                  });
}

}  // namespace vx::cli
