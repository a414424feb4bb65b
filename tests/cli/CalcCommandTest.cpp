/*
 * Tests the calc command by running RunCalc in process on text rows, where each row holds one
 * function's input values and each valid row prints one result. Calc feeds the input through an
 * in-memory stream and captures standard output and error with open_memstream, and Numbers reads
 * the numbers back out of the captured output. The cases check results against fixed check values.
 * They also check that bad rows are reported by line number while the other rows still compute,
 * that any failed row gives exit 1 and an unknown function exit 2, and what the help text lists.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "cli/CalcCommand.h"

namespace vx::cli {
namespace {

struct CalcRun {
    int status;
    std::string out, err;
};

CalcRun Calc(const std::string& function, const std::string& input) {
    // const_cast only because fmemopen takes a non-const buffer; the stream is opened read-only.
    // Empty input is read from stdin instead, and in is closed only if fmemopen returned a stream.
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    char *outBuf = nullptr, *errBuf = nullptr;
    std::size_t outLen = 0, errLen = 0;
    std::FILE* out = open_memstream(&outBuf, &outLen);
    std::FILE* err = open_memstream(&errBuf, &errLen);
    CalcRun run;
    run.status = RunCalc(function, input.empty() ? stdin : in, out, err);
    std::fclose(out);
    std::fclose(err);
    if (in)
        std::fclose(in);
    run.out.assign(outBuf, outLen);
    run.err.assign(errBuf, errLen);
    std::free(outBuf);
    std::free(errBuf);
    return run;
}

std::vector<double> Numbers(const std::string& text) {
    // Reads whitespace-separated numbers up to the first thing that is not a number; anything
    // after it is ignored.
    std::istringstream in(text);
    std::vector<double> v;
    for (double d; in >> d;)
        v.push_back(d);
    return v;
}

TEST(Calc, OneResultPerRowWithFullPrecision) {
    // The "#" line and the blank line give no output and no error, and commas work as separators,
    // so exactly two results are printed.
    const CalcRun run = Calc("salinity", "# C T P\n42.914 15 0\n\n81.025537174,40,10000\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const auto v = Numbers(run.out);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0], 35.0, 1e-4);
    EXPECT_NEAR(v[1], 40.0, 1e-3);
}

TEST(Calc, EveryFunctionAnswersItsCheckValue) {
    struct Case {
        const char* function;
        const char* row;
        double want, tolerance;
    } cases[] = {
        {"conductivity", "35 15 0", 42.914, 1e-6},    {"svel", "40 40 10000", 1731.995, 1e-3},
        {"sigma", "40 40 10000", 59.820, 1e-3},       {"sigmat", "35 10", 26.952, 1e-3},
        {"depth-unesco", "30 10000", 9712.653, 1e-3}, {"gravity", "0 0", 9.780318, 1e-9},
        {"o2sol", "0 20 760 0 0", 9.09, 0.01},
    };
    for (const auto& c : cases) {
        const CalcRun run = Calc(c.function, std::string(c.row) + "\n");
        EXPECT_EQ(run.status, 0) << c.function << ": " << run.err;
        const auto v = Numbers(run.out);
        ASSERT_EQ(v.size(), 1u) << c.function;
        EXPECT_NEAR(v[0], c.want, c.tolerance) << c.function;
    }
}

// The TEOS-10 functions at a point of the published check cast at 142 E,
// 11 N, 1010 dbar (gsw_cv_v3_0), to the tolerances published with it.
TEST(Calc, TeosFunctionsAnswerThePublishedCheckValues) {
    struct Case {
        const char* function;
        const char* row;
        double want, tolerance;
    } cases[] = {
        {"sa", "34.54265600005339 1010 142 11", 34.7164525581697, 1.3e-10},
        {"sr", "34.54265600005339", 34.705539427089086, 1.3e-10},
        {"ct", "34.7164525581697 4.4726 1010", 4.391335526653031, 6.3e-10},
        {"pt0", "34.7164525581697 4.4726 1010", 4.392135613206577, 6.1e-10},
        {"rho-teos", "34.7164525581697 4.391335526653031 1010", 1032.0263158832418, 3e-10},
        {"sigma0", "34.7164525581697 4.391335526653031", 27.38984513310038, 3e-10},
        {"sound-speed-teos", "34.7164525581697 4.391335526653031 1010", 1484.3669596753602, 2.6e-9},
        {"t-freezing", "34.7164525581697 1010 0.5", -2.6664364087927774, 2.2e-11},
    };
    for (const auto& c : cases) {
        const CalcRun run = Calc(c.function, std::string(c.row) + "\n");
        EXPECT_EQ(run.status, 0) << c.function << ": " << run.err;
        const auto v = Numbers(run.out);
        ASSERT_EQ(v.size(), 1u) << c.function;
        EXPECT_NEAR(v[0], c.want, c.tolerance) << c.function;
    }
}

TEST(Calc, FreezingTemperatureIsForAirSaturatedWaterUnlessTold) {
    // The two-value row must equal the row with 1 given explicitly; the third row gives 0. The
    // one-value and four-value rows are reported by line number, so the status is 1 while three
    // results still print.
    const CalcRun run = Calc("t-freezing",
                             "34.7164525581697 1010\n34.7164525581697 1010 1\n"
                             "34.7164525581697 1010 0\n35\n35 0 1 2\n");
    EXPECT_EQ(run.status, 1);
    const auto v = Numbers(run.out);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], v[1]);
    EXPECT_NEAR(v[0], -2.667389597950572, 2.2e-11);  // gsw.t_freezing(SA, p, 1)
    // Air-free water freezes about 2.4 mK - SA / (2 SSO) mK higher.
    EXPECT_NEAR(v[2] - v[0], 1e-3 * (2.4 - 34.7164525581697 / (2 * 35.16504)), 1e-12);
    EXPECT_NE(run.err.find("line 4: t-freezing takes 2 to 3 values (SA P [SATURATION_FRACTION]), "
                           "got 1"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("line 5:"), std::string::npos) << run.err;
}

TEST(Calc, BadRowsAreNamedAndTheRestStillComputed) {
    const CalcRun run = Calc("svel", "35 10\n35 x 0\n35 10 0\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("line 1: svel takes 3 values (S T P), got 2"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("line 2: 'x' is not a number"), std::string::npos) << run.err;
    EXPECT_EQ(Numbers(run.out).size(), 1u);
    EXPECT_EQ(Calc("nosuch", "1\n").status, 2);
}

TEST(Calc, HelpListsTheFunctionsWithUnits) {
    const std::string help = CalcHelp();
    // Each name is searched with two leading spaces and a trailing space. Because of the trailing
    // space, "sigma" matches only its own entry, not "sigmat" or "sigma0".
    for (const char* f :
         {"salinity", "conductivity", "svel", "sigma", "sigmat", "depth-unesco", "gravity", "o2sol",
          "sa", "sr", "ct", "pt0", "rho-teos", "sigma0", "sound-speed-teos", "t-freezing"})
        EXPECT_NE(help.find(std::string("  ") + f + " "), std::string::npos) << f;
    EXPECT_NE(help.find("mS/cm"), std::string::npos);
}

}  // namespace
}  // namespace vx::cli
