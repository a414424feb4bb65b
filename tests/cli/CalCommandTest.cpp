// vx800 cal: the calibration computations from text.
#include "cli/CalCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "sim/SampleSet.h"
#include "support/TempDir.h"

namespace vx::cli {
namespace {

// Exit status of RunCal with everything it wrote to its output and error streams.
struct CalRun {
    int status;
    std::string out, err;
};

// The input is copied because fmemopen takes a non-const buffer; empty input reads /dev/null
// instead. Both memstreams are closed before their buffers are read, since open_memstream makes
// outBuf and outLen valid only after a flush or close. The buffers are then freed here.
CalRun Cal(const std::vector<std::string>& args, const std::string& input = "") {
    std::string copy = input;
    std::FILE* in =
        copy.empty() ? std::fopen("/dev/null", "r") : fmemopen(copy.data(), copy.size(), "r");
    char *outBuf = nullptr, *errBuf = nullptr;
    std::size_t outLen = 0, errLen = 0;
    std::FILE* out = open_memstream(&outBuf, &outLen);
    std::FILE* err = open_memstream(&errBuf, &errLen);
    CalRun run;
    run.status = RunCal(args, in, out, err);
    std::fclose(out);
    std::fclose(err);
    std::fclose(in);
    run.out.assign(outBuf, outLen);
    run.err.assign(errBuf, errLen);
    std::free(outBuf);
    std::free(errBuf);
    return run;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The value after "label" on its line.
double After(const std::string& text, const std::string& label) {
    // A missing label gives NaN, so EXPECT_NEAR fails instead of matching by accident. Otherwise
    // strtod parses from just past the label, e.g. "\nA = 1.31E-03" gives 0.00131.
    const std::size_t at = text.find(label);
    return at == std::string::npos ? NAN : std::strtod(text.c_str() + at + label.size(), nullptr);
}

// Help for each subcommand and for the top level must exit 0 with nothing on standard error. It
// runs inside an empty temporary working directory, which must still be empty afterwards, so help
// writes no file. The previous working directory is restored at the end.
TEST(CalCommand, EverySubcommandAnswersHelp) {
    test::TempDir dir;
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    for (const char* sub : {"fit", "temp", "cond", "levels", "drift", "recalc"}) {
        const CalRun run = Cal({sub, "--help"});
        EXPECT_EQ(run.status, 0) << sub;
        EXPECT_TRUE(Has(run.out, std::string("usage: vx800 cal ") + sub)) << sub;
        EXPECT_EQ(run.err, "") << sub;
    }
    const CalRun top = Cal({"--help"});
    EXPECT_EQ(top.status, 0);
    EXPECT_TRUE(Has(top.out, "recalc"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    std::filesystem::current_path(before);
}

TEST(CalCommand, UsageErrorsExitWithTwo) {
    // Every argument list here is a usage error: each must exit with status 2 and print a usage
    // line on standard error.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"fit"},
        {"fit", "--model", "8"},
        {"fit", "--model", "4"},  // needs start values
        {"fit", "--model", "3", "--terms", "2"},
        {"temp", "--lsqfit"},
        {"temp", "--test"},
        {"cond", "--formula", "5"},
        {"cond", "--start", "1,2"},
        {"levels", "--threshold", "x"},
        {"levels", "--series", "2"},  // only with a file set
        {"drift", "--group", "middle"},
        {"recalc"},
        {"recalc", "raw-x"},
        {"temp", "a.txt", "b.txt"},
    };
    for (const auto& args : cases) {
        const CalRun run = Cal(args);
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]) << " " << run.err;
        EXPECT_TRUE(Has(run.err, "usage: vx800 cal")) << run.err;
    }
}

TEST(CalCommand, ConductivityWorkedExample) {
    // Three N, C pairs with the quadratic formula. J comes out as zero, and --test 46400, the
    // middle point, must give back that point's C exactly.
    const CalRun run =
        Cal({"cond", "--formula", "quadratic", "--instrument", "1234", "--test", "46400"},
            "44800 26.4107186840\n46400 27.3560202160\n48000 28.3020141000\n");
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* line :
         {"Conductivity calibration from RAW data.\n\nInstrument number:1234\n\n",
          "N1 = 44800.0  C1= 26.4107186840\n", "G = +2.2337070000E-01\n", "H = +5.7848093750E-04\n",
          "I = +1.3522500000E-10\n", "J = +0.0000000000E+00\n", "N = 46400.0  C = 27.3560202160\n",
          "Formula: a+bx+cx^2\n"})
        EXPECT_TRUE(Has(run.out, line)) << line << "\n" << run.out;
}

TEST(CalCommand, ThermistorThroughThreePointsAndItsFileRoundTrip) {
    // R for T = 1/(A + B L + C L^3) - 273.15 with A, B, C below, by bisection.
    const double a = 1.31e-3, b = 2.93e-4, c = 8.7e-8;
    std::string rows;
    // For each temperature, bisection runs 200 times on L = ln R over [1, 20]. The formula's
    // temperature falls as L grows, so a result above t moves lo up and one below moves hi down.
    // Each row then holds R = exp(lo) and t.
    for (double t : {0.5, 15.25, 33.75}) {
        double lo = 1, hi = 20;
        for (int i = 0; i < 200; ++i) {
            const double l = (lo + hi) / 2;
            (1 / (a + b * l + c * l * l * l) - 273.15 > t ? lo : hi) = l;
        }
        char row[64];
        std::snprintf(row, sizeof row, "%.9f %.5f\n", std::exp(lo), t);
        rows += row;
    }
    test::TempDir dir;
    const std::string file = dir / "InstCalT_7_20240101_000000.txt";
    const CalRun run = Cal({"temp", "--instrument", "7", "--save", file, "--test", "1500"}, rows);
    EXPECT_EQ(run.status, 0) << run.err;
    // The three rows lie on the curve exactly, so the three-point fit must recover A, B and C
    // within these tolerances.
    EXPECT_NEAR(After(run.out, "\nA = "), a, 1e-12);
    EXPECT_NEAR(After(run.out, "\nB = "), b, 1e-13);
    EXPECT_NEAR(After(run.out, "\nC = "), c, 1e-15);
    EXPECT_TRUE(Has(run.out, "Fit: exact through 3 points"));
    const std::string saved = test::ReadBytes(file);
    // Only the first 39 bytes are fixed: the instrument line, the two zero option lines and the
    // start of R1, all with CR LF endings.
    EXPECT_EQ(saved.substr(0, 39), "Instr: 7\r\n4Coeff: 0\r\nOldKelvin: 0\r\nR1: ");
    // The saved file computes again (R rounded to 3 decimals, T to 5): the
    // coefficients move along their valley, the temperatures hardly.
    const CalRun again = Cal({"temp", file, "--test", "1500"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(Has(again.out, "Instrument number:7\n"));
    EXPECT_NEAR(After(again.out, "R = 1500  T = "), After(run.out, "R = 1500  T = "), 1e-5);
    // Four coefficients from the file's option lines; too few points then.
    const CalRun four = Cal({"temp", "--four", file});
    // A computation that cannot run exits with 1, unlike the usage errors' 2.
    EXPECT_EQ(four.status, 1);
    EXPECT_EQ(four.err, "vx800 cal temp: 3 valid points, 4 needed\n");
}

TEST(CalCommand, MinimiserFitReportsEvaluationsAndExitCodes) {
    const std::string rows = "1 3.1\n2 4.9\n3 7.2\n4 8.8\n";  // least squares 1.15 + 1.94 x
    const CalRun run = Cal({"fit", "--model", "3", "--start", "1,1"}, rows);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NEAR(After(run.out, "p0 = "), 1.15, 1e-3);
    EXPECT_NEAR(After(run.out, "p1 = "), 1.94, 1e-3);
    // With no limit the fit reports exit code 1. With --limit 7 it reports exactly 7 evaluations
    // and code 3. Two points on a falling line report code 2.
    EXPECT_TRUE(Has(run.out, "Iexit: 1\n"));
    const CalRun limited = Cal({"fit", "--model", "3", "--start", "1,1", "--limit", "7"}, rows);
    EXPECT_TRUE(Has(limited.out, "Ifn: 7\nIexit: 3\n")) << limited.out;
    const CalRun flat = Cal({"fit", "--model", "3", "--start", "1,1"}, "1 0\n2 -1\n");
    EXPECT_TRUE(Has(flat.out, "Iexit: 2\n")) << flat.out;
}

TEST(CalCommand, PolynomialMessages) {
    // The rows have only three distinct x values for a four-term fit, so the normal equations are
    // singular. The three exact points fit 1 + x + x^2 with r equal to 1.
    const CalRun singular = Cal({"fit", "--terms", "4"}, "1 1\n1 2\n2 3\n3 4\n");
    EXPECT_EQ(singular.status, 1);
    EXPECT_EQ(singular.err, "vx800 cal fit: Error in GaussJordan: matrix is singular\n");
    const CalRun none = Cal({"fit", "--terms", "0"}, "1 1\n2 2\n");
    EXPECT_EQ(none.err, "vx800 cal fit: PolyFit called with less than one term\n");
    const CalRun one = Cal({"fit", "--model", "5"}, "1 1\n");
    EXPECT_EQ(one.err, "vx800 cal fit: PolyFit called with less than two points\n");
    const CalRun exact = Cal({"fit", "--terms", "3"}, "0 1\n1 3\n2 7\n");  // 1 + x + x^2
    EXPECT_EQ(exact.out,
              "c0 = +1.0000000000E+00\nc1 = +1.0000000000E+00\nc2 = +1.0000000000E+00\nr: 1\n");
}

TEST(CalCommand, LevelsFromTextAndFromAFileSet) {
    // Forty readings of 1000 and one of 3. With threshold 20 the single level printed is 1000, and
    // a non-number in the input gives status 1. With threshold 2000 no level is found among the 41
    // readings, which is status 1.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "1000\n";
    text += "3\n";
    const CalRun run = Cal({"levels", "--threshold", "20"}, text);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1000.0000000000\n");
    EXPECT_EQ(Cal({"levels"}, "5\nx\n").status, 1);
    const CalRun none = Cal({"levels", "--threshold", "2000"}, text);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "vx800 cal levels: no level among 41 readings\n");

    // A file set whose last series holds two plateaus of conductivity.
    test::TempDir dir;
    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 120;
    sim::SampleData data = sim::SynthesizeCasts(spec);
    // RecordPos counts from 1, so first is the index in records of the second series' first
    // record. The loop then overwrites 120 conductivities: 50 cycling 30.00 to 30.06, 5 at 1.0, 60
    // at 45.5 and 5 at 2.0.
    const int first = data.series[1].RecordPos - 1;
    for (int i = 0; i < 120; ++i)
        data.records[first + i].Conductivity = i < 50    ? 30.0 + 0.01 * (i % 7)
                                               : i < 55  ? 1.0
                                               : i < 115 ? 45.5
                                                         : 2.0;
    Session s;
    s.Store.FileBase = dir / "BATH";
    sim::LoadIntoSession(data, s);
    // SaveFileSet writes the set named by FileBase, giving the BATH.VX8 that the command then
    // reads.
    ASSERT_TRUE(SaveFileSet(s, false, false));
    const CalRun set = Cal({"levels", dir / "BATH.VX8"});
    EXPECT_EQ(set.status, 0) << set.err;
    // The 15th smallest of the middle 30 of 30.00 .. 30.06 repeating.
    EXPECT_EQ(set.out, "30.0300000000\n45.5000000000\n");
    // Only two casts were made, so asking for series 3 must fail with status 1.
    const CalRun other = Cal({"levels", "--series", "3", dir / "BATH.VX8"});
    EXPECT_EQ(other.status, 1);
    EXPECT_TRUE(Has(other.err, "has no series 3")) << other.err;
}

TEST(CalCommand, DriftFileSavedAgainIsByteIdentical) {
    // The second line uses decimal commas, which are saved back with points. Saving the saved copy
    // once more must give identical bytes.
    test::TempDir dir;
    const std::string file = dir / "InstDrift_1234_20240307_090502.txt";
    test::WriteBytes(file,
                     ";0.5;5.0;10.0;15.0;20.0;24.0;28.0;32.0;36.0\r\n"
                     ";0,52;5,01;10,02;15,00;19,98;24,01;28,02;31,99;36,03\r\n"
                     "51;5480;5420;5350;5270;5180;5100;5010;4920;4820\r\n"
                     "82;8750;8660;8550;8420;8290;8160;8020;7880;7730\r\n"
                     "221;23300;23050;22780;22480;22160;21860;21520;21180;20810\r\n");
    const CalRun run = Cal({"drift", "--save", dir / "again.txt", file});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "Instrument: 1234\n"));
    EXPECT_TRUE(Has(run.out, "20 deg C\t15 deg C\t10 deg C\t5 deg C\t0.5 deg C\n"));
    // After the 20 °C reading, each colder reading is paired with its difference from the 20 °C
    // value, e.g. 5180 − 5270 = −90 and 5180 − 5480 = −300.
    EXPECT_TRUE(
        Has(run.out, "51\t5180\t-90\t5270\t-170\t5350\t-240\t5420\t-300\t5480\t1.00\t0.26\n"))
        << run.out;
    EXPECT_TRUE(Has(run.out, "  Drift  LA = ")) << run.out;
    const std::string saved = test::ReadBytes(dir / "again.txt");
    EXPECT_TRUE(Has(saved, ";0.52;5.01;"));  // written with "."
    const CalRun twice = Cal({"drift", "--save", dir / "twice.txt", dir / "again.txt"});
    EXPECT_EQ(twice.status, 0);
    EXPECT_EQ(test::ReadBytes(dir / "twice.txt"), saved);
    // With --group high the report shows HA where the default group shows LA.
    EXPECT_TRUE(Has(Cal({"drift", "--group", "high", file}).out, "HA = "));
}

TEST(CalCommand, DriftRefusesATextWithoutTheDriftLayout) {
    // 2048 pseudo-random bytes from a linear congruential step, under a name shaped like a drift
    // file. Both drift and drift-write must exit 1 and print nothing to standard output. Their
    // error must name the file and a line, not the missing port given to drift-write.
    test::TempDir dir;
    const std::string file = dir / "InstDrift_1234_random.txt";
    std::string random(2048, '\0');
    unsigned x = 12345;
    for (char& c : random)
        c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    test::WriteBytes(file, random);
    for (const char* sub : {"drift", "drift-write"}) {
        SCOPED_TRACE(sub);
        const CalRun run = std::string(sub) == "drift"
                               ? Cal({"drift", file})
                               : Cal({"drift-write", "--port", dir / "none", file});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "") << "no grid of zeros";
        EXPECT_TRUE(Has(run.err, "vx800 cal " + std::string(sub) + ": " + file + ": line "))
            << run.err;
    }
    const CalRun piped = Cal({"drift", "-"}, "51;5480\n");
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err,
              "vx800 cal drift: standard input: line 1 is not the level temperatures of a drift "
              "file (\";\" and up to nine numbers)\n");
}

TEST(CalCommand, CalculatorRows) {
    // raw-n turns each four-value row into one line: 31000 for the first row, Underflow and
    // Overflow for the other two. The second new-g row prints an empty line. A three-value row is
    // an error with status 1.
    const CalRun n = Cal({"recalc", "raw-n"}, "-1 0.001 0 30\n-1 0.001 0 -0.599\n-1 0.001 0 200\n");
    EXPECT_EQ(n.out, "31000\nUnderflow\nOverflow\n");
    const CalRun g = Cal({"recalc", "new-g"}, "0.001 1e-9 40000 35\n0.001 0 1.5 3\n");
    EXPECT_EQ(g.out, "-6.60000000000E+00\n\n");
    const CalRun bad = Cal({"recalc", "new-a"}, "1 2 3\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(Has(bad.err, "line 1: 4 values expected, 3 found"));
    // The Kelvin offset of T(R) is the one new A uses.
    const CalRun a = Cal({"recalc", "new-a", "--old-kelvin"}, "2.9056e-4 8.31e-8 1150 20\n");
    // Solving 1/T = A + B L + C L^3 for A with T = 20 + 273.16 gives A = 1/T − B L − C L^3, which
    // is what the output must match.
    const double l = std::log(1150.0), tk = 20 + 273.16;
    EXPECT_NEAR(std::strtod(a.out.c_str(), nullptr),
                (1 - (8.31e-8 * l * l * l + 2.9056e-4 * l) * tk) / tk, 5e-15);  // 12 digits
}

TEST(CalCommand, DayLogStartsWithItsHeaderOnce) {
    // Two cond runs write to a day log in an empty directory, so the loop reads the only file
    // there. The header must appear once, at the start. The 7 newlines are the header plus three
    // rows for each run, one per input point.
    test::TempDir dir;
    const std::string rows = "44800 26.4107186840\n46400 27.3560202160\n48000 28.3020141000\n";
    EXPECT_EQ(Cal({"cond", "--day-log", dir.Path(), "--instrument", "9"}, rows).status, 0);
    EXPECT_EQ(Cal({"cond", "--day-log", dir.Path(), "--instrument", "9"}, rows).status, 0);
    std::string log;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        log = test::ReadBytes(e.path().string());
    EXPECT_EQ(log.find("Instrument\tDate\tTime\tN\tC\tFormula"), 0u);
    EXPECT_EQ(log.rfind("Instrument\t"), 0u);  // the header only once
    std::size_t lines = 0;
    for (char ch : log)
        lines += ch == '\n';
    EXPECT_EQ(lines, 7u);
    EXPECT_TRUE(Has(log, "\t48000.0\t28.302014\tL\t")) << log;
}

}  // namespace
}  // namespace vx::cli
