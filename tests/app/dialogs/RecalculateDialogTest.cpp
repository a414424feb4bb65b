// The coefficient calculator through its fields. Expected results were
// worked out separately (a few lines of arithmetic outside this program):
// with A = 1.338e-3, B = 2.9056e-4, C = 8.31e-8 the first R from 3399.9
// down giving at least 10 °C is 1689.9, and R 1689.9 at 12.5 °C gives a
// new A of 1.30710366826E-03; with G = -0.5, H = 5.2e-4, I = 1.1e-10 the
// first N reaching 35 is 67311, which at 35.2 gives a new G of
// -3.00104779310E-01.
#include "app/dialogs/RecalculateDialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DialogDriver.h"

namespace vx {
namespace {

using test::Child;

// Types `text` into the field and leaves it.
void Enter(const QWidget& dlg, const char* name, const char* text) {
    auto* e = Child<QLineEdit>(dlg, name);
    e->clear();
    QTest::keyClicks(e, QString::fromLatin1(text));
    Q_EMIT e->editingFinished();
}

QString Text(const QWidget& dlg, const char* name) {
    return Child<QLineEdit>(dlg, name)->text();
}

TEST(ReCalcDlg, TemperatureRawValueAndNewA) {
    RecalculateDialog dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Recalculate calibration coefficients");
    EXPECT_FALSE(Child<QPushButton>(dlg, "btnRawR")->isEnabled()) << "no coefficients yet";
    Enter(dlg, "edtA", "1,338e-3");
    Enter(dlg, "edtB", "2.9056e-4");
    EXPECT_FALSE(Child<QPushButton>(dlg, "btnNewA")->isEnabled());
    Enter(dlg, "edtC", "8.31E-8");
    EXPECT_EQ(Text(dlg, "edtA"), "1.33800000000E-03") << "re-shown with 12 digits";
    EXPECT_EQ(Text(dlg, "edtC"), "8.31000000000E-08");
    EXPECT_TRUE(Child<QPushButton>(dlg, "btnRawR")->isEnabled());

    Enter(dlg, "edtMeasT", "10");
    EXPECT_EQ(Text(dlg, "edtRawR"), "1689.9") << "leaving the field calculates";
    Enter(dlg, "edtR", "1689.9");
    Enter(dlg, "edtTref", "12,5");
    EXPECT_EQ(Text(dlg, "edtNewA"), "1.30710366826E-03");
    Enter(dlg, "edtTref", "x");
    EXPECT_EQ(Text(dlg, "edtNewA"), "") << "a field that does not convert";
    Enter(dlg, "edtMeasT", "-80");
    EXPECT_EQ(Text(dlg, "edtRawR"), "Underflow");
    Enter(dlg, "edtMeasT", "500");
    EXPECT_EQ(Text(dlg, "edtRawR"), "Overflow");

    Enter(dlg, "edtB", "abc");
    EXPECT_FALSE(Child<QPushButton>(dlg, "btnRawR")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dlg, "btnRawN")->isEnabled()) << "G, H, I still empty";
}

TEST(ReCalcDlg, ConductivityRawValueAndNewGAndOneInstrumentNumber) {
    RecalculateDialog dlg;
    dlg.show();
    Enter(dlg, "edtG", "-0.5");
    Enter(dlg, "edtH", "5.2e-4");
    Enter(dlg, "edtI", "1.1e-10");
    Enter(dlg, "edtMeasC", "35");
    EXPECT_EQ(Text(dlg, "edtRawN"), "67311");
    Child<QPushButton>(dlg, "btnRawN")->click();
    EXPECT_EQ(Text(dlg, "edtRawN"), "67311");
    Enter(dlg, "edtMeasC", "-1");
    EXPECT_EQ(Text(dlg, "edtRawN"), "Underflow") << "already reached at N = 401";
    Enter(dlg, "edtN", "67311");
    Enter(dlg, "edtCref", "35.2");
    EXPECT_EQ(Text(dlg, "edtNewG"), "-3.00104779310E-01");
    Enter(dlg, "edtN", "673.5");
    EXPECT_EQ(Text(dlg, "edtNewG"), "") << "N must be a whole number";

    QTest::keyClicks(Child<QLineEdit>(dlg, "edtInstC"), QStringLiteral("1234"));
    EXPECT_EQ(Text(dlg, "edtInstT"), "1234");
}

}  // namespace
}  // namespace vx
