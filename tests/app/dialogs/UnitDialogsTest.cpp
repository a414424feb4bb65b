/*
 * Checks the small unit and format dialogs, each of which shows its choices as radio buttons in a
 * named group box. On opening, the item of the stored value shows checked; a stored value that is
 * not an item shows the first. On OK the dialog writes the picked item back to the session
 * settings and to the values kept for the end of the run, and relabels the channel catalogue where
 * a unit or depth method names a heading. A modal driver built before each Run call acts on the
 * dialog that call opens; Escape or Cancel leaves every stored value as it was.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include "DialogDriver.h"
#include "app/dialogs/DepthTypeDialog.h"
#include "app/dialogs/ExportDateTimeDialog.h"
#include "app/dialogs/OxygenUnitDialog.h"
#include "app/dialogs/TurbidityUnitDialog.h"

namespace vx {
namespace {

// The radio buttons of the named group, in order.
QList<QRadioButton*> Items(const QDialog& d, const char* group) {
    // When the group box is absent this returns an empty list.
    auto* box = test::Child<QGroupBox>(d, group);
    return box ? box->findChildren<QRadioButton*>() : QList<QRadioButton*>{};
}

QStringList Texts(const QList<QRadioButton*>& items) {
    QStringList t;
    for (const QRadioButton* b : items)
        t << b->text();
    return t;
}

// Returns the index of the first checked button, or -1 when none is checked.
int Checked(const QList<QRadioButton*>& items) {
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return i;
    return -1;
}

// Opens the dialog, checks which item shows checked, picks `pick` and OK.
test::ModalDriver Pick(const char* group, int expectShown, int pick, QStringList* texts = nullptr) {
    // Captures by value, so the callback still holds its arguments after Pick returns. A pick
    // outside the list changes nothing and only presses Return.
    return test::ModalDriver([=](QDialog& d) {
        const QList<QRadioButton*> items = Items(d, group);
        if (texts)
            *texts = Texts(items);
        EXPECT_EQ(Checked(items), expectShown);
        if (pick >= 0 && pick < items.size())
            items[pick]->click();
        QTest::keyClick(&d, Qt::Key_Return);
    });
}

TEST(UnitDialogs, OxygenItemsMapToTheUnitCodes) {
    struct Case {
        int item;
        int code;
        const char* unit;
    };
    // Item order and unit code differ: the third item is code 3 and the fourth is code 2, so an
    // item index cannot be stored as the code.
    const Case cases[] = {{0, 0, "mg/l"}, {1, 1, "ml/l"}, {2, 3, "µmol/l"}, {3, 2, "µmol/kg"}};
    for (const Case& c : cases) {
        Session s;
        ChannelCatalogue cat;
        AppSettings values;
        s.Settings.OxUnit = 2;  // µmol/kg: the last item
        QStringList texts;
        // The driver must live across the Run call below, which is why it is named in the loop
        // body.
        auto drive = Pick("rgOxUnit", 3, c.item, &texts);
        ASSERT_TRUE(RunOxUnitDialog(nullptr, s, cat, values));
        EXPECT_EQ(texts, (QStringList{"mg/l", "ml/l", "µmol/l", "µmol/kg"}));
        EXPECT_EQ(s.Settings.OxUnit, c.code) << c.item;
        EXPECT_EQ(values.OxUnit, c.code) << "kept for the end of the run";
        EXPECT_EQ(cat.OxConcentration.Unit, c.unit) << "the catalogue is relabelled";
    }
}

TEST(UnitDialogs, TurbidityItemsAndCancel) {
    Session s;
    ChannelCatalogue cat;
    AppSettings values;
    QStringList texts;
    {
        // The braces end this driver's life before the later Run call.
        auto drive = Pick("rgTurbUnit", 0, 1, &texts);
        ASSERT_TRUE(RunTurbUnitDialog(nullptr, s, cat, values));
    }
    EXPECT_EQ(texts, (QStringList{"FTU", "NTU"}));
    EXPECT_EQ(s.Settings.TurbUnit, 1);
    EXPECT_EQ(values.TurbUnit, 1);
    EXPECT_EQ(cat.Entry(ChannelEntry::Turbidity).ShortHeading, "T (NTU)");

    // Clicks the other item before Escape, so the unchanged values show that the click was
    // dropped.
    test::ModalDriver cancel([](QDialog& d) {
        Items(d, "rgTurbUnit")[0]->click();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(RunTurbUnitDialog(nullptr, s, cat, values));
    EXPECT_TRUE(cancel.Ran());
    EXPECT_EQ(s.Settings.TurbUnit, 1);
    EXPECT_EQ(values.TurbUnit, 1);
}

TEST(DepthTypeDlg, ShowsTheMethodAndRenamesTheDepthColumn) {
    Session s;
    ChannelCatalogue cat;
    AppSettings values;
    s.Settings.DepthType = 7;  // not an item: shows the first
    QStringList texts;
    {
        auto drive = Pick("rgDepthType", 0, 1, &texts);
        ASSERT_TRUE(RunDepthTypeDialog(nullptr, s, cat, values));
    }
    EXPECT_EQ(texts, (QStringList{"Pressure dbar (no calc.)", "Depth (Unesco 1983)",
                                  "Depth = P/(Density x Gravity)  Fixed position",
                                  "Depth = P/(Density x Gravity)  Profiling"}));
    EXPECT_EQ(s.Settings.DepthType, 1);
    EXPECT_EQ(values.DepthType, 1);
    EXPECT_EQ(cat.Depth.Heading, "Depth(u)");

    // On the second opening the stored 1 shows checked, and item 3 relabels the depth heading as
    // Depth(dp).
    auto drive = Pick("rgDepthType", 1, 3);
    ASSERT_TRUE(RunDepthTypeDialog(nullptr, s, cat, values));
    EXPECT_EQ(s.Settings.DepthType, 3);
    EXPECT_EQ(cat.Depth.Heading, "Depth(dp)");
}

TEST(ExportDateTimeDlg, KeepsTheChosenFormat) {
    AppSettings values;
    values.ExportLocale = 9;  // not an item: shows the first
    QStringList texts;
    {
        auto drive = Pick("rgDateTimeFormat", 0, 2, &texts);
        ASSERT_TRUE(RunExportDateTimeDialog(nullptr, values));
    }
    EXPECT_EQ(texts, (QStringList{"Use computer settings", "dd.mm.yyyy hh:mm:ss",
                                  "mm/dd/yyyy hh:mm:ss AM/PM"}));
    EXPECT_EQ(values.ExportLocale, 2);

    test::ModalDriver cancel([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Export file date / time format");
        // Item 1 is clicked and then Cancel is pressed; the stored 2 must survive.
        Items(d, "rgDateTimeFormat")[1]->click();
        test::ClickCancel(d);
    });
    EXPECT_FALSE(RunExportDateTimeDialog(nullptr, values));
    EXPECT_EQ(values.ExportLocale, 2);
}

TEST(UnitDialogs, Captions) {
    // Default-constructed dialogs show their captions without any session.
    EXPECT_EQ(OxygenUnitDialog().windowTitle(), "Oxygen unit");
    EXPECT_EQ(TurbidityUnitDialog().windowTitle(), "Turbidity unit");
    EXPECT_EQ(DepthTypeDialog().windowTitle(), "Depth calculation");
    EXPECT_EQ(ExportDateTimeDialog().windowTitle(), "Export file date / time format");
}

}  // namespace
}  // namespace vx
