/*
 * Checks the minimum-depth mask dialog. It shows the current depth with one decimal, and on OK
 * accepts only a whole number, with a comma or a point as the decimal separator and blanks around
 * it allowed. The number goes both into the session and into the settings store under
 * Options/MinDybdeForslag. Text that is not a number, and Cancel, leave the session and the store
 * as they were.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "DialogDriver.h"
#include "app/dialogs/MinDepthMaskDialog.h"

namespace vx {
namespace {

TEST(SetMinDepthMaskDlg, OkStoresNumbersAndIgnoresOtherText) {
    struct Case {
        const char* typed;
        bool stored;
        double depth;
        const char* setting;  // Options/MinDybdeForslag afterwards, "" when absent
        const char* legend;
    };
    const Case cases[] = {
        {"0.5", true, 0.5, "0.5", "a plain number"},
        {"2,5", true, 2.5, "2.5", "a comma as decimal separator"},
        {" 3 ", true, 3.0, "3.0", "blanks around it, one decimal stored"},
        {"abc", false, 0.1, "", "no number: nothing changes"},
        {"", false, 0.1, "", "an empty field: nothing changes"},
        {"1.5m", false, 0.1, "", "trailing text is no number"},
    };
    for (const Case& c : cases) {
        // A fresh session and store for each case, so every case starts from the shown 0.1 and an
        // absent setting.
        Session s;
        MemorySettingsStore store;
        test::ModalDriver drive([&c](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Set minimum depth mask ");
            auto* edit = test::Child<QLineEdit>(d, "edMinDepth");
            EXPECT_EQ(edit->text(), "0.1");
            edit->setText(QString::fromLatin1(c.typed));
            // Return in the edit triggers the dialog's default OK button.
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(RunMinDepthMaskDialog(nullptr, s, store), c.stored) << c.legend;
        EXPECT_TRUE(drive.Ran());
        EXPECT_DOUBLE_EQ(s.Sel.MinDepth, c.depth) << c.legend;
        EXPECT_EQ(store.ReadString("Options", "MinDybdeForslag", ""), c.setting) << c.legend;
    }
}

TEST(SetMinDepthMaskDlg, CancelKeepsTheValue) {
    Session s;
    // 1.26 is shown rounded as 1.3, but Cancel keeps the unrounded 1.26.
    s.Sel.MinDepth = 1.26;
    MemorySettingsStore store;
    test::ModalDriver drive([](QDialog& d) {
        auto* edit = test::Child<QLineEdit>(d, "edMinDepth");
        EXPECT_EQ(edit->text(), "1.3") << "shown with one decimal";
        edit->setText("7");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(RunMinDepthMaskDialog(nullptr, s, store));
    EXPECT_DOUBLE_EQ(s.Sel.MinDepth, 1.26);
    EXPECT_FALSE(store.HasValue("Options", "MinDybdeForslag"));
}

}  // namespace
}  // namespace vx
