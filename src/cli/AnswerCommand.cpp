/*
 * Runs the answer command: it parses the options, lays them over a copy of the user's settings,
 * opens the modem line and then polls a TelegramReceiver until the time is up or enough calls have
 * been taken. The settings copy carries the output directory, modem type and mail fields into
 * ModemControl and TelegramReceiver, which share one port and one dialogue. The dialogue's pump is
 * started before either of them is built. A shared report step runs on every poll: it prints new
 * file names and new errors, and any new error turns the exit status to 1.
 */
#include "AnswerCommand.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/ConsoleUi.h"
#include "cli/ModemLine.h"
#include "cli/ToolSeries.h"
#include "data/AppSettings.h"
#include "data/SettingsStore.h"
#include "link/PosixFactory.h"
#include "mail/CurlSmtpClient.h"
#include "modem/ModemControl.h"
#include "modem/TelegramReceiver.h"

namespace vx::cli {

const char* const kAnswerHelp =
    "usage: vx800 answer --port DEVICE --seconds N --out DIR [--calls N] [--baud N] [--iridium]\n"
    "                    [--smtp HOST[:PORT]] [--from ADDRESS] [--to LIST] [--subject TEXT]\n"
    "Waits N seconds for calls from LX560 units on the modem at DEVICE: the modem is\n"
    "told not to answer by itself (ATS0=0), each RING is answered (ATA), and the\n"
    "telegram the unit sends is stored per channel as a text file in DIR, named\n"
    "by the LX560 file-name parts of the desktop program's settings (e.g.\n"
    "12_Fjord_CH1_VX800_1234_20250101_1200.txt; names sent by the unit are made\n"
    "safe and never leave DIR). The files written are printed, one a line.\n"
    "  --calls N         end once N calls have been taken (or the time is up)\n"
    "  --baud N          the modem's line speed (default 9600, 8 bits, no parity)\n"
    "  --iridium         a satellite modem: its init string and registration\n"
    "                    (AT+COPS=1) every 50 s while waiting\n"
    "  --smtp HOST[:PORT]  mail each telegram through this server (port 25 when\n"
    "                    none is given); the settings' mail server otherwise\n"
    "  --from, --to, --subject  the mail's sender, recipients (\",\" between them)\n"
    "                    and subject; the settings' otherwise\n"
    "A telegram that could not be stored or mailed is reported and ends in exit\n"
    "status 1.\n";

namespace {

// Prints the reason and the full help on stderr; 2 is the usage-error status the header gives for
// a bad command line.
int Usage(const std::string& why) {
    std::fprintf(stderr, "vx800 answer: %s\n%s", why.c_str(), kAnswerHelp);
    return 2;
}

}  // namespace

int RunAnswer(const std::vector<std::string>& args, bool verbose) {
    std::string device, out, smtp, from, to, subject;
    // The have flags tell an option given as an empty string from one not given at all, so --to ""
    // still clears the settings' recipients.
    bool haveSmtp = false, haveFrom = false, haveTo = false, haveSubject = false;
    bool iridium = false;
    // seconds stays -1 until --seconds is parsed, which is how the check after the loop spots that
    // it is missing; calls 0 means no call limit.
    int seconds = -1, baud = 9600, calls = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // --iridium is the only option without a value. Any other word, even an unknown one, takes
        // the next argument before it is checked, so a trailing unknown option is reported as
        // needing a value.
        if (a == "--iridium") {
            iridium = true;
            continue;
        }
        if (i + 1 >= args.size())
            return Usage("option " + a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--port") {
            device = v;
        } else if (a == "--out") {
            out = v;
        } else if (a == "--seconds") {
            // Values outside 1..100000000 are refused, so --seconds 0 is a usage error rather than
            // a zero-length wait.
            const auto n = WholeNumberIn(v, 1, 100000000);
            if (!n)
                return Usage("bad number of seconds " + v);
            seconds = *n;
        } else if (a == "--calls") {
            const auto n = WholeNumberIn(v, 1, 1000000);
            if (!n)
                return Usage("bad number of calls " + v);
            calls = *n;
        } else if (a == "--baud") {
            const auto n = WholeNumberIn(v, 50, 4000000);
            if (!n)
                return Usage("bad speed " + v);
            baud = *n;
        } else if (a == "--smtp") {
            smtp = v;
            haveSmtp = true;
        } else if (a == "--from") {
            from = v;
            haveFrom = true;
        } else if (a == "--to") {
            to = v;
            haveTo = true;
        } else if (a == "--subject") {
            subject = v;
            haveSubject = true;
        } else {
            return Usage("bad option " + a);
        }
    }
    if (device.empty() || out.empty() || seconds < 0)
        return Usage("--port, --seconds and --out are needed");
    std::error_code ec;
    // The error_code overload keeps an unreadable path from throwing; any failure counts as not a
    // directory and ends with 1, not the usage status 2.
    if (!std::filesystem::is_directory(out, ec)) {
        std::fprintf(stderr, "vx800 answer: Directory %s is not available.\n", out.c_str());
        return 1;
    }

    // The user's stored settings are the base, so file-name parts and any mail field not given on
    // the command line come from them.
    AppSettings settings = UserAppSettings();
    settings.Lx560FilePath = out;
    // --iridium maps to ModemType 1, otherwise 0.
    settings.ModemType = iridium ? 1 : 0;
    settings.FixBaud1 = settings.FixBaud2 = false;  // the line is set here
    if (haveSmtp)
        settings.Smtp = smtp;
    if (haveFrom)
        settings.MailSender = from;
    if (haveTo)
        settings.MailRecipients = to;
    if (haveSubject)
        settings.MailSubject = subject;

    SystemClock clock;
    ConsoleTrace trace(verbose, clock);
    PosixTransportFactory factory;
    RealWaiter waiter;
    InstrumentPort comm{factory, waiter, clock};
    if (!OpenModemLine(factory, comm, trace, device, baud, "answer"))
        return 1;
    InstrumentDialogue dialogue{comm, waiter, clock, &trace};
    dialogue.StartPump();
    ModemControl modem{comm, dialogue, waiter, settings};
    CurlSmtpClient mail{waiter, clock, &trace};
    TelegramReceiver rx{modem, dialogue, waiter, clock, settings, &mail, &trace};
    // shown counts the FilesWritten entries already printed, so each file name is printed once
    // even though report runs on every poll.
    std::size_t shown = 0;
    std::string lastError;
    bool failed = false;
    // report compares LastError with the last message printed. A changed message is printed once
    // and marks the run failed; the same message seen on later polls is not printed again.
    const auto report = [&] {
        for (; shown < rx.FilesWritten().size(); ++shown)
            std::printf("%s\n", rx.FilesWritten()[shown].c_str());
        std::fflush(stdout);
        if (rx.LastError() != lastError) {
            lastError = rx.LastError();
            failed = true;
            std::fprintf(stderr, "vx800 answer: %s\n", lastError.c_str());
        }
    };
    // taken counts changes into Finished, not polls spent in Finished, so a receiver that stays
    // finished over several polls counts as one call.
    int taken = 0;
    auto previous = rx.CurrentState();
    // A modem that does not take the set-up will not report a call either.
    if (!rx.Start()) {
        report();
        return 1;
    }
    // The predicate runs on each poll, and returning true ends the wait early. With --calls 2 the
    // wait ends on the second change into Finished; without --calls it lasts seconds*1000 ms.
    waiter.WaitFor(
        [&] {
            report();
            const auto state = rx.CurrentState();
            if (state == TelegramReceiver::State::Finished &&
                previous != TelegramReceiver::State::Finished)
                ++taken;
            previous = state;
            return calls > 0 && taken >= calls;
        },
        static_cast<Millis>(seconds) * 1000);
    rx.Stop();
    // This last report also prints anything that appeared after the final poll, including during
    // Stop.
    report();
    if (rx.MailsSent() > 0)
        std::fprintf(stderr, "vx800 answer: %d telegram(s) mailed\n", rx.MailsSent());
    // The status is 1 once any error was reported, even if later telegrams were stored.
    return failed ? 1 : 0;
}

}  // namespace vx::cli
