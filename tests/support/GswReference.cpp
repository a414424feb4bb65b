#include "support/GswReference.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/TempDir.h"

namespace vx::test {

std::vector<std::array<double, 4>> GswColumns(const std::string& rows) {
    TempDir work;
    const std::string input = work / "rows.txt";
    if (std::FILE* f = std::fopen(input.c_str(), "w")) {
        std::fputs(rows.c_str(), f);
        std::fclose(f);
    }
    std::vector<std::array<double, 4>> values;
    const std::string command = "/usr/bin/python3 " GSW_REFERENCE_SCRIPT " columns < " + input;
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run " << command;
        return values;
    }
    for (std::array<double, 4> v;
         std::fscanf(p, "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) == 4;)
        values.push_back(v);
    EXPECT_EQ(pclose(p), 0) << command;
    return values;
}

}  // namespace vx::test
