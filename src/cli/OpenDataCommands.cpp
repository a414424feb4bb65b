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

const char* const kNetcdfHelp =
    "usage: vx800 netcdf FILE --out OUT.nc [--series N]\n"
    "Writes a measurement file set (FILE.VX8 or its base name) as a NetCDF-4 file after the\n"
    "CF conventions 1.8: every series a profile (featureType \"profile\", the contiguous\n"
    "ragged array: dimensions profile and obs, row_size), with time, lat and lon per\n"
    "profile when known, and pressure, depth and every recorded and derived channel per\n"
    "measurement under its CF standard name and units; -999 is the _FillValue of missing\n"
    "values. Density is sea_water_sigma_t or sea_water_density by the density choice of\n"
    "the settings, oxygen in the oxygen unit of the settings; a depth choice of pressure\n"
    "gives UNESCO depths. Global attributes after ACDD 1.3: instrument, serial number,\n"
    "source file, history, time and position coverage.\n"
    "  --out OUT.nc  the file to write (replaced only when complete)\n"
    "  --series N    series N only (default: every series)\n"
    "Exit status: 0 written, 1 the set or OUT cannot be used, 2 usage error.\n";

const char* const kOdvHelp =
    "usage: vx800 odv FILE --out OUT.txt [--series N]\n"
    "Writes a measurement file set (FILE.VX8 or its base name) as an ODV generic spreadsheet:\n"
    "tab-separated UTF-8 text with \"//\" comment lines, the column labels Cruise, Station,\n"
    "Type, yyyy-mm-ddThh:mm:ss, Longitude [degrees_east], Latitude [degrees_north],\n"
    "Bot. Depth [m] and then every channel with its unit, and one line per measurement.\n"
    "Cruise is the file name, Station the series number, Type C; empty fields are values\n"
    "not known.\n"
    "  --out OUT.txt the file to write (replaced only when complete)\n"
    "  --series N    series N only (default: every series)\n"
    "Exit status: 0 written, 1 the set or OUT cannot be used, 2 usage error.\n";

namespace {

struct Args {
    std::string File, Out;
    int Series = 0;
};

// 0 when the arguments are usable, else 2 after the complaint and the help.
int Parse(const char* command, const char* help, const std::vector<std::string>& args, Args& a) {
    auto bad = [&](const std::string& why) {
        std::fprintf(stderr, "vx800 %s: %s\n%s", command, why.c_str(), help);
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (w == "--out" || w == "--series") {
            if (i + 1 >= args.size())
                return bad(w + " needs a value");
            const std::string& v = args[++i];
            if (w == "--out") {
                a.Out = v;
            } else if (!ParseInteger(v, a.Series) || a.Series < 1) {
                return bad("--series wants a series number from 1, not " + v);
            }
        } else if (a.File.empty() && !w.empty() && w[0] != '-') {
            a.File = w;
        } else {
            return bad("unexpected argument " + w);
        }
    }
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
    if (const int rc = Parse(command, help, args, a); rc != 0)
        return rc;
    SystemClock clock;
    ConsolePrompter prompter;
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    ApplyUserSettings(s);
    if (OpenFileArgument(s, command, a.File, stderr) != 0)
        return 1;
    if (!s.Store.Loaded) {
        std::fprintf(stderr, "vx800 %s: %s: the file holds no measurements.\n", command,
                     a.File.c_str());
        return 1;
    }
    if (a.Series > s.Store.RefCount) {
        std::fprintf(stderr, "vx800 %s: %s has %d series\n", command, a.File.c_str(),
                     s.Store.RefCount);
        return 1;
    }
    ChannelCatalogue cat;
    LoadOptionalHeadings(cat, s, s.Store.FileBase);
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
                      o.Series = a.Series;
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
                      o.Series = a.Series;
                      return WriteOdv(s, cat, a.Out, o);
                  });
}

}  // namespace vx::cli
