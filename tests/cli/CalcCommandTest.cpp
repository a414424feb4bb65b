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
    std::istringstream in(text);
    std::vector<double> v;
    for (double d; in >> d;)
        v.push_back(d);
    return v;
}

TEST(Calc, OneResultPerRowWithFullPrecision) {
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
    for (const char* f : {"salinity", "conductivity", "svel", "sigma", "sigmat", "depth-unesco",
                          "gravity", "o2sol"})
        EXPECT_NE(help.find(std::string("  ") + f + " "), std::string::npos) << f;
    EXPECT_NE(help.find("mS/cm"), std::string::npos);
}

}  // namespace
}  // namespace vx::cli
