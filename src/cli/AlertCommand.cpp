/*
 * Runs vx800 alert. "check" is handed to RunAlertCheck with the remaining arguments. "test" parses
 * its options and sends the fixed test message, first as mail through SMTP and then as an SMS
 * through a serial modem. Usage errors print the help and return 2. A failed send prints its
 * reason and sets the status to 1, and a mail failure does not stop the SMS attempt.
 */
#include "cli/AlertCommand.h"

#include <cstdio>
#include <cstdlib>

#include "alerts/AlertMail.h"
#include "alerts/SmsSender.h"
#include "cli/ConsoleUi.h"
#include "link/PosixSerial.h"
#include "mail/CurlSmtpClient.h"

namespace vx::cli {

const char* const kAlertHelp =
    "usage: vx800 alert test [--sms DEVICE --numbers N[,N...] [--pin PIN] [--baud B]]\n"
    "                        [--smtp HOST[:PORT] --from ADDRESS --to ADDRESS[,...]]\n"
    "       vx800 alert check [--db FILE] [--settings FILE] [--at T] [--hours H] [--send]\n"
    "                         [STATION...]\n"
    "test: sends the test alert (subject \"Testmelding\", text \"Fra VX800W alarmsender.\"):\n"
    "  --sms DEVICE  as a short message through the GSM modem on the serial device DEVICE\n"
    "                (8 data bits, no parity, B baud, default 9600): the PIN when the SIM\n"
    "                asks for it, up to 20 s for the network, PDU mode, one AT+CMGS for\n"
    "                each number longer than 3 characters\n"
    "  --smtp HOST   as mail through the SMTP server HOST (port 25 unless given)\n"
    "check: runs the alert rules over what the station reads stored, as if each sample\n"
    "  of a moored station (its *CTS.txt files) and each profile file of a buoy\n"
    "  (PREFIX_yyyymmdd_hhnnss.txt) in the H hours (default 24) up to T had been read\n"
    "  when it was taken, and the silence rules switched on had looked at each moored\n"
    "  station once a minute; prints every alert the rules would have sent, marking\n"
    "  those due at the station's last read or at T \"(due now)\", and each station's\n"
    "  state\n"
    "  --db FILE        the station table (default: the desktop program's)\n"
    "  --settings FILE  the alert settings (default: the desktop program's: the user's\n"
    "                   settings file, the machine-wide one for root)\n"
    "  --at T           \"yyyy-mm-ddThh:nn[:ss]\", local time (default: now)\n"
    "  --send           sends the alerts due now by SMS and mail as the settings say\n"
    "  STATION          only these stations (a slave's reference is read all the same)\n"
    "  -v (before alert)  every command and reply on standard error\n"
    "Exit status: 0 every way asked for confirmed the message (check: the check ran),\n"
    "1 one did not or a file could not be read (the reason on standard error), 2 usage\n"
    "error.\n";

namespace {

int Bad(const std::string& why) {
    std::fprintf(stderr, "vx800 alert: %s\n%s", why.c_str(), kAlertHelp);
    return 2;
}

}  // namespace

int RunAlert(const std::vector<std::string>& args, bool verbose) {
    // check is recognised before the test parser runs, so its options never reach that parser.
    if (!args.empty() && args[0] == "check")
        return RunAlertCheck({args.begin() + 1, args.end()}, verbose);
    if (args.empty() || args[0] != "test")
        return Bad(args.empty() ? "which alert command?" : "unknown command " + args[0]);
    std::string device, pin, numbers, smtp, from, to;
    long baud = 9600;
    // Starting at 1 skips "test". Every test option takes a value, so an option with nothing after
    // it is a usage error.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size())
            return Bad(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--sms") {
            device = v;
        } else if (a == "--numbers") {
            numbers = v;
        } else if (a == "--smtp") {
            smtp = v;
        } else if (a == "--from") {
            from = v;
        } else if (a == "--to") {
            to = v;
        } else if (a == "--pin") {
            pin = v;
        } else if (a == "--baud") {
            char* end = nullptr;
            baud = std::strtol(v.c_str(), &end, 10);
            // Only a whole decimal number from 50 to 4000000 is accepted.
            if (v.empty() || *end || baud < 50 || baud > 4000000)
                return Bad("--baud wants a line speed, not " + v);
        } else {
            return Bad("unknown option " + a);
        }
    }
    // True when exactly one of --sms and --numbers was given.
    if (device.empty() != numbers.empty())
        return Bad("--sms and --numbers go together");
    if (!smtp.empty() && (from.empty() || to.empty()))
        return Bad("--smtp needs --from and --to");
    if (device.empty() && smtp.empty())
        return Bad("--sms or --smtp says where the test alert goes");
    int status = 0;
    if (!smtp.empty()) {
        AlertConfig c;
        // The last colon separates the port, so "host:587" gives server "host" and port 587; with
        // no colon the port is 25.
        const std::size_t colon = smtp.rfind(':');
        c.MailServer = colon == std::string::npos ? smtp : smtp.substr(0, colon);
        c.MailServerPort = colon == std::string::npos ? 25 : std::atoi(smtp.c_str() + colon + 1);
        c.MailFrom = from;
        c.MailTo = to;
        RealWaiter w;
        SystemClock clock;
        ConsoleTrace trace(verbose, clock);
        CurlSmtpClient client(w, clock, &trace);
        const MailResult r = SendAlertMail(client, c, "Testmelding", "Fra VX800W alarmsender.");
        if (!r.Ok) {
            std::fprintf(stderr, "vx800 alert: %s\n", r.Error.c_str());
            status = 1;
        } else {
            std::printf("test alert mailed through %s\n", smtp.c_str());
        }
    }
    // Mail only: return the mail status without opening any port.
    if (device.empty())
        return status;
    OpenResult port = SerialTransport::Open(device);
    // A device that cannot be opened ends the command with 1, even if the mail went out.
    if (!port.Link) {
        std::fprintf(stderr, "vx800 alert: %s\n", port.Message.c_str());
        return 1;
    }
    // 8 data bits, no parity, at the chosen baud, as the help describes.
    LineSettings line;
    line.Baud = static_cast<std::uint32_t>(baud);
    line.Parity = 'n';
    line.Wlen = 8;
    port.Link->ApplyLine(line);
    RealWaiter w;
    const SmsOutcome r =
        SendSms(*port.Link, w, {pin, numbers}, "Testmelding", "Fra VX800W alarmsender.",
                [verbose](std::string_view t) {
                    if (verbose)
                        std::fprintf(stderr, "%.*s\n", static_cast<int>(t.size()), t.data());
                });
    // The port is closed before the outcome is looked at, so it is closed on failure too.
    port.Link->Close();
    if (!r.Sent) {
        std::fprintf(stderr, "vx800 alert: %s: %s\n", device.c_str(), r.Why.c_str());
        return 1;
    }
    std::printf("test alert sent through %s\n", device.c_str());
    // Returns the mail status, so a failed mail still gives 1 after a successful SMS.
    return status;
}

}  // namespace vx::cli
