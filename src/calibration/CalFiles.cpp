/*
 * Builds the file names, overwrite question and open-dialog filter of the calibration files,
 * formats their table cells, and writes and reads the temperature and conductivity file texts. The
 * writers append CR LF lines through Line: the instrument, then the options or the formula line,
 * then the raw rows, then the reference rows, and last the coefficients in use. Point rows are
 * written only for table rows that have a raw value. The readers take the instrument from a first
 * line holding "Instr:", then read option or formula lines and point lines until the first line of
 * another form. PointLine splits a point line and Put grows the table to the row it names;
 * LooksLikeCalFile tests only that first line.
 */
#include "calibration/CalFiles.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "calibration/TextLines.h"

namespace vx::cal {
namespace {

constexpr const char* kEol = "\r\n";
constexpr std::string_view kInstr = "Instr:";

// Each call adds one line, a then b, ended by CR LF; b may be left empty when the whole line is
// built in a.
void Line(std::string& out, std::string_view a, std::string_view b = {}) {
    out.append(a);
    out.append(b);
    out += kEol;
}

std::string Flag(bool b) {
    return b ? "1" : "0";
}

// The instrument number of a first line holding "Instr:".
std::optional<std::string> InstrumentOf(std::string_view line) {
    // "Instr:" may stand anywhere in the line; the instrument is the trimmed rest after it, so
    // "Instr: 1234" gives "1234".
    const std::size_t at = line.find(kInstr);
    if (at == std::string_view::npos)
        return std::nullopt;
    return std::string(Trim(line.substr(at + kInstr.size())));
}

// "X12: value": the row number 12 (1..kMaxTableRows) and the value (NaN
// when it does not convert); false for a line of another form.
bool PointLine(std::string_view line, int& row, double& value) {
    const std::size_t colon = line.find(':');
    // A colon before index 2 leaves no digits between the letter and the colon, as in "R:", so the
    // line is refused.
    if (colon == std::string_view::npos || colon < 2)
        return false;
    const std::string_view digits = line.substr(1, colon - 1);
    int n = 0;
    // The whole span between the letter and the colon must be digits, so "R 1:" or "R1a:" is
    // refused; row 0 and rows above kMaxTableRows are refused too.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 1 || n > kMaxTableRows)
        return false;
    row = n;
    // A row whose value does not convert still counts as a point line, and Put stores NaN, which
    // leaves that cell without a value.
    value = ParseNumber(line.substr(colon + 1)).value_or(kNaN);
    return true;
}

void Put(PointTable& table, int row, bool raw, double value) {
    // Row numbers are 1-based and may skip rows: "R5:" on an empty table makes five rows, the
    // first four keeping NaN in both cells.
    if (table.size() < static_cast<std::size_t>(row))
        table.resize(static_cast<std::size_t>(row));
    (raw ? table[row - 1].Raw : table[row - 1].Ref) = value;
}

}  // namespace

std::string CalFileName(std::string_view prefix, std::string_view instrument, const CalTime& t) {
    char stamp[32];
    // Each field is cut to its printed width so the stamp fits the buffer; month 7 prints as 07.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d_%02d%02d%02d", t.Year % 10000, t.Month % 100,
                  t.Day % 100, t.Hour % 100, t.Minute % 100, t.Second % 100);
    std::string name(prefix);
    name.append(instrument);
    name += "_";
    name += stamp;
    name += ".txt";
    return name;
}

std::string OverwriteQuestion(std::string_view fileName) {
    return "File \"" + std::string(fileName) + "\" exists. Overwrite?";
}

std::string CalFileFilter(std::string_view prefix, std::string_view instrument) {
    std::string p(prefix), i(instrument);
    // Four description|pattern pairs, the first limited to this instrument's files.
    return "This instrument|" + p + i + "_*.txt|All instruments|" + p +
           "*.txt|Text file|*.txt|All files|*.*";
}

std::string TempRawText(double r) {
    return FixedText(r, 3);
}
std::string TempRefText(double t) {
    return FixedText(t, 5);
}
std::string CondCellText(double v) {
    return FixedText(v, 10);
}

std::string TemperatureFileText(std::string_view instrument, const TemperatureOptions& options,
                                const PointTable& table, const Coefficients& coefficients) {
    std::string out;
    Line(out, "Instr: ", instrument);
    Line(out, "4Coeff: ", Flag(options.FourCoefficients));
    Line(out, "OldKelvin: ", Flag(options.OldKelvin));
    if (options.FourCoefficients)  // the LSQFIT box is enabled only then
        Line(out, "LSQFIT: ", Flag(options.Lsqfit));
    // Rows keep their table position in their numbers, so gaps in the table survive a save and
    // reload; a row's T line is written only when its R line is.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].HasRaw())
            Line(out, "R" + std::to_string(i + 1) + ": ", TempRawText(table[i].Raw));
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].HasRaw())
            Line(out, "T" + std::to_string(i + 1) + ": ", TempRefText(table[i].Ref));
    Line(out, "Out A: ", CoefficientField(coefficients[0]));
    Line(out, "Out B: ", CoefficientField(coefficients[1]));
    Line(out, "Out C: ", CoefficientField(coefficients[2]));
    if (options.FourCoefficients)
        Line(out, "Out D: ", CoefficientField(coefficients[3]));
    return out;
}

std::string ConductivityFileText(std::string_view instrument, CondFormula formula,
                                 const PointTable& table, const Coefficients& coefficients) {
    const CondFormulaInfo& info = InfoOf(formula);
    std::string out;
    Line(out, "Instr: ", instrument);
    // The formula line starts with the formula's file name, which is what ReadConductivityFile
    // looks for.
    Line(out, std::string(info.FileName) + " {" + info.Text + "}");
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].HasRaw())
            Line(out, "N" + std::to_string(i + 1) + ": ", CondCellText(table[i].Raw));
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].HasRaw())
            Line(out, "C" + std::to_string(i + 1) + ": ", CondCellText(table[i].Ref));
    Line(out, "Out A3: ", CoefficientField(coefficients[0]));
    Line(out, "Out B3: ", CoefficientField(coefficients[1]));
    // Linear writes A3 and B3 only, Cubic all four, the other formulas three.
    if (formula != CondFormula::Linear)
        Line(out, "Out C3: ", CoefficientField(coefficients[2]));
    if (formula == CondFormula::Cubic)
        Line(out, "Out D3: ", CoefficientField(coefficients[3]));
    return out;
}

TemperatureFileContents ReadTemperatureFile(std::string_view text,
                                            const TemperatureOptions& current) {
    TemperatureFileContents file;
    // Starting from the current options means an option the file lacks keeps its value.
    file.Options = current;
    const std::vector<std::string_view> lines = SplitLines(text);
    std::size_t i = 0;
    // Without an "Instr:" first line, that line is read as an option or point line like the rest.
    if (!lines.empty() && (file.Instrument = InstrumentOf(lines[0])))
        i = 1;
    for (; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t colon = line.find(':');
        // A colon at index 5 or later marks an option line. A name other than the three is skipped
        // without ending the read, so "Out A: ..." (colon at 5) is passed over.
        if (colon != std::string_view::npos && colon >= 5) {  // an option line
            const std::string_view name = Trim(line.substr(0, colon));
            const bool on = Trim(line.substr(colon + 1)) == "1";
            if (name == "4Coeff")
                file.Options.FourCoefficients = on;
            else if (name == "OldKelvin")
                file.Options.OldKelvin = on;
            else if (name == "LSQFIT")
                file.Options.Lsqfit = on;
            continue;
        }
        // The first line that is neither an option nor an R or T line ends the read; an R or T
        // line that PointLine refuses is only skipped.
        if (line.empty() || (line[0] != 'R' && line[0] != 'T'))
            break;
        int row = 0;
        double value = 0;
        if (PointLine(line, row, value))
            Put(file.Table, row, line[0] == 'R', value);
    }
    // Matches the writer, which saves LSQFIT only with four coefficients.
    if (!file.Options.FourCoefficients)
        file.Options.Lsqfit = false;  // unticking 4 coefficients unticks LSQFIT
    return file;
}

ConductivityFileContents ReadConductivityFile(std::string_view text, CondFormula current) {
    ConductivityFileContents file;
    file.Formula = current;
    const std::vector<std::string_view> lines = SplitLines(text);
    std::size_t i = 0;
    if (!lines.empty() && (file.Instrument = InstrumentOf(lines[0])))
        i = 1;
    for (; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        bool formulaLine = false;
        // Every formula is checked without stopping, so a line that starts with more than one file
        // name takes the last one.
        for (int f = 0; f < 4; ++f)
            if (line.starts_with(InfoOf(static_cast<CondFormula>(f)).FileName)) {
                file.Formula = static_cast<CondFormula>(f);
                formulaLine = true;
            }
        if (formulaLine)
            continue;
        // Lines such as "Out A3:" start with neither N nor C and end the read, so coefficients are
        // never read back.
        if (line.empty() || (line[0] != 'N' && line[0] != 'C'))
            break;
        int row = 0;
        double value = 0;
        if (PointLine(line, row, value))
            Put(file.Table, row, line[0] == 'N', value);
    }
    return file;
}

bool LooksLikeCalFile(std::string_view text) {
    // Only the first 4096 characters are split, so testing a large file costs little.
    const std::vector<std::string_view> lines = SplitLines(text.substr(0, 4096));
    return !lines.empty() && InstrumentOf(lines[0]).has_value();
}

}  // namespace vx::cal
