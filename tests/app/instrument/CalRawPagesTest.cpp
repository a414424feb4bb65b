// "Calibrate from raw data" beyond its fits: readouts of a reference and a
// calibrated instrument (each a simulator on its own serial line, in
// virtual time) with the bath levels taken into the tables, the Compare
// and Drift pages, the drift write into the sensor list, the graphs and
// the printed reports.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "InstrumentBench.h"
#include "app/instrument/CalibrationGraphDialog.h"
#include "app/instrument/RawCalibrationDialog.h"
#include "charts/ChartPlot.h"
#include "data/FileNames.h"

namespace vx {
namespace {

// A bath run: 40 readings at each level with three low readings between
// the levels and at the end, so that every level ends its run.
sim::InstrumentMemory Bath(int instrument, const std::vector<double>& levels) {
    // Each level gives 40 samples and then three at conductivity 1, so three levels make 129
    // samples numbered from 1. Temperature and pressure stay at 20 and 0.5 throughout.
    sim::InstrumentMemory m;
    m.ChannelFlags = 0xE;  // C, T, P
    m.InstrumentNo = instrument;
    sim::MemorySeries s;
    // The start reads year 26, month 5, day 14 at 08:00:00, which the reference label shows as
    // 2026.05.14.
    s.Start = {26, 5, 14, 8, 0, 0};
    int no = 1;
    const auto add = [&](double c) {
        sim::MemorySample x;
        x.MeasNo = no++;
        x.Conductivity = c;
        x.Temperature = 20;
        x.Pressure = 0.5;
        s.Samples.push_back(x);
    };
    for (double level : levels) {
        for (int i = 0; i < 40; ++i)
            add(level);
        for (int i = 0; i < 3; ++i)
            add(1);
    }
    m.Series.push_back(s);
    return m;
}

// Serial port of the reference instrument; the calibrated one stays on port 1, and the dialog must
// hand port 1 back after each readout.
constexpr int kRefPort = 2;

// The calibrated instrument on the instrument port, the reference on its
// own port.
struct PagesBench : test::InstrumentBench {
    // With the default levels, calibrated readings of 3000, 4000 and 5000 line up with reference
    // conductivities of 25, 35 and 45.
    explicit PagesBench(const std::vector<double>& calLevels = {3000, 4000, 5000},
                        const std::vector<double>& refLevels = {25, 35, 45}) {
        AttachSimulator(Bath(1234, calLevels));
        reference.emplace(Bath(77, refLevels));
        // Joins the reference simulator to its own pipe line, apart from the calibrated
        // instrument's.
        refGlue = std::make_unique<test::SimGlue>(w, *refLine, *reference);
        // Points the reference port setting at kRefPort.
        values.RefInstPort = kRefPort;
        dlg.show();
    }
    template <typename W>
    W* Child(const char* name) {
        // Looks up a named child widget; a missing one fails the check but still returns null to
        // the caller.
        W* widget = dlg.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Cell(const char* grid, int row, int col) {
        const QTableWidgetItem* item = Child<QTableWidget>(grid)->item(row, col);
        return item ? item->text() : QStringLiteral("<none>");
    }
    void Type(const char* grid, int row, int col, const QString& text) {
        auto* g = Child<QTableWidget>(grid);
        // The cell's item is created first when the grid has none there yet.
        if (!g->item(row, col))
            g->setItem(row, col, new QTableWidgetItem);
        g->item(row, col)->setText(text);
    }
    double Number(const char* field) { return Child<QLineEdit>(field)->text().toDouble(); }

    // The members are built before the constructor body runs, so the reference pipe and the dialog
    // exist before the simulator and its glue are attached.
    std::shared_ptr<PipeLine> refLine = pipes.AddSerial(kRefPort);
    std::optional<sim::InstrumentSim> reference;
    std::unique_ptr<test::SimGlue> refGlue;
    RawCalibrationDialog dlg{Links()};
};

TEST(CalRawPages, TheReadoutsFillTheConductivityTableFromTheirPortsAndFitIt) {
    PagesBench b;
    b.Child<QComboBox>("cbFormula")->setCurrentIndex(3);  // a+bx
    EXPECT_FALSE(b.Child<QPushButton>("sbShowRef")->isEnabled()) << "nothing read yet";
    b.Child<QPushButton>("btnReadRef")->click();
    ASSERT_TRUE(b.prompter.said.empty()) << b.prompter.said[0];
    // Each 40-sample level becomes one row of the reference column; the low readings between
    // levels add no rows.
    EXPECT_EQ(b.Cell("sgCond4", 0, 1), "25.0000000000");
    EXPECT_EQ(b.Cell("sgCond4", 1, 1), "35.0000000000");
    EXPECT_EQ(b.Cell("sgCond4", 2, 1), "45.0000000000");
    EXPECT_EQ(b.Child<QLabel>("lblRefInst")->text(), "Inst: 77 - 2026.05.14");
    EXPECT_TRUE(b.Child<QPushButton>("sbShowRef")->isEnabled());
    EXPECT_TRUE(FileExists(b.Path("CalRefAutoSave.VX8")));
    EXPECT_FALSE(b.glue->AllWritten().find('F') != std::string::npos)
        << "the calibrated instrument was not asked for its memory";
    EXPECT_EQ(b.comm.Port(), 1) << "the instrument port is given back";

    b.Child<QPushButton>("btnReadInst")->click();
    EXPECT_EQ(b.Cell("sgCond4", 0, 0), "3000.0000000000");
    EXPECT_EQ(b.Cell("sgCond4", 2, 0), "5000.0000000000");
    EXPECT_EQ(b.Cell("sgCond4", 2, 1), "45.0000000000") << "the reference column stays";
    EXPECT_TRUE(b.Child<QPushButton>("sbShowInst")->isEnabled());
    // C = -5 + 0.01 N through the three levels.
    EXPECT_NEAR(b.Number("EditG4"), -5, 1e-8);
    EXPECT_NEAR(b.Number("EditH4"), 0.01, 1e-12);
    EXPECT_TRUE(b.Child<QPushButton>("btnWriteC")->isEnabled());
}

TEST(CalRawPages, StopEndsAReadoutWithItsMessageAndLeavesTheTable) {
    PagesBench b;
    // Every 100 ticks, checks the reference's output and presses Stop once the given text shows up
    // mid-readout.
    const Waiter::TickerId stop = b.w.AddTicker(100, [&] {
        if (b.refGlue->Output().find("N0010") != std::string::npos)
            b.Child<QPushButton>("btnStop1")->click();
    });
    ASSERT_FALSE(b.Child<QPushButton>("btnStop1")->isEnabled());
    b.Child<QPushButton>("btnReadRef")->click();
    // Removed so that the ticker cannot press Stop in any later step.
    b.w.RemoveTicker(stop);
    EXPECT_EQ(b.prompter.said, std::vector<std::string>{"warning:Readout aborted"});
    EXPECT_EQ(b.Cell("sgCond4", 0, 1), "<none>");
    EXPECT_FALSE(b.Child<QPushButton>("btnStop1")->isEnabled());
    EXPECT_TRUE(b.Child<QPushButton>("btnReadRef")->isEnabled());
    EXPECT_EQ(b.comm.Port(), 1);
}

TEST(CalRawPages, CompareShowsBothInstrumentsLevelsAndTheirDifferences) {
    // Four calibrated levels against three reference levels leave the fourth row with no reference
    // and no difference.
    PagesBench b({25.1, 34.8, 45, 55}, {25, 35, 45});
    b.Child<QPushButton>("btnCmpRef")->click();
    b.Child<QPushButton>("btnCmpCal")->click();
    ASSERT_TRUE(b.prompter.said.empty()) << b.prompter.said[0];
    auto* grid = b.Child<QTableWidget>("sgCompare");
    ASSERT_EQ(grid->rowCount(), 4) << "as many rows as the longer list";
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Inst: 77");
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Inst: 1234");
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Diff");
    struct Row {
        const char *n, *ref, *cal, *diff;
    };
    // Diff is reference minus calibrated: 25 - 25.1 = -0.1 and 35 - 34.8 = 0.2.
    const Row rows[] = {{"1", "25.0000", "25.1000", "-0.1000"},
                        {"2", "35.0000", "34.8000", "0.2000"},
                        {"3", "45.0000", "45.0000", "0.0000"},
                        {"4", "", "55.0000", ""}};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(b.Cell("sgCompare", r, 0), rows[r].n);
        EXPECT_EQ(b.Cell("sgCompare", r, 1), rows[r].ref);
        EXPECT_EQ(b.Cell("sgCompare", r, 2), rows[r].cal);
        EXPECT_EQ(b.Cell("sgCompare", r, 3), rows[r].diff);
    }
    EXPECT_FALSE(FileExists(b.Path("CalRefAutoSave.VX8"))) << "Compare keeps no file";
}

// Drift readings made outside this program: the first row's reading at
// the reference level minus its reading at PT x is 20 + x - 0.1 x^2 (0 at
// 20 degC), and the distribution over the rows is x / 1000.
void TypeDrift(PagesBench& b) {
    // Page index 3 holds the drift grid.
    b.Child<QTabWidget>("PageControl1")->setCurrentIndex(3);
    // Row 1 holds the five level temperatures in the odd columns 1 to 9; 0,5 is typed with a
    // comma.
    const char* pt[] = {"20", "15", "10", "5", "0,5"};
    for (int k = 0; k < 5; ++k)
        b.Type("sgDrift", 1, 2 * k + 1, QString::fromLatin1(pt[k]));
    // 1000 minus these readings gives 0, 12.5, 20, 22.5 and 20.475, which is 20 + x - 0.1 x^2 at x
    // = 20, 15, 10, 5 and 0.5.
    const char* first[] = {"1000", "987.5", "980", "977.5", "979.525"};
    for (int k = 0; k < 5; ++k)
        b.Type("sgDrift", 2, 2 * k + 1, QString::fromLatin1(first[k]));
    // Rows 3 and 4 hold readings at the first and last levels only. The first row's drop of 20.475
    // between those levels grows in proportion: 40.95 at 2000 and 102.375 at 5000.
    b.Type("sgDrift", 3, 1, "2000");
    b.Type("sgDrift", 3, 9, "1959.05");
    b.Type("sgDrift", 4, 1, "5000");
    b.Type("sgDrift", 4, 9, "4897.625");
}

TEST(CalRawPages, TheDriftFitsAreShownAndTheChosenRowIsWrittenIntoTheSensorList) {
    PagesBench b;
    TypeDrift(b);
    // The comma-typed temperature is read and shown with two decimals.
    EXPECT_EQ(b.Cell("sgDrift", 1, 9), "0.50");
    EXPECT_EQ(b.Cell("sgDrift", 2, 4), "20") << "Diff without decimals";
    EXPECT_EQ(b.Cell("sgDrift", 2, 3), "988") << "987.5 shown without decimals";
    // The quadratic through the five differences fits them exactly, so A, B and C come back as 20,
    // 1 and -0.1.
    EXPECT_NEAR(b.Number("edtDriftA1"), 20, 1e-9);
    EXPECT_NEAR(b.Number("edtDriftB1"), 1, 1e-10);
    EXPECT_NEAR(b.Number("edtDriftC1"), -0.1, 1e-11);
    EXPECT_NEAR(b.Number("edtFordA1"), 0, 1e-9);
    EXPECT_NEAR(b.Number("edtFordB1"), 0.001, 1e-12);
    EXPECT_NEAR(b.Number("edtFordC1"), 0, 1e-14);
    // Row 3 has only the two readings typed at 738, which is too few for a quadratic.
    EXPECT_EQ(b.Child<QLineEdit>("edtDriftA2")->text(), "") << "two points are too few";

    // Writes the distribution fit as Z1 to Z3, then the drift fit as LA to LC, and saves one
    // back-up.
    b.Child<QPushButton>("btnWriteDrift")->click();
    EXPECT_EQ(b.Child<QLabel>("lblStatus")->text(),
              "Written: Z1, Z2, Z3, LA, LB, LC. Saved in the back-up.");
    const auto& log = b.instrument->CoefficientLog();
    ASSERT_EQ(log.size(), 6u);
    const char* codes[] = {"Z1", "Z2", "Z3", "LA", "LB", "LC"};
    const char* fields[] = {"edtFordA1",  "edtFordB1",  "edtFordC1",
                            "edtDriftA1", "edtDriftB1", "edtDriftC1"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(log[i].code, codes[i]);
        EXPECT_EQ(QString::fromStdString(log[i].value), b.Child<QLineEdit>(fields[i])->text());
        // Each coefficient goes out one character at a time, each at least 0.050 after the one
        // before, less a rounding allowance.
        for (std::size_t c = 1; c < log[i].charTimes.size(); ++c)
            EXPECT_GE(log[i].charTimes[c] - log[i].charTimes[c - 1], 0.050 - 1e-9) << codes[i];
    }
    EXPECT_EQ(b.instrument->BackupSaves(), 1);
    EXPECT_TRUE(b.prompter.said.empty());

    // The third row has no drift fit: its write is refused before a word is sent.
    const std::size_t sent = b.glue->AllWritten().size();
    b.Child<QRadioButton>("rbLowReading")->setChecked(true);
    b.Child<QPushButton>("btnWriteDrift")->click();
    EXPECT_EQ(b.glue->AllWritten().size(), sent);
    EXPECT_EQ(b.instrument->CoefficientLog().size(), 6u);
    ASSERT_EQ(b.prompter.said.size(), 1u);
    // The refusal comes as an error message.
    EXPECT_EQ(b.prompter.said[0].rfind("error:", 0), 0u) << b.prompter.said[0];
}

TEST(CalRawPages, TheHighGroupShowsItsLevelsAndLabels) {
    PagesBench b;
    // Before the switch, the fifth level label shows the low group's 0.5 deg C.
    EXPECT_EQ(b.Child<QLabel>("lblDriftLevel5")->text(), "0.5 deg C");
    b.Child<QRadioButton>("rbDriftHigh")->setChecked(true);
    // The high group's levels run from 20 upward in steps of 4 degrees.
    const char* headings[] = {"20 deg C", "24 deg C", "28 deg C", "32 deg C", "36 deg C"};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(b.Child<QLabel>(QStringLiteral("lblDriftLevel%1").arg(k + 1).toLatin1())->text(),
                  headings[k]);
    QStringList labels;
    for (QLabel* l : b.Child<QWidget>("tsDrift")->findChildren<QLabel*>())
        labels << l->text();
    // Each high code appears twice on the drift page and the low code LA not at all, so the high
    // labels replace the low ones rather than joining them.
    for (const char* code : {"HA", "HB", "HC", "H1", "H2", "H3"})
        EXPECT_EQ(labels.count(QString::fromLatin1(code)), 2) << code;
    EXPECT_EQ(labels.count(QStringLiteral("LA")), 0);
}

TEST(CalRawPages, ADriftFileSavedAndOpenedRestoresTheGridAndTheInstrument) {
    PagesBench b;
    TypeDrift(b);
    // The slash in 12/34 becomes an underscore in the proposed file name.
    b.Child<QLineEdit>("edtInst")->setText("12/34");
    b.prompter.saveName = b.Path("drift.txt");
    b.Child<QPushButton>("btnSaveDrift")->click();
    EXPECT_EQ(b.prompter.lastInitialPath.rfind(b.Path("InstDrift_12_34_"), 0), 0u)
        << b.prompter.lastInitialPath;
    const std::string text = test::ReadBytes(b.Path("drift.txt"));
    ASSERT_FALSE(text.empty());
    // The copy's name carries instrument 4321, and the reopened dialog shows 4321 in place of the
    // 12/34 that was saved.
    const std::string named = b.Path("InstDrift_4321_20261213_101010.txt");
    QFile::copy(QString::fromStdString(b.Path("drift.txt")), QString::fromStdString(named));

    // A fresh dialog, so everything it shows after opening came from the file.
    RawCalibrationDialog again{b.Links()};
    b.prompter.openName = named;
    again.findChild<QPushButton*>("btnOpenDrift")->click();
    EXPECT_EQ(again.findChild<QLineEdit*>("edtInst")->text(), "4321");
    auto* grid = again.findChild<QTableWidget*>("sgDrift");
    EXPECT_EQ(grid->item(1, 9)->text(), "0.50");
    EXPECT_EQ(grid->item(4, 1)->text(), "5000");
    EXPECT_FALSE(again.findChild<QLineEdit*>("edtDriftA1")->text().isEmpty())
        << "the fits made again from what the file holds";
}

TEST(CalRawPages, AFileWithoutTheDriftLayoutIsRefusedAndTheGridStays) {
    PagesBench b;
    TypeDrift(b);
    b.Child<QLineEdit>("edtInst")->setText("1234");
    const std::string named = b.Path("InstDrift_4321_20261213_101010.txt");
    test::WriteBytes(named, "Temperature log\r\n20.1\r\n20.2\r\n");
    b.prompter.openName = named;
    b.Child<QPushButton>("btnOpenDrift")->click();
    ASSERT_FALSE(b.prompter.said.empty());
    EXPECT_EQ(b.prompter.said.back(),
              "error:" + named +
                  ": line 1 is not the level temperatures of a drift file (\";\" and up to "
                  "nine numbers)");
    EXPECT_EQ(b.Cell("sgDrift", 1, 9), "0.50");
    EXPECT_EQ(b.Cell("sgDrift", 4, 1), "5000");
    EXPECT_EQ(b.Child<QLineEdit>("edtInst")->text(), "1234");
}

TEST(CalRawPages, GraphsShowThePointsTheCurveAndTheTitle) {
    PagesBench b;
    TypeDrift(b);
    // Graphs the first drift fit; its five points lie on the fitted quadratic exactly.
    b.Child<QPushButton>("btnGraphDrift1")->click();
    CalibrationGraphDialog* graph = b.dlg.GraphWindow();
    ASSERT_TRUE(graph->isVisible());
    EXPECT_TRUE(graph->Chart().Title().startsWith("Lav temperaturserie - Maxdrift lav\nR2="))
        << graph->Chart().Title().toStdString();
    EXPECT_EQ(graph->PointCount(), 5);
    EXPECT_EQ(graph->CurveCount(), 4097);
    // On the curve: every point is labelled with a zero misfit.
    EXPECT_EQ(graph->PointLabels().size(), 5);
    for (const QString& l : graph->PointLabels())
        EXPECT_TRUE(l == "0.0000" || l == "-0.0000") << l.toStdString();

    // Switches to the conductivity page and fits a+bx over three typed points.
    b.Child<QTabWidget>("PageControl1")->setCurrentIndex(1);
    b.Child<QComboBox>("cbFormula")->setCurrentIndex(3);
    b.Type("sgCond4", 0, 0, "3000");
    b.Type("sgCond4", 0, 1, "25");
    b.Type("sgCond4", 1, 0, "4000");
    b.Type("sgCond4", 1, 1, "35");
    b.Type("sgCond4", 2, 0, "5000");
    b.Type("sgCond4", 2, 1, "45.5");
    b.Child<QPushButton>("btnGraph")->click();
    EXPECT_TRUE(graph->Chart().Title().startsWith("Conductivity. ssq="));
    // Residuals of the line through (3000,25) (4000,35) (5000,45.5): 1/12, -1/6, 1/12.
    EXPECT_NEAR(graph->Chart().Title().mid(18).toDouble(), 1.0 / 24, 1e-5)
        << graph->Chart().Title().toStdString();
    EXPECT_EQ(graph->PointCount(), 3);
    EXPECT_GT(graph->CurveCount(), 100);
}

// The text of a PDF with each run of blanks as one.
QString PdfText(const QString& path) {
    QProcess p;
    // Needs the pdftotext tool on the path; -layout keeps the page's columns and - sends the text
    // to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits at most 30 seconds, and reads whatever output there is either way.
    p.waitForFinished(30000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return text;
}

TEST(CalRawPages, ThePrintedReportHasItsHeadingOnceThenOnlyTheTests) {
    PagesBench b;
    b.Child<QLineEdit>("edtInst")->setText("1234");
    // Three table points for the fit to pass through; a test resistance of 2000 reads back the
    // typed 5.944941482462 to ten decimals.
    b.Type("sgTemp4", 0, 0, "1000");
    b.Type("sgTemp4", 0, 1, "23.365179496293");
    b.Type("sgTemp4", 1, 0, "2000");
    b.Type("sgTemp4", 1, 1, "5.944941482462");
    b.Type("sgTemp4", 2, 0, "3000");
    b.Type("sgTemp4", 2, 1, "-3.388560839922");
    QPrinter& printer = b.dlg.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString first = QString::fromStdString(b.Path("first.pdf"));
    printer.setOutputFileName(first);
    b.Child<QLineEdit>("edtTestR")->setText("2000");
    // The dialog's first print carries the report heading.
    b.Child<QPushButton>("btnPrintT")->click();
    const QString one = PdfText(first);
    EXPECT_TRUE(one.contains("Temperature calibration from RAW data.")) << one.toStdString();
    EXPECT_TRUE(one.contains("Instrument number:1234"));
    EXPECT_TRUE(one.contains("R1 = 1000.0 T1= 23.37")) << one.toStdString();
    EXPECT_TRUE(one.contains("R3 = 3000.0 T3= -3.39")) << one.toStdString();
    // Points print with one decimal for R and two for T, and the test result prints with ten.
    EXPECT_TRUE(one.contains("R = 2000 T = 5.9449414825")) << one.toStdString();

    const QString second = QString::fromStdString(b.Path("second.pdf"));
    printer.setOutputFileName(second);
    b.Child<QLineEdit>("edtTestR")->setText("1000");
    b.Child<QPushButton>("btnPrintT")->click();
    const QString two = PdfText(second);
    EXPECT_TRUE(two.contains("R = 1000 T = 23.3651794963")) << two.toStdString();
    EXPECT_FALSE(two.contains("Temperature calibration")) << "the heading went with the first";

    // A conductivity test without a result prints nothing.
    const QString none = QString::fromStdString(b.Path("none.pdf"));
    printer.setOutputFileName(none);
    // There is no conductivity test value, so no PDF file is created.
    b.Child<QPushButton>("btnPrintC")->click();
    EXPECT_FALSE(QFile::exists(none));
}

TEST(CalRawPages, TheReportListsThePointsOfItsFieldsAsTyped) {
    PagesBench b;
    b.Child<QLineEdit>("edtInst")->setText("1234");
    const char* table[4][2] = {
        {"1000", "23.36518"}, {"2000", "5.94494"}, {"3000", "-3.38856"}, {"4000", "-9.66847"}};
    // Four rows are used, so the fit covers all four table points.
    b.Child<QSpinBox>("UpDown2")->setValue(4);
    for (int i = 0; i < 4; ++i) {
        b.Type("sgTemp4", i, 0, QString::fromLatin1(table[i][0]));
        b.Type("sgTemp4", i, 1, QString::fromLatin1(table[i][1]));
    }
    // Typed after a fit over four points, which leaves them alone.
    struct Field {
        const char *r, *t;  // typed
        const char* line;   // printed, blanks collapsed
    };
    // Comma decimals are read as points, and an empty field prints its label with nothing after
    // it.
    const Field fields[] = {
        {"1234.56", "12.3456", "R1 = 1234.6 T1= 12.35"},
        {"987,66", "5,94494", "R2 = 987.7 T2= 5.94"},
        {"", "", "R3 = T3="},
    };
    for (int i = 0; i < 3; ++i) {
        const std::string k = std::to_string(i + 1);
        b.Child<QLineEdit>(("edtR" + k).c_str())->setText(QString::fromLatin1(fields[i].r));
        b.Child<QLineEdit>(("edtT" + k).c_str())->setText(QString::fromLatin1(fields[i].t));
    }
    b.Child<QPushButton>("CalcBtn3")->click();
    QPrinter& printer = b.dlg.Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QString::fromStdString(b.Path("points.pdf"));
    printer.setOutputFileName(pdf);
    b.Child<QLineEdit>("edtTestR")->setText("2000");
    b.Child<QPushButton>("btnPrintT")->click();
    const QString text = PdfText(pdf);
    for (const Field& f : fields)
        EXPECT_TRUE(text.contains(QString::fromLatin1(f.line))) << f.line << "\n"
                                                                << text.toStdString();
    // The report lists the typed points, so the first R is the typed 1234.56 and not the table's
    // 1000.
    EXPECT_FALSE(text.contains("R1 = 1000.0")) << "not the table's points";
}

TEST(CalRawPages, HoldingCtrlWhileWritingWritesTheComputedValues) {
    PagesBench b;
    b.Type("sgTemp4", 0, 0, "1000");
    b.Type("sgTemp4", 0, 1, "23.365179496293");
    b.Type("sgTemp4", 1, 0, "2000");
    b.Type("sgTemp4", 1, 1, "5.944941482462");
    b.Type("sgTemp4", 2, 0, "3000");
    b.Type("sgTemp4", 2, 1, "-3.388560839922");
    // A Ctrl-click writes the three coefficients shown in the computed fields edtA to edtC.
    QTest::mouseClick(b.Child<QPushButton>("btnWriteT"), Qt::LeftButton, Qt::ControlModifier);
    const auto& log = b.instrument->CoefficientLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(QString::fromStdString(log[0].value), b.Child<QLineEdit>("edtA")->text());
    EXPECT_EQ(QString::fromStdString(log[2].value), b.Child<QLineEdit>("edtC")->text());
    for (const auto& e : log)
        EXPECT_EQ(e.value.find("6.7887966642"), std::string::npos);
}

}  // namespace
}  // namespace vx
