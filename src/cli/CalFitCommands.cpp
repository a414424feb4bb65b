// vx800 cal fit, temp and cond.
#include <cmath>
#include <functional>

#include "calibration/CalReports.h"
#include "calibration/ConductivityCal.h"
#include "calibration/DayLog.h"
#include "calibration/FitContext.h"
#include "calibration/MathError.h"
#include "calibration/Minimiser.h"
#include "calibration/NumberRows.h"
#include "calibration/PolyFit.h"
#include "calibration/TemperatureCal.h"
#include "cli/CalCommandParts.h"

namespace vx::cli::calcmd {

// Printed whole on --help, and by Args after each usage message of fit.
const char* const kFitHelp =
    "usage: vx800 cal fit --model N [--start P0,P1,...] [--log] [--limit N] [--old-kelvin] [FILE]\n"
    "       vx800 cal fit --terms T [FILE]\n"
    "Fits rows \"x y\" (x the raw reading, y the reference value).\n"
    "  --model N     1 skewed normal, 2 normal, 3 linear p0 + p1 x,\n"
    "                4 reciprocal 1/(p0 + p1 x^2.5 + p2/x), 5 quadratic (by least squares),\n"
    "                6 thermistor 1/(p0 + p1 L + p2 L^3) - K,\n"
    "                7 thermistor 1/(p0 + p1 L + p2 L^2 + p3 L^3) - K, with L = ln x;\n"
    "                types other than 5 by the variable-metric minimiser\n"
    "  --start LIST  start values p0,p1,... (needed for types 1 to 4; the thermistor\n"
    "                types start from 1.338e-3,2.9056e-4,8.31e-8 and, for 7, 1e-8)\n"
    "  --log         minimise the squared logarithms of y/m instead of (y - m)^2; only\n"
    "                points with y > 0 count\n"
    "  --limit N     at most N objective evaluations (default 20000)\n"
    "  --old-kelvin  K = 273.16 instead of 273.15\n"
    "  --terms T     the least-squares polynomial c0 + c1 x + ... of T terms instead\n"
    "Prints the coefficients, \"Objective:\", \"1-r2:\", and for the minimiser \"Ifn:\" (the\n"
    "evaluations used) and \"Iexit:\" (1 converged, 2 direction not downhill, 3 evaluation\n"
    "limit reached); for a polynomial its correlation coefficient \"r:\".\n";

// Printed whole on --help, and by Args after each usage message of temp.
const char* const kTempHelp =
    "usage: vx800 cal temp [--four] [--lsqfit] [--old-kelvin] [--instrument N] [--test R]...\n"
    "                      [--save FILE] [--day-log FOLDER] [FILE]\n"
    "Thermistor coefficients from rows \"R T\" (R the raw resistance, T the reference\n"
    "temperature in degC), or from an instrument calibration file (InstCalT_...) whose\n"
    "instrument number and options apply; the flags tick options on top.\n"
    "  --four          four coefficients: T = 1/(A + B L + C L^2 + D L^3) - K, L = ln R\n"
    "                  (else T = 1/(A + B L + C L^3) - K)\n"
    "  --lsqfit        with --four: least squares of 1/(T + K) as a cubic in L; needs more\n"
    "                  than 4 valid points\n"
    "  --old-kelvin    K = 273.16 instead of 273.15\n"
    "  --instrument N  the instrument number of the report and the files\n"
    "  --test R        a test line with T(R) (repeatable)\n"
    "  --save FILE     write the points and coefficients as an instrument calibration file\n"
    "  --day-log DIR   append them to DIR/Cal_T_yyyymmdd.txt\n"
    "A point counts when R > 0 and both values are given. Three coefficients through\n"
    "exactly three points are solved exactly; otherwise the variable-metric minimiser\n"
    "fits them from its start values (\"Ifn:\", \"Iexit:\"), or LSQFIT.\n"
    "Prints the report of the temperature page, then \"Fit:\" and \"Ssq:\" (sum of squared\n"
    "temperature misfits).\n";

// Printed whole on --help, and by Args after each usage message of cond.
const char* const kCondHelp =
    "usage: vx800 cal cond [--formula F] [--start A,B,C] [--instrument N] [--test N]...\n"
    "                      [--save FILE] [--day-log FOLDER] [FILE]\n"
    "Conductivity coefficients from rows \"N C\" (N the raw factor, C the reference\n"
    "conductivity), or from an instrument calibration file (InstCalC_...) whose instrument\n"
    "number and formula apply unless --formula is given.\n"
    "  --formula F     0 or cubic \"a+bx+cx^2+dx^3\" (at least 4 points),\n"
    "                  1 or quadratic \"a+bx+cx^2\" (3), 2 or reciprocal \"1/(a+bx^2.5+c/x)\"\n"
    "                  (4), 3 or linear \"a+bx\" (3, the default)\n"
    "  --start A,B,C   start values of the reciprocal formula (default: the linear least\n"
    "                  squares of 1/C)\n"
    "  --instrument N  the instrument number of the report and the files\n"
    "  --test N        a test line with C(N) (repeatable)\n"
    "  --save FILE     write the points and coefficients as an instrument calibration file\n"
    "  --day-log DIR   append them to DIR/Cal_C_yyyymmdd.txt\n"
    "The polynomials go exactly through their minimum number of points and are fitted\n"
    "by least squares to more (\"1-r2:\" is 1 - adjusted r^2, \"P:\" the standard error);\n"
    "the reciprocal formula is fitted by the variable-metric minimiser (\"1-r2:\", \"Ifn:\",\n"
    "\"Iexit:\"). Prints the report of the conductivity page with G, H, I, J (the\n"
    "instrument's A3, B3, C3, D3), then the statistics.\n";

namespace {

// The text of the "Fit:" line; None, and any value not listed, gives "none".
const char* MethodName(cal::TemperatureMethod m) {
    switch (m) {
        case cal::TemperatureMethod::ThreePointSolve:
            return "exact through 3 points";
        case cal::TemperatureMethod::Minimiser:
            return "variable-metric minimiser";
        case cal::TemperatureMethod::LeastSquares:
            return "LSQFIT, least squares of 1/(T + K) as a cubic in ln R";
        case cal::TemperatureMethod::None:
            break;
    }
    return "none";
}

// The text of the "Fit:" line of cond; None gives "none".
const char* MethodName(cal::CondMethod m) {
    switch (m) {
        case cal::CondMethod::ExactSolve:
            return "exact through its points";
        case cal::CondMethod::LeastSquares:
            return "orthogonal-polynomial least squares";
        case cal::CondMethod::Minimiser:
            return "variable-metric minimiser";
        case cal::CondMethod::None:
            break;
    }
    return "none";
}

// Rows "raw ref" into a points table; false after the messages.
bool ReadPoints(const std::string& text, const char* sub, std::FILE* err, cal::PointTable& table) {
    // Well-formed rows go into the table even when other rows fail, but the false return makes the
    // caller stop before any fit.
    const cal::NumberRows rows = cal::ParseNumberRows(text, 2);
    for (const std::string& e : rows.Errors)
        std::fprintf(err, "vx800 cal %s: %s\n", sub, e.c_str());
    for (const auto& row : rows.Rows)
        table.push_back({row[0], row[1]});
    return rows.Errors.empty();
}

// Ten significant digits with trailing zeros dropped, e.g. 0.1234567890123 gives "0.123456789" and
// 2.5 gives "2.5".
std::string Sig(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Writes the calibration file when `save` names one and appends the day log
// when `dayLog` names its folder; 1 when either failed (told on `err`).
int SaveAndLog(const std::string& save, const std::string& fileText, const std::string& dayLog,
               cal::CalKind kind, const std::function<std::string(const cal::CalTime&)>& dayLines,
               std::FILE* err, const char* command) {
    // The day log is still appended when the save failed; each failure is reported on `err` and
    // turns the status to 1.
    int status = 0;
    if (!save.empty() && !WriteFile(save, fileText, err, command))
        status = 1;
    if (!dayLog.empty()) {
        // One clock reading gives both the log file's name and the time in its lines, so they
        // cannot fall on different days. dayLines is only called when a folder is given.
        const cal::CalTime now = Now();
        if (!AppendDayLog(dayLog, cal::DayLogName(kind, now), cal::DayLogHeader(kind),
                          dayLines(now), err, command))
            status = 1;
    }
    return status;
}

}  // namespace

int RunFit(const std::vector<std::string>& argv, std::FILE* in, std::FILE* out, std::FILE* err) {
    Args args(argv, "fit", kFitHelp, out, err);
    // model 0 and terms -1 stand for "not given"; the check after the loop relies on them.
    int model = 0, terms = -1, limit = cal::kMaxEvaluations;
    bool logarithmic = false, oldKelvin = false;
    std::vector<double> start;
    std::string file;
    while (!args.Done()) {
        const std::string a = args.Next();
        std::string value;
        if (a == "--help" || a == "-h") {
            std::fputs(kFitHelp, out);
            return 0;
        } else if (a == "--model") {
            if (!args.Integer(a, model))
                return 2;
            if (model < 1 || model > 7)
                return args.Usage("--model is 1 to 7");
        } else if (a == "--terms") {
            if (!args.Integer(a, terms))
                return 2;
        } else if (a == "--start") {
            if (!args.Value(a, value))
                return 2;
            // At most four values, as many as a Coefficients holds; whether the count fits the
            // model is checked after the scan.
            if (!ParseList(value, start) || start.size() > 4)
                return args.Usage("--start needs up to four numbers separated by commas");
        } else if (a == "--limit") {
            if (!args.Integer(a, limit))
                return 2;
        } else if (a == "--log") {
            logarithmic = true;
        } else if (a == "--old-kelvin") {
            oldKelvin = true;
        } else if (!args.File(a, file)) {
            return 2;
        }
    }
    // True when neither option is given or when both are. Example: "--model 3 --terms 2" gives
    // false == false and is refused; "--terms 3" alone gives true == false and passes.
    if ((model == 0) == (terms < 0))
        return args.Usage("give either --model or --terms");
    // The quadratic model is fitted by least squares, so it takes the polynomial path below with
    // three terms.
    if (model == cal::kQuadratic)
        terms = 3;
    const int count = cal::AdjustedCoefficients(model);
    const bool thermistor = model == cal::kThermistor3 || model == cal::kThermistor4;
    // Only models fitted by the minimiser from given values need --start; the thermistor types
    // have their own start values, and the polynomial path needs none.
    if (terms < 0 && !thermistor && static_cast<int>(start.size()) != count)
        return args.Usage("model " + std::to_string(model) + " needs --start with " +
                          std::to_string(count) + " values");
    std::string text;
    if (!ReadInput(file, in, err, "fit", text))
        return 1;
    const cal::NumberRows rows = cal::ParseNumberRows(text, 2);
    for (const std::string& e : rows.Errors)
        std::fprintf(err, "vx800 cal fit: %s\n", e.c_str());
    if (!rows.Errors.empty())
        return 1;
    std::vector<double> x, y;
    for (const auto& row : rows.Rows) {
        x.push_back(row[0]);
        y.push_back(row[1]);
    }
    // The polynomial path prints c0, c1, ... and r, and ends here. A MathError from PolyFit
    // becomes a message and status 1.
    if (terms >= 0) {
        try {
            const cal::PolyFitResult fit = cal::PolyFit(x, y, terms);
            for (std::size_t j = 0; j < fit.Coefficients.size(); ++j)
                std::fprintf(out, "c%zu = %s\n", j,
                             cal::CoefficientText(fit.Coefficients[j]).c_str());
            std::fprintf(out, "r: %s\n", Sig(fit.R).c_str());
        } catch (const cal::MathError& e) {
            std::fprintf(err, "vx800 cal fit: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    cal::FitContext ctx;
    ctx.Model = model;
    ctx.X = x;
    ctx.Y = y;
    ctx.Logarithmic = logarithmic;
    ctx.Kelvin = oldKelvin ? cal::kOldKelvin : cal::kKelvin;
    // Thermistor temperatures go below 0 degC: every point counts.
    ctx.PositiveOnly = logarithmic || !thermistor;
    cal::Coefficients p = cal::kThermistorStart;
    // A given start replaces the thermistor defaults completely and is padded with zeros. Example:
    // "--model 6 --start 1e-3,2e-4" fits from {1e-3, 2e-4, 0, 0}.
    if (!start.empty() || !thermistor) {
        p = {0, 0, 0, 0};
        for (std::size_t j = 0; j < start.size(); ++j)
            p[j] = start[j];
    }
    // Checked only once the context is built; with no points the minimiser is never run.
    if (x.empty()) {
        std::fputs("vx800 cal fit: no points\n", err);
        return 1;
    }
    // p is printed after this call as the result, so Minimise leaves its coefficients there; r
    // holds the objective, the evaluations used and the exit code.
    const cal::MinimiseResult r = cal::Minimise(ctx, p, ctx.PointCount(), count, limit);
    const double oneMinusR2 = ctx.ComputeStatistics(p);
    for (int j = 0; j < count; ++j)
        std::fprintf(out, "p%d = %s\n", j, cal::CoefficientText(p[j]).c_str());
    std::fprintf(out, "Objective: %s\n1-r2: %s\nIfn: %d\nIexit: %d\n", Sig(r.Value).c_str(),
                 Sig(oneMinusR2).c_str(), r.Evaluations, r.ExitCode);
    return 0;
}

int RunTemp(const std::vector<std::string>& argv, std::FILE* in, std::FILE* out, std::FILE* err) {
    Args args(argv, "temp", kTempHelp, out, err);
    cal::TemperatureOptions flags;
    std::string file, instrument, save, dayLog;
    // Tracks whether --instrument appeared at all, so even an empty --instrument value wins over
    // the calibration file's number.
    bool instrumentGiven = false;
    std::vector<std::string> tests;
    while (!args.Done()) {
        const std::string a = args.Next();
        std::string value;
        if (a == "--help" || a == "-h") {
            std::fputs(kTempHelp, out);
            return 0;
        } else if (a == "--four") {
            flags.FourCoefficients = true;
        } else if (a == "--lsqfit") {
            flags.Lsqfit = true;
        } else if (a == "--old-kelvin") {
            flags.OldKelvin = true;
        } else if (a == "--instrument") {
            if (!args.Value(a, instrument))
                return 2;
            instrumentGiven = true;
        } else if (a == "--test") {
            if (!args.Value(a, value))
                return 2;
            tests.push_back(value);
        } else if (a == "--save") {
            if (!args.Value(a, save))
                return 2;
        } else if (a == "--day-log") {
            if (!args.Value(a, dayLog))
                return 2;
        } else if (!args.File(a, file)) {
            return 2;
        }
    }
    // LSQFIT is only a method for four coefficients, so the flag alone is a usage error.
    if (flags.Lsqfit && !flags.FourCoefficients)
        return args.Usage("--lsqfit goes with --four");
    std::string text;
    if (!ReadInput(file, in, err, "temp", text))
        return 1;
    cal::TemperatureOptions options = flags;
    cal::PointTable table;
    if (cal::LooksLikeCalFile(text)) {
        const cal::TemperatureFileContents f = cal::ReadTemperatureFile(text, {});
        options = f.Options;
        // The flags can only add options to those read from the file, never remove them. Lsqfit is
        // dropped when the result has three coefficients, since the file may tick it without four.
        options.FourCoefficients = options.FourCoefficients || flags.FourCoefficients;
        options.OldKelvin = options.OldKelvin || flags.OldKelvin;
        options.Lsqfit = (options.Lsqfit || flags.Lsqfit) && options.FourCoefficients;
        table = f.Table;
        if (!instrumentGiven && f.Instrument)
            instrument = *f.Instrument;
    } else if (!ReadPoints(text, "temp", err, table)) {
        return 1;
    }
    const cal::TemperatureResult r = cal::CalcTemperature(table, options);
    if (!r.HasCoefficients()) {
        // The cause is worked out from the counts. With LSQFIT, exactly the minimum number of
        // valid points is not enough, because it needs more than that.
        if (r.ValidPoints < options.MinimumPoints())
            std::fprintf(err, "vx800 cal temp: %d valid points, %d needed\n", r.ValidPoints,
                         options.MinimumPoints());
        else if (options.UsesLsqfit() && r.ValidPoints == options.MinimumPoints())
            std::fputs("vx800 cal temp: LSQFIT needs more than 4 valid points\n", err);
        else
            std::fputs("vx800 cal temp: the points give no coefficients\n", err);
        return 1;
    }
    const bool four = options.FourCoefficients;
    const double kelvin = options.Kelvin();
    PrintLines(out, cal::TemperatureReportHeading(instrument, r.ReportPoints, four, r.Values));
    // Tests are kept as typed so the report repeats them exactly. A value that does not parse as a
    // number prints "Error" as its result.
    for (const std::string& t : tests) {
        const auto rValue = cal::ParseNumber(t);
        const std::string result =
            rValue ? cal::TemperatureTestText(r.Values, four, kelvin, *rValue) : "Error";
        std::fprintf(out, "%s\n", cal::TemperatureReportTest(t, result).c_str());
    }
    std::fprintf(out, "Fit: %s\nSsq: %s\n", MethodName(r.Method), Sig(r.Ssq).c_str());
    // Only the minimiser has an evaluation count and exit code to report.
    if (r.Method == cal::TemperatureMethod::Minimiser)
        std::fprintf(out, "Ifn: %d\nIexit: %d\n", r.Evaluations, r.ExitCode);
    // The calibration file text is built only when --save names a file. The lambda captures the
    // locals by reference and is called inside SaveAndLog while they still exist.
    return SaveAndLog(
        save,
        save.empty() ? std::string()
                     : cal::TemperatureFileText(instrument, options, table, r.Values),
        dayLog, cal::CalKind::Temperature,
        [&](const cal::CalTime& now) {
            return cal::TemperatureDayLines(instrument, now, table, four, r.Values);
        },
        err, "temp");
}

int RunCond(const std::vector<std::string>& argv, std::FILE* in, std::FILE* out, std::FILE* err) {
    Args args(argv, "cond", kCondHelp, out, err);
    std::optional<cal::CondFormula> formula;
    std::string file, instrument, save, dayLog;
    bool instrumentGiven = false;
    std::vector<double> start, tests;
    while (!args.Done()) {
        const std::string a = args.Next();
        std::string value;
        if (a == "--help" || a == "-h") {
            std::fputs(kCondHelp, out);
            return 0;
        } else if (a == "--formula") {
            if (!args.Value(a, value))
                return 2;
            const char* names[] = {"cubic", "quadratic", "reciprocal", "linear"};
            // A formula is accepted by its name or by its index as a digit; anything else leaves
            // `formula` empty and is refused.
            for (int i = 0; i < 4; ++i)
                if (value == names[i] || value == std::to_string(i))
                    formula = cal::FormulaFromIndex(i);
            if (!formula)
                return args.Usage("--formula is 0-3, cubic, quadratic, reciprocal or linear");
        } else if (a == "--start") {
            if (!args.Value(a, value))
                return 2;
            if (!ParseList(value, start) || start.size() != 3)
                return args.Usage("--start needs three numbers separated by commas");
        } else if (a == "--instrument") {
            if (!args.Value(a, instrument))
                return 2;
            instrumentGiven = true;
        } else if (a == "--test") {
            double n = 0;
            if (!args.Number(a, n))
                return 2;
            tests.push_back(n);
        } else if (a == "--save") {
            if (!args.Value(a, save))
                return 2;
        } else if (a == "--day-log") {
            if (!args.Value(a, dayLog))
                return 2;
        } else if (!args.File(a, file)) {
            return 2;
        }
    }
    std::string text;
    if (!ReadInput(file, in, err, "cond", text))
        return 1;
    cal::PointTable table;
    // Linear is only the starting choice. For a calibration file without --formula, the file's own
    // formula replaces it once the file is read.
    cal::CondFormula chosen = formula.value_or(cal::CondFormula::Linear);
    if (cal::LooksLikeCalFile(text)) {
        const cal::ConductivityFileContents f = cal::ReadConductivityFile(text, chosen);
        if (!formula)
            chosen = f.Formula;
        table = f.Table;
        if (!instrumentGiven && f.Instrument)
            instrument = *f.Instrument;
    } else if (!ReadPoints(text, "cond", err, table)) {
        return 1;
    }
    // The given start values are zero-padded to the four slots of a Coefficients.
    cal::Coefficients startValues = {0, 0, 0, 0};
    for (std::size_t j = 0; j < start.size(); ++j)
        startValues[j] = start[j];
    const cal::ConductivityResult r = cal::CalcConductivity(table, chosen, startValues);
    if (!r.HasCoefficients()) {
        // The minimum number of points belongs to the chosen formula, so the message names the
        // formula as well as the count.
        const int minimum = cal::InfoOf(chosen).MinimumPoints;
        if (r.ValidPoints < minimum)
            std::fprintf(err, "vx800 cal cond: %d valid points, %d needed for %s\n", r.ValidPoints,
                         minimum, cal::InfoOf(chosen).Text);
        else
            std::fputs("vx800 cal cond: the points give no coefficients\n", err);
        return 1;
    }
    PrintLines(out, cal::ConductivityReportHeading(instrument, table,
                                                   cal::InstrumentValues(chosen, r.Values)));
    for (double n : tests) {
        // A test whose value is not finite prints "Error" instead of C, with N formatted the same
        // way.
        const double c = cal::ConductivityValue(chosen, r.Values, n);
        if (std::isfinite(c))
            std::fprintf(out, "%s\n", cal::ConductivityReportTest(n, c).c_str());
        else
            std::fprintf(out, "N = %s  C = Error\n", cal::FixedText(n, 6, 1).c_str());
    }
    std::fprintf(out, "Formula: %s\nFit: %s\nSsq: %s\n", cal::InfoOf(chosen).Text,
                 MethodName(r.Method), Sig(r.Ssq).c_str());
    // The statistics printed depend on the method; an exact solve prints none beyond "Ssq:".
    if (r.Method == cal::CondMethod::Minimiser) {
        std::fprintf(out, "1-r2: %s\nIfn: %d\nIexit: %d\n", Statistic(r.OneMinusR2).c_str(),
                     r.Evaluations, r.ExitCode);
    } else if (r.Method == cal::CondMethod::LeastSquares) {
        std::fprintf(out, "1-r2: %s\nP: %s\n", Statistic(r.OneMinusR2).c_str(),
                     Statistic(r.StandardError).c_str());
    }
    // Builds the file text only when --save names a file. The day lines use the chosen formula and
    // are built inside SaveAndLog only when --day-log names a folder.
    return SaveAndLog(
        save,
        save.empty() ? std::string()
                     : cal::ConductivityFileText(instrument, chosen, table, r.Values),
        dayLog, cal::CalKind::Conductivity,
        [&](const cal::CalTime& now) {
            return cal::ConductivityDayLines(instrument, now, table, chosen, r.Values);
        },
        err, "cond");
}

}  // namespace vx::cli::calcmd
