// Coefficient texts, the text-to-number rule and rows of numbers.
#include <gtest/gtest.h>

#include "calibration/Ieee754.h"
#include "calibration/NumberRows.h"
#include "calibration/NumberText.h"

namespace vx::cal {
namespace {

TEST(NumberText, CoefficientTextHasElevenDigitsAndAtLeastTwoExponentDigits) {
    struct Case {
        double x;
        const char* want;
    } cases[] = {
        {6.7887966642e-20, "+6.7887966642E-20"},
        {-6.7887966642e-20, "-6.7887966642E-20"},
        {0.2233707, "+2.2337070000E-01"},
        {1234.5, "+1.2345000000E+03"},
        {1e-300, "+1.0000000000E-300"},
        {0, "+0.0000000000E+00"},
        {-0.0, "+0.0000000000E+00"},
        {9.999999999951, "+1.0000000000E+01"},  // rounds up into the next decade
        {-999, "-9.9900000000E+02"},
    };
    // The sign is always shown, then one digit, ten decimals and an exponent of at least two
    // digits, three for E-300; negative zero prints with +.
    for (const Case& c : cases)
        EXPECT_EQ(CoefficientText(c.x), c.want) << c.x;
    // CoefficientField leaves -999 blank, though CoefficientText prints it.
    EXPECT_EQ(CoefficientField(-999), "");
    EXPECT_EQ(CoefficientText(kNaN), "");
    // The second argument gives four significant digits here, and no + is added.
    EXPECT_EQ(ExponentText(0.001234, 4), "1.234E-03");
}

TEST(NumberText, FixedTextAndZero) {
    EXPECT_EQ(FixedText(1234.5678, 3), "1234.568");
    // A value that rounds to zero shows no minus sign.
    EXPECT_EQ(FixedText(-0.0004, 3), "0.000");
    EXPECT_EQ(FixedText(1234.56, 6, 1), "1234.6");
    // The second argument pads to width 6 with leading spaces and the third sets the decimals; a
    // wider value is not cut, and NaN gives spaces only.
    EXPECT_EQ(FixedText(12.3, 6, 1), "  12.3");
    EXPECT_EQ(FixedText(kNaN, 6, 1), "      ");
    EXPECT_TRUE(ShowsZero("0"));
    EXPECT_TRUE(ShowsZero("-0.00"));
    EXPECT_FALSE(ShowsZero("0.01"));
    // ShowsZero is false for an empty text.
    EXPECT_FALSE(ShowsZero(""));
}

TEST(NumberText, TextToNumberTakesPointOrComma) {
    struct Case {
        const char* text;
        std::optional<double> want;
    } cases[] = {
        {"12.5", 12.5},
        {" 12,5 ", 12.5},
        {"-0,25", -0.25},
        {"+3", 3},
        {"1e3", 1000},
        {"+6.7887966642E-20", 6.7887966642e-20},
        {".5", 0.5},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1.2x", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"0x10", std::nullopt},
        {"1e999", std::nullopt},
        {"--1", std::nullopt},
    };
    // Point or comma as decimal mark and surrounding spaces are accepted; two commas, trailing
    // letters, nan, inf, hex, overflow and a double sign give no number.
    for (const Case& c : cases)
        EXPECT_EQ(ParseNumber(c.text), c.want) << "'" << c.text << "'";
}

TEST(NumberRows, RowsCommentsAndErrors) {
    // In rows, commas, semicolons, tabs and spaces separate values, # lines and blank lines are
    // skipped, and line numbers count every line from 1.
    const NumberRows rows =
        ParseNumberRows("# R T\r\n1000.5 20.1\n\n  2000,10.5;\n3000\t5 7\nx 1\n4000 -1.5e1\n", 2);
    ASSERT_EQ(rows.Rows.size(), 3u);
    EXPECT_EQ(rows.Rows[1], (std::vector<double>{2000, 10.5}));
    EXPECT_EQ(rows.Rows[2], (std::vector<double>{4000, -15}));
    EXPECT_EQ(rows.LineNumbers, (std::vector<int>{2, 4, 7}));
    ASSERT_EQ(rows.Errors.size(), 2u);
    EXPECT_EQ(rows.Errors[0], "line 5: 2 values expected, 3 found");
    EXPECT_EQ(rows.Errors[1], "line 6: 'x' is not a number");
    // A count of 0 accepts rows of any length.
    EXPECT_EQ(ParseNumberRows("1 2 3\n4\n", 0).Rows.size(), 2u);
}

}  // namespace
}  // namespace vx::cal
