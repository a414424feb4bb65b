/*
 * Implements the split command. It collects FILE, --at, --first and --last, then opens the set
 * with OpenFileArgument in a session with a console prompter, trace and system clock. SplitFileSet
 * then writes the two new sets, and the measurement count of each is printed with the path of its
 * .VX8 file.
 */
#include "cli/SplitCommand.h"

#include "cli/ConsoleUi.h"
#include "cli/OpenFileArgument.h"
#include "data/FileNames.h"
#include "data/FileSplit.h"

namespace vx::cli {
namespace {

constexpr const char* kHelp =
    "usage: vx800 split FILE --at SERIES --first BASE1 --last BASE2\n"
    "Divides the file set FILE (FILE.VX8 or its base name) at the start of series SERIES\n"
    "into two new sets: BASE1 holds the series before it, BASE2 that series and all after\n"
    "it. The measurements are copied unchanged, with their oxygen, optional-channel and\n"
    "position files and the options file; the series lines of each part are built again\n"
    "from its measurements when it is opened.\n"
    "  --at SERIES   2 up to the number of series\n"
    "  --first BASE1, --last BASE2\n"
    "                the two new sets (a name ending in .VX8 names its set); neither may\n"
    "                be FILE, nor both the same. A set of that name is replaced whole:\n"
    "                its old files are kept under their backup names (NAME.~VX8, ...).\n"
    "Exit status: 0 split, 1 the file could not be split, 2 usage error.\n";

}  // namespace

const char* SplitHelp() {
    return kHelp;
}

int RunSplit(const std::vector<std::string>& args, bool verbose, std::FILE* out, std::FILE* err) {
    std::string file, at, first, last;
    // Help is looked for before any parsing, so "--help" anywhere wins over every usage error.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, out);
            return 0;
        }
    }
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 split: %s\n%s", why.c_str(), kHelp);
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if ((a == "--at" || a == "--first" || a == "--last") && !hasValue)
            return usage(a + " needs a value");
        if (a == "--at")
            at = args[++i];
        else if (a == "--first")
            first = args[++i];
        else if (a == "--last")
            last = args[++i];
        else if (!a.empty() && a[0] != '-' && file.empty())
            file = a;
        else
            return usage("unexpected argument " + a);
    }
    // An empty value such as --at "" counts as missing here as well.
    if (file.empty() || at.empty() || first.empty() || last.empty())
        return usage("FILE, --at, --first and --last are needed");

    SystemClock clock;
    ConsolePrompter prompter(false, err);
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    if (OpenFileArgument(s, "split", file, err) != 0)
        return 1;
    SplitRequest r;
    // The input is the base name the opened store settled on, so FILE may be given either as
    // FILE.VX8 or as its base name.
    r.Input = s.Store.FileBase;
    // BaseOfFileName turns a name ending in .VX8 into its base name, so both forms of BASE1 and
    // BASE2 are accepted.
    r.First = BaseOfFileName(first);
    r.Last = BaseOfFileName(last);
    // The series is passed on as text; it is not checked here.
    r.AtSeries = at;
    const SplitResult done = SplitFileSet(s, r);
    if (!done.Result) {
        // An error already shown to the user is not printed a second time.
        if (!done.Result.shown)
            std::fprintf(err, "vx800 split: %s\n", done.Result.error.c_str());
        return 1;
    }
    std::fprintf(out, "%lld measurements written to %s\n%lld measurements written to %s\n",
                 done.FirstCount, SetFilePath(r.First, ".VX8").c_str(), done.LastCount,
                 SetFilePath(r.Last, ".VX8").c_str());
    return 0;
}

}  // namespace vx::cli
