/*
 * Exercises the graphics colour dialog with a scripted picker installed in place of the colour
 * chooser, so every pick is a queued answer. The Picker callback receives the swatch's current
 * colour and returns a colour, or nothing when cancelled. Picks change only the dialog's swatches;
 * the settings store is touched only when OK writes every colour back. Colours are stored as
 * blue-green-red integers, and a pick equal to the desktop's button face is stored as the system
 * button-face value.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <deque>

#include "DialogDriver.h"
#include "app/dialogs/ColourDialogWindow.h"

namespace vx {
namespace {

using test::Child;

// Passed to the dialog as the button-face colour, so the legend background swatch can be compared
// with it through ColourFromBgr.
constexpr std::int32_t kFace = 0xD4D0C8;  // the desktop's button face in these tests

// What the swatch receives when a mouse button is let go over it at `at`;
// a release outside it comes when the press was inside and the mouse moved.
void Release(QWidget* swatch, Qt::MouseButton button, QPoint at) {
    // The event gets the local point and its global position; no buttons remain held after the
    // release.
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(at), swatch->mapToGlobal(QPointF(at)), button,
                  Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the swatch's reaction can be checked on the next line.
    QApplication::sendEvent(swatch, &e);
}

// A picker that answers from a queue and remembers what it was preset to.
struct FakePicker {
    std::deque<std::optional<QColor>> answers;
    std::vector<QColor> presets;

    void Install(ColourDialogWindow& d) {
        // The lambda captures this, so the FakePicker must outlive the dialog's use of Picker; an
        // empty queue answers nothing, as a cancelled picker would.
        d.Picker = [this](const QColor& preset) -> std::optional<QColor> {
            presets.push_back(preset);
            if (answers.empty())
                return std::nullopt;
            const std::optional<QColor> a = answers.front();
            answers.pop_front();
            return a;
        };
    }
};

ColourDialogWindow& Window(QDialog& d) {
    // The modal driver hands over a plain QDialog; the cast reaches the window's Swatch and
    // Picker.
    auto* w = qobject_cast<ColourDialogWindow*>(&d);
    EXPECT_NE(w, nullptr);
    return *w;
}

TEST(ColorDlg, TheButtonAndALeftReleaseInsideTheSwatchOpenThePicker) {
    MemorySettingsStore store;
    ColourDialogWindow d(DefaultColours(), kFace, "mg/l", store);
    EXPECT_EQ(d.windowTitle(), "Set graphics parameters");
    QStringList labels;
    for (const QLabel* l : d.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("Legend background color:"));
    EXPECT_EQ(d.Swatch(ColourId::LegendBackground), ColourFromBgr(kFace))
        << "the system colour as it looks";

    FakePicker picker;
    picker.Install(d);
    // Used in order: green for the first Line click, blue for the purple swatch, and nothing for
    // the second Line click.
    picker.answers = {QColor(Qt::green), QColor(Qt::blue), std::nullopt};
    Child<QPushButton>(d, "btnLine")->click();
    ASSERT_EQ(picker.presets.size(), 1u);
    EXPECT_EQ(picker.presets[0], QColor(Qt::red)) << "preset to the swatch's colour";
    EXPECT_EQ(d.Swatch(ColourId::Line), QColor(Qt::green));
    auto* lineSwatch = Child<QFrame>(d, "shpLine");
    EXPECT_EQ(lineSwatch->palette().color(QPalette::Window), QColor(Qt::green)) << "shown";

    auto* purple = Child<QFrame>(d, "shpMultigraphCond");
    // At 40 by 20 pixels, (5, 5) is inside the swatch and (50, 5) is outside it.
    purple->resize(40, 20);
    Release(purple, Qt::RightButton, {5, 5});
    Release(purple, Qt::LeftButton, {50, 5});
    EXPECT_EQ(picker.presets.size(), 1u) << "right button, or let go outside: no picker";
    Release(purple, Qt::LeftButton, {5, 5});
    ASSERT_EQ(picker.presets.size(), 2u);
    // The picker is preset to the swatch's default colour before the pick.
    EXPECT_EQ(picker.presets[1], QColor(128, 0, 128));
    EXPECT_EQ(d.Swatch(ColourId::MultigraphCond), QColor(Qt::blue));

    Child<QPushButton>(d, "btnLine")->click();  // the picker is cancelled
    EXPECT_EQ(d.Swatch(ColourId::Line), QColor(Qt::green));
    // Picks so far changed only the swatches, not the store.
    EXPECT_FALSE(store.HasSection(kColourSection)) << "nothing written before OK";
}

TEST(ColorDlg, DefaultThenCancelWritesNothing) {
    MemorySettingsStore store;
    ColourSettings mine = DefaultColours();
    mine[ColourId::Line] = 0x00FF00;
    mine[ColourId::GraphBackground] = 0x202020;
    // Stored custom colours are the baseline that Default followed by Cancel must leave alone,
    // both in the store and in values.
    WriteColours(mine, store);
    AppSettings values = ReadAppSettings(store);
    const auto stored = store.Values(kColourSection);

    test::ModalDriver drive([](QDialog& d) {
        Child<QPushButton>(d, "btnDefault")->click();
        EXPECT_EQ(Window(d).Swatch(ColourId::Line), QColor(Qt::red));
        EXPECT_EQ(Window(d).Swatch(ColourId::GraphBackground), ColourFromBgr(ButtonFaceBgr()));
        test::ClickCancel(d);
    });
    EXPECT_FALSE(RunColorDialog(nullptr, values, store));
    EXPECT_TRUE(drive.Ran());
    EXPECT_EQ(store.Values(kColourSection), stored);
    EXPECT_EQ(ColoursFrom(values), mine);
}

TEST(ColorDlg, OkWritesEveryColourAndStartUpReadsThemBack) {
    MemorySettingsStore store;
    AppSettings values;
    values.OxUnit = 3;  // µmol/l
    FakePicker picker;
    // Red 0x12, green 0x34, blue 0x56; the legend exactly as the button face.
    picker.answers = {QColor(0x12, 0x34, 0x56), ColourFromBgr(ButtonFaceBgr()), QColor(Qt::black)};
    test::ModalDriver drive([&picker](QDialog& d) {
        QStringList labels;
        for (const QLabel* l : d.findChildren<QLabel*>())
            labels << l->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8("Multigraph oxygen µmol/l color:")));
        picker.Install(Window(d));
        Child<QPushButton>(d, "btnLine")->click();
        Child<QPushButton>(d, "btnLegendBackground")->click();
        Child<QPushButton>(d, "btnMultigraphSigT")->click();
        test::ClickOk(d);
    });
    ASSERT_TRUE(RunColorDialog(nullptr, values, store));
    EXPECT_TRUE(drive.Ran());
    // The count equals kColourCount, so every colour is written, not only those picked.
    EXPECT_EQ(store.Values(kColourSection).size(), kColourCount);
    // Red 0x12, green 0x34, blue 0x56 become 0x563412, with blue in the high byte.
    EXPECT_EQ(store.ReadInteger(kColourSection, "Line", 0), 0x563412) << "blue-green-red";
    EXPECT_EQ(values.LineColour, 0x563412);
    EXPECT_EQ(values.LegendBackground, kSystemButtonFace) << "follows the desktop's scheme";
    EXPECT_EQ(values.MultigraphSigt, 0);
    EXPECT_EQ(values.MultigraphOpt1, 0x0066CC) << "untouched colours are written too";
    // Reading the store back yields the same colours that OK placed in values.
    EXPECT_EQ(ColoursFrom(ReadAppSettings(store)), ColoursFrom(values));
}

}  // namespace
}  // namespace vx
