/*
 * Implements the sms-pdu command: it collects --to and --text, hands them to EncodeSms, and prints
 * each resulting PDU as an "AT+CMGS=n" line followed by the PDU in hex, as the help text
 * describes.
 */
#include "cli/SmsPduCommand.h"

#include <cstdio>

#include "alerts/SmsPdu.h"

namespace vx::cli {

const char* const kSmsPduHelp =
    "usage: vx800 sms-pdu --to NUMBER --text TEXT\n"
    "Prints what an alert sends a GSM modem in PDU mode for TEXT (UTF-8): for each\n"
    "message the line \"AT+CMGS=n\" (n the octets of the PDU) and then the PDU in hex, an\n"
    "SMS-SUBMIT without service-centre field (the modem is given \"00\" before it), to\n"
    "NUMBER in international format (a leading \"+\" and blanks are dropped). The text is\n"
    "in the GSM 7-bit default alphabet with its extension table ({ } [ ] ~ | ^ \\ and the\n"
    "euro sign take two characters); \"°\" becomes \"deg\", \"‰\" \"pm\", \"µ\" \"u\", \"²\" "
    "\"2\",\n"
    "other characters outside the alphabet a blank. Up to 160 characters make one\n"
    "message; a longer text goes as concatenated parts of up to 153 (reference 3).\n"
    "Exit status: 0 printed, 2 usage error or a NUMBER that is not a phone number.\n";

int RunSmsPdu(const std::vector<std::string>& args, bool) {
    std::string number, text;
    bool haveNumber = false, haveText = false;
    auto bad = [](const std::string& why) {
        std::fprintf(stderr, "vx800 sms-pdu: %s\n%s", why.c_str(), kSmsPduHelp);
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--to" && a != "--text")
            return bad("unexpected argument " + a);
        if (i + 1 >= args.size())
            return bad(a + " needs a value");
        (a == "--to" ? number : text) = args[++i];
        (a == "--to" ? haveNumber : haveText) = true;
    }
    if (!haveNumber || !haveText)
        return bad("both --to and --text are needed");
    const std::vector<SmsPdu> pdus = EncodeSms(number, text);
    // EncodeSms gives no PDUs for a number it cannot use, and that is reported as a usage error
    // with status 2.
    if (pdus.empty())
        return bad("not a phone number: " + number);
    for (const SmsPdu& p : pdus)
        std::printf("AT+CMGS=%d\n%s\n", p.Length, p.Hex.c_str());
    // Status 1 when flushing standard output fails, for example on a closed pipe, so a lost write
    // is not reported as success.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace vx::cli
