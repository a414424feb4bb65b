/*
 * Drives SectionsDialog, which edits three depth sections, each with a start depth, an increment
 * and an enabled box. It either builds the dialog directly or lets RunSectionsDialog open it
 * modally, with a test::ModalDriver callback acting on the shown dialog. Each test checks widget
 * texts and focus, the messages the recording prompter collects, and what OK or Cancel leaves in
 * AppSettings and the in-memory store. Fields are checked when the focus leaves them and again on
 * OK, and both checks keep the same limits and rounding.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "DialogDriver.h"
#include "app/QtPrompter.h"
#include "app/dialogs/SectionsDialog.h"
#include "support/Recording.h"

namespace vx {
namespace {

using test::Child;

// Focus moves only within the active window.
void Activate(QDialog& d) {
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
}

// Moves the focus from one field to another as the Tab key does, and lets
// what waits for the focus to settle run.
void Leave(QLineEdit* from, QWidget* to) {
    // The source gets the focus first, so the second call is a move away from it, whatever held
    // the focus before.
    from->setFocus(Qt::OtherFocusReason);
    to->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

// Each test starts with a fresh prompter, default settings and an empty store. The prompter's said
// list holds each message as a kind, a colon and the text, such as "error:Invalid data.".
class SectionsDlgTest : public ::testing::Test {
  protected:
    test::RecordingPrompter prompter;
    AppSettings values;
    MemorySettingsStore store;
};

TEST_F(SectionsDlgTest, ShowsTheSectionsAndKeepsSectionThreeWithinSectionTwo) {
    // Increments show one decimal and starts show none, and sections 2 and 3 start ticked.
    SectionsDialog d(DefaultDepthSections(), prompter);
    EXPECT_EQ(d.windowTitle(), "Change standard depth sections");
    auto* start1 = Child<QLineEdit>(d, "edStart1");
    EXPECT_EQ(start1->text(), "0");
    EXPECT_FALSE(start1->isEnabled()) << "section 1 starts at the surface";
    EXPECT_EQ(Child<QLineEdit>(d, "edIncrement1")->text(), "0.1");
    EXPECT_EQ(Child<QLineEdit>(d, "edStart2")->text(), "5");
    EXPECT_EQ(Child<QLineEdit>(d, "edIncrement2")->text(), "1.0");
    EXPECT_EQ(Child<QLineEdit>(d, "edStart3")->text(), "50");
    EXPECT_EQ(Child<QLineEdit>(d, "edIncrement3")->text(), "10.0");

    auto* two = Child<QCheckBox>(d, "cbEnabled2");
    auto* three = Child<QCheckBox>(d, "cbEnabled3");
    EXPECT_EQ(two->text(), "Enabled");
    ASSERT_TRUE(two->isChecked() && three->isChecked());
    // Section 3 is only on while section 2 is, so each click is followed by a check of that rule.
    three->click();
    EXPECT_TRUE(two->isChecked()) << "section 2 goes on without section 3";
    three->click();
    two->click();
    EXPECT_FALSE(three->isChecked()) << "unticking 2 unticks 3";
    two->click();
    EXPECT_FALSE(three->isChecked()) << "ticking 2 leaves 3 alone";
    // Unticking 2 again here means that ticking 3 has to switch 2 back on.
    two->click();
    three->click();
    EXPECT_TRUE(two->isChecked()) << "ticking 3 ticks 2";
}

TEST_F(SectionsDlgTest, LeavingAFieldKeepsItsValueInRangeAndRoundsIt) {
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
    };
    // The cases run in order on one open dialog. A comma reads as the decimal point and
    // surrounding spaces are dropped. Increments round to one decimal with 0.1 as the least:
    // "2,46" shows as "2.5" and "0.04" as "0.1". Starts round to whole numbers with 1 as the
    // least: "-20" for start 2 becomes "1".
    const Case cases[] = {
        {"edIncrement1", "0", "0.1"},  {"edIncrement1", "0.04", "0.1"},
        {"edIncrement2", "-4", "0.1"}, {"edIncrement2", "2,46", "2.5"},
        {"edStart2", "0.5", "1"},      {"edStart2", "-20", "1"},
        {"edStart3", "12,6", "13"},    {"edIncrement3", " 25 ", "25.0"},
    };
    test::ModalDriver drive([&cases, this](QDialog& d) {
        Activate(d);
        auto* elsewhere = Child<QCheckBox>(d, "cbEnabled2");
        for (const Case& c : cases) {
            auto* field = Child<QLineEdit>(d, c.field);
            field->setText(QString::fromLatin1(c.typed));
            Leave(field, elsewhere);
            EXPECT_EQ(field->text(), c.shown) << c.field << " " << c.typed;
        }
        EXPECT_TRUE(prompter.said.empty());
        test::ClickCancel(d);
    });
    // Ran shows that the callback reached the dialog, so a dialog that never opened cannot pass
    // unnoticed.
    EXPECT_FALSE(RunSectionsDialog(nullptr, values, store, prompter));
    EXPECT_TRUE(drive.Ran());
}

TEST_F(SectionsDlgTest, LeavingAFieldThatIsNoNumberSaysSoAndReturnsToIt) {
    test::ModalDriver drive([this](QDialog& d) {
        Activate(d);
        auto* start2 = Child<QLineEdit>(d, "edStart2");
        auto* increment2 = Child<QLineEdit>(d, "edIncrement2");
        start2->setText("deep");
        Leave(start2, increment2);
        EXPECT_EQ(prompter.said, std::vector<std::string>{"error:Invalid data."});
        EXPECT_TRUE(start2->hasFocus()) << "the focus is back";
        EXPECT_EQ(start2->text(), "deep") << "the text stays to be mended";

        // Cancel throws the fields away: leaving for it checks nothing.
        prompter.said.clear();
        QPushButton* cancel = test::Button(d, QDialogButtonBox::Cancel);
        ASSERT_NE(cancel, nullptr);
        // A click gives Cancel the focus first. The prompter must stay silent for that focus
        // change, even though start 2 still holds no number.
        cancel->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompter.said.empty());
        cancel->click();
    });
    EXPECT_FALSE(RunSectionsDialog(nullptr, values, store, prompter));
    EXPECT_TRUE(drive.Ran());
    // After Cancel the settings keep the default sections and the store gains no section.
    EXPECT_EQ(values.Sections, DefaultDepthSections());
    EXPECT_FALSE(store.HasSection("VX800StdDepthSect"));
}

// The real boxes take the focus from the dialog and give it back: that must
// neither leave a field again nor show a box twice.
TEST_F(SectionsDlgTest, WithRealBoxesEachFieldThatIsNoNumberIsReportedOnce) {
    // Every 5 ms the timer looks for a visible modal QMessageBox, records its text and accepts it,
    // so each real box closes by itself and is counted once.
    QStringList boxes;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            boxes.append(box->text());
            box->accept();
        }
    });
    closer.start();
    QtPrompter boxPrompter;
    test::ModalDriver drive([&boxes](QDialog& d) {
        Activate(d);
        auto* start2 = Child<QLineEdit>(d, "edStart2");
        auto* increment2 = Child<QLineEdit>(d, "edIncrement2");
        start2->setText("deep");
        increment2->setText("wide");
        // Both fields hold words, yet only start 2 is reported. The focus leaving for the box and
        // coming back must not check increment 2 as well.
        Leave(start2, increment2);
        // 100 ms gives the 5 ms timer time to close any second box, which would then show up in
        // the joined text.
        QTest::qWait(100);
        EXPECT_EQ(boxes.join(" | ").toStdString(), "Invalid data.");
        Activate(d);
        EXPECT_TRUE(start2->hasFocus());

        boxes.clear();
        // With start 2 mended, OK stops at increment 2. Its message names the kind of field,
        // unlike the plain text shown when the focus leaves a field.
        start2->setText("7");
        test::ClickOk(d);
        QTest::qWait(100);
        EXPECT_EQ(boxes.join(" | ").toStdString(), "Invalid data in increment field.");
        EXPECT_TRUE(d.isVisible());
        Activate(d);
        EXPECT_TRUE(increment2->hasFocus());
        test::ClickCancel(d);
    });
    EXPECT_FALSE(RunSectionsDialog(nullptr, values, store, boxPrompter));
    EXPECT_TRUE(drive.Ran());
}

TEST_F(SectionsDlgTest, OkReportsTheFirstFieldThatIsNoNumberAndStaysOpen) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> typed;
        const char* message;
        const char* focused;
    };
    // OK reports the first bad field in section order, start before increment. So a bad increment
    // 1 wins over a bad start 3, and a bad start 3 wins over a bad increment 3. An empty start
    // counts as no number.
    const Case cases[] = {
        {{{"edIncrement1", "x"}}, "error:Invalid data in increment field.", "edIncrement1"},
        {{{"edStart2", ""}}, "error:Invalid data in depth field.", "edStart2"},
        {{{"edIncrement2", "1..2"}}, "error:Invalid data in increment field.", "edIncrement2"},
        {{{"edStart3", "a"}, {"edIncrement1", "?"}},
         "error:Invalid data in increment field.",
         "edIncrement1"},
        {{{"edStart3", "deep"}, {"edIncrement3", "-"}},
         "error:Invalid data in depth field.",
         "edStart3"},
        {{{"edIncrement3", "-"}}, "error:Invalid data in increment field.", "edIncrement3"},
    };
    for (const Case& c : cases) {
        prompter.said.clear();
        values = AppSettings();
        MemorySettingsStore fresh;
        test::ModalDriver drive([&c, this](QDialog& d) {
            Activate(d);
            for (const auto& [name, text] : c.typed)
                Child<QLineEdit>(d, name)->setText(QString::fromLatin1(text));
            test::ClickOk(d);
            EXPECT_TRUE(d.isVisible()) << c.focused;
            EXPECT_EQ(prompter.said, std::vector<std::string>{c.message}) << c.focused;
            auto* focused = Child<QLineEdit>(d, c.focused);
            EXPECT_TRUE(focused->hasFocus()) << c.focused;
            // Mended, OK goes through.
            for (const auto& [name, text] : c.typed)
                Child<QLineEdit>(d, name)->setText(QStringLiteral("60"));
            test::ClickOk(d);
            EXPECT_FALSE(d.isVisible()) << c.focused;
        });
        EXPECT_TRUE(RunSectionsDialog(nullptr, values, fresh, prompter)) << c.focused;
        EXPECT_TRUE(drive.Ran());
        EXPECT_EQ(prompter.said.size(), 1u) << c.focused;
    }
}

TEST_F(SectionsDlgTest, OkStoresTheSectionsWithStartThreeBelowStartTwo) {
    test::ModalDriver drive([](QDialog& d) {
        Child<QLineEdit>(d, "edIncrement1")->setText("0,26");
        Child<QLineEdit>(d, "edStart2")->setText("20,4");
        // Typed and OK pressed without leaving: the field's rules still hold.
        Child<QLineEdit>(d, "edIncrement2")->setText("0");
        Child<QLineEdit>(d, "edStart3")->setText("15");
        Child<QLineEdit>(d, "edIncrement3")->setText("5");
        Child<QCheckBox>(d, "cbEnabled3")->setChecked(false);
        test::ClickOk(d);
    });
    ASSERT_TRUE(RunSectionsDialog(nullptr, values, store, prompter));
    EXPECT_TRUE(drive.Ran());
    EXPECT_TRUE(prompter.said.empty());
    // Traced: "0,26" rounds to 0.3, "20,4" to 20, and an increment of 0 is raised to 0.1. Start 3
    // at 15 is not deeper than 20, so it becomes 21. Unticked section 3 is still stored with
    // enabled false.
    const std::array<DepthSection, 3> expected = {
        DepthSection{0, 0.3, true}, DepthSection{20, 0.1, true},
        DepthSection{21, 5, false}};  // start 3 not below start 2: one more
    EXPECT_EQ(values.Sections, expected);
    // Increments are stored as one-decimal text and starts as integers, and loading rebuilds the
    // same sections.
    EXPECT_EQ(store.ReadString("VX800StdDepthSect", "Intv1", ""), "0.3");
    EXPECT_EQ(store.ReadInteger("VX800StdDepthSect", "Min3", -1), 21);
    EXPECT_EQ(LoadDepthSections(store), expected) << "read back as stored";
}

}  // namespace
}  // namespace vx
