// vx800 cal levels, drift and recalc.
#include <algorithm>
#include <filesystem>

#include "calibration/CoefficientCalculator.h"
#include "calibration/DriftFile.h"
#include "calibration/DriftGrid.h"
#include "calibration/LevelExtraction.h"
#include "calibration/NumberRows.h"
#include "cli/CalCommandParts.h"
#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "data/FileNames.h"
#include "data/FileSet.h"
#include "data/Session.h"

namespace vx::cli::calcmd {

// Printed whole on --help, and handed to Args, which shows it again after each usage message of
// this subcommand.
const char* const kLevelsHelp =
    "usage: vx800 cal levels [--threshold X] [--series N] [FILE]\n"
    "The levels of a calibration bath in a series of readings: a reading joins the run of\n"
    "the one before it when that one is at least X and the two differ by at most 10 % of\n"
    "it; a run of 30 or more readings gives one level, the 15th smallest of the 30\n"
    "readings in its middle. A run still open at the end gives none, and so does a series\n"
    "of 30 readings or fewer.\n"
    "Input: one reading per row, or a measurement file set FILE.VX8, whose conductivity\n"
    "of one series is read.\n"
    "  --threshold X  20 by default (reference conductivities; raw factors use 1000)\n"
    "  --series N     the series of FILE.VX8 (default: its last series)\n"
    "Prints the levels with 10 decimals, one per line, in time order; exit status 1 when\n"
    "there is none.\n";

const char* const kDriftHelp =
    "usage: vx800 cal drift [--group low|high] [--save FILE] [FILE]\n"
    "Reads a drift file (InstDrift_...: level temperatures, PT, and the readings of the\n"
    "rows 51, 82 and 221 at nine bath temperatures; \".\" or \",\" decimals) and prints,\n"
    "for the temperature group (low: 20, 15, 10, 5, 0.5 degC, the default; high: 20, 24,\n"
    "28, 32, 36 degC), the grid of the drift page and the drift fit (reading at 20 degC\n"
    "minus reading, against PT, at least 4 points) and distribution fit of the first\n"
    "(\"High reading\") and third (\"Low reading\") rows, A + B x + C x^2 as coefficient\n"
    "texts under the labels the instrument knows them by. The instrument number comes\n"
    "from the file name. A text without the layout of a drift file (five lines of fields\n"
    "separated by \";\", each empty or a number) is refused, naming the line at fault.\n"
    "  --save FILE  write the table read as a drift file\n";

const char* const kRecalcHelp =
    "usage: vx800 cal recalc raw-n|new-g|raw-r|new-a [--old-kelvin] [FILE]\n"
    "The coefficient calculator on rows of numbers, one result per row:\n"
    "  raw-n  rows \"G H I C\": the first raw N of 401, 402, ... 100000 at which\n"
    "         G + H N + I N^2 reaches C (\"Underflow\" at 401, \"Overflow\" beyond)\n"
    "  new-g  rows \"H I N CREF\": the G that makes the raw N give CREF\n"
    "  raw-r  rows \"A B C T\": the first raw R of 3399.9, 3399.8, ... 1.0 at which\n"
    "         1/(A + B ln R + C ln^3 R) - K reaches T (\"Underflow\", \"Overflow\")\n"
    "  new-a  rows \"B C R TREF\": the A that makes the raw R (to tenths) give TREF\n"
    "  --old-kelvin  K = 273.16 instead of 273.15\n"
    "An empty line is a row without a result (N not a whole number above 0, R not\n"
    "above 0).\n";

namespace {

// The conductivity of one series (0: the last) of a file set.
bool SeriesConductivity(const std::string& file, int series, std::FILE* err,
                        std::vector<double>& out) {
    // A whole Session is built because OpenFileSet works on one; nothing here asks questions. The
    // store's FileBase is set first, from the name without its extension, and names the set in the
    // message when the series is missing.
    SystemClock clock;
    ConsolePrompter prompter(false, err);
    ConsoleTrace trace(false, clock);
    Session s(prompter, trace, clock);
    s.Store.FileBase = BaseOfFileName(file);
    if (const FileResult r = OpenFileSet(s); !r) {
        std::fprintf(err, "vx800 cal levels: %s\n", r.error.c_str());
        return false;
    }
    const MeasStore& store = s.Store;
    // Series count from 1 to RefCount. The 0 that RunLevels passes when --series is absent picks
    // the last one.
    if (series == 0)
        series = store.RefCount;
    // An empty store is refused even when RefCount names the series, so the record positions below
    // are never read from nothing.
    if (store.Count() == 0 || series < 1 || series > store.RefCount) {
        std::fprintf(err, "vx800 cal levels: %s.VX8 has no series %d\n", store.FileBase.c_str(),
                     series);
        return false;
    }
    // RecordPos counts records from 1, so a series whose RecordPos is 31 starts at index 30. The
    // clamp keeps a RecordPos of 0 from giving index -1.
    const int first = std::max(store.Ref(series).RecordPos - 1, 0);
    // The series ends where the next one starts; the last series runs to the end of the store.
    // Example: series 2 at RecordPos 31 and series 3 at 61 read indices 30 to 59.
    const int end = series < store.RefCount ? store.Ref(series + 1).RecordPos - 1 : store.Count();
    // The bound is clipped to Count(), so a RecordPos beyond the records read gives a short series
    // rather than reading past the store.
    for (int i = first; i < std::min(end, store.Count()); ++i)
        out.push_back(store.RecordAt(i).Conductivity);
    return true;
}

// Empty and "-" mean standard input. The extension is upper-cased before the test, so "run.vx8"
// and "RUN.VX8" are both file sets.
bool IsFileSet(const std::string& file) {
    if (file.empty() || file == "-")
        return false;
    std::string ext = std::filesystem::path(file).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext == ".VX8";
}

// Gives "label = " with nothing after it when the fit has no coefficients, so each label is still
// printed in its column.
std::string Labelled(const char* label, const std::optional<std::array<double, 3>>& c, int i) {
    return std::string(label) + " = " + (c ? cal::CoefficientField((*c)[i]) : std::string());
}

// Prints one row's two fit lines: "Drift", followed by the drift R² line only when that fit has
// coefficients, and "Diff" for the distribution fit. The row value is printed with 0 decimals.
void PrintFits(std::FILE* out, const char* title, double rowValue, cal::DriftGroup group,
               const cal::DriftRowFits& fits) {
    std::fprintf(out, "%s (row %s):\n", title, cal::FixedText(rowValue, 0).c_str());
    const auto drift = cal::DriftLabels(group), spread = cal::DistributionLabels(group);
    std::fprintf(out, "  Drift  %s  %s  %s", Labelled(drift[0], fits.Drift.Coefficients, 0).c_str(),
                 Labelled(drift[1], fits.Drift.Coefficients, 1).c_str(),
                 Labelled(drift[2], fits.Drift.Coefficients, 2).c_str());
    if (fits.Drift.Coefficients)
        std::fprintf(out, "  %s", cal::DriftGraphR2Line(fits.Drift).c_str());
    std::fprintf(out, "\n  Diff   %s  %s  %s\n",
                 Labelled(spread[0], fits.Distribution.Coefficients, 0).c_str(),
                 Labelled(spread[1], fits.Distribution.Coefficients, 1).c_str(),
                 Labelled(spread[2], fits.Distribution.Coefficients, 2).c_str());
}

}  // namespace

int RunLevels(const std::vector<std::string>& argv, std::FILE* in, std::FILE* out, std::FILE* err) {
    Args args(argv, "levels", kLevelsHelp, out, err);
    double threshold = cal::kReferenceLevelThreshold;
    int series = 0;
    std::string file;
    while (!args.Done()) {
        const std::string a = args.Next();
        if (a == "--help" || a == "-h") {
            std::fputs(kLevelsHelp, out);
            return 0;
        } else if (a == "--threshold") {
            if (!args.Number(a, threshold))
                return 2;
        } else if (a == "--series") {
            if (!args.Integer(a, series))
                return 2;
            // 0 is kept as "the last series" for SeriesConductivity, so an explicit --series must
            // be 1 or more.
            if (series < 1)
                return args.Usage("--series counts from 1");
        } else if (!args.File(a, file)) {
            return 2;
        }
    }
    std::vector<double> readings;
    // A .VX8 name is read as a file set; any other name, or none, is read as text with one reading
    // per row.
    if (IsFileSet(file)) {
        if (!SeriesConductivity(file, series, err, readings))
            return 1;
    } else {
        // Refused only here, after the arguments are scanned, because whether FILE is a file set
        // is known only once the whole line has been read.
        if (series != 0)
            return args.Usage("--series goes with a file set FILE.VX8");
        std::string text;
        if (!ReadInput(file, in, err, "levels", text))
            return 1;
        // Every bad row is reported before the command gives up, so a single run shows all the
        // faults in the input.
        const cal::NumberRows rows = cal::ParseNumberRows(text, 1);
        for (const std::string& e : rows.Errors)
            std::fprintf(err, "vx800 cal levels: %s\n", e.c_str());
        if (!rows.Errors.empty())
            return 1;
        for (const auto& row : rows.Rows)
            readings.push_back(row[0]);
    }
    const std::vector<double> levels = cal::ExtractLevels(readings, threshold);
    for (double level : levels)
        std::fprintf(out, "%s\n", cal::FixedText(level, 10).c_str());
    // Levels are printed before this check, so an empty result prints nothing on `out` and only
    // the message with the reading count on `err`.
    if (levels.empty()) {
        std::fprintf(err, "vx800 cal levels: no level among %zu readings\n", readings.size());
        return 1;
    }
    return 0;
}

int RunDrift(const std::vector<std::string>& argv, std::FILE* in, std::FILE* out, std::FILE* err) {
    Args args(argv, "drift", kDriftHelp, out, err);
    cal::DriftGroup group = cal::DriftGroup::Low;
    std::string file, save;
    while (!args.Done()) {
        const std::string a = args.Next();
        std::string value;
        if (a == "--help" || a == "-h") {
            std::fputs(kDriftHelp, out);
            return 0;
        } else if (a == "--group") {
            if (!args.Value(a, value))
                return 2;
            if (SameChoice(value, "low"))
                group = cal::DriftGroup::Low;
            else if (SameChoice(value, "high"))
                group = cal::DriftGroup::High;
            else
                return args.Usage("--group is low or high");
        } else if (a == "--save") {
            if (!args.Value(a, save))
                return 2;
        } else if (!args.File(a, file)) {
            return 2;
        }
    }
    std::string text;
    if (!ReadInput(file, in, err, "drift", text))
        return 1;
    // The layout is checked before ReadDriftFile, so a malformed text is refused with the line at
    // fault and nothing is printed on `out`.
    if (const std::string bad = cal::DriftLayoutError(text); !bad.empty()) {
        std::fprintf(err, "vx800 cal drift: %s: %s\n", DriftSource(file).c_str(), bad.c_str());
        return 1;
    }
    const cal::DriftTable table = cal::ReadDriftFile(text, cal::DriftTable{});
    // Printed only when the file name yields a number.
    if (const auto instrument = cal::InstrumentFromDriftFileName(file))
        std::fprintf(out, "Instrument: %d\n", *instrument);
    std::fprintf(out, "Temp group: %s\n", group == cal::DriftGroup::Low ? "Low" : "High");
    std::string line;
    // Headings and grid cells are joined with tabs, one grid row per line, with no tab at the
    // start or end of a line.
    for (const std::string& heading : cal::DriftLevelHeadings(table, group))
        line += (line.empty() ? "" : "\t") + heading;
    std::fprintf(out, "%s\n", line.c_str());
    for (const auto& row : cal::DriftGrid(table, group)) {
        line.clear();
        for (std::size_t c = 0; c < row.size(); ++c)
            line += (c ? "\t" : "") + row[c];
        std::fprintf(out, "%s\n", line.c_str());
    }
    const cal::DriftFits fits = cal::CalcDrift(table, group);
    // RowValues[0] and RowValues[2] are the first and third rows; their fits are the High and Low
    // members of CalcDrift's result.
    PrintFits(out, "High reading", table.RowValues[0], group, fits.High);
    PrintFits(out, "Low reading", table.RowValues[2], group, fits.Low);
    // Saving comes after all the printing, so a failed write still leaves the whole report on
    // `out` and then gives status 1.
    if (!save.empty() && !WriteFile(save, cal::DriftFileText(table), err, "drift"))
        return 1;
    return 0;
}

int RunRecalc(const std::vector<std::string>& argv, std::FILE* in, std::FILE* out, std::FILE* err) {
    Args args(argv, "recalc", kRecalcHelp, out, err);
    std::string what, file;
    double kelvin = cal::kKelvin;
    while (!args.Done()) {
        const std::string a = args.Next();
        if (a == "--help" || a == "-h") {
            std::fputs(kRecalcHelp, out);
            return 0;
        } else if (a == "--old-kelvin") {
            // Accepted at any place, before or after the calculation name.
            kelvin = cal::kOldKelvin;
        } else if (const int k = ChoiceIndex(a, {"raw-n", "new-g", "raw-r", "new-a"});
                   what.empty() && k >= 0) {
            // In the same order as the list given to ChoiceIndex, so k picks the name. Storing the
            // name from this table makes the exact comparisons below hold whatever spelling
            // ChoiceIndex accepted.
            static constexpr const char* kWhat[] = {"raw-n", "new-g", "raw-r", "new-a"};
            what = kWhat[k];
        } else if (what.empty()) {
            return args.Usage("the calculation is raw-n, new-g, raw-r or new-a");
        } else if (!args.File(a, file)) {
            return 2;
        }
    }
    if (what.empty())
        return args.Usage("the calculation is raw-n, new-g, raw-r or new-a");
    std::string text;
    if (!ReadInput(file, in, err, "recalc", text))
        return 1;
    // Rows with errors are reported and left out, the well-formed rows are still calculated, and
    // the exit status is 1 when any row was refused.
    const cal::NumberRows rows = cal::ParseNumberRows(text, 4);
    for (const std::string& e : rows.Errors)
        std::fprintf(err, "vx800 cal recalc: %s\n", e.c_str());
    for (const auto& v : rows.Rows) {
        std::string result;
        if (what == "raw-n")
            result = cal::RawNFromConductivity(v[0], v[1], v[2], v[3]);
        else if (what == "new-g")
            result = cal::NewG(v[0], v[1], v[2], v[3]);
        else if (what == "raw-r")
            result = cal::RawRFromTemperature(v[0], v[1], v[2], v[3], kelvin);
        else
            result = cal::NewA(v[0], v[1], v[2], v[3], kelvin);
        // One line per valid row, in input order; an empty result gives an empty line, so the
        // output lines up with the valid rows.
        std::fprintf(out, "%s\n", result.c_str());
    }
    return rows.Errors.empty() ? 0 : 1;
}

}  // namespace vx::cli::calcmd
