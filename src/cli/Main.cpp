// vx800: the headless tool for measurement file sets.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/AlertCommand.h"
#include "cli/AnswerCommand.h"
#include "cli/BinCommand.h"
#include "cli/BurstCommand.h"
#include "cli/CalCommand.h"
#include "cli/CalcCommand.h"
#include "cli/CallRunCommand.h"
#include "cli/CastCommands.h"
#include "cli/CoefCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/DespikeCommand.h"
#include "cli/DownloadArgs.h"
#include "cli/DownloadCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ExportTableCommand.h"
#include "cli/ImportCommand.h"
#include "cli/InfoCommand.h"
#include "cli/Lx560Command.h"
#include "cli/OpenDataCommands.h"
#include "cli/OpenFileArgument.h"
#include "cli/PlotCommand.h"
#include "cli/PrintCommand.h"
#include "cli/ProbeCommand.h"
#include "cli/QcCommand.h"
#include "cli/ProcessCommand.h"
#include "cli/RegdbCommand.h"
#include "cli/SeriesEditCommand.h"
#include "cli/SettingsCommand.h"
#include "cli/SmsPduCommand.h"
#include "cli/SonarFormatCommand.h"
#include "cli/SplitCommand.h"
#include "cli/StationsCommand.h"
#include "cli/SurferCommand.h"
#include "cli/SvpCommand.h"
#include "cli/TablesCommand.h"
#include "cli/TideCommand.h"
#include "cli/ToolSeries.h"
#include "data/FileNames.h"
#include "data/FileSet.h"

namespace {

// The top-level usage text. It goes to stdout for a leading --help or -h, and to stderr after an
// unknown option or command and when no command is given. The details of each command come from
// its entry in kCommands, not from here.
constexpr const char* kUsage =
    "usage: vx800 [-v] COMMAND ...\n"
    "\n"
    "commands:\n"
    "  info FILE     header, model, channels, measurement count and series table\n"
    "                of a measurement file set (FILE.VX8 or its base name)\n"
    "  list FILE     the measurements of a file set as a text list (vx800 list --help)\n"
    "  export FROM [TO]  a text list for every file set of a folder (vx800 export --help)\n"
    "  export-table FILE --kind depth|temp|sect --out OUT\n"
    "                a standard depth, temperature or sectioned table as a text file\n"
    "                (vx800 export-table --help)\n"
    "  calc FUNCTION seawater equations on rows read from standard input\n"
    "                (vx800 calc --help lists the functions)\n"
    "  download --port DEVICE|HOST:PORT --out BASE\n"
    "                read an instrument's memory into BASE.VX8 (vx800 download --help)\n"
    "  import TEXTFILE --out BASE\n"
    "                a captured dump, burst file or station file as a file set\n"
    "                (vx800 import --help)\n"
    "  burst --port DEVICE --out FILE --seconds N\n"
    "                capture a pressure burst into FILE.burst, for vx800 import\n"
    "                (vx800 burst --help)\n"
    "  despike FILE --from N --to M (--all | --channels LIST)\n"
    "                replace a range of measurements by a straight line (vx800 despike --help)\n"
    "  casts FILE [--series N] [--json] [--down A:B] ...\n"
    "                the air, soak, down-cast, up-cast and loops of each cast, and the\n"
    "                boundaries the user moves (vx800 casts --help)\n"
    "  qc FILE [--series N] [--config QC.json] [--json] [--write]\n"
    "                quality-control flags of every sample: gross range, spike, rate of\n"
    "                change, flat line, density inversion (vx800 qc --help)\n"
    "  bin FILE --out OUT.csv|OUT.nc|OUT.VX8 [--series N] [--cast down|up] [--size S]\n"
    "                a cast without its loops in pressure or depth bins, or at standard\n"
    "                levels (vx800 bin --help)\n"
    "  layers FILE [--series N] [--json]\n"
    "                mixed layer, thermocline, sonic layer and sound channel axis of each\n"
    "                cast (vx800 layers --help)\n"
    "  tables FILE [--series N] [--kind depth|temp|sect] [--upcast]\n"
    "                a series' standard depth, standard temperature or sectioned table\n"
    "                (vx800 tables --help)\n"
    "  plot FILE --kind ts|depth|time [--channel C] --out PICTURE\n"
    "                a graph of one series as a PNG, SVG or PDF picture (vx800 plot --help)\n"
    "  plot --kind section --series FILE:SERIES ... --out PICTURE\n"
    "                a section of casts along a transect as a picture\n"
    "  print FILE --page list|table|graph --out OUT.pdf\n"
    "                the list, a table or the graphs printed into a PDF file\n"
    "                (vx800 print --help)\n"
    "  split FILE --at SERIES --first BASE1 --last BASE2\n"
    "                a file set divided at a series start into two sets (vx800 split --help)\n"
    "  tide FILE --out OUT.TD1 --lat \"D M S H\" --lon \"D M S H\" --density D\n"
    "                the water-level file of a series (vx800 tide --help)\n"
    "  surfer --out BASE --station FILE:SERIES:X[:BOTTOM] [--station ...]\n"
    "                iso-line data for SURFER of a section of stations (vx800 surfer --help)\n"
    "  settings list|get|set|unset ...\n"
    "                the desktop program's settings, e.g. its instrument port\n"
    "                (vx800 settings --help)\n"
    "  probe [--ports DEV,DEV,...] [--seconds-per-attempt S]\n"
    "                what answers on each serial port, and at which speed and parity\n"
    "                (vx800 probe --help)\n"
    "  stations [--db FILE] list|add|edit|remove|run ...\n"
    "                the network stations and their scheduled reads (vx800 stations --help)\n"
    "  cal fit|temp|cond|levels|drift|recalc ...\n"
    "                calibration coefficients from text: model fits, thermistor and\n"
    "                conductivity cells, bath levels, drift fits, the coefficient\n"
    "                calculator (vx800 cal --help)\n"
    "  regdb --db PATH list|add|edit|remove|export ...\n"
    "                the register of remote stations the automatic readouts call\n"
    "                (vx800 regdb --help)\n"
    "  callrun --db PATH --out DIR (--immediate | --at HH:MM | --daily HH:MM)\n"
    "                call the stations of the register and store their readouts\n"
    "                (vx800 callrun --help)\n"
    "  lx560 --port DEVICE --out DIR\n"
    "                the channel files stored in an LX560 unit as text files\n"
    "                (vx800 lx560 --help)\n"
    "  answer --port DEVICE --seconds N --out DIR\n"
    "                wait for calls from LX560 units on a modem; store and mail their\n"
    "                telegrams (vx800 answer --help)\n"
    "  process --recipe RECIPE.toml --out DIR [-j N] INPUT...\n"
    "                file sets or folders through the steps of a recipe, each output with\n"
    "                its provenance (vx800 process --help)\n"
    "  netcdf FILE --out OUT.nc [--series N]\n"
    "                the profiles as NetCDF after the CF conventions (vx800 netcdf --help)\n"
    "  alert test --sms DEVICE --numbers N,...\n"
    "                the test alert through a GSM modem (vx800 alert --help)\n"
    "  alert check [STATION...]\n"
    "                the alert rules over the stored station data (vx800 alert --help)\n"
    "  sms-pdu --to NUMBER --text TEXT\n"
    "                the PDUs an alert gives a GSM modem (vx800 sms-pdu --help)\n"
    "  odv FILE --out OUT.txt [--series N]\n"
    "                the profiles as an ODV spreadsheet (vx800 odv --help)\n"
    "  svp FILE --format K --out OUT\n"
    "                a series' sound-velocity profile for a sonar or positioning system\n"
    "                (vx800 svp --help)\n"
    "  lybin FILE --out OUT.xml\n"
    "                a series' Lybin bathy file (vx800 lybin --help)\n"
    "  sonar-format --format K\n"
    "                instrument lines on standard input as sonar sentences\n"
    "                (vx800 sonar-format --help)\n"
    "  gps (--udp PORT | --port DEVICE) [--count N]\n"
    "                the positions a GPS sends (vx800 gps --help)\n"
    "  series-edit FILE --air-pressure|--ref-salinity|--chart-datum|--position ...\n"
    "                series lines of a file set changed and saved (vx800 series-edit --help)\n"
    "  coef read|write --port DEVICE ...\n"
    "                an instrument's coefficient lists read or written through its menu\n"
    "                (vx800 coef --help)\n"
    "  rinko --port DEVICE --channel 1|2 (--air PERCENT [--indoor] | --reset)\n"
    "                the oxygen sensor recalibrated from a free-air reading, or reset\n"
    "                (vx800 rinko --help)\n"
    "\n"
    "options:\n"
    "  -v            trace lines on standard error\n"
    "  --help        this text\n"
    "  --version     program version\n";

// Help for the info command. It goes to stdout for "info --help" through the table, and to stderr
// when Info does not get exactly one argument.
constexpr const char* kInfoHelp =
    "usage: vx800 info FILE\n"
    "Shows the header of a measurement file set (FILE.VX8 or its base name): file version,\n"
    "instrument number, model, channel configuration, the columns a list of it has, the\n"
    "number of measurements, its companion files and the table of its series. Files of older\n"
    "versions are converted on the way (the old main file is kept as FILE.~VX8).\n";

// Opens the one named set through a console session and prints its description, built with the
// channel catalogue.
int Info(const std::vector<std::string>& args, bool verbose) {
    // Zero arguments, or two or more, are a usage error: the help goes to stderr and the status is
    // 2, as for every usage error in this file.
    if (args.size() != 1) {
        std::fputs(kInfoHelp, stderr);
        return 2;
    }
    // One clock serves both the trace and the session; the trace writes only when verbose is set.
    vx::SystemClock clock;
    vx::cli::ConsolePrompter prompter;
    vx::cli::ConsoleTrace trace(verbose, clock);
    vx::Session session(prompter, trace, clock);
    // A set that does not open gives 1. OpenFileArgument has already written the reason with the
    // "vx800 info: " prefix, so nothing more is printed here.
    if (vx::cli::OpenFileArgument(session, "info", args[0], stderr) != 0)
        return 1;
    vx::ChannelCatalogue catalogue;
    // Headings are looked up by the base name that the open stored in the session, not by the
    // argument as the user typed it.
    vx::LoadOptionalHeadings(catalogue, session, session.Store.FileBase);
    std::fputs(vx::cli::DescribeFileSet(session, catalogue).c_str(), stdout);
    // An opened set with no measurements is still described. This note follows the description and
    // the status stays 0.
    if (!session.Store.Loaded)
        std::fputs("The file holds no measurements.\n", stdout);
    return 0;
}

// Applies one seawater function to rows read from stdin and ignores the verbose flag. A function
// name is required and nothing may follow it.
int Calc(const std::vector<std::string>& args, bool) {
    if (args.size() != 1) {
        std::fputs(vx::cli::CalcHelp().c_str(), stderr);
        return 2;
    }
    // The status of RunCalc becomes the exit status unchanged. The standard streams of the process
    // are its input, output and error.
    return vx::cli::RunCalc(args[0], stdin, stdout, stderr);
}

// A command with `help` null answers "--help" itself (its subcommands have
// help of their own).
struct Command {
    // The word after the options that selects this entry. It is compared exactly, so case matters
    // and no abbreviation is accepted.
    const char* name;
    // Gets the words after the command word, with any leading -v already consumed, and returns the
    // exit status of the process.
    int (*run)(const std::vector<std::string>& args, bool verbose);
    // Builds the text printed on stdout for --help or -h. When it is null, those words go to run
    // along with the other arguments.
    std::string (*help)();
};

// main searches this table in order and runs the first entry whose name matches; a word that
// matches no entry is an unknown command. A captureless lambda converts to the plain function
// pointers the struct holds. That lets entries with other parameter lists fit, and lets const
// char* help constants become std::string. Help functions that already return std::string are
// given bare.
const Command kCommands[] = {
    {"info", Info, [] { return std::string(kInfoHelp); }},
    {"list", vx::cli::RunList, [] { return std::string(vx::cli::kListHelp); }},
    {"export", vx::cli::RunExport, [] { return std::string(vx::cli::kExportHelp); }},
    {"export-table",
     [](const std::vector<std::string>& args, bool verbose) {
         // Forwards both arguments unchanged. The lambda exists only to supply a function that
         // converts to the run pointer type.
         return vx::cli::RunExportTable(args, verbose);
     },
     [] { return std::string(vx::cli::ExportTableHelp()); }},
    {"download", vx::cli::RunDownload, [] { return std::string(vx::cli::kDownloadHelp); }},
    {"import",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunImport(args, verbose);
     },
     [] { return std::string(vx::cli::ImportHelp()); }},
    {"burst", vx::cli::RunBurst, [] { return std::string(vx::cli::kBurstHelp); }},
    {"despike", vx::cli::RunDespike, [] { return std::string(vx::cli::DespikeHelp()); }},
    {"casts",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunCasts(args, verbose);
     },
     vx::cli::CastsHelp},
    {"qc",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunQc(args, verbose);
     },
     vx::cli::QcHelp},
    {"bin",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunBin(args, verbose);
     },
     vx::cli::BinHelp},
    {"layers",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunLayers(args, verbose);
     },
     vx::cli::LayersHelp},
    {"tables",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunTables(args, verbose);
     },
     [] { return std::string(vx::cli::TablesHelp()); }},
    {"plot",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunPlot(args, verbose);
     },
     [] { return std::string(vx::cli::PlotHelp()); }},
    {"print",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunPrint(args, verbose);
     },
     [] { return std::string(vx::cli::PrintHelp()); }},
    {"split",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunSplit(args, verbose);
     },
     [] { return std::string(vx::cli::SplitHelp()); }},
    {"tide",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunTide(args, verbose);
     },
     [] { return std::string(vx::cli::TideHelp()); }},
    {"surfer",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunSurfer(args, verbose);
     },
     [] { return std::string(vx::cli::SurferHelp()); }},
    {"calc", Calc, vx::cli::CalcHelp},
    {"settings",
     [](const std::vector<std::string>& args, bool) {
         // settings ignores -v and gets the process's stdout and stderr. Its help is null, so its
         // own code answers --help.
         return vx::cli::RunSettings(args, stdout, stderr);
     },
     nullptr},
    {"probe", vx::cli::RunProbe, nullptr},
    {"answer", vx::cli::RunAnswer, [] { return std::string(vx::cli::kAnswerHelp); }},
    {"lx560", vx::cli::RunLx560, [] { return std::string(vx::cli::kLx560Help); }},
    {"callrun", vx::cli::RunCallRun, [] { return std::string(vx::cli::kCallRunHelp); }},
    {"regdb",
     [](const std::vector<std::string>& args, bool) {
         // regdb also ignores -v. Its help constant is set, so the table answers --help and the
         // word never reaches RunRegdb.
         return vx::cli::RunRegdb(args, stdout, stderr);
     },
     [] { return std::string(vx::cli::kRegdbHelp); }},
    {"process",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunProcess(args, verbose);
     },
     vx::cli::ProcessHelp},
    {"netcdf", vx::cli::RunNetcdf, [] { return std::string(vx::cli::kNetcdfHelp); }},
    {"alert", vx::cli::RunAlert, [] { return std::string(vx::cli::kAlertHelp); }},
    {"sms-pdu", vx::cli::RunSmsPdu, [] { return std::string(vx::cli::kSmsPduHelp); }},
    {"odv", vx::cli::RunOdv, [] { return std::string(vx::cli::kOdvHelp); }},
    {"stations", vx::cli::RunStations, nullptr},
    {"coef", vx::cli::RunCoef, nullptr},
    {"series-edit", vx::cli::RunSeriesEdit, [] { return std::string(vx::cli::kSeriesEditHelp); }},
    {"rinko", vx::cli::RunRinko, nullptr},
    {"cal",
     [](const std::vector<std::string>& args, bool) {
         // cal also gets stdin and drops -v. Its help is null, so its own code handles --help.
         return vx::cli::RunCal(args, stdin, stdout, stderr);
     },
     nullptr},
    {"svp",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunSvp(args, verbose);
     },
     vx::cli::SvpHelp},
    {"lybin",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunLybin(args, verbose);
     },
     vx::cli::LybinHelp},
    {"sonar-format",
     [](const std::vector<std::string>& args, bool) { return vx::cli::RunSonarFormat(args); },
     vx::cli::SonarFormatHelp},
    {"gps",
     [](const std::vector<std::string>& args, bool verbose) {
         return vx::cli::RunGps(args, verbose);
     },
     vx::cli::GpsHelp},
};

}  // namespace

// Consumes the leading options, looks up the command word in kCommands and hands the remaining
// words to its run function. Help and version give 0, usage errors found here give 2, and any
// other status is what the command returns.
int main(int argc, char** argv) {
    // argv[0], the program name, is skipped. When argc is 1, args is empty, which becomes the
    // no-command usage error below.
    std::vector<std::string> args(argv + 1, argv + argc);
    bool verbose = false;
    // Only options before the command are read here. A word counts as an option when it starts
    // with '-' and has more than one character, so a lone "-" ends the loop and is taken as a
    // command name. Options are handled left to right: "-v --help" prints usage and exits 0, but
    // "-x --help" fails on -x first.
    while (!args.empty() && args[0].size() > 1 && args[0][0] == '-') {
        // -v may be repeated; each copy just sets the flag again.
        if (args[0] == "-v") {
            verbose = true;
        } else if (args[0] == "--help" || args[0] == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (args[0] == "--version") {
            // VX800_VERSION has to be a string literal, since it is joined to "vx800 " by
            // adjacent-literal concatenation.
            std::puts("vx800 " VX800_VERSION);
            return 0;
        } else {
            // An unknown leading option prints its name and the whole usage on stderr and gives
            // status 2.
            std::fprintf(stderr, "vx800: unknown option %s\n%s", args[0].c_str(), kUsage);
            return 2;
        }
        // Removing the handled word makes the next word args[0] for the loop test.
        args.erase(args.begin());
    }
    // Options with no command after them: usage goes to stderr, not stdout, and the status is 2.
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The word is copied because the erase below would invalidate a reference to args[0].
    // Afterwards args holds only what the command gets.
    const std::string command = args[0];
    args.erase(args.begin());
    // The first entry with an equal name returns, so no call ever runs two commands.
    for (const Command& c : kCommands) {
        if (command != c.name)
            continue;
        // "--help" or "-h" anywhere after the command shows its help and does nothing else.
        for (const std::string& a : args) {
            // The help word is recognised anywhere, even as the value of an option, so "plot FILE
            // --out -h" prints help instead of plotting. When help is null this test never matches
            // and the words reach run unchanged.
            if (c.help && (a == "--help" || a == "-h")) {
                // Help goes to stdout with status 0 and run is not called, so no file or port is
                // touched.
                std::fputs(c.help().c_str(), stdout);
                return 0;
            }
        }
        // Only options before the command word were removed. A -v written after the command word
        // stays in args for the command to judge.
        return c.run(args, verbose);
    }
    // Reached only when no entry matched: the word and the full usage go to stderr.
    std::fprintf(stderr, "vx800: unknown command %s\n%s", command.c_str(), kUsage);
    return 2;
}
