/*
 * Drives the scale dialog against a Scaling and a session whose prompter records what is said. In
 * automatic mode the rows show the data's ranges and are disabled. ChooseManual enables the rows
 * that the file's channels support, and SetTexts types into them. Ok writes the parsed bounds into
 * the Scaling and warns once when a bound cuts into the data. Cancel restores the Scaling as it
 * was when the dialog opened.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "GraphTestFile.h"
#include "graphs/ChartPlan.h"
#include "graphs/ScaleDialog.h"
#include "support/Recording.h"

namespace vx {
namespace {

using Q = Quantity;

// Salinity 33.0 to 34.5, temperature 8 to 12, depth 1 to 20.
class ScaleDialogTest : public ::testing::Test {
  protected:
    test::GraphTestFile f;
    test::RecordingPrompter ui;
    Scaling scaling;

    void SetUp() override {
        f.s.SetPrompter(ui);
        f.AddSeries(1, 1, {{1, 12, 33}, {20, 8, 34.5}, {3, 9, 34}});
        f.Select(1);
        RefreshScaling(scaling, f.s);
    }
    // Counts only the out-of-graph warning, so other messages said by the dialog do not change the
    // result.
    int Warnings() const {
        return static_cast<int>(std::count(ui.said.begin(), ui.said.end(),
                                           std::string("warning:") + kOutsideGraphWarning));
    }
};

TEST_F(ScaleDialogTest, AutomaticShowsTheDataWidenedAndDisabled) {
    f.s.Settings.DensityInSitu = false;
    ScaleDialog d(f.s, f.cat, scaling);
    d.Show();
    EXPECT_FALSE(d.ManualChosen());
    const ScaleRow& depth = d.Row(Q::Depth);
    EXPECT_EQ(depth.Label, "Depth");
    EXPECT_EQ(depth.MinText, "1");
    EXPECT_EQ(depth.MaxText, "20");
    // Salinity is shown with one decimal even for whole values, while depth has none.
    EXPECT_EQ(d.Row(Q::Salinity).MinText, "33.0");
    EXPECT_EQ(d.Row(Q::Salinity).MaxText, "34.5");
    EXPECT_EQ(d.Row(Q::SoundVel).MaxText, "1520");
    for (const ScaleRow& r : d.Rows())
        EXPECT_FALSE(r.Enabled) << r.Label;

    // Order and labels of the fields; channels the file lacks are disabled
    // with their label, and the optional ones emptied.
    const char* labels[] = {"Depth",        "Salinity",     "Conductivity", "Temperature",
                            "Oxygen sat.%", "Oxygen mg/l",  "Option 1",     "Opt1 Ox mg/l",
                            "Option 2",     "Opt2 Ox mg/l", "Sigma T",      "SoundVel"};
    for (std::size_t k = 0; k < kScaledQuantityCount; ++k)
        EXPECT_EQ(d.Rows()[k].Label, labels[k]);
    // The density label follows the in-situ setting as it is when manual mode is chosen, not as it
    // was when the dialog was shown.
    f.s.Settings.DensityInSitu = true;
    d.ChooseManual();
    EXPECT_EQ(d.Row(Q::Density).Label, "Density");
    EXPECT_TRUE(d.Row(Q::Salinity).Enabled);
    EXPECT_FALSE(d.Row(Q::Optional1).Enabled);
    EXPECT_FALSE(d.Row(Q::Optional1).LabelEnabled);
    EXPECT_EQ(d.Row(Q::Optional1).MinText, "");
}

TEST_F(ScaleDialogTest, ManualValuesRoundTripIntoTheGraphsAndBackIntoTheDialog) {
    ScaleDialog d(f.s, f.cat, scaling);
    d.Show();
    d.ChooseManual();
    // A comma is read as the decimal point and surrounding blanks are ignored, which gives 32.5
    // and 35.
    d.SetTexts(Q::Salinity, "32,5", " 35 ");
    d.SetTexts(Q::Temperature, "0", "25.25");
    d.SetTexts(Q::Depth, "0", "100");
    // Ok returns true only when it raised a warning; these bounds enclose the data, so it returns
    // false.
    EXPECT_FALSE(d.Ok());
    EXPECT_EQ(Warnings(), 0);
    EXPECT_TRUE(scaling.Manual);
    EXPECT_EQ(scaling.Values[Q::Salinity], (MinMax{32.5, 35}));
    EXPECT_EQ(scaling.Values[Q::Temperature], (MinMax{0, 25.25}));
    EXPECT_EQ(scaling.Values[Q::Conductivity], (MinMax{40, 40})) << "untouched: the data's";

    const GraphPlan plan =
        PlanGraph({GraphMode::Time, GraphKind::SalinityTemperature}, f.s, f.cat, scaling.Values);
    EXPECT_EQ(plan.Upper.Range, (MinMax{0, 25.25}));
    EXPECT_EQ(plan.Lower.Range, (MinMax{32.5, 35}));

    // A second dialog on the same Scaling opens in manual mode and formats the stored values back
    // into its rows.
    ScaleDialog again(f.s, f.cat, scaling);
    again.Show();
    EXPECT_TRUE(again.ManualChosen());
    EXPECT_TRUE(again.Row(Q::Salinity).Enabled);
    EXPECT_EQ(again.Row(Q::Salinity).MinText, "32.5");
    EXPECT_EQ(again.Row(Q::Salinity).MaxText, "35.0");
    EXPECT_EQ(again.Row(Q::Depth).MinText, "0");
    EXPECT_EQ(again.Row(Q::Depth).MaxText, "100");
    // Reading 32.5 and 35.0 back from the shown texts still encloses 33 to 34.5, so there is no
    // warning and the values stay.
    EXPECT_FALSE(again.Ok()) << "the shown texts enclose the data";
    EXPECT_EQ(scaling.Values[Q::Salinity], (MinMax{32.5, 35}));
}

TEST_F(ScaleDialogTest, BoundsInsideTheDataWarnOnceAndAreKept) {
    struct Case {
        const char* legend;
        const char* salMin;
        const char* salMax;
        const char* tempMin;
        const char* tempMax;
        int warnings;
    };
    // The data's salinity runs from 33.0 to 34.5. A bound counts as inside the data only beyond a
    // tolerance: an offset of 0.05 stays within it and 0.1 exceeds it.
    const Case cases[] = {
        {"0.05 above the minimum is within the tolerance", "33.05", "", "", "", 0},
        {"0.1 above the minimum", "33.1", "", "", "", 1},
        {"0.1 below the maximum", "", "34.4", "", "", 1},
        {"two bounds inside: still one warning", "33.1", "34.4", "", "11", 1},
        {"a later enclosing bound does not clear it", "33.1", "", "5", "", 1},
        {"empty fields take the data's own values", "", "", "", "", 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh recorder and a Scaling refreshed from the data, so earlier
        // cases leave nothing behind.
        ui.said.clear();
        ui.captions.clear();
        scaling = {};
        RefreshScaling(scaling, f.s);
        ScaleDialog d(f.s, f.cat, scaling);
        d.Show();
        d.ChooseManual();
        // Empties every row first, so only the bounds the case types are set and every other row
        // falls back to the data's values.
        for (Quantity q : kScaleFieldOrder)
            d.SetTexts(q, "", "");
        d.SetTexts(Q::Salinity, c.salMin, c.salMax);
        d.SetTexts(Q::Temperature, c.tempMin, c.tempMax);
        EXPECT_EQ(d.Ok(), c.warnings > 0) << c.legend;
        EXPECT_EQ(Warnings(), c.warnings) << c.legend;
        EXPECT_EQ(ui.captions,
                  std::vector<std::string>(static_cast<std::size_t>(c.warnings), "Warning"))
            << c.legend;
        const MinMax sal = scaling.Values[Q::Salinity];
        // An empty field takes the data's bound, and a bound that raised a warning is stored
        // anyway.
        EXPECT_EQ(sal.Min, *c.salMin ? std::stod(c.salMin) : 33.0) << c.legend;
        EXPECT_EQ(sal.Max, *c.salMax ? std::stod(c.salMax) : 34.5) << c.legend;
        EXPECT_EQ(scaling.Values[Q::Depth], (MinMax{1, 20})) << c.legend;
    }
}

TEST_F(ScaleDialogTest, CancelPutsBackTheModeAndTheTypedValues) {
    scaling.Manual = true;
    scaling.Values[Q::Temperature] = {0, 30};
    ScaleDialog d(f.s, f.cat, scaling);
    d.Show();
    // Choosing automatic writes the data's range into the Scaling at once, replacing the typed 0
    // to 30.
    d.ChooseAuto();
    EXPECT_EQ(scaling.Values[Q::Temperature], (MinMax{8, 12}));
    d.Cancel();
    EXPECT_TRUE(scaling.Manual);
    EXPECT_EQ(scaling.Values[Q::Temperature], (MinMax{0, 30}));
}

TEST(ScaleDialogNoFile, DefaultsAreEditableAndNeverWarn) {
    test::RecordingPrompter ui;
    Session s;
    s.SetPrompter(ui);
    s.Store.Header.ChannelFlags = ch::Temperature | ch::Pressure | ch::AirPressure;
    s.DeriveFlags();
    ChannelCatalogue cat;
    cat.SelectEntries(s);
    Scaling scaling;
    ScaleDialog d(s, cat, scaling);
    d.Show();
    EXPECT_TRUE(d.ShowingDefaults());
    // With no series the dialog shows the default ranges, here temperature 4 to 12, with one
    // decimal.
    EXPECT_EQ(d.Row(Q::Temperature).MinText, "4.0");
    d.ChooseManual();
    EXPECT_EQ(d.Row(Q::Depth).Label, "Air pressure");
    for (const ScaleRow& r : d.Rows())
        EXPECT_TRUE(r.Enabled) << r.Label;
    // The range 6 to 7 lies inside the defaults, but with no data there is nothing to cut into, so
    // no warning is said.
    d.SetTexts(Q::Temperature, "6", "7");
    EXPECT_FALSE(d.Ok());
    EXPECT_TRUE(ui.said.empty());
    EXPECT_EQ(scaling.Values[Q::Temperature], (MinMax{6, 7}));
}

TEST(ScaleDialogOptional, ConcentrationFieldOnlyForAnOxygenSensor) {
    test::GraphTestFile f(ch::Salinity | ch::Temperature | ch::Pressure | ch::Opt1OpticalOx |
                          ch::Opt2Turbidity);
    f.AddSeries(1, 1, {{1, 12, 33}, {2, 11, 34}});
    f.Select(1);
    Scaling scaling;
    ScaleDialog d(f.s, f.cat, scaling);
    d.Show();
    d.ChooseManual();
    // The optical oxygen sensor on channel 1 gets its own label and an enabled concentration row.
    // The turbidity sensor on channel 2 gets no concentration row. With no oxygen channel in the
    // flags, the saturation row is disabled.
    EXPECT_EQ(d.Row(Q::Optional1).Label, "OpOx %");
    EXPECT_TRUE(d.Row(Q::Optional1Conc).Enabled);
    EXPECT_EQ(d.Row(Q::Optional2).Label, "T (FTU)");
    EXPECT_TRUE(d.Row(Q::Optional2).Enabled);
    EXPECT_FALSE(d.Row(Q::Optional2Conc).Enabled);
    EXPECT_EQ(d.Row(Q::Optional2Conc).MinText, "");
    EXPECT_FALSE(d.Row(Q::OxygenSat).Enabled);
}

}  // namespace
}  // namespace vx
