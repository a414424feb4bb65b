/*
 * Runs the regdb subcommands on a StationRegister. RunRegdb takes --db and --help out of the
 * arguments, loads the register from the folder RegisterFolderOf finds, and dispatches on the
 * first remaining word. add and edit turn option/value pairs into a StationRecord with
 * ApplyFields, whose Split-based parsers make weekday and day lists into bit masks; list turns
 * those masks back into text. Every change is stored with reg.Save, while export writes
 * RegisterExportText to a file. The register is loaded before the subcommand is checked, so an
 * unreadable register fails even an unknown subcommand.
 */
#include "RegdbCommand.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <optional>

#include "cli/Choices.h"
#include "cli/ToolSeries.h"
#include "data/FileNames.h"
#include "modem/StationRegister.h"

namespace vx::cli {

// Printed for --help and after every usage error.
const char* const kRegdbHelp =
    "usage: vx800 regdb --db PATH list\n"
    "       vx800 regdb --db PATH add --code CODE --name NAME [FIELDS]\n"
    "       vx800 regdb --db PATH edit CODE [--name NAME] [FIELDS]\n"
    "       vx800 regdb --db PATH remove CODE\n"
    "       vx800 regdb --db PATH export FILE\n"
    "The register of remote stations (the dialling database VX800REGdb.DBS) that\n"
    "the automatic readouts call. PATH is the register's folder or the file itself;\n"
    "when only the older VX800REG.DBS is there, it is read and the register is\n"
    "written as VX800REGdb.DBS.\n"
    "  list     one line per station: code, name, phone or network address, next\n"
    "           file number, readout weekdays and days of the month (tab-separated)\n"
    "  add      a new station; the code is stored upper case, padded with \"_\" to 4\n"
    "  edit     changes the given fields of station CODE\n"
    "  remove   deletes station CODE\n"
    "  export   the register as a text list in FILE (\".txt\" added when FILE has no\n"
    "           extension; an existing file is replaced)\n"
    "FIELDS:\n"
    "  --phone TEXT      a phone number, \"host[:port]\" of a network converter (port\n"
    "                    10001 when none is given), or \"\" for a direct line\n"
    "  --next N          the number of the station's next readout file\n"
    "  --weekdays LIST   readout weekdays, e.g. Su,We (Su Mo Tu We Th Fr Sa; \"\" none)\n"
    "  --days LIST       readout days of the month, e.g. 1,15 (\"\" none)\n";

namespace {

// Index i is the day's bit in the weekday mask: Sunday is bit 0, Saturday bit 6.
constexpr std::array<const char*, 7> kDayNames = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

// Splits on commas and drops every space: "Su, We" gives {"Su", "We"}. An empty string gives no
// items, which the mask parsers turn into 0, meaning none. A trailing comma gives an empty last
// item, which must then pass the item check like any other.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (const char c : text) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else if (c != ' ') {
            cur += c;
        }
    }
    if (!cur.empty() || !out.empty())
        out.push_back(cur);
    return out;
}

// Each item must match a day name through SameChoice, and a match sets bit i, so "Su,We" gives 1 |
// 8 = 9. One unmatched item rejects the whole list. A repeated day just sets the same bit again.
std::optional<std::uint8_t> ParseWeekdays(const std::string& text) {
    std::uint8_t mask = 0;
    for (const std::string& d : Split(text)) {
        bool found = false;
        for (std::size_t i = 0; i < kDayNames.size(); ++i) {
            if (SameChoice(d, kDayNames[i])) {
                mask = static_cast<std::uint8_t>(mask | (1u << i));
                found = true;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return mask;
}

// Day d sets bit d-1, so "1,15" gives bits 0 and 14, which is 0x4001. Any item that is not a whole
// number from 1 to 31 rejects the list.
std::optional<std::uint32_t> ParseDays(const std::string& text) {
    std::uint32_t mask = 0;
    for (const std::string& d : Split(text)) {
        const std::optional<int> n = WholeNumberIn(d, 1, 31);
        if (!n)
            return std::nullopt;
        mask |= 1u << (*n - 1);
    }
    return mask;
}

// Reverses ParseWeekdays with days in Sunday-first order: 9 gives "Su,We" and 0 gives an empty
// string. Bit 7 is never shown.
std::string WeekdayText(std::uint8_t mask) {
    std::string out;
    for (std::size_t i = 0; i < kDayNames.size(); ++i)
        if (mask & (1u << i))
            out += (out.empty() ? "" : ",") + std::string(kDayNames[i]);
    return out;
}

// Reverses ParseDays: 0x4001 gives "1,15".
std::string DayText(std::uint32_t mask) {
    std::string out;
    for (int d = 1; d <= 31; ++d)
        if (mask & (1u << (d - 1)))
            out += (out.empty() ? "" : ",") + std::to_string(d);
    return out;
}

// True only when stat succeeds and the path is a directory, so a missing path is not a folder.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The fields given after add or edit, applied to `s`.
bool ApplyFields(const std::vector<std::string>& args, std::size_t from, StationRecord& s,
                 std::string* code, std::string& error) {
    // Arguments from `from` on are read as option/value pairs, so an option with no value fails.
    // --code is accepted only when `code` is given (add); for edit it falls through to "bad
    // option". On failure s may already hold earlier fields, so both callers work on a fresh
    // record or a copy.
    for (std::size_t i = from; i < args.size(); i += 2) {
        const std::string& opt = args[i];
        if (i + 1 >= args.size()) {
            error = "option " + opt + " needs a value";
            return false;
        }
        const std::string& v = args[i + 1];
        if (opt == "--code" && code) {
            *code = v;
        } else if (opt == "--name") {
            // A name that is too long is cut to kStationNameMax; a phone that is too long is
            // refused instead.
            s.Name = v.substr(0, kStationNameMax);
        } else if (opt == "--phone") {
            if (v.size() > kPhoneMax) {
                error = "the phone field holds at most 100 characters";
                return false;
            }
            s.Phone = v;
        } else if (opt == "--next") {
            const std::optional<int> n = WholeNumberIn(v, 0, kMaxFileNumber);
            if (!n) {
                error = "bad file number " + v;
                return false;
            }
            s.NextFileNo = *n;
        } else if (opt == "--weekdays") {
            const auto m = ParseWeekdays(v);
            if (!m) {
                error = "bad weekdays " + v + " (Su Mo Tu We Th Fr Sa)";
                return false;
            }
            s.Weekdays = *m;
        } else if (opt == "--days") {
            const auto m = ParseDays(v);
            if (!m) {
                error = "bad days of the month " + v;
                return false;
            }
            s.MonthDays = *m;
        } else {
            error = "bad option " + opt;
            return false;
        }
    }
    return true;
}

// Exit status 2 for a bad command line, with the reason printed before the help.
int Usage(std::FILE* err, const std::string& why) {
    std::fprintf(err, "vx800 regdb: %s\n%s", why.c_str(), kRegdbHelp);
    return 2;
}

}  // namespace

// A directory, or a path not ending in ".DBS" or ".dbs", is taken as the folder itself; only those
// two spellings of the extension count. Otherwise the folder is the text before the last slash:
// "data/VX800REGdb.DBS" gives "data", "/X.DBS" gives "/", and a bare "X.DBS" gives ".".
std::string RegisterFolderOf(const std::string& db) {
    // A folder, or the register file itself (a name ending in ".DBS").
    const bool namesFile = db.size() > 4 && (db.compare(db.size() - 4, 4, ".DBS") == 0 ||
                                             db.compare(db.size() - 4, 4, ".dbs") == 0);
    if (IsFolder(db) || !namesFile)
        return db;
    const std::size_t slash = db.rfind('/');
    return slash == std::string::npos ? "." : db.substr(0, slash == 0 ? 1 : slash);
}

int RunRegdb(const std::vector<std::string>& argsIn, std::FILE* out, std::FILE* err) {
    std::vector<std::string> args;
    std::string db;
    // --help or -h anywhere prints the help and exits 0 before anything is loaded. Only the first
    // --db that has a value is taken. A later one stays among the arguments, where the subcommand
    // check refuses it.
    for (std::size_t i = 0; i < argsIn.size(); ++i) {
        if (argsIn[i] == "--help" || argsIn[i] == "-h") {
            std::fputs(kRegdbHelp, out);
            return 0;
        }
        if (argsIn[i] == "--db" && i + 1 < argsIn.size() && db.empty())
            db = argsIn[++i];
        else
            args.push_back(argsIn[i]);
    }
    if (db.empty())
        return Usage(err, "--db PATH is needed");
    if (args.empty())
        return Usage(err, "list, add, edit, remove or export?");
    // The register is loaded before the subcommand is checked, so an unknown subcommand is
    // reported only when the register can be read.
    StationRegister reg(RegisterFolderOf(db));
    std::string message;
    if (!reg.Load(message)) {
        std::fprintf(err, "vx800 regdb: %s\n", message.c_str());
        return 1;
    }
    const std::string& what = args[0];
    // The shared ending of every change: 0 when Save succeeds, otherwise 1 with Save's message.
    const auto save = [&] {
        if (reg.Save(message))
            return 0;
        std::fprintf(err, "vx800 regdb: %s\n", message.c_str());
        return 1;
    };
    // Looks the code up in the form StationCode gives it and prints the error itself, so callers
    // just return 1 on a negative index.
    const auto find = [&](const std::string& code) {
        const int i = reg.Find(StationCode(code));
        if (i < 0)
            std::fprintf(err, "vx800 regdb: no station %s in %s\n", StationCode(code).c_str(),
                         reg.FilePath().c_str());
        return i;
    };
    if (what == "list") {
        if (args.size() != 1)
            return Usage(err, "list takes no arguments");
        // Tab-separated, with the masks shown as lists. A station with no readout days has empty
        // last columns.
        for (const StationRecord& s : reg.Stations)
            std::fprintf(out, "%s\t%s\t%s\t%d\t%s\t%s\n", s.Code.c_str(), s.Name.c_str(),
                         s.Phone.c_str(), s.NextFileNo, WeekdayText(s.Weekdays).c_str(),
                         DayText(s.MonthDays).c_str());
        return 0;
    }
    if (what == "add") {
        StationRecord fields;
        std::string code, error;
        // The fields go into a fresh record first, so a bad option exits 2 with the register
        // unchanged.
        if (!ApplyFields(args, 1, fields, &code, error))
            return Usage(err, error);
        // Without --code, a code is proposed from the name. With neither, the empty code goes to
        // Add, which decides whether to accept it.
        if (code.empty() && !fields.Name.empty())
            code = ProposedCode(fields.Name);
        if (!reg.Add(fields.Name, code, message)) {
            std::fprintf(err, "vx800 regdb: %s\n", message.c_str());
            return 1;
        }
        // The station Add just appended is taken as the last one. The given fields replace it
        // whole but keep the code Add stored, so any normalisation Add did stays.
        StationRecord& s = reg.Stations.back();
        fields.Code = s.Code;
        s = fields;
        return save();
    }
    if (what == "edit" || what == "remove") {
        if (args.size() < 2)
            return Usage(err, what + " needs a station code");
        // The station is looked up before remove checks its argument count, so a missing station
        // is reported first.
        const int i = find(args[1]);
        if (i < 0)
            return 1;
        if (what == "remove") {
            if (args.size() != 2)
                return Usage(err, "remove takes one station code");
            reg.Stations.erase(reg.Stations.begin() + i);
            return save();
        }
        std::string error;
        // Edits go to a copy, which is written back only when every field was accepted.
        StationRecord edited = reg.Stations[static_cast<std::size_t>(i)];
        if (!ApplyFields(args, 2, edited, nullptr, error))
            return Usage(err, error);
        reg.Stations[static_cast<std::size_t>(i)] = edited;
        return save();
    }
    if (what == "export") {
        if (args.size() != 2)
            return Usage(err, "export needs one file name");
        // ".txt" is added only when the part after the last slash has no dot. So "out/list"
        // becomes "out/list.txt", and "a.b/list" gets ".txt" as well.
        std::string file = args[1];
        const std::size_t slash = file.rfind('/');
        if (file.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
            file += ".txt";
        // export writes only the text file; the register itself is not saved.
        if (!WriteFileAtomically(file, RegisterExportText(reg.Stations))) {
            std::fprintf(err, "vx800 regdb: could not write %s\n", file.c_str());
            return 1;
        }
        return 0;
    }
    return Usage(err, "unknown subcommand " + what);
}

}  // namespace vx::cli
