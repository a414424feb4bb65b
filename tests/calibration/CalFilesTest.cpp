// Instrument calibration files, the day log and the printed reports.
#include <gtest/gtest.h>

#include "calibration/CalFiles.h"
#include "calibration/CalReports.h"
#include "calibration/CoefficientWrite.h"
#include "calibration/DayLog.h"

namespace vx::cal {
namespace {

// Fields run from year down to second and appear zero-padded in names as yyyymmdd_hhmmss.
const CalTime kTime{2024, 3, 7, 9, 5, 2};

TEST(CalFiles, NamesAndFilter) {
    // The name is prefix, instrument, date and time joined by underscores, plus ".txt".
    EXPECT_EQ(CalFileName(kTempFilePrefix, "1234", kTime), "InstCalT_1234_20240307_090502.txt");
    EXPECT_EQ(CalFileName(kCondFilePrefix, "77", kTime), "InstCalC_77_20240307_090502.txt");
    // Label and pattern pairs joined by "|", narrowing from this instrument's files, to the files
    // of all instruments, to any text file, to any file.
    EXPECT_EQ(CalFileFilter(kTempFilePrefix, "1234"),
              "This instrument|InstCalT_1234_*.txt|All instruments|InstCalT_*.txt|"
              "Text file|*.txt|All files|*.*");
    // Day log names carry the date but not the time, so every calibration of one kind on the same
    // day maps to the same name.
    EXPECT_EQ(DayLogName(CalKind::Temperature, kTime), "Cal_T_20240307.txt");
    EXPECT_EQ(DayLogName(CalKind::Conductivity, kTime), "Cal_C_20240307.txt");
    EXPECT_EQ(OverwriteQuestion("InstCalT_1.txt"), "File \"InstCalT_1.txt\" exists. Overwrite?");
}

TEST(CoefficientWrite, CodesValuesAndEndCodes) {
    // With three coefficients requested, the kNoValue in D is dropped, leaving A, B and C under
    // the codes shown.
    const auto t = TemperatureWrite({1.3e-3, 2.9e-4, 8.3e-8, kNoValue}, false);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->Values.size(), 3u);
    EXPECT_EQ(t->Values[2], (std::pair<std::string, std::string>{"C1", "+8.3000000000E-08"}));
    EXPECT_EQ(t->EndCodes, (std::vector<std::string>{"AT", "AF", "OS"}));
    // With four coefficients requested, a missing D makes the whole write return nothing.
    EXPECT_FALSE(TemperatureWrite({1.3e-3, 2.9e-4, 8.3e-8, kNoValue}, true));  // D has no value
    // The linear formula still sends four values: C3 and D3 go out as zero even though 7 and 8
    // were given.
    const auto c = ConductivityWrite(CondFormula::Linear, {0.5, 6e-4, 7, 8});
    ASSERT_TRUE(c);
    ASSERT_EQ(c->Values.size(), 4u);
    EXPECT_EQ(c->Values[1].second, "+6.0000000000E-04");
    EXPECT_EQ(c->Values[2], (std::pair<std::string, std::string>{"C3", "+0.0000000000E+00"}));
    EXPECT_EQ(c->Values[3].first, "D3");
    // A missing A is enough to refuse the whole cubic write.
    EXPECT_FALSE(ConductivityWrite(CondFormula::Cubic, {kNoValue, 1, 2, 3}));
}

TEST(CalFiles, TemperatureFileWrittenLineByLine) {
    TemperatureOptions o;
    o.FourCoefficients = true;
    o.Lsqfit = true;
    // Row 2 has no raw value and row 3 has no reference, which exercises both gaps.
    const PointTable table = {{1000.25, 20.5}, {kNaN, 3}, {1500, kNaN}, {2000.0004, -1.25}};
    const std::string text =
        TemperatureFileText("1234", o, table, {1.3e-3, 2.9e-4, kNoValue, 8.5e-8});
    // R lines use three decimals, so 2000.0004 is written as 2000.000. T lines use five decimals.
    // Row 2 has no R, so neither its R nor its T line is written. Row 3 keeps an empty T3. Rows
    // keep their table numbers (R3, R4), and the missing C is written as an empty value.
    EXPECT_EQ(text,
              "Instr: 1234\r\n4Coeff: 1\r\nOldKelvin: 0\r\nLSQFIT: 1\r\n"
              "R1: 1000.250\r\nR3: 1500.000\r\nR4: 2000.000\r\n"
              "T1: 20.50000\r\nT3: \r\nT4: -1.25000\r\n"
              "Out A: +1.3000000000E-03\r\nOut B: +2.9000000000E-04\r\nOut C: \r\n"
              "Out D: +8.5000000000E-08\r\n");
    // Three coefficients: no LSQFIT line (its box is disabled) and no D.
    const std::string three = TemperatureFileText("", {}, {}, {1, 2, 3, 4});
    // With default options the LSQFIT line and Out D are left out even though a fourth value, 4,
    // was passed.
    EXPECT_EQ(three,
              "Instr: \r\n4Coeff: 0\r\nOldKelvin: 0\r\nOut A: +1.0000000000E+00\r\n"
              "Out B: +2.0000000000E+00\r\nOut C: +3.0000000000E+00\r\n");
}

TEST(CalFiles, TemperatureFileReadBack) {
    TemperatureOptions o;
    o.FourCoefficients = true;
    o.OldKelvin = true;
    o.Lsqfit = true;
    const PointTable table = {{1000.25, 20.5}, {kNaN, 3}, {1500, kNaN}, {2000, -1.25}};
    const std::string text = TemperatureFileText("1234", o, table, {1, 2, 3, 4});
    const TemperatureFileContents back = ReadTemperatureFile(text, {});
    EXPECT_EQ(back.Instrument, "1234");
    EXPECT_TRUE(back.Options.FourCoefficients);
    EXPECT_TRUE(back.Options.OldKelvin);
    EXPECT_TRUE(back.Options.Lsqfit);
    ASSERT_EQ(back.Table.size(), 4u);
    EXPECT_EQ(back.Table[0].Raw, 1000.25);
    EXPECT_EQ(back.Table[0].Ref, 20.5);
    EXPECT_FALSE(back.Table[1].HasRaw());  // row 2 had no R: not written
    EXPECT_FALSE(back.Table[1].HasRef());
    EXPECT_FALSE(back.Table[2].HasRef());
    EXPECT_EQ(back.Table[3].Ref, -1.25);
    // Writing what was read gives back the same text, so for these options reading undoes writing.
    EXPECT_EQ(TemperatureFileText("1234", back.Options, back.Table, {1, 2, 3, 4}), text);
}

// The current options are the starting point that the file's option lines override.
TEST(CalFiles, TemperatureFileReadingRules) {
    TemperatureOptions current;
    current.OldKelvin = true;
    // A "," decimal, an option with another value, an unknown option, a
    // point without a row number, a row beyond the table's limit, and reading
    // ends at the first line that begins with neither R nor T.
    const TemperatureFileContents f = ReadTemperatureFile(
        "Instr: 55\nOldKelvin: yes\nColour: 1\nR2: 1000,5\nRx: 7\nR5000: 1\nT2: abc\n"
        "X\nR1: 99\n",
        current);
    EXPECT_EQ(f.Instrument, "55");
    // "yes" reads as false and overrides the current true.
    EXPECT_FALSE(f.Options.OldKelvin);
    // R2 is the highest row read: "Rx" has no number, R5000 is beyond the limit, and "X" stops
    // reading before "R1: 99". That is also why row 1 has no raw value.
    ASSERT_EQ(f.Table.size(), 2u);
    EXPECT_EQ(f.Table[1].Raw, 1000.5);
    // "abc" is not a number, so T2 leaves the reference unset.
    EXPECT_FALSE(f.Table[1].HasRef());
    EXPECT_FALSE(f.Table[0].HasRaw());
    // No "Instr:" on the first line: no instrument, the line is read as data.
    const TemperatureFileContents g = ReadTemperatureFile("R1: 5\r\nT1: 6\r\n", current);
    // No instrument is set and the current options are kept, so OldKelvin stays on.
    EXPECT_FALSE(g.Instrument);
    EXPECT_TRUE(g.Options.OldKelvin);
    ASSERT_EQ(g.Table.size(), 1u);
    EXPECT_EQ(g.Table[0].Ref, 6);
    // LSQFIT without 4 coefficients is unticked with them.
    EXPECT_FALSE(ReadTemperatureFile("Instr: 1\n4Coeff: 0\nLSQFIT: 1\n", {}).Options.Lsqfit);
}

TEST(CalFiles, ConductivityFileRoundTripAndFormulas) {
    const PointTable table = {{44800, 26.410718684}, {46400, 27.356020216}, {kNaN, 1}};
    // Each of the four formula indices round-trips. The third row's NaN raw value keeps it out of
    // the text, so two rows come back.
    for (int f = 0; f < 4; ++f) {
        const CondFormula formula = *FormulaFromIndex(f);
        const std::string text = ConductivityFileText("9", formula, table, {1, 2, 3, 4});
        const ConductivityFileContents back = ReadConductivityFile(text, CondFormula::Linear);
        EXPECT_EQ(back.Formula, formula);
        EXPECT_EQ(back.Instrument, "9");
        ASSERT_EQ(back.Table.size(), 2u);
        EXPECT_EQ(back.Table[1].Ref, 27.356020216);
        EXPECT_EQ(ConductivityFileText("9", formula, back.Table, {1, 2, 3, 4}), text);
    }
    // N and C values use ten fixed decimals and the outputs use eleven significant digits. The
    // cubic writes all four outputs, A3 to D3.
    EXPECT_EQ(ConductivityFileText("9", CondFormula::Cubic, table, {1, 2, 3, 4}),
              "Instr: 9\r\n3p formula {a+bx+cx^2+dx^3}\r\n"
              "N1: 44800.0000000000\r\nN2: 46400.0000000000\r\n"
              "C1: 26.4107186840\r\nC2: 27.3560202160\r\n"
              "Out A3: +1.0000000000E+00\r\nOut B3: +2.0000000000E+00\r\n"
              "Out C3: +3.0000000000E+00\r\nOut D3: +4.0000000000E+00\r\n");
    // The linear formula writes only A3 and B3. An empty table writes no N or C lines at all.
    EXPECT_EQ(ConductivityFileText("9", CondFormula::Linear, {}, {1, 2, 0, 0}),
              "Instr: 9\r\nLinear formula {a+bx}\r\n"
              "Out A3: +1.0000000000E+00\r\nOut B3: +2.0000000000E+00\r\n");
    // "TRYX 1/x formula" selects the reciprocal; a row number of 0 stops nothing
    // but fills nothing; reading stops at the first other line.
    const ConductivityFileContents f = ReadConductivityFile(
        "Instr: 3\nTRYX 1/x formula {1/(a+bx^2.5+c/x)}\nN0: 5\nN1: 7\nC1: 8\nOut A3: 1\nN2: 9\n",
        CondFormula::Cubic);
    // The reciprocal is chosen from the formula line even though the current formula passed in is
    // Cubic.
    EXPECT_EQ(f.Formula, CondFormula::Reciprocal);
    // N0 is skipped, N1 and C1 fill row 1, and "Out A3" ends reading before N2, so one row
    // results.
    ASSERT_EQ(f.Table.size(), 1u);
    EXPECT_EQ(f.Table[0].Raw, 7);
    // Text that opens with an Instr: line is accepted as a calibration file, while plain number
    // columns are not.
    EXPECT_TRUE(LooksLikeCalFile("Instr: 3\r\n"));
    EXPECT_FALSE(LooksLikeCalFile("1 2\n3 4\n"));
}

TEST(DayLog, TemperatureAndConductivityLines) {
    // Both headers are tab-separated and differ only in the fifth column, T or C.
    EXPECT_EQ(DayLogHeader(CalKind::Temperature),
              "Instrument\tDate\tTime\tN\tT\tFormula\tCa\tCb\tCc\tCd\r\n");
    EXPECT_EQ(DayLogHeader(CalKind::Conductivity),
              "Instrument\tDate\tTime\tN\tC\tFormula\tCa\tCb\tCc\tCd\r\n");
    const PointTable temps = {{1000.25, 20.5}, {kNaN, 3}, {1500, 10.1234567}};
    // An empty instrument is logged as "0", and the row with no raw value is skipped. Raw values
    // get three decimals and references six, so 10.1234567 becomes 10.123457. The coefficients go
    // on their own line after a leading tab, tagged Ln, with the missing D left off.
    EXPECT_EQ(TemperatureDayLines("", kTime, temps, false, {1e-3, 2e-4, 3e-8, kNoValue}),
              "0\t2024-03-07\t09:05:02\t1000.250\t20.500000\r\n"
              "0\t2024-03-07\t09:05:02\t1500.000\t10.123457\r\n"
              "\tLn\t+1.0000000000E-03\t+2.0000000000E-04\t+3.0000000000E-08\r\n");
    const PointTable conds = {{44800.04, 26.41071868}, {46400, 27.356}};
    // Conductivity raw values get one decimal, so 44800.04 becomes 44800.0. The formula tag L and
    // the two linear coefficients go on the end of the last point's line, not on a line of their
    // own.
    EXPECT_EQ(ConductivityDayLines("12", kTime, conds, CondFormula::Linear, {0.5, 6e-4, 0, 0}),
              "12\t2024-03-07\t09:05:02\t44800.0\t26.410719\r\n"
              "12\t2024-03-07\t09:05:02\t46400.0\t27.356000"
              "\tL\t+5.0000000000E-01\t+6.0000000000E-04\r\n");
    // With no points nothing is logged, not even a coefficient line.
    EXPECT_EQ(ConductivityDayLines("12", kTime, {}, CondFormula::Linear, {0.5, 6e-4, 0, 0}), "");
    EXPECT_EQ(DayLogSavedMessage("/x/Cal_C_20240307.txt"),
              "Calibration data saved to:\r\n/x/Cal_C_20240307.txt");
}

TEST(CalReports, HeadingsAndTestLines) {
    const PointTable points = {{1000.21, 20.5}, {1500, 10.126}, {2200.06, 0.5}};
    const std::vector<std::string> t =
        TemperatureReportHeading("1234", points, false, {1.3e-3, 2.9e-4, 8.3e-8, kNoValue});
    const std::vector<std::string> wantT = {"Temperature calibration from RAW data.",
                                            "",
                                            "Instrument number:1234",
                                            "",
                                            "R1 = 1000.2  T1= 20.50",
                                            "R2 = 1500.0  T2= 10.13",
                                            "R3 = 2200.1  T3=  0.50",
                                            "A = +1.3000000000E-03",
                                            "B = +2.9000000000E-04",
                                            "C = +8.3000000000E-08",
                                            ""};
    // R gets one decimal and T two, padded to a fixed width: 1000.21 becomes 1000.2, 10.126
    // becomes 10.13, and 0.5 becomes " 0.50". The D line is left out because the flag is false.
    EXPECT_EQ(t, wantT);
    // With the four-coefficient flag set, the D line follows C at index 10.
    EXPECT_EQ(TemperatureReportHeading("1", points, true, {1, 2, 3, 4})[10],
              "D = +4.0000000000E+00");
    // Both strings are copied into the line as given, without reformatting.
    EXPECT_EQ(TemperatureReportTest("1200", "15.1234567890"), "R = 1200  T = 15.1234567890");

    const std::vector<std::string> c =
        ConductivityReportHeading("7", {{44800, 26.410718684}, {0, 5}, {480, 2}}, {1, 2, 0, 0});
    // The {0, 5} row is dropped as invalid, so the 480 row becomes N2. That row's width padding
    // puts two spaces before 480.0, and C values get ten decimals.
    EXPECT_EQ(c[4], "N1 = 44800.0  C1= 26.4107186840");
    EXPECT_EQ(c[5], "N2 =  480.0  C2= 2.0000000000");
    EXPECT_EQ(c[6], "G = +1.0000000000E+00");  // only two valid points
    EXPECT_EQ(c[8], "I = +0.0000000000E+00");
    EXPECT_EQ(c[9], "J = +0.0000000000E+00");
    EXPECT_EQ(ConductivityReportTest(46400, 27.356020216), "N = 46400.0  C = 27.3560202160");
}

}  // namespace
}  // namespace vx::cal
