/*
 * Implements the lx560 command. RunLx560 checks the options and the output folder, opens the
 * serial line through OpenModemLine and starts the dialogue's receive pump. With --dial it then
 * calls the unit through ModemControl. It sends "$", waits for the unit's menu and hands the
 * station block found in the terminal text to Lx560Download, which writes the per-channel files.
 * Every exit after dialling goes through hangUp.
 */
#include "Lx560Command.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/ConsoleUi.h"
#include "cli/ModemLine.h"
#include "cli/ToolSeries.h"
#include "data/AppSettings.h"
#include "data/SettingsStore.h"
#include "link/PosixFactory.h"
#include "modem/IridiumPump.h"
#include "modem/Lx560Download.h"
#include "modem/ModemControl.h"

namespace vx::cli {

const char* const kLx560Help =
    "usage: vx800 lx560 --port DEVICE --out DIR [--baud N] [--dial NUMBER [--iridium]]\n"
    "                   [--idle SECONDS]\n"
    "Downloads the readings an LX560 communication unit has stored for its two\n"
    "channels into one text file per channel with an instrument, in DIR. The unit's\n"
    "menu (\"$\") tells the station number and name and the instrument on each\n"
    "channel; the files are named by the LX560 file-name parts of the desktop\n"
    "program's settings, e.g. 12_Fjord_CH1_VX800_1234_20250101_120000.txt (names\n"
    "sent by the unit are made safe and never leave DIR; an existing file of the\n"
    "same name is kept under its backup name, .~txt). Each file starts with the\n"
    "lines \"Station no:\", \"Station name:\" and the channel's \"CH\" line, then the\n"
    "unit's \"Date\" lines and that channel's lines up to \"End\". The files written\n"
    "are printed, one a line.\n"
    "  --port DEVICE     the serial device of the unit (or of the modem with --dial)\n"
    "  --baud N          its speed (default 9600, 8 bits, no parity)\n"
    "  --dial NUMBER     call the unit through the modem first (ATDT), hang up after\n"
    "  --iridium         the modem is a satellite modem (with --dial)\n"
    "  --idle SECONDS    give up when the unit sends nothing for this long (default 10)\n";

namespace {

// How long the menu wait after "$" may last.
constexpr Millis kMenuWait = 5000;

int Usage(const std::string& why) {
    std::fprintf(stderr, "vx800 lx560: %s\n%s", why.c_str(), kLx560Help);
    return 2;
}

}  // namespace

int RunLx560(const std::vector<std::string>& args, bool verbose) {
    std::string device, out, number;
    bool iridium = false;
    int baud = 9600, idle = 10;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // --iridium is the only option without a value. Every other option takes the next
        // argument, and its presence is checked just below.
        if (a == "--iridium") {
            iridium = true;
            continue;
        }
        if (i + 1 >= args.size())
            return Usage("option " + a + " needs a value");
        const std::string& v = args[++i];
        std::optional<int> n;
        if (a == "--port") {
            device = v;
        } else if (a == "--out") {
            out = v;
        } else if (a == "--dial" && !v.empty()) {
            number = v;
        } else if (a == "--baud" && (n = WholeNumberIn(v, 50, 4000000))) {
            baud = *n;
        } else if (a == "--idle" && (n = WholeNumberIn(v, 1, 86400))) {
            idle = *n;
        } else {
            return Usage("bad option " + a + " " + v);
        }
    }
    if (device.empty() || out.empty())
        return Usage("--port and --out are needed");
    if (iridium && number.empty())
        return Usage("--iridium goes with --dial");
    std::error_code ec;
    // The error_code overload reports an unreadable path as unavailable instead of throwing.
    if (!std::filesystem::is_directory(out, ec)) {
        std::fprintf(stderr, "vx800 lx560: Directory %s is not available.\n", out.c_str());
        return 1;
    }

    AppSettings settings = UserAppSettings();
    // These changes apply only to this local copy of the user's settings, which ModemControl and
    // the pump then use.
    settings.ModemType = iridium ? 1 : 0;
    settings.FixBaud1 = settings.FixBaud2 = false;  // the line is set here

    SystemClock clock;
    ConsoleTrace trace(verbose, clock);
    PosixTransportFactory factory;
    RealWaiter waiter;
    InstrumentPort comm{factory, waiter, clock};
    if (!OpenModemLine(factory, comm, trace, device, baud, "lx560"))
        return 1;
    InstrumentDialogue dialogue{comm, waiter, clock, &trace};
    dialogue.Iridium = iridium;
    dialogue.StartPump();
    ModemControl modem{comm, dialogue, waiter, settings};
    modem.OnStatus = [&](std::string_view text) { trace.Line(text); };
    // The pump is built only with --iridium. Its callback reads the modem's IridiumConnection at
    // each call, not a copy taken here.
    std::optional<IridiumPump> satellite;
    if (iridium)
        satellite.emplace(dialogue, comm, waiter, settings,
                          [&modem] { return modem.IridiumConnection; });

    // Closes the connection only when a number was dialled, so a direct line is left as it is.
    const auto hangUp = [&] {
        if (!number.empty())
            modem.CloseConnection();
    };
    if (!number.empty()) {
        StationRecord station;
        station.Code = "LX56";
        station.Phone = number;
        if (!modem.Dial(station)) {
            std::fprintf(stderr, "vx800 lx560: no connection to %s: %s\n", number.c_str(),
                         dialogue.LastLines(2).c_str());
            hangUp();
            return 1;
        }
    }

    // The unit's menu, with the station block at its head.
    comm.Write("$");
    std::optional<Lx560Station> station;
    // The wait ends once a station block is found and the last two lines contain "<E>", or after
    // kMenuWait.
    waiter.WaitFor(
        [&] {
            station = FindStationBlock(dialogue.Terminal());
            return station && dialogue::Contains(dialogue.LastLines(2), "<E>");
        },
        kMenuWait);
    // The block is searched once more after the wait, because a timeout can leave a block without
    // the "<E>" line. The block alone is enough to go on.
    station = FindStationBlock(dialogue.Terminal());
    if (!station) {
        std::fprintf(stderr,
                     "vx800 lx560: no station block (\"Station no:\") from the unit on %s; "
                     "an instrument is read out by vx800 download\n",
                     device.c_str());
        hangUp();
        return 1;
    }
    Lx560Download download{dialogue, comm, waiter};
    std::string error;
    // The timestamp for the file names is taken now, and the idle seconds are turned into
    // milliseconds.
    const bool ok = download.Run(*station, NamePartsOf(settings), out,
                                 FormatDateTime(clock.Now(), "yyyymmdd_hhnnss"),
                                 static_cast<Millis>(idle) * 1000, error);
    // Paths are printed for both channels whether or not Run succeeded, so files from a partial
    // download are still listed. An empty path means that channel got no file.
    for (int ch = 1; ch <= 2; ++ch)
        if (!download.FilePath(ch).empty())
            std::printf("%s\n", download.FilePath(ch).c_str());
    hangUp();
    if (!ok) {
        // A write error from the download is reported in preference to the error text from Run.
        std::fprintf(
            stderr, "vx800 lx560: %s\n",
            !download.WriteError().empty() ? download.WriteError().c_str() : error.c_str());
        return 1;
    }
    // The summary goes to standard error, so standard output holds only the file paths.
    std::fprintf(stderr, "vx800 lx560: %s %d date lines\n", kLx560Complete, download.DateLines());
    return 0;
}

}  // namespace vx::cli
