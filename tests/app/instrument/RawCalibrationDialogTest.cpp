// Calibration from raw data through the dialog's widgets: the fits, the
// test pads, the write into the simulated instrument's coefficient list,
// the report points and the diagnostic fields.
// The temperature points were made with A = 1.338e-3, B = 2.9056e-4,
// C = 8.31e-8 outside this program; the conductivity points and their
// coefficients are the worked example of the calibration procedure.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "InstrumentBench.h"
#include "app/instrument/RawCalibrationDialog.h"

namespace vx {
namespace {

// Exercises RawCalibrationDialog entirely through its widgets' object names. CalRawBench attaches
// a simulated instrument and shows the dialog; Fill writes raw/reference pairs into a grid, Field
// reads a line edit as a number, and Ctd looks up a coefficient in the simulator's list. The fits
// update as the grids change, with no button press needed, while the write buttons push the shown
// coefficient text into the simulator and its back-up. Save and open go through the prompter's
// stubbed file names and answers. Each case builds a fresh bench, so nothing carries over between
// cases.
struct CalRawBench : test::InstrumentBench {
    CalRawBench() {
        // This runs after dlg is built, because members initialize before the constructor body,
        // but before the dialog is shown or anything is written.
        AttachSimulator(test::Casts(1, 5));
        dlg.show();
    }
    template <typename W>
    W* Child(const char* name) {
        W* widget = dlg.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The row count is set to the number of points, so a second Fill replaces the earlier rows
    // rather than adding to them. Column 0 holds the raw value and column 1 the reference.
    void Fill(const char* grid, const std::vector<std::pair<const char*, const char*>>& points) {
        auto* g = Child<QTableWidget>(grid);
        g->setRowCount(static_cast<int>(points.size()));
        for (int i = 0; i < static_cast<int>(points.size()); ++i) {
            g->setItem(i, 0, new QTableWidgetItem(QString::fromLatin1(points[i].first)));
            g->setItem(i, 1, new QTableWidgetItem(QString::fromLatin1(points[i].second)));
        }
    }
    double Field(const char* name) { return Child<QLineEdit>(name)->text().toDouble(); }
    // The value text of the first coefficient with that code; "?" when absent, so no expected
    // value can match it by accident.
    std::string Ctd(const std::string& code) const {
        for (const sim::Coefficient& c : instrument->CtdCoefficients())
            if (c.code == code)
                return c.value;
        return "?";
    }

    RawCalibrationDialog dlg{Links()};
};

// The second reference uses a decimal comma, which the dialog accepts; the test pad check below
// turns the comma into a dot before comparing.
const std::vector<std::pair<const char*, const char*>> kTempPoints = {
    {"1000", "23.365179496293"}, {"2000", "5,944941482462"}, {"3000", "-3.388560839922"}};

TEST(CalRawDlg, ThreeTemperaturePointsAreReproducedAndWrittenAsShown) {
    CalRawBench b;
    EXPECT_EQ(b.dlg.windowTitle(), "Calibrate from raw data");
    b.Fill("sgTemp4", {kTempPoints[0], kTempPoints[1]});
    EXPECT_FALSE(b.Child<QPushButton>("btnWriteT")->isEnabled()) << "two points are too few";
    EXPECT_EQ(b.Child<QLineEdit>("edtA")->text(), "") << "no value shows empty";
    // Three points for three coefficients is an exact fit, so A, B and C come back within the
    // given tolerances.
    b.Fill("sgTemp4", kTempPoints);
    EXPECT_NEAR(b.Field("edtA"), 1.338e-3, 1e-12);
    EXPECT_NEAR(b.Field("edtB"), 2.9056e-4, 1e-13);
    EXPECT_NEAR(b.Field("edtC"), 8.31e-8, 1e-15);
    // Because an exact fit passes through its points, each raw value typed into the test pad gives
    // back its own reference to 1e-9.
    for (const auto& [r, t] : kTempPoints) {
        b.Child<QLineEdit>("edtTestR")->setText(QString::fromLatin1(r));
        b.Child<QPushButton>("CalcBtn4")->click();
        EXPECT_NEAR(b.Child<QLineEdit>("edtTestT")->text().toDouble(),
                    QString::fromLatin1(t).replace(',', '.').toDouble(), 1e-9)
            << r;
    }
    // A negative raw value shows the text "Error" instead of a number.
    b.Child<QLineEdit>("edtTestR")->setText("-5");
    b.Child<QPushButton>("CalcBtn4")->click();
    EXPECT_EQ(b.Child<QLineEdit>("edtTestT")->text(), "Error");

    ASSERT_TRUE(b.Child<QPushButton>("btnWriteT")->isEnabled());
    b.Child<QPushButton>("btnWriteT")->click();
    EXPECT_EQ(b.Child<QLabel>("lblStatus")->text(), "Written: A1, B1, C1. Saved in the back-up.");
    // The instrument receives exactly the text shown in the field, not a reformatted value.
    EXPECT_EQ(QString::fromStdString(b.Ctd("A1")), b.Child<QLineEdit>("edtA")->text());
    EXPECT_EQ(QString::fromStdString(b.Ctd("B1")), b.Child<QLineEdit>("edtB")->text());
    EXPECT_EQ(QString::fromStdString(b.Ctd("C1")), b.Child<QLineEdit>("edtC")->text());
    EXPECT_EQ(b.Ctd("D1"), "+0.0000000000E+00") << "three coefficients leave D1 alone";
    // One logged entry per coefficient written, and one back-up save for the whole write.
    EXPECT_EQ(b.instrument->CoefficientLog().size(), 3u);
    EXPECT_EQ(b.instrument->BackupSaves(), 1);
    EXPECT_TRUE(b.prompter.said.empty());
}

TEST(CalRawDlg, OldKelvinRecomputesAndFourCoefficientsNeedFourPoints) {
    CalRawBench b;
    b.Fill("sgTemp4", kTempPoints);
    const double a = b.Field("edtA");
    b.Child<QCheckBox>("cbKelvinCelsius")->setChecked(true);
    // Ticking the box refits at once, without a button press.
    EXPECT_NE(b.Field("edtA"), a) << "K = 273.16 at once";
    // The least-squares choice is offered only with four coefficients. Unticking four coefficients
    // also clears that choice, as checked below.
    EXPECT_FALSE(b.Child<QCheckBox>("cbLSQFIT")->isEnabled());
    b.Child<QCheckBox>("cb4coeff")->setChecked(true);
    EXPECT_TRUE(b.Child<QCheckBox>("cbLSQFIT")->isEnabled());
    EXPECT_FALSE(b.Child<QPushButton>("btnWriteT")->isEnabled()) << "three points for four";
    b.Child<QCheckBox>("cbLSQFIT")->setChecked(true);
    b.Child<QCheckBox>("cb4coeff")->setChecked(false);
    EXPECT_FALSE(b.Child<QCheckBox>("cbLSQFIT")->isChecked()) << "unticked with 4 coefficients";
}

// Below the minimum number of points (3 for three thermistor
// coefficients, 4 for four; 4, 3, 4 and 3 for the cubic, quadratic,
// reciprocal and linear conductivity formulas) there is nothing to
// calculate, try or print.
TEST(CalRawDlg, CalcAndPrintWaitForTheMinimumOfPoints) {
    // Both lists have four points, the largest minimum, so every slice of minimum - 1 or minimum
    // points exists.
    const std::vector<std::pair<const char*, const char*>> temperature = {
        kTempPoints[0], kTempPoints[1], kTempPoints[2], {"4000", "-9.66847"}};
    const std::vector<std::pair<const char*, const char*>> conductivity = {
        {"44800", "26.4107186840"},
        {"46400", "27.3560202160"},
        {"48000", "28.3020141000"},
        {"49600", "29.2487003360"}};
    struct Case {
        bool temp;
        int option;  // temperature: coefficients; conductivity: the formula's index
        int minimum;
    };
    const Case cases[] = {{true, 3, 3},  {true, 4, 4},  {false, 0, 4},
                          {false, 1, 3}, {false, 2, 4}, {false, 3, 3}};
    for (const Case& c : cases) {
        // Each case is tried just below and at its minimum. For example, {false, 1, 3} fills 2 and
        // then 3 conductivity points, and the buttons go from disabled to enabled.
        for (const int points : {c.minimum - 1, c.minimum}) {
            SCOPED_TRACE((c.temp ? "temperature, coefficients " : "conductivity, formula ") +
                         std::to_string(c.option) + ", points " + std::to_string(points));
            CalRawBench b;
            if (c.temp)
                b.Child<QCheckBox>("cb4coeff")->setChecked(c.option == 4);
            else
                b.Child<QComboBox>("cbFormula")->setCurrentIndex(c.option);
            const auto& all = c.temp ? temperature : conductivity;
            b.Fill(c.temp ? "sgTemp4" : "sgCond4",
                   {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(points)});
            const bool enough = points >= c.minimum;
            for (const char* button :
                 c.temp ? std::vector<const char*>{"CalcBtn3", "btnPrintT", "CalcBtn4"}
                        : std::vector<const char*>{"CalcBtn5", "btnPrintC", "CalcBtn6"})
                EXPECT_EQ(b.Child<QPushButton>(button)->isEnabled(), enough) << button;
        }
    }
}

TEST(CalRawDlg, TheQuadraticConductivityExampleIsWrittenWithD3Zero) {
    CalRawBench b;
    auto* formula = b.Child<QComboBox>("cbFormula");
    // The dialog opens on the linear formula, where the third coefficient field is hidden. Index 1
    // shows EditI4 but keeps EditJ4 hidden.
    EXPECT_EQ(formula->currentText(), "a+bx") << "chosen when the dialog opens";
    EXPECT_TRUE(b.Child<QLineEdit>("EditI4")->isHidden());
    formula->setCurrentIndex(1);
    EXPECT_FALSE(b.Child<QLineEdit>("EditI4")->isHidden());
    EXPECT_TRUE(b.Child<QLineEdit>("EditJ4")->isHidden());
    b.Fill("sgCond4",
           {{"44800", "26.4107186840"}, {"46400", "27.3560202160"}, {"48000", "28.3020141000"}});
    // Three points for the three quadratic coefficients is an exact fit to the worked example.
    EXPECT_NEAR(b.Field("EditG4"), 0.2233707, 1e-9);
    EXPECT_NEAR(b.Field("EditH4"), 5.784809375e-4, 1e-13);
    EXPECT_NEAR(b.Field("EditI4"), 1.35225e-10, 1e-17);

    // Kept so the conductivity write can be shown to leave the temperature codes alone.
    const std::string a1 = b.Ctd("A1");
    b.Child<QPushButton>("btnWriteC")->click();
    // All four codes are written even for a three-coefficient formula; D3 is set to zero.
    EXPECT_EQ(b.Child<QLabel>("lblStatus")->text(),
              "Written: A3, B3, C3, D3. Saved in the back-up.");
    EXPECT_EQ(QString::fromStdString(b.Ctd("B3")), b.Child<QLineEdit>("EditH4")->text());
    EXPECT_EQ(b.Ctd("D3"), "+0.0000000000E+00");
    EXPECT_EQ(b.Ctd("A1"), a1) << "the temperature coefficients untouched";
}

TEST(CalRawDlg, AWriteWithoutAnInstrumentSaysNothingWasWritten) {
    // No simulator is attached, so no coefficient list ever comes back from the line.
    test::InstrumentBench bench;  // nothing at the end of the line
    RawCalibrationDialog dlg{bench.Links()};
    dlg.show();
    auto* g = dlg.findChild<QTableWidget*>("sgTemp4");
    for (int i = 0; i < 3; ++i) {
        g->setItem(i, 0, new QTableWidgetItem(QString::fromLatin1(kTempPoints[i].first)));
        g->setItem(i, 1, new QTableWidgetItem(QString::fromLatin1(kTempPoints[i].second)));
    }
    dlg.findChild<QPushButton*>("btnWriteT")->click();
    // The error is the only prompt; nothing else is asked or reported.
    EXPECT_EQ(bench.prompter.said,
              std::vector<std::string>{
                  "error:The instrument did not show its coefficient list; nothing was written."});
}

TEST(CalRawDlg, TheDayFileGetsTheHeaderOnceAndEachCalibration) {
    CalRawBench b;
    b.dlg.findChild<QLineEdit*>("edtInst")->setText("1234");
    b.Fill("sgTemp4", kTempPoints);
    // Two clicks append to the same dated file, so there is one file and the header appears once.
    b.Child<QPushButton>("btnDayT")->click();
    b.Child<QPushButton>("btnDayT")->click();
    const QStringList logs = QDir(QString::fromStdString(b.dir.Path()))
                                 .entryList({QStringLiteral("Cal_T_*.txt")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const std::string text = test::ReadBytes(b.Path(logs[0].toStdString()));
    EXPECT_EQ(text.rfind("Instrument\tDate\tTime\tN\tT\tFormula\tCa\tCb\tCc\tCd\r\n", 0), 0u);
    // Searching from position 1 skips the header that sits at position 0.
    EXPECT_EQ(text.find("Instrument\t", 1), std::string::npos) << "the header once";
    std::size_t points = 0;
    // Every data row starts with the instrument number, so three points saved twice gives 6
    // matches.
    for (std::size_t at = text.find("1234\t"); at != std::string::npos;
         at = text.find("1234\t", at + 1))
        ++points;
    EXPECT_EQ(points, 6u) << "three points, twice";
    // One info prompt per click, each naming the file.
    ASSERT_EQ(b.prompter.said.size(), 2u);
    EXPECT_EQ(b.prompter.said[0],
              "info:Calibration data saved to:\r\n" + b.Path(logs[0].toStdString()));
}

TEST(CalRawDlg, ACalibrationFileSavedAndOpenedAgainGivesTheSameCoefficients) {
    CalRawBench b;
    b.Child<QLineEdit>("edtInst")->setText("12/34");
    b.Fill("sgTemp4", kTempPoints);
    const QString a = b.Child<QLineEdit>("edtA")->text();
    // The save name ends in .dat; the dialog writes the file as bath.txt.
    b.prompter.saveName = b.Path("bath.dat");  // the extension becomes ".txt"
    b.Child<QPushButton>("btnSaveT")->click();
    // The instrument number is kept to characters safe in a file name.
    const std::string proposed = b.prompter.lastInitialPath;
    EXPECT_EQ(proposed.rfind(b.Path("InstCalT_12_34_"), 0), 0u) << proposed;
    // Matching the length of the yyyymmdd_hhnnss pattern checks an 8-digit date and a 6-digit time
    // without depending on the clock.
    EXPECT_EQ(proposed.size(), b.Path("InstCalT_12_34_yyyymmdd_hhnnss.txt").size()) << proposed;
    const std::string text = test::ReadBytes(b.Path("bath.txt"));
    // Settings come first: the instrument number as typed, slash included, with both options off,
    // followed by the points.
    EXPECT_EQ(text.rfind("Instr: 12/34\r\n4Coeff: 0\r\nOldKelvin: 0\r\nR1: ", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nOut A: " + a.toStdString() + "\r\n"), std::string::npos) << text;

    // An existing file is overwritten only when the user says so.
    b.prompter.answers = {false};
    // Cleared so that only this second click's prompts are compared.
    b.prompter.said.clear();
    b.Child<QPushButton>("btnSaveT")->click();
    EXPECT_EQ(b.prompter.said,
              (std::vector<std::string>{"save:Save instrument calibration file",
                                        "yesno:File \"bath.txt\" exists. Overwrite?"}));
    // Answering No leaves the earlier file byte for byte.
    EXPECT_EQ(test::ReadBytes(b.Path("bath.txt")), text);

    // A new dialog with empty tables, so everything it shows must come from the file.
    RawCalibrationDialog again{b.Links()};
    b.prompter.openName = b.Path("bath.txt");
    again.findChild<QPushButton*>("btnOpenT")->click();
    EXPECT_EQ(b.prompter.lastInitialPath, b.dir.Path()) << "the folder used last";
    EXPECT_EQ(again.findChild<QLineEdit*>("edtInst")->text(), "12/34");
    auto* grid = again.findChild<QTableWidget*>("sgTemp4");
    ASSERT_EQ(grid->rowCount(), 3);
    // The file keeps R to 3 decimals and T to 5: the fit moves a little.
    EXPECT_EQ(grid->item(0, 0)->text(), "1000.000");
    EXPECT_EQ(grid->item(0, 1)->text(), "23.36518");
    // The tolerance is looser than the exact-fit checks because the file rounds the points.
    EXPECT_NEAR(again.findChild<QLineEdit*>("edtA")->text().toDouble(), a.toDouble(), 1e-8);
}

TEST(CalRawDlg, AConductivityFileBringsItsFormula) {
    CalRawBench b;
    b.Child<QComboBox>("cbFormula")->setCurrentIndex(1);
    b.Fill("sgCond4",
           {{"44800", "26.4107186840"}, {"46400", "27.3560202160"}, {"48000", "28.3020141000"}});
    const QString h = b.Child<QLineEdit>("EditH4")->text();
    b.prompter.saveName = b.Path("cond.txt");
    b.Child<QPushButton>("btnSaveC")->click();
    // The formula is stored as text in the file, and opening the file selects the same index
    // again.
    EXPECT_NE(test::ReadBytes(b.Path("cond.txt")).find("2p formula {a+bx+cx^2}"),
              std::string::npos);

    RawCalibrationDialog again{b.Links()};
    b.prompter.openName = b.Path("cond.txt");
    again.findChild<QPushButton*>("btnOpenC")->click();
    EXPECT_EQ(again.findChild<QComboBox*>("cbFormula")->currentIndex(), 1);
    EXPECT_EQ(again.findChild<QLineEdit*>("EditH4")->text(), h);
}

TEST(CalRawDlg, OnlyACalculationThroughThreePointsSetsTheReportPoints) {
    const std::pair<const char*, const char*> fourth = {"4000", "-9.66847"};
    struct Case {
        const char* what;
        bool four;
        std::vector<std::pair<const char*, const char*>> points;
        bool set;
    };
    const Case cases[] = {
        {"three coefficients, three points", false, kTempPoints, true},
        {"three coefficients, four points",
         false,
         {kTempPoints[0], kTempPoints[1], kTempPoints[2], fourth},
         false},
        {"four coefficients, three points", true, kTempPoints, false},
        {"too few points", false, {kTempPoints[0], kTempPoints[1]}, false},
    };
    for (const Case& c : cases) {
        CalRawBench b;
        // The coefficient count is set before the fill, so the refit already uses it.
        b.Child<QCheckBox>("cb4coeff")->setChecked(c.four);
        b.Fill("sgTemp4", c.points);
        // Typed by hand after the table was filled, then calculated again.
        b.Child<QLineEdit>("edtR1")->setText("1500");
        b.Child<QLineEdit>("edtT1")->setText("10");
        b.Child<QPushButton>("CalcBtn3")->click();
        // Only three coefficients fitted through exactly three points copy the table into R1..T3,
        // replacing the hand-typed 1500 and 10; every other case leaves them as typed.
        if (c.set) {
            // R with 2 decimals, T with 5, the table's order.
            const char* expected[3][2] = {
                {"1000.00", "23.36518"}, {"2000.00", "5.94494"}, {"3000.00", "-3.38856"}};
            for (int i = 0; i < 3; ++i) {
                const std::string k = std::to_string(i + 1);
                EXPECT_EQ(b.Child<QLineEdit>(("edtR" + k).c_str())->text(), expected[i][0])
                    << c.what;
                EXPECT_EQ(b.Child<QLineEdit>(("edtT" + k).c_str())->text(), expected[i][1])
                    << c.what;
            }
        } else {
            EXPECT_EQ(b.Child<QLineEdit>("edtR1")->text(), "1500") << c.what;
            EXPECT_EQ(b.Child<QLineEdit>("edtT1")->text(), "10") << c.what;
        }
    }
}

// The fit statistics, their labels and the sample-data button.
struct Diagnostic {
    // Finds a label by its exact text; if none matches, it adds a non-fatal failure and returns
    // nullptr, which Shown treats as hidden.
    static QLabel* Label(CalRawBench& b, const char* text) {
        for (QLabel* l : b.dlg.findChildren<QLabel*>())
            if (l->text() == QString::fromLatin1(text))
                return l;
        ADD_FAILURE() << text;
        return nullptr;
    }
    // Shown as far as the dialog is concerned (the page may be another).
    static bool Shown(QWidget* w) { return w && !w->isHidden(); }
};

TEST(CalRawDlg, ADoubleClickAtTheRightEdgeShowsTheDiagnosticFieldsUntilClosed) {
    struct Case {
        const char* what;
        int fromRight;  // pixels from the right edge; < 0 measures from the left
        bool shows;
    };
    const Case cases[] = {
        {"at the edge", 1, true},
        {"within 20 pixels", 15, true},
        {"further in", 40, false},
        {"at the left edge", -3, false},
    };
    for (const Case& c : cases) {
        CalRawBench b;
        // Shown uses isHidden, so page 1's fields report the dialog's own show/hide state
        // whichever tab is current.
        b.Child<QTabWidget>("PageControl1")->setCurrentIndex(1);
        auto* stats = b.Child<QLineEdit>("edt1r2");
        auto* sample = b.Child<QPushButton>("dbCond2");
        ASSERT_FALSE(Diagnostic::Shown(stats)) << "hidden when the dialog opens";
        ASSERT_FALSE(Diagnostic::Shown(sample));
        ASSERT_FALSE(Diagnostic::Shown(Diagnostic::Label(b, "1-r2:")));
        // The status line, below the pages: the dialog's own area at both edges.
        const int y = b.Child<QLabel>("lblStatus")->geometry().center().y();
        // With a dialog width of 600, fromRight 15 clicks at x = 585, inside 20 pixels of the
        // edge; 40 clicks at 560, too far in; -3 clicks at x = 3.
        const int x = c.fromRight < 0 ? -c.fromRight : b.dlg.width() - c.fromRight;
        QTest::mouseDClick(&b.dlg, Qt::LeftButton, {}, QPoint(x, y));
        EXPECT_EQ(Diagnostic::Shown(stats), c.shows) << c.what;
        EXPECT_EQ(Diagnostic::Shown(Diagnostic::Label(b, "1-r2:")), c.shows) << c.what;
        EXPECT_EQ(Diagnostic::Shown(sample), c.shows) << c.what;
        EXPECT_EQ(Diagnostic::Shown(b.Child<QLineEdit>("edtP")), c.shows) << c.what;
        EXPECT_EQ(Diagnostic::Shown(Diagnostic::Label(b, "P:")), c.shows) << c.what;
        // Closing and showing again hides the diagnostic fields, so each opening starts without
        // them.
        b.dlg.reject();
        b.dlg.show();
        EXPECT_FALSE(Diagnostic::Shown(stats)) << c.what << ": opening again hides them";
        EXPECT_FALSE(Diagnostic::Shown(sample)) << c.what;
    }
}

TEST(CalRawDlg, TheStatisticsFieldsFollowTheFormula) {
    CalRawBench b;
    // Two pixels from the right edge on the status line shows the diagnostic fields first.
    QTest::mouseDClick(
        &b.dlg, Qt::LeftButton, {},
        QPoint(b.dlg.width() - 2, b.Child<QLabel>("lblStatus")->geometry().center().y()));
    auto* formula = b.Child<QComboBox>("cbFormula");
    struct Case {
        int formula;
        bool standardError;  // "P:" for the polynomials, "Ifn:"/"Iexit:" for the minimiser
    };
    // Formula 2 uses the minimiser, so it shows the evaluation count and exit fields in place of
    // P.
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, true}}) {
        formula->setCurrentIndex(c.formula);
        EXPECT_TRUE(Diagnostic::Shown(b.Child<QLineEdit>("edt1r2"))) << c.formula;
        EXPECT_EQ(Diagnostic::Shown(b.Child<QLineEdit>("edtP")), c.standardError) << c.formula;
        EXPECT_EQ(Diagnostic::Shown(Diagnostic::Label(b, "P:")), c.standardError) << c.formula;
        EXPECT_EQ(Diagnostic::Shown(b.Child<QLineEdit>("edtIfn")), !c.standardError) << c.formula;
        EXPECT_EQ(Diagnostic::Shown(Diagnostic::Label(b, "Iexit:")), !c.standardError) << c.formula;
    }
}

TEST(CalRawDlg, TheSampleDataFillsBothTablesAndWritesNothing) {
    CalRawBench b;
    QTest::mouseDClick(
        &b.dlg, Qt::LeftButton, {},
        QPoint(b.dlg.width() - 2, b.Child<QLabel>("lblStatus")->geometry().center().y()));
    b.Child<QPushButton>("dbCond2")->click();
    auto* temp = b.Child<QTableWidget>("sgTemp4");
    auto* cond = b.Child<QTableWidget>("sgCond4");
    ASSERT_GE(temp->rowCount(), 3);
    ASSERT_GE(cond->rowCount(), 3);
    // Four points on the thermistor the fit starts from.
    EXPECT_EQ(temp->rowCount(), 4);
    EXPECT_NEAR(b.Field("edtA"), 1.338e-3, 1e-8);
    EXPECT_NEAR(b.Field("edtB"), 2.9056e-4, 1e-9);

    // The linear formula over the four example points; expected values from
    // an independent straight-line regression of the same points.
    ASSERT_EQ(cond->rowCount(), 4);
    EXPECT_NEAR(b.Field("EditG4"), -0.077456244, 1e-8);
    EXPECT_NEAR(b.Field("EditH4"), 5.912461775e-4, 1e-13);
    // These values are tiny, so they are compared as ratios to within 0.1 %.
    EXPECT_NEAR(b.Field("edt1r2") / 1.6069355e-7, 1, 1e-3) << "1 - adjusted r2";
    EXPECT_NEAR(b.Field("edtP") / 1.3683808e-7, 1, 1e-3) << "standard error";
    // The linear polynomial uses no minimiser, so the evaluation count stays empty.
    EXPECT_EQ(b.Child<QLineEdit>("edtIfn")->text(), "");

    // The example points lie on the quadratic of the worked example.
    b.Child<QComboBox>("cbFormula")->setCurrentIndex(1);
    EXPECT_NEAR(b.Field("EditG4"), 0.2233707, 1e-6);
    EXPECT_NEAR(b.Field("EditH4"), 5.784809375e-4, 1e-11);
    EXPECT_NEAR(b.Field("EditI4"), 1.35225e-10, 1e-15);
    b.Child<QComboBox>("cbFormula")->setCurrentIndex(2);
    // Switching to formula 2 runs the minimiser, which reports how many evaluations it used and an
    // exit code.
    EXPECT_GT(b.Child<QLineEdit>("edtIfn")->text().toInt(), 0) << "evaluations used";
    EXPECT_FALSE(b.Child<QLineEdit>("edtIexit")->text().isEmpty());

    // Filling from the sample only refits; nothing is written to the instrument and nothing is
    // prompted.
    EXPECT_TRUE(b.instrument->CoefficientLog().empty()) << "nothing went to the instrument";
    EXPECT_TRUE(b.prompter.said.empty());
}

TEST(CalRawDlg, TheGraphButtonServesOnlyTheTemperatureAndConductivityPages) {
    CalRawBench b;
    auto* pages = b.Child<QTabWidget>("PageControl1");
    auto* graph = b.Child<QPushButton>("btnGraph");
    // The order ends on pages 1 and 0, so the button is checked becoming enabled again after being
    // disabled.
    const std::pair<int, bool> cases[] = {{2, false}, {3, false}, {1, true}, {0, true}};
    for (const auto& [page, enabled] : cases) {
        pages->setCurrentIndex(page);
        EXPECT_EQ(graph->isEnabled(), enabled) << pages->tabText(page).toStdString();
    }
}

}  // namespace
}  // namespace vx
