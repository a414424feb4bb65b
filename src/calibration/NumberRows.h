// Rows of numbers in text: raw readings and calibration points as scripts
// and instruments' logs give them. Numbers are separated by blanks, tabs,
// commas or semicolons and use "." as decimal separator; empty lines and
// lines starting with "#" are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::cal {

struct NumberRows {
    std::vector<std::vector<double>> Rows;
    std::vector<int> LineNumbers;     // 1-based line of each row
    std::vector<std::string> Errors;  // "line 3: 'x' is not a number" and the like
};

// Every row must hold `columns` numbers (any count when 0); rows that do
// not are reported in Errors and left out.
NumberRows ParseNumberRows(std::string_view text, std::size_t columns);

}  // namespace vx::cal
