// vx800 alert check: the alert rules over the samples and profiles the
// station reads stored, as of a given time.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "alerts/AlertDispatch.h"
#include "alerts/AlertReplay.h"
#include "alerts/AlertStorage.h"
#include "cli/AlertCommand.h"
#include "cli/ConsoleUi.h"
#include "cli/RunClock.h"
#include "data/FileNames.h"
#include "link/PortBindings.h"
#include "stations/StationTable.h"

namespace vx::cli {
namespace {

// Prints the reason and then the full help, and returns 2, the status the help gives for usage
// errors.
int Bad(const std::string& why) {
    std::fprintf(stderr, "vx800 alert check: %s\n%s", why.c_str(), kAlertHelp);
    return 2;
}

// Normal, and any value not listed, falls through to "within limits".
const char* StateName(AlertState s) {
    switch (s) {
        case AlertState::Above:
            return "above a limit";
        case AlertState::Warning:
            return "warning sent";
        case AlertState::Alarm:
            return "alarm";
        case AlertState::Normal:
            break;
    }
    return "within limits";
}

// Splits the body at CRLF and prints each piece indented by four spaces. A lone LF stays inside
// its piece, and a trailing CRLF adds no empty line, since start then equals the size. For
// example, "a\r\nb\r\n" prints two lines.
void PrintIndented(const std::string& body) {
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find("\r\n", start);
        if (end == std::string::npos)
            end = body.size();
        std::printf("    %s\n", body.substr(start, end - start).c_str());
        start = end + 2;
    }
}

}  // namespace

int RunAlertCheck(const std::vector<std::string>& args, bool verbose) {
    std::string db = DefaultStationFilePath();
    std::string settings;
    std::optional<TDateTime> at;
    double hours = 24;
    bool send = false;
    std::vector<std::string> names;
    // --send takes no value, anything not starting with -- is a station name, and every other
    // option consumes the next argument.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--send") {
            send = true;
            continue;
        }
        if (!a.starts_with("--")) {
            names.push_back(a);
            continue;
        }
        if (i + 1 >= args.size())
            return Bad(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--db") {
            db = v;
        } else if (a == "--settings") {
            settings = v;
        } else if (a == "--at") {
            at = ParseWhen(v);
            if (!at)
                return Bad("--at needs a time as yyyy-mm-ddThh:nn[:ss]");
        } else if (a == "--hours") {
            char* end = nullptr;
            hours = std::strtod(v.c_str(), &end);
            // Rejects an empty value, trailing characters, zero, negatives, NaN (through !(hours >
            // 0)) and more than 8784 hours, which is 366 days.
            if (v.empty() || *end || !(hours > 0) || hours > 24 * 366)
                return Bad("--hours needs a positive number of hours");
        } else {
            return Bad("unknown option " + a);
        }
    }
    const StationFileLoad loaded = LoadStationFile(db);
    if (!loaded.Error.empty()) {
        std::fprintf(stderr, "vx800 alert check: %s\n", loaded.Error.c_str());
        return 1;
    }
    const StationTable& table = loaded.Table;
    std::vector<int> only;
    for (const std::string& n : names) {
        // An unknown name ends the command with status 1 before anything is replayed.
        const int index = FindStation(table, n);
        if (index < 0) {
            std::fprintf(stderr, "vx800 alert check: no station %s in %s\n", n.c_str(), db.c_str());
            return 1;
        }
        only.push_back(index);
    }
    AlertPlace place = DefaultAlertPlace();
    if (!settings.empty()) {
        if (!FileExists(settings)) {
            std::fprintf(stderr, "vx800 alert check: no settings file %s\n", settings.c_str());
            return 1;
        }
        // The given file fills both path fields of the place, so it is also the user file read
        // below for StoredTurbUnit and the port bindings.
        place = {settings, settings, false};
    }
    const AlertConfig config = LoadAlertConfig(place);
    const bool userFile = FileExists(place.UserPath);
    std::optional<FileSettingsStore> user;
    // The store is opened only if the file exists; without it AlertNamesFor gets 0 and no ports
    // are bound.
    if (userFile)
        user.emplace(place.UserPath);
    const AlertNames alertNames = AlertNamesFor(user ? StoredTurbUnit(*user) : 0);

    SystemClock system;
    const TDateTime to = at ? *at : system.Now();
    // The window starts hours/24 before `to`, counting TDateTime in days. For example, --hours 6
    // starts the window 0.25 before `to`.
    const AlertReplay r = ReplayAlerts(table, config, alertNames, to - hours / 24.0, to, only);

    for (const ReplayedAlert& a : r.Alerts) {
        std::printf("%s  %s%s\n", FormatDateTime(a.At, "yyyy.mm.dd hh:nn:ss").c_str(),
                    a.Message.Subject.c_str(), a.Last ? "  (due now)" : "");
        PrintIndented(a.Message.Body);
    }
    // r.Stations is indexed like the table. When names were given, the stations not named are
    // skipped.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!only.empty() && std::find(only.begin(), only.end(), static_cast<int>(i)) == only.end())
            continue;
        const ReplayedStation& s = r.Stations[i];
        const std::string& name = table[i].S.Name;
        // The cases are tried in order: a reference station, then no reads in the window, then a
        // station that was not checked, and only then its state.
        if (table[i].S.Relation == StationRelation::Reference)
            std::printf("%s: reference, %d samples\n", name.c_str(), s.Reads);
        else if (s.Reads == 0)
            std::printf("%s: no data in the %g hours up to %s\n", name.c_str(), hours,
                        FormatDateTime(to, "yyyy.mm.dd hh:nn").c_str());
        else if (!s.Checked)
            std::printf("%s: a slave without a reference station, not checked\n", name.c_str());
        else
            std::printf("%s: %s at %s (%d %s)\n", name.c_str(), StateName(s.State),
                        FormatDateTime(s.LastRead, "yyyy.mm.dd hh:nn:ss").c_str(), s.Reads,
                        table[i].S.Type == StationType::QMS2 ? "profiles" : "samples");
    }
    // Without --send the check alone decides the exit status, which is 0 whatever alerts were
    // found.
    if (!send)
        return 0;
    PortMap ports;
    if (user)
        for (const auto& [number, device] : ReadPortBindings(*user))
            ports.Bind(number, device);
    RealWaiter w;
    ConsoleTrace trace(verbose, system);
    AlertDispatcher dispatcher(ports, w, system, &trace);
    int status = 0;
    int sent = 0;
    // Only alerts due now are sent. The test that SMS or mail is switched on runs inside the loop,
    // so it fails only when something is actually due.
    for (const ReplayedAlert& a : r.Alerts) {
        if (!a.Last)
            continue;
        if (!config.SendSms && !config.SendMail) {
            std::fprintf(stderr, "vx800 alert check: neither SMS nor mail is switched on\n");
            return 1;
        }
        if (dispatcher.Send(config, a.Message)) {
            ++sent;
            std::printf("sent: %s\n", a.Message.Subject.c_str());
        } else {
            std::fprintf(stderr, "vx800 alert check: %s: %s\n", a.Message.Subject.c_str(),
                         dispatcher.LastError().c_str());
            status = 1;
        }
    }
    // "nothing is due" is printed only when no alert was sent and none failed.
    if (sent == 0 && status == 0)
        std::printf("nothing is due\n");
    return status;
}

}  // namespace vx::cli
