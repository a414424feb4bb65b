/*
 * Runs one named seawater function over rows of numbers read from a stream, one result per row. A
 * static table pairs each function name with its help text, its count of values and a lambda that
 * calls the equation. CalcHelp formats that table, and RunCalc picks the entry by name and then
 * reads input line by line. RunCalc splits each line into numbers, checks the count against the
 * entry and writes the result or an error. A bad row is reported and skipped without stopping the
 * run, so the exit status sums up the whole input.
 */
#include "cli/CalcCommand.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <vector>

#include "equations/Equations.h"
#include "equations/Pss78.h"
#include "seawater/Teos10.h"

namespace vx::cli {
namespace {

// One row of the function table: the name matched against the command line, the help columns, and
// how many values `apply` accepts.
struct CalcFunction {
    const char* name;
    const char* arguments;
    const char* result;
    std::size_t arity;
    // Gets a pointer to the parsed values and how many there are; the count lies between `fewest`
    // and `arity`, so only a lambda whose entry lowers `fewest` needs to look at it.
    std::function<double(const double*, std::size_t)> apply;
    std::size_t fewest = arity;  // below `arity` when the last values may be left out
};

// The table is built on the first call and lives for the rest of the program, so RunCalc can keep
// a pointer to one of its entries across the whole input.
const std::vector<CalcFunction>& Functions() {
    static const std::vector<CalcFunction> functions = {
        {"salinity", "C T P", "practical salinity", 3,
         [](const double* a, std::size_t) { return SalinityFromConductivity(a[0], a[1], a[2]); }},
        {"conductivity", "S T P", "conductivity, mS/cm", 3,
         [](const double* a, std::size_t) { return ConductivityFromSalinity(a[0], a[1], a[2]); }},
        {"svel", "S T P", "sound velocity, m/s", 3,
         [](const double* a, std::size_t) { return SoundVelocity(a[0], a[1], a[2]); }},
        {"sigma", "S T P", "in-situ density - 1000, kg/m3", 3,
         [](const double* a, std::size_t) {
             return DensityAnomaly(a[0], a[1], a[2], DensityFormula::InSitu);
         }},
        {"sigmat", "S T", "sigma-t (density at the surface - 1000), kg/m3", 2,
         [](const double* a, std::size_t) {
             return DensityAnomaly(a[0], a[1], 0.0, DensityFormula::SigmaT);
         }},
        {"depth-unesco", "LAT P", "depth, m (latitude -999: 45.508368287)", 2,
         [](const double* a, std::size_t) { return UnescoDepth(a[0], a[1]); }},
        {"gravity", "LAT P", "gravity, m/s2", 2,
         [](const double* a, std::size_t) { return Gravity(a[0], a[1]); }},
        {"o2sol", "S T AIRPRESSURE_MMHG P UNIT",
         "oxygen solubility; UNIT 0 mg/l, 1 ml/l, 2 umol/kg, 3 umol/l", 5,
         [](const double* a, std::size_t) {
             return OxygenSolubility(a[0], a[1], a[2], a[3], OxygenUnitFromCode(a[4]));
         }},
        // TEOS-10.
        {"sa", "SP P LON LAT", "Absolute Salinity, g/kg (TEOS-10)", 4,
         [](const double* a, std::size_t) {
             return teos10::AbsoluteSalinity(a[0], a[1], a[2], a[3]);
         }},
        {"sr", "SP", "Reference Salinity, g/kg (TEOS-10)", 1,
         [](const double* a, std::size_t) { return teos10::ReferenceSalinity(a[0]); }},
        {"ct", "SA T P", "Conservative Temperature, degC (TEOS-10)", 3,
         [](const double* a, std::size_t) {
             return teos10::ConservativeTemperature(a[0], a[1], a[2]);
         }},
        {"pt0", "SA T P", "potential temperature at 0 dbar, degC (TEOS-10)", 3,
         [](const double* a, std::size_t) {
             return teos10::PotentialTemperature0(a[0], a[1], a[2]);
         }},
        {"rho-teos", "SA CT P", "in-situ density, kg/m3 (TEOS-10)", 3,
         [](const double* a, std::size_t) { return teos10::Density(a[0], a[1], a[2]); }},
        {"sigma0", "SA CT", "potential density anomaly at 0 dbar, kg/m3 (TEOS-10)", 2,
         [](const double* a, std::size_t) { return teos10::Sigma0(a[0], a[1]); }},
        {"sound-speed-teos", "SA CT P", "sound speed, m/s (TEOS-10)", 3,
         [](const double* a, std::size_t) { return teos10::SoundSpeed(a[0], a[1], a[2]); }},
        {"t-freezing", "SA P [SATURATION_FRACTION]",
         "freezing temperature, degC (TEOS-10); air-saturated (1) unless given", 3,
         [](const double* a, std::size_t n) {
             // With only SA and P given (n == 2), the saturation fraction is 1.0, which is
             // air-saturated water.
             return teos10::FreezingTemperature(a[0], a[1], n > 2 ? a[2] : 1.0);
         },
         2},
    };
    return functions;
}

}  // namespace

std::string CalcHelp() {
    std::string text =
        "usage: vx800 calc FUNCTION < rows\n"
        "Reads rows of numbers separated by spaces, tabs or commas from standard input\n"
        "and writes one result per row (17 significant digits). Lines starting with #\n"
        "and empty lines are skipped.\n"
        "Units: C mS/cm, T degC (used as given), P dbar, S practical salinity, LAT degrees.\n"
        "TEOS-10: SP practical salinity, SA g/kg, CT degC, LON degrees east, LAT degrees north.\n\n"
        "functions:\n";
    for (const CalcFunction& f : Functions()) {
        char line[200];
        // Pads the name to 17 and the argument list to 28 columns so the descriptions line up;
        // snprintf cuts a line longer than the 200-byte buffer instead of overrunning it.
        std::snprintf(line, sizeof line, "  %-17s %-28s %s\n", f.name, f.arguments, f.result);
        text += line;
    }
    return text;
}

int RunCalc(const std::string& function, std::FILE* in, std::FILE* out, std::FILE* err) {
    const CalcFunction* chosen = nullptr;
    // Compares against every name; an unmatched name leaves `chosen` null.
    for (const CalcFunction& f : Functions())
        if (function == f.name)
            chosen = &f;
    if (!chosen) {
        std::fprintf(err, "vx800 calc: unknown function '%s'\n%s", function.c_str(),
                     CalcHelp().c_str());
        // Exit status 2 marks a bad command line, apart from the status 1 given for bad input
        // rows.
        return 2;
    }
    int status = 0;
    long lineNo = 0;
    std::string line;
    std::vector<double> values;
    // Reads one line per pass up to '\n' or EOF, so a last line without a newline is still
    // processed; the loop ends after the pass in which EOF was seen.
    for (int c = 0; c != EOF;) {
        line.clear();
        while ((c = std::fgetc(in)) != EOF && c != '\n')
            line += static_cast<char>(c);
        // Reaching EOF with nothing read means the input ended right after a newline, or was
        // empty; there is no row left.
        if (c == EOF && line.empty())
            break;
        // Counts every physical line, comments and blanks included, so error messages point at the
        // real line in the input.
        ++lineNo;
        values.clear();
        bool bad = false;
        const char* p = line.c_str();
        while (*p) {
            // Treats '\r' as a separator as well, so lines ending in CRLF parse the same as LF
            // lines.
            while (*p == ' ' || *p == '\t' || *p == ',' || *p == '\r')
                ++p;
            // A '#' counts as a comment only before the first number; "1 2 # x" goes on to strtod
            // at '#' and is reported as not a number.
            if (!*p || (*p == '#' && values.empty()))
                break;
            char* end = nullptr;
            errno = 0;
            const double v = std::strtod(p, &end);
            // strtod consumed nothing; the offending word is copied up to the next separator for
            // the message.
            if (end == p) {
                std::string word;
                for (const char* q = p; *q && *q != ' ' && *q != '\t' && *q != ','; ++q)
                    word += *q;
                std::fprintf(err, "vx800 calc: line %ld: '%s' is not a number\n", lineNo,
                             word.c_str());
                bad = true;
                break;
            }
            values.push_back(v);
            p = end;
        }
        // Comment and blank lines produce no output line and no error.
        if (values.empty() && !bad)
            continue;
        // Checks the count against the entry's range; for t-freezing (fewest 2, arity 3), one
        // value gives "takes 2 to 3 values (SA P [SATURATION_FRACTION]), got 1".
        if (!bad && (values.size() > chosen->arity || values.size() < chosen->fewest)) {
            if (chosen->fewest == chosen->arity)
                std::fprintf(err, "vx800 calc: line %ld: %s takes %zu values (%s), got %zu\n",
                             lineNo, chosen->name, chosen->arity, chosen->arguments, values.size());
            else
                std::fprintf(
                    err, "vx800 calc: line %ld: %s takes %zu to %zu values (%s), got %zu\n", lineNo,
                    chosen->name, chosen->fewest, chosen->arity, chosen->arguments, values.size());
            bad = true;
        }
        // A bad row makes the final status 1 but writes nothing to `out`, so output lines match
        // only the good input rows.
        if (bad) {
            status = 1;
            continue;
        }
        // 17 significant digits are enough to print any double so that it reads back to the same
        // value.
        std::fprintf(out, "%.17g\n", chosen->apply(values.data(), values.size()));
    }
    return status;
}

}  // namespace vx::cli
