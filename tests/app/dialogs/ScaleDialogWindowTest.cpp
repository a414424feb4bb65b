/*
 * Tests the scaling dialog, which shows each quantity's graph range as Min and Max edits. The
 * fixture loads a synthetic single cast into the session, selects it whole and refreshes the
 * Scaling from that selection. The Auto/Manual radio buttons write scaling.Manual as they are
 * clicked, and Cancel puts the mode and values back. On OK each manual field is parsed in the
 * order of kStems. A field that does not parse falls back to the data's value, and any bound lying
 * inside the data gives one warning, which does not stop the values being kept.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "DialogDriver.h"
#include "app/dialogs/ScaleDialogWindow.h"
#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"

namespace vx {
namespace {

using test::Child;
using Q = Quantity;

// The exact entry the recording prompter holds for the drawing warning, prefixed by its kind.
constexpr const char* kWarning = "warning:Lines might be drawn\r\noutside graph area.";

// The object-name stems of the rows, in the order OK reads them.
constexpr const char* kStems[] = {"Depth", "Sal",      "Cond", "Temp",     "OxSat",   "OxConc",
                                  "Opt1",  "Opt1Conc", "Opt2", "Opt2Conc", "Density", "Svel"};

// Builds the object name from the row stem, for example "Sal" gives "edMinSal".
QLineEdit* MinField(const QWidget& d, const char* stem) {
    return Child<QLineEdit>(d, ("edMin" + std::string(stem)).c_str());
}
QLineEdit* MaxField(const QWidget& d, const char* stem) {
    return Child<QLineEdit>(d, ("edMax" + std::string(stem)).c_str());
}
QLabel* LabelOf(const QWidget& d, const char* stem) {
    return Child<QLabel>(d, ("lbl" + std::string(stem)).c_str());
}

// Shares session, catalogue and scaling between each test and its dialogs, so values written by
// one run of a dialog are visible to the next.
class ScaleDlgTest : public ::testing::Test {
  protected:
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;
    Scaling scaling;

    // One cast of a synthetic file, selected as the selection dialog does.
    void Load(std::int32_t flags = ch::Salinity | ch::Conductivity | ch::Temperature |
                                   ch::Pressure | ch::Oxygen) {
        sim::SampleSpec spec;
        spec.casts = 1;
        spec.recordsPerCast = 40;
        spec.channelFlags = flags;
        sim::LoadIntoSession(sim::SynthesizeCasts(spec), s);
        cat.SelectEntries(s);
        s.Sel.MaskShallow = false;
        SelectWholeSeries(s, 1);
        ComputeSelectionStats(s);
        RefreshScaling(scaling, s);
    }
    // Records a test failure naming the field when its text does not parse, and still returns the
    // value.
    double Number(const QLineEdit* e) {
        bool ok = false;
        const double v = e->text().toDouble(&ok);
        EXPECT_TRUE(ok) << e->objectName().toStdString() << " " << e->text().toStdString();
        return v;
    }
};

// In Auto mode every edit is disabled and shows rounded bounds around the data. Manual enables
// only the rows of channels the file has.
TEST_F(ScaleDlgTest, AutoShowsTheSelectionDisabledAndManualOpensTheFilesChannels) {
    Load();
    const RangeValues data = scaling.Values;
    ScaleDialogWindow d(s, cat, scaling);
    EXPECT_EQ(d.windowTitle(), "Scaling parameters");
    auto* autoChoice = Child<QRadioButton>(d, "rbAuto");
    auto* manualChoice = Child<QRadioButton>(d, "rbManual");
    EXPECT_EQ(autoChoice->text(), "Auto");
    EXPECT_EQ(manualChoice->text(), "Manual");
    EXPECT_TRUE(autoChoice->isChecked());
    for (const char* stem : kStems) {
        EXPECT_FALSE(MinField(d, stem)->isEnabled()) << stem;
        EXPECT_FALSE(MaxField(d, stem)->isEnabled()) << stem;
    }
    // The rounded numbers shown enclose the data.
    const struct {
        const char* stem;
        Quantity of;
    } shown[] = {{"Depth", Q::Depth}, {"Sal", Q::Salinity}, {"Temp", Q::Temperature}};
    for (const auto& f : shown) {
        EXPECT_LE(Number(MinField(d, f.stem)), data[f.of].Min) << f.stem;
        EXPECT_GE(Number(MaxField(d, f.stem)), data[f.of].Max) << f.stem;
    }
    EXPECT_EQ(LabelOf(d, "Depth")->text(), "Depth");
    EXPECT_EQ(LabelOf(d, "OxConc")->text(), "Oxygen mg/l");

    // The click alone sets scaling.Manual, before any OK.
    manualChoice->click();
    EXPECT_TRUE(scaling.Manual);
    for (const char* stem : {"Depth", "Sal", "Cond", "Temp", "OxSat", "OxConc"}) {
        EXPECT_TRUE(MinField(d, stem)->isEnabled()) << stem;
        EXPECT_TRUE(MaxField(d, stem)->isEnabled()) << stem;
    }
    // No optional channels in this file: their rows are off and empty.
    for (const char* stem : {"Opt1", "Opt2", "Opt1Conc", "Opt2Conc"}) {
        EXPECT_FALSE(MinField(d, stem)->isEnabled()) << stem;
        EXPECT_FALSE(LabelOf(d, stem)->isEnabled()) << stem;
        EXPECT_EQ(MinField(d, stem)->text(), "") << stem;
        EXPECT_EQ(MaxField(d, stem)->text(), "") << stem;
    }

    autoChoice->click();
    EXPECT_FALSE(scaling.Manual);
    for (const char* stem : kStems)
        EXPECT_FALSE(MinField(d, stem)->isEnabled()) << stem;
}

// OK accepts a comma and surrounding blanks. At the next opening the manual mode and values
// return, with salinity shown to one decimal and depth as whole numbers.
TEST_F(ScaleDlgTest, ManualValuesAreTakenOnOkAndShownAtTheNextOpening) {
    Load();
    test::ModalDriver type([](QDialog& d) {
        Child<QRadioButton>(d, "rbManual")->click();
        MinField(d, "Sal")->setText("30,5");
        MaxField(d, "Sal")->setText(" 37 ");
        MinField(d, "Depth")->setText("0");
        MaxField(d, "Depth")->setText("1000");
        test::ClickOk(d);
    });
    EXPECT_TRUE(RunScaleDialog(nullptr, s, cat, scaling));
    EXPECT_TRUE(type.Ran());
    EXPECT_TRUE(prompter.said.empty());
    EXPECT_TRUE(scaling.Manual);
    EXPECT_EQ(scaling.Values[Q::Salinity], (MinMax{30.5, 37}));
    EXPECT_EQ(scaling.Values[Q::Depth], (MinMax{0, 1000}));

    // Kept to show that Cancel on the second opening leaves the typed values in place.
    const Scaling typed = scaling;
    test::ModalDriver look([](QDialog& d) {
        EXPECT_TRUE(Child<QRadioButton>(d, "rbManual")->isChecked());
        EXPECT_TRUE(MinField(d, "Sal")->isEnabled());
        EXPECT_EQ(MinField(d, "Sal")->text(), "30.5");
        EXPECT_EQ(MaxField(d, "Sal")->text(), "37.0");
        EXPECT_EQ(MinField(d, "Depth")->text(), "0");
        EXPECT_EQ(MaxField(d, "Depth")->text(), "1000");
        test::ClickCancel(d);
    });
    EXPECT_FALSE(RunScaleDialog(nullptr, s, cat, scaling));
    EXPECT_TRUE(look.Ran());
    EXPECT_TRUE(scaling.Manual);
    EXPECT_EQ(scaling.Values, typed.Values);
}

// A salinity minimum one unit above the data minimum and a depth maximum of 1 both lie inside the
// data, yet only one warning is recorded. "warm" does not parse, so the temperature maximum stays
// at the data's own maximum.
TEST_F(ScaleDlgTest, BoundsInsideTheDataWarnOnceAndAreKept) {
    Load();
    const RangeValues data = scaling.Values;
    const double salMin = data[Q::Salinity].Min + 1;
    test::ModalDriver drive([salMin](QDialog& d) {
        Child<QRadioButton>(d, "rbManual")->click();
        MinField(d, "Sal")->setText(QString::number(salMin, 'f', 1));
        MaxField(d, "Depth")->setText("1");  // inside as well: still one warning
        MaxField(d, "Temp")->setText("warm");
        test::ClickOk(d);
    });
    // The warning does not hold the dialog: the values typed stand.
    EXPECT_TRUE(RunScaleDialog(nullptr, s, cat, scaling));
    EXPECT_TRUE(drive.Ran());
    EXPECT_EQ(prompter.said, std::vector<std::string>{kWarning});
    // The tolerance of 0.05 allows for the value having been typed with one decimal.
    EXPECT_NEAR(scaling.Values[Q::Salinity].Min, salMin, 0.05);
    EXPECT_EQ(scaling.Values[Q::Depth].Max, 1);
    EXPECT_EQ(scaling.Values[Q::Temperature].Max, data[Q::Temperature].Max)
        << "no number: the data's own maximum";
}

// Clicking Auto changes scaling.Manual at once, and Cancel restores both the manual mode and the
// temperature range of -2 to 30.
TEST_F(ScaleDlgTest, CancelPutsBackTheModeAndTheValues) {
    Load();
    scaling.Manual = true;
    scaling.Values[Q::Temperature] = {-2, 30};
    const Scaling before = scaling;
    test::ModalDriver drive([this](QDialog& d) {
        Child<QRadioButton>(d, "rbAuto")->click();
        EXPECT_FALSE(scaling.Manual);
        EXPECT_FALSE(MinField(d, "Temp")->isEnabled());
        test::ClickCancel(d);
    });
    EXPECT_FALSE(RunScaleDialog(nullptr, s, cat, scaling));
    EXPECT_TRUE(drive.Ran());
    EXPECT_TRUE(scaling.Manual);
    EXPECT_EQ(scaling.Values, before.Values);
}

// With AirPressure among the flags, the depth row is captioned as air pressure and stays editable
// in Manual mode.
TEST_F(ScaleDlgTest, TheDepthRowNamesAirPressureForAirPressureInstruments) {
    const struct {
        std::int32_t flags;
        const char* label;
    } cases[] = {
        {ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure, "Depth"},
        {ch::Temperature | ch::Pressure | ch::AirPressure, "Air pressure"},
    };
    for (const auto& c : cases) {
        Load(c.flags);
        ScaleDialogWindow d(s, cat, scaling);
        Child<QRadioButton>(d, "rbManual")->click();
        EXPECT_EQ(LabelOf(d, "Depth")->text(), c.label);
        EXPECT_TRUE(MinField(d, "Depth")->isEnabled()) << c.label;
        d.reject();
    }
}

}  // namespace
}  // namespace vx
