// The oxygen sensor dialog through its widgets, against the instrument
// simulator in virtual time.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "InstrumentBench.h"
#include "app/instrument/RinkoCalibrationDialog.h"

namespace vx {
namespace {

// Bench that owns one dialog, built in the member initializer from the base's Links() before the
// constructor body attaches the simulator and shows the dialog.
struct RinkoDlgBench : test::InstrumentBench {
    RinkoDlgBench() {
        AttachSimulator(test::Casts(1, 5));
        // The dialog's ShowInstrument hook only counts its calls, so tests can check whether the
        // dialog handed back to the instrument page.
        dlg.ShowInstrument = [this] { ++shownInstrument; };
        dlg.show();
    }
    template <typename W>
    W* Child(const char* name) {
        // Uses EXPECT rather than ASSERT because gtest allows ASSERT only in functions returning
        // void; a wrong object name is reported along with that name.
        W* widget = dlg.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Status() { return Child<QStatusBar>("StatusBar1")->currentMessage(); }
    // Scans the simulator's current coefficients by code; an absent code gives "?", so the
    // comparisons below fail visibly instead of matching an empty value.
    std::string Value(const std::string& code) const {
        for (const sim::Coefficient& c : instrument->SensorCoefficients())
            if (c.code == code)
                return c.value;
        return "?";
    }

    RinkoCalibrationDialog dlg{Links()};
    int shownInstrument = 0;
};

TEST(RinkoCalDlg, RecalibratesTheChosenChannelIndoorsAndResetsIt) {
    RinkoDlgBench b;
    EXPECT_EQ(b.dlg.windowTitle(), "Rinko oxygen sensor calibration");
    EXPECT_TRUE(b.Child<QRadioButton>("rbOut")->isChecked()) << "outdoors unless chosen";
    // Picks channel 2 indoors, so only FO should change and BO stays at its old value.
    b.Child<QRadioButton>("rbOpt2")->setChecked(true);
    b.Child<QRadioButton>("rbIn")->setChecked(true);
    b.Child<QLineEdit>("edtRinkoOx")->setText("100");
    b.Child<QPushButton>("WriteBtn4")->click();
    EXPECT_EQ(b.Status(), "Success");
    EXPECT_EQ(b.shownInstrument, 1);
    EXPECT_EQ(b.Value("FO"), "+8.0800000000E-02") << "0.08 x 1.01";
    EXPECT_EQ(b.Value("BO"), "+8.0000000000E-02") << "channel 1 untouched";
    EXPECT_TRUE(b.Child<QPushButton>("WriteBtn4")->isEnabled());

    b.Child<QPushButton>("btnFactoryReset")->click();
    EXPECT_EQ(b.Status(), "Success");
    EXPECT_EQ(b.Value("FO"), "+8.0000000000E-02");
    // Two backup saves: one for the calibration write and one for the factory reset.
    EXPECT_EQ(b.instrument->BackupSaves(), 2);
}

TEST(RinkoCalDlg, AnEmptyReadingAsksForItAndSendsNothing) {
    RinkoDlgBench b;
    b.Child<QPushButton>("WriteBtn4")->click();
    EXPECT_EQ(b.Status(), "Enter measured value.");
    // Nothing at all reaches the line, so the empty reading is rejected before any command is
    // sent.
    EXPECT_EQ(b.glue->AllWritten(), "");
    EXPECT_EQ(b.shownInstrument, 0);
}

TEST(RinkoCalDlg, ClosingTheDialogEndsTheReadAndWritesNothing) {
    RinkoDlgBench b;
    b.Child<QLineEdit>("edtRinkoOx")->setText("95");
    // The click below runs the whole exchange in virtual time before it returns, so this ticker is
    // what closes the dialog midway, once the status shows it reading the AO coefficient.
    const Waiter::TickerId watch = b.w.AddTicker(10, [&] {
        if (b.Status().startsWith("Reading old coefficients: AO"))
            b.dlg.close();
    });
    b.Child<QPushButton>("WriteBtn4")->click();
    b.w.RemoveTicker(watch);
    EXPECT_FALSE(b.dlg.isVisible());
    EXPECT_TRUE(b.Status().startsWith("Error: Reading old coefficients: "))
        << b.Status().toStdString();
    // The dialog closed during the read, so no coefficient was written and no backup was saved.
    EXPECT_TRUE(b.instrument->CoefficientLog().empty());
    EXPECT_EQ(b.instrument->BackupSaves(), 0);
    EXPECT_FALSE(b.dialogue.Aborted()) << "the next command on the instrument page runs";
}

}  // namespace
}  // namespace vx
