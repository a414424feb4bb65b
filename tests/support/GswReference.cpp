/*
 * Gets TEOS-10 reference values by running the gsw_reference script under python3. RunGsw writes
 * the rows to a temporary file, pipes that file into the script under a verb, and reads back
 * whitespace-separated numbers N at a time; GswColumns and GswSigma0 wrap its two verbs.
 */
#include "support/GswReference.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/TempDir.h"

namespace vx::test {

namespace {

// Runs the script's `verb` on `rows` and reads back what it prints.
template <std::size_t N>
std::vector<std::array<double, N>> RunGsw(const char* verb, const std::string& rows) {
    TempDir work;
    const std::string input = work / "rows.txt";
    // If the file cannot be opened, the script reads no input and no values come back.
    if (std::FILE* f = std::fopen(input.c_str(), "w")) {
        std::fputs(rows.c_str(), f);
        std::fclose(f);
    }
    std::vector<std::array<double, N>> values;
    const std::string command =
        std::string("/usr/bin/python3 " GSW_REFERENCE_SCRIPT " ") + verb + " < " + input;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run " << command;
        return values;
    }
    for (;;) {
        std::array<double, N> v{};
        std::size_t read = 0;
        while (read < N && std::fscanf(p, "%lf", &v[read]) == 1)
            ++read;
        // A final group of fewer than N numbers is dropped and ends the reading.
        if (read < N)
            break;
        values.push_back(v);
    }
    // A nonzero exit status fails the test, but what was read is still returned.
    EXPECT_EQ(pclose(p), 0) << command;
    return values;
}

}  // namespace

std::vector<std::array<double, 4>> GswColumns(const std::string& rows) {
    return RunGsw<4>("columns", rows);
}

std::vector<double> GswSigma0(const std::vector<std::array<double, 2>>& points) {
    std::string rows;
    char line[64];
    for (const auto& [sa, ct] : points) {
        // %.17g keeps enough digits for each double to round-trip.
        std::snprintf(line, sizeof line, "%.17g %.17g\n", sa, ct);
        rows += line;
    }
    std::vector<double> values;
    for (const auto& v : RunGsw<1>("sigma0", rows))
        values.push_back(v[0]);
    return values;
}

}  // namespace vx::test
