/*
 * Implements the process command. Parse fills Args from the words after the command. RunProcess
 * reads and parses the recipe, makes the output folder, turns the inputs into main files with
 * MainFiles, and hands them to one or more workers. Each worker claims input indices from a shared
 * atomic counter, runs each input through ProcessGuarded and ticks the shared ProgressBar. Results
 * land in a vector indexed like the inputs, so the printed summary keeps input order whatever -j
 * is. Inputs whose names collide are marked before any worker starts, and a stop request turns
 * inputs not yet begun into failures.
 */
#include "cli/ProcessCommand.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

#include "cli/ProcessRun.h"
#include "cli/Sha256.h"
#include "cli/SonarArgs.h"
#include "cli/StopSignals.h"
#include "cli/ToolSeries.h"
#include "data/FileIo.h"
#include "data/FileNames.h"

namespace vx::cli {
namespace {

// Returned by ProcessHelp and printed after every usage error Parse reports.
constexpr const char* kHelp =
    "usage: vx800 process --recipe RECIPE.toml --out DIR [-j N] [--force] [--now TIME]\n"
    "                     INPUT...\n"
    "       vx800 process --example-recipe\n"
    "Runs every INPUT (a file set, FILE.VX8 or its base name, or a folder: each file set\n"
    "in it whose main file ends in .VX8 in any case) through the steps of the recipe and\n"
    "writes the outputs it names into DIR, each named after its input (NAME.txt, NAME.nc,\n"
    "...). Beside each output NAME.EXT goes NAME.EXT.prov.json: the program version, the\n"
    "SHA-256 of the recipe and of every file of the input set, and every step option.\n"
    "The NetCDF file holds the same in its global attributes (history, source,\n"
    "recipe_sha256, input_sha256, provenance), the ODV file in a \"//Provenance:\" line.\n"
    "The same inputs and recipe give the same bytes on every run and for every -j.\n"
    "An input that cannot be read is reported and the others go on. Outputs whose\n"
    "provenance file matches the input, the recipe and the output are skipped as up to\n"
    "date. Ctrl-C finishes the outputs being written and stops; none is left half\n"
    "written. The summary (done, skipped, failed with the reason) goes to standard\n"
    "output; a progress bar shows on standard error when it is a terminal.\n"
    "  --recipe R         the recipe (TOML); vx800 process --example-recipe prints one\n"
    "                     with every step and its defaults\n"
    "  --out DIR          the folder of the outputs (made when missing)\n"
    "  -j N               N inputs at a time (default 1)\n"
    "  --force            redo outputs that are up to date\n"
    "  --now TIME         \"yyyy-mm-dd hh:nn:ss\" (UTC): the creation time written into the\n"
    "                     NetCDF files and the time of sentence formats (default: none in\n"
    "                     NetCDF, the first measurement's time in sentences)\n"
    "  --example-recipe   print a complete commented recipe and end\n"
    "Exit status: 0 every input done or up to date, 1 any input failed, 2 usage or recipe\n"
    "error.\n";

// The parsed options: Jobs stays 1, Now stays empty and both flags stay false unless the command
// line sets them.
struct Args {
    std::string Recipe, Out;
    int Jobs = 1;
    bool Force = false, Example = false;
    std::optional<TDateTime> Now;
    std::vector<std::string> Inputs;
};

// Returns 0 when the arguments are usable; otherwise prints the reason and the help to err and
// returns 2, the usage exit status. A word not starting with '-' is an input, and any other
// unknown word is an error.
int Parse(const std::vector<std::string>& args, Args& a, std::FILE* err) {
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 process: %s\n%s", why.c_str(), kHelp);
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& w = args[i];
        // Options that take a value first check that a word follows. The value is consumed with
        // ++i, so it is never read again as an input.
        const bool hasValue = i + 1 < args.size();
        if (w == "--recipe" || w == "--out") {
            if (!hasValue)
                return usage(w + " needs a value");
            (w == "--recipe" ? a.Recipe : a.Out) = args[++i];
        } else if (w == "-j" || w == "--jobs") {
            // A missing word and a number outside 1..256 give the same usage error, for example -j
            // 0 or -j many.
            const std::optional<int> n = hasValue ? WholeNumberIn(args[++i], 1, 256) : std::nullopt;
            if (!n)
                return usage("-j needs a number from 1 to 256");
            a.Jobs = *n;
        } else if (w == "--now") {
            // When --now has no value, an empty text is passed to ParseTimeArgument.
            std::string t = hasValue ? args[++i] : std::string();
            // A trailing Z is dropped and a T at index 10 becomes a space, so the ISO form
            // yyyy-mm-ddThh:nn:ssZ is read like yyyy-mm-dd hh:nn:ss.
            if (!t.empty() && t.back() == 'Z')
                t.pop_back();
            if (t.size() > 10 && t[10] == 'T')
                t[10] = ' ';
            if (!(a.Now = ParseTimeArgument(t)))
                return usage("--now needs a time \"yyyy-mm-dd hh:nn:ss\"");
        } else if (w == "--force") {
            a.Force = true;
        } else if (w == "--example-recipe") {
            a.Example = true;
        } else if (!w.empty() && w[0] != '-') {
            a.Inputs.push_back(w);
        } else {
            return usage("unexpected argument " + w);
        }
    }
    // --example-recipe needs no recipe, output folder or inputs, so it returns before those
    // checks.
    if (a.Example)
        return 0;
    if (a.Recipe.empty() || a.Out.empty())
        return usage("--recipe and --out are needed");
    if (a.Inputs.empty())
        return usage("which inputs?");
    return 0;
}

// True only for names longer than four characters that end in .vx8 in any case, so a file named
// just .VX8 is not taken.
bool IsMainFile(const std::filesystem::path& p) {
    const std::string name = p.filename().string();
    return name.size() > 4 && SameNameIgnoringCase(name.substr(name.size() - 4), ".vx8");
}

// The main files of the inputs, folders opened (their sets in name order).
// An input that is no file set is kept as given: it fails with its reason.
std::vector<std::string> MainFiles(const std::vector<std::string>& inputs) {
    std::vector<std::string> out;
    for (const std::string& input : inputs) {
        std::error_code ec;
        // ec keeps is_directory and the opening of the listing from throwing. A folder that cannot
        // be opened adds no inputs.
        if (std::filesystem::is_directory(input, ec)) {
            std::vector<std::string> found;
            for (const auto& e : std::filesystem::directory_iterator(input, ec))
                if (IsMainFile(e.path()) && !e.is_directory())
                    found.push_back(e.path().string());
            // Sorting by full path fixes the order from run to run. That order decides both the
            // summary order and which of two same-named sets is processed.
            std::sort(found.begin(), found.end());
            out.insert(out.end(), found.begin(), found.end());
        } else if (IsMainFile(input)) {
            out.push_back(input);
        } else {
            // Anything else is taken as a base name. Its .VX8 path is queued even when no such
            // file exists, so ProcessInput reports the failure.
            out.push_back(SetFilePath(input, ".VX8"));
        }
    }
    return out;
}

// Shared by all workers. Step is called once per input, whatever its outcome, and the mutex
// serialises the count and the drawing.
class ProgressBar {
  public:
    ProgressBar(std::size_t total, std::FILE* err) : total_(total), err_(err) {
        // Drawn only when err is a terminal and there is something to count. This also keeps
        // total_ from being zero in Step's division.
        shown_ = isatty(fileno(err)) != 0 && total > 0;
    }
    void Step() {
        const std::lock_guard<std::mutex> hold(lock_);
        ++done_;
        if (!shown_)
            return;
        // Example: with a width of 30 and 7 of 12 done, 30*7/12 = 17 hashes and 13 spaces are
        // drawn.
        const std::size_t width = 30, filled = width * done_ / total_;
        std::fprintf(err_, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
                     std::string(width - filled, ' ').c_str(), done_, total_);
        // The final newline moves later output off the bar's line.
        if (done_ == total_)
            std::fputs("\n", err_);
        std::fflush(err_);
    }

  private:
    std::mutex lock_;
    std::size_t total_, done_ = 0;
    std::FILE* err_;
    bool shown_ = false;
};

// One input's failure of any kind (memory above all) is that input's alone.
InputOutcome ProcessGuarded(const ProcessContext& c, const std::string& input) {
    // Any std::exception stops only this input. The outcome gets the input's name, and its reason
    // is the input path followed by the exception's message.
    try {
        return ProcessInput(c, input);
    } catch (const std::exception& e) {
        InputOutcome o;
        o.Name = FileNameOnly(BaseOfFileName(input));
        o.Reason = input + ": " + e.what();
        return o;
    }
}

}  // namespace

std::string ProcessHelp() {
    return kHelp;
}

// Checks run in order: arguments, reading the recipe, parsing it, then the output folder. Failures
// of the first three return 2; an output folder that cannot be made returns 1.
int RunProcess(const std::vector<std::string>& args, bool, std::FILE* out, std::FILE* err) {
    Args a;
    if (const int status = Parse(args, a, err))
        return status;
    if (a.Example) {
        const std::string text = ExampleRecipe();
        std::fwrite(text.data(), 1, text.size(), out);
        // If the flush of the printed example recipe fails, the command exits 1.
        return std::fflush(out) == 0 ? 0 : 1;
    }
    const std::optional<std::string> text = ReadFileBytes(a.Recipe);
    if (!text) {
        std::fprintf(err, "vx800 process: %s\n", ErrnoText(a.Recipe).c_str());
        return 2;
    }
    const RecipeResult recipe = ParseRecipe(*text, a.Recipe);
    if (!recipe.Value) {
        std::fprintf(err, "vx800 process: %s\n", recipe.Error.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(a.Out, ec);
    if (!std::filesystem::is_directory(a.Out, ec)) {
        std::fprintf(err, "vx800 process: Unable to create directory: %s\n", a.Out.c_str());
        return 1;
    }

    StopSignals signals;
    ProcessContext c;
    c.Steps = *recipe.Value;
    // The digest is taken over the recipe's raw bytes. Any edit, even to a comment, changes every
    // provenance, so all outputs are redone.
    c.RecipeSha256 = Sha256Hex(*text);
    c.OutDir = a.Out;
    c.Force = a.Force;
    c.Now = a.Now;
    // Workers ask this between outputs of one input, so a stop takes effect at output boundaries.
    c.Stopped = [] { return StopSignals::Requested(); };

    const std::vector<std::string> inputs = MainFiles(a.Inputs);
    std::vector<InputOutcome> outcomes(inputs.size());
    // Two inputs of one name would write the same outputs: the later fails.
    std::vector<bool> run(inputs.size(), true);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        outcomes[i].Name = FileNameOnly(BaseOfFileName(inputs[i]));
        // Only inputs still set to run count as the earlier holder of a name. With three sets
        // named X in folders a, b and c, both b and c are refused, each citing a.
        for (std::size_t k = 0; k < i && run[i]; ++k)
            if (run[k] && outcomes[k].Name == outcomes[i].Name) {
                run[i] = false;
                outcomes[i].Reason = inputs[i] + ": the same name as " + inputs[k];
            }
    }
    ProgressBar bar(inputs.size(), err);
    // Each worker claims the next index with an atomic post-increment, so every input is handled
    // once and each outcomes slot has a single writer.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < inputs.size();) {
            // An input left out for its name keeps the reason given above.
            if (run[i] && StopSignals::Requested())
                outcomes[i].Reason = "stopped before it began";
            else if (run[i])
                outcomes[i] = ProcessGuarded(c, inputs[i]);
            bar.Step();
        }
    };
    // No more workers than inputs and at least one. For example, -j 8 with 3 inputs runs 3
    // workers: two new threads plus the calling thread.
    const std::size_t jobs = std::min<std::size_t>(static_cast<std::size_t>(a.Jobs),
                                                   std::max<std::size_t>(inputs.size(), 1));
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < jobs; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();

    // Outcomes are read only after every thread has joined.
    int done = 0, skipped = 0, failed = 0;
    for (const InputOutcome& o : outcomes) {
        std::string notes;
        for (const std::string& n : o.Notes)
            notes += "; " + n;
        switch (o.State) {
            case InputState::Done:
                ++done;
                std::fprintf(out, "done     %s%s\n", o.Name.c_str(), notes.c_str());
                break;
            case InputState::Skipped:
                ++skipped;
                std::fprintf(out, "skipped  %s: up to date\n", o.Name.c_str());
                break;
            case InputState::Failed:
            // Any state other than Done or Skipped is counted and printed as a failure.
            default:
                ++failed;
                std::fprintf(out, "failed   %s: %s\n", o.Name.c_str(), o.Reason.c_str());
                break;
        }
    }
    std::fprintf(out, "%d done, %d skipped as up to date, %d failed\n", done, skipped, failed);
    std::fflush(out);
    return failed > 0 ? 1 : 0;
}

}  // namespace vx::cli
