/*
 * Runs despike. It parses the options, opens the file set through OpenFileArgument, and builds a
 * SpikeForm from the catalogue for that set. The range texts and channel ticks are filled into the
 * form, and RemoveSpikesInFile does the replacing. The range texts are passed on unchecked; the
 * form handling rejects a bad range and reports it through the prompter.
 */
#include "cli/DespikeCommand.h"

#include <cstdio>
#include <sstream>

#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "cli/OpenFileArgument.h"
#include "data/ChannelCatalogue.h"
#include "data/FileNames.h"
#include "data/FileSet.h"
#include "seawater/SpikeRemoval.h"

namespace vx::cli {

namespace {

constexpr const char* kHelp =
    "usage: vx800 despike FILE --from N --to M (--all | --channels LIST) [--position]\n"
    "Replaces the values of measurements N to M (measurement numbers) of the file set FILE\n"
    "(FILE.VX8 or its base name) by a straight line between the last measurement before the\n"
    "range and the first one after it, in place. A range at the end of the file or of a series\n"
    "repeats the value on its other side.\n"
    "  --channels LIST  comma-separated: sal (salinity and conductivity), temp, ox, opt1, opt2,\n"
    "                   svel, depth (the pressure field)\n"
    "  --all            every channel\n"
    "  --position       the positions as well (not with --all)\n"
    "Exit status: 0 done, 1 the file or the range could not be used, 2 usage error.\n";

// Matches names in any letter case. "sal" ticks salinity through SetSalinity, which the help says
// covers conductivity too. An unknown name gives false.
bool SetChannel(SpikeForm& form, const std::string& name) {
    if (SameChoice(name, "sal"))
        SetSalinity(form, true);
    else if (SameChoice(name, "temp"))
        form.Temp.Checked = true;
    else if (SameChoice(name, "ox"))
        form.Ox.Checked = true;
    else if (SameChoice(name, "opt1"))
        form.Opt1.Checked = true;
    else if (SameChoice(name, "opt2"))
        form.Opt2.Checked = true;
    else if (SameChoice(name, "svel"))
        form.Svel.Checked = true;
    else if (SameChoice(name, "depth"))
        form.Depth.Checked = true;
    else
        return false;
    return true;
}

int Usage(const std::string& why) {
    std::fprintf(stderr, "vx800 despike: %s\n%s", why.c_str(), kHelp);
    return 2;
}

}  // namespace

const char* DespikeHelp() {
    return kHelp;
}

int RunDespike(const std::vector<std::string>& args, bool verbose) {
    // Help is given only when it is the sole argument; anywhere else "--help" is an unexpected
    // argument.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    std::string file, from, to, channels;
    bool all = false, position = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // A valued option takes the next argument only when there is one; otherwise it falls to
        // "unexpected argument".
        if (a == "--from" && hasValue)
            from = args[++i];
        else if (a == "--to" && hasValue)
            to = args[++i];
        else if (a == "--channels" && hasValue)
            channels = args[++i];
        else if (a == "--all")
            all = true;
        else if (a == "--position")
            position = true;
        else if (!a.empty() && a[0] != '-' && file.empty())
            file = a;
        else
            return Usage("unexpected argument " + a);
    }
    if (file.empty() || from.empty() || to.empty())
        return Usage("FILE, --from and --to are needed");
    // The condition is true when both --all and --channels are given and when neither is.
    if (all == !channels.empty())
        return Usage("give either --all or --channels");
    if (all && position)
        return Usage("--position goes with --channels, not with --all");

    SystemClock clock;
    ConsolePrompter prompter;
    ConsoleTrace trace(verbose, clock);
    Session session(prompter, trace, clock);
    if (OpenFileArgument(session, "despike", file, stderr) != 0)
        return 1;
    ChannelCatalogue catalogue;
    LoadOptionalHeadings(catalogue, session, session.Store.FileBase);
    SpikeForm form = SpikeFormFor(catalogue, session, session.Store.FileBase);
    form.FirstText = from;
    form.LastText = to;
    if (all) {
        SetAllValues(form, true);
    } else {
        std::istringstream list(channels);
        // An empty item, as in "sal,,temp", reaches SetChannel as "" and is reported as an unknown
        // channel.
        for (std::string name; std::getline(list, name, ',');)
            if (!SetChannel(form, name))
                return Usage("unknown channel " + name);
        // "All values" stays unticked, which leaves "Position" free to choose.
        form.Pos.Enabled = true;
        form.Pos.Checked = position;
    }
    const FileResult r = RemoveSpikesInFile(session, session.Store.FileBase, form);
    // The status is 1 in either case. Only an error other than kInvalidDataEntered is printed
    // here.
    if (!r) {
        // A bad range was already said by the prompter.
        if (r.error != kInvalidDataEntered)
            std::fprintf(stderr, "vx800 despike: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("Measurements %s to %s of %s.VX8 replaced.\n", from.c_str(), to.c_str(),
                session.Store.FileBase.c_str());
    return 0;
}

}  // namespace vx::cli
