// The multigraph window on the offscreen platform: loading the selected
// range, the tick boxes and what they remember, the live feed, the popup
// menu's commands.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <memory>

#include "SmallCast.h"
#include "graphs/ColourSettings.h"
#include "multigraph/CurvePanel.h"
#include "multigraph/MultigraphChart.h"
#include "multigraph/MultigraphDialog.h"
#include "support/Recording.h"

namespace vx {
namespace {

// A window over the SmallCast fixture, with a prompter that records each message and an in-memory
// settings store. The store lives as long as the fixture, so a window made by Reopen reads what
// the one before it wrote.
struct WindowFixture {
    test::SmallCast f;
    test::RecordingPrompter prompter;
    MemorySettingsStore store;
    std::unique_ptr<MultigraphDialog> w;

    WindowFixture() {
        // The prompter is attached before the first window opens, so any message raised while
        // opening is recorded too.
        f.s.SetPrompter(prompter);
        Reopen();
    }
    // A new window on the same settings, as after a restart.
    void Reopen() {
        // make_unique builds the new window before the assignment destroys the old one, and both
        // use the same store.
        w = std::make_unique<MultigraphDialog>(f.s, f.cat, store);
        w->resize(900, 640);
        w->Open();
    }
    MultigraphChart& Chart() { return *w->Chart(); }
    QCheckBox& Box(Curve c) { return *w->Panel()->Box(c); }
    QString Field(Curve c) { return w->Panel()->Field(c)->text(); }
};

// The eight curves the fixture's channels give, in the order VisibleCurves is expected to list
// them.
const Curve kFileCurves[] = {Curve::Depth,       Curve::Salinity,  Curve::Conductivity,
                             Curve::Temperature, Curve::OxygenSat, Curve::OxygenConc,
                             Curve::Density,     Curve::SoundVel};

TEST(MultigraphWindow, OneGraphPerActiveChannel) {
    WindowFixture x;
    EXPECT_EQ(x.w->windowTitle(), "Multigraph - SCTDOXc 810 Ref: 567 - FJORD.VX8");
    EXPECT_TRUE(x.w->RangeLabel()->text().startsWith("Data displayed from: "));
    EXPECT_EQ(x.Chart().VisibleCurves(),
              std::vector<Curve>(std::begin(kFileCurves), std::end(kFileCurves)));
    // Each of these curves draws kDeepest + 1 = 11 points, the down-cast records 0 to 10.
    for (const Curve c : kFileCurves)
        EXPECT_EQ(x.Chart().DrawnPointCount(c), test::SmallCast::kDeepest + 1)
            << "down-cast, curve " << CurveIndex(c);
    for (const Curve c : {Curve::Optional1, Curve::Optional2}) {
        EXPECT_EQ(x.Chart().DrawnPointCount(c), 0);
        EXPECT_FALSE(x.Box(c).isEnabled()) << "the file lacks the channel";
        EXPECT_FALSE(x.Chart().CurveAxis(c)->visible());
    }
    // Depth is drawn whatever the box says, so its box is ticked and disabled.
    EXPECT_FALSE(x.Box(Curve::Depth).isEnabled()) << "depth is always drawn";
    EXPECT_TRUE(x.Box(Curve::Depth).isChecked());
    EXPECT_EQ(x.Chart().FootText(), "Down-cast selected");
}

TEST(MultigraphWindow, CastChoiceDecidesThePoints) {
    struct Case {
        const char* legend;
        bool upCast, showAll, timeBase;
        int points;
        double firstDepth;
        const char* foot;
    };
    // The up-cast runs from the deepest record, 10, to the last, 20: 11 points that start at depth
    // 10. Showing all points, or using the time base, gives all 21 records from the surface, with
    // no foot text.
    const Case cases[] = {
        {"down-cast", false, false, false, 11, 0, "Down-cast selected"},
        {"up-cast: deepest to last", true, false, false, 11, 10, "Up-cast selected"},
        {"show all points", true, true, false, 21, 0, ""},
        {"time base shows all", false, false, true, 21, 0, ""},
    };
    for (const Case& c : cases) {
        // Each case gets its own fixture, so neither the store nor the boxes keep anything from
        // the previous case.
        WindowFixture x;
        x.f.s.Sel.UpCast = c.upCast;
        x.w->ShowAllBox()->setChecked(c.showAll);
        x.w->TimeBaseButton()->setChecked(c.timeBase);
        x.w->Redraw();
        EXPECT_EQ(x.Chart().DrawnPointCount(Curve::Temperature), c.points) << c.legend;
        EXPECT_EQ(x.Chart().Points().X(Curve::Depth).front(), c.firstDepth) << c.legend;
        EXPECT_EQ(x.Chart().FootText(), c.foot) << c.legend;
    }
}

TEST(MultigraphWindow, ValueFieldsShowTheLastMeasurement) {
    WindowFixture x;
    // Record 20: back at the surface.
    EXPECT_EQ(x.Field(Curve::Depth), "0.00");
    EXPECT_EQ(x.Field(Curve::Salinity), "30.00");
    EXPECT_EQ(x.Field(Curve::Temperature), "12.000");
    EXPECT_EQ(x.Field(Curve::OxygenSat), "95.00");
    EXPECT_EQ(x.Field(Curve::SoundVel), "1490.00");
    EXPECT_EQ(x.Field(Curve::Optional1), "");
}

TEST(MultigraphWindow, AChannelWithoutValuesDrawsNothing) {
    WindowFixture x;
    for (int i = 0; i < test::SmallCast::kCount; ++i)
        x.f.s.Store.SetOxygen(i, -999.0f);
    x.w->Redraw();
    EXPECT_EQ(x.Chart().DrawnPointCount(Curve::OxygenSat), 0);
    EXPECT_EQ(x.Chart().DrawnPointCount(Curve::OxygenConc), 0);
    EXPECT_EQ(x.Chart().DrawnPointCount(Curve::Temperature), 11);
    EXPECT_EQ(x.Field(Curve::OxygenSat), "");
}

TEST(MultigraphWindow, UntickedCurveIsHiddenAndRemembered) {
    WindowFixture x;
    // click() toggles the box and emits its signals, as a user's click would. A programmatic
    // setChecked on this box would not exercise that path.
    x.Box(Curve::Salinity).click();
    EXPECT_FALSE(x.Chart().CurveVisible(Curve::Salinity));
    x.Chart().replot();
    EXPECT_EQ(x.Chart().DrawnPointCount(Curve::Salinity), 0);
    EXPECT_FALSE(x.Chart().CurveAxis(Curve::Salinity)->visible());
    // The layout and base are changed as well, so that Reopen checks these choices are stored too.
    x.w->WideBox()->setChecked(false);
    x.w->TimeBaseButton()->setChecked(true);

    x.Reopen();
    EXPECT_FALSE(x.Box(Curve::Salinity).isChecked());
    EXPECT_FALSE(x.Chart().CurveVisible(Curve::Salinity));
    EXPECT_TRUE(x.Box(Curve::Temperature).isChecked());
    EXPECT_FALSE(x.Chart().WideGraphs());
    EXPECT_EQ(x.Chart().Base(), GraphBase::Time);
    EXPECT_TRUE(x.w->TimeBaseButton()->isChecked());

    // Ticking it again is remembered as well.
    x.Box(Curve::Salinity).click();
    EXPECT_TRUE(x.Chart().CurveVisible(Curve::Salinity));
    // The default passed here is false, so the check only passes if the key was really written as
    // true.
    EXPECT_TRUE(x.store.ReadBool(kMultigraphSection, "ActiveSal", false));
}

TEST(MultigraphWindow, LiveFeedAddsPointsOneByOne) {
    WindowFixture x;
    // The records are copied before the store is cleared, so they can be fed back one at a time.
    std::vector<MeasRecord> cast;
    for (int i = 0; i < test::SmallCast::kCount; ++i)
        cast.push_back(x.f.s.Store.RecordAt(i));
    // The download clears the store and fills it record by record.
    x.f.s.Store.Clear();
    const std::int32_t kFlags = ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure;
    x.w->BeginLive({kFlags, 2});
    EXPECT_EQ(x.w->RangeLabel()->text(), "Log download in progress.");
    EXPECT_FALSE(x.Box(Curve::OxygenSat).isEnabled()) << "the download's channels";
    for (int i = 0; i < 5; ++i) {
        x.f.s.Store.Append(cast[static_cast<std::size_t>(i)]);
        // AddLivePoint reads record i from the store, so the record must be appended before its
        // index is sent.
        x.w->AddLivePoint(i, kFlags);
        EXPECT_EQ(x.Chart().Points().Count(), i + 1);
        EXPECT_EQ(x.Chart().DrawnPointCount(Curve::Temperature), i + 1);
        EXPECT_EQ(x.Field(Curve::Temperature),
                  QString::number(cast[static_cast<std::size_t>(i)].Temperature, 'f', 3));
    }
    // The same record again replaces the last point.
    x.f.s.Store.RecordAt(4).Temperature = 5.5;
    x.w->AddLivePoint(4, kFlags);
    EXPECT_EQ(x.Chart().Points().Count(), 5);
    EXPECT_EQ(x.Chart().Points().X(Curve::Temperature).back(), 5.5);
    EXPECT_EQ(x.Field(Curve::Temperature), "5.500");

    // A fixed range follows a deeper point, keeping its size.
    x.Chart().ZoomVertical(0, 3);
    x.f.s.Store.Append(cast[5]);
    x.w->AddLivePoint(5, kFlags);
    EXPECT_FALSE(x.Chart().Vertical().Automatic);
    EXPECT_DOUBLE_EQ(x.Chart().Vertical().Bounds.Max, 5);
    EXPECT_DOUBLE_EQ(x.Chart().Vertical().Bounds.Min, 2);

    // Views refreshed during the download leave the feed alone.
    x.w->Redraw();
    EXPECT_EQ(x.Chart().Points().Count(), 6);
    // The store holds six records, so index 99 is ignored.
    x.w->AddLivePoint(99, kFlags);
    EXPECT_EQ(x.Chart().Points().Count(), 6) << "an index outside the store";
    x.w->EndLive();
    EXPECT_FALSE(x.w->Live());
}

// Side by side, each axis has an eighth of the width of a 900-pixel
// window: still labelled at both of its ends and between, with labels that
// keep apart.
TEST(MultigraphWindow, SideBySideAxesAreLabelledAtTheirEndsAndBetween) {
    WindowFixture x;
    x.w->WideBox()->setChecked(false);
    x.Chart().replot();
    const std::vector<Curve> shown = x.Chart().VisibleCurves();
    ASSERT_EQ(shown.size(), 8u);
    const QRect plot = x.Chart().axisRect()->rect();
    // Each axis should span one eighth of the plot width, with its first and last ticks within 1.5
    // pixels of that slice's edges.
    const double share = plot.width() / static_cast<double>(shown.size());
    for (std::size_t j = 0; j < shown.size(); ++j) {
        SCOPED_TRACE("axis " + std::to_string(j));
        QCPAxis* a = x.Chart().CurveAxis(shown[j]);
        const QVector<double> ticks = a->tickVector();
        const QVector<QString> labels = a->tickVectorLabels();
        ASSERT_GE(ticks.size(), 3) << "both ends and one between";
        const double k = static_cast<double>(j);
        EXPECT_NEAR(a->coordToPixel(ticks.front()), plot.left() + k * share, 1.5);
        EXPECT_NEAR(a->coordToPixel(ticks.back()), plot.left() + (k + 1) * share, 1.5);
        const QFontMetrics fm(a->tickLabelFont());
        for (qsizetype i = 0; i + 1 < ticks.size(); ++i) {
            // Two centred labels clear each other when their ticks are further apart than half of
            // the sum of their widths.
            const double apart = a->coordToPixel(ticks[i + 1]) - a->coordToPixel(ticks[i]);
            const double halves =
                (fm.horizontalAdvance(labels[i]) + fm.horizontalAdvance(labels[i + 1])) / 2.0;
            EXPECT_GT(apart, halves)
                << labels[i].toStdString() << " and " << labels[i + 1].toStdString() << " overlap";
        }
    }
}

TEST(MultigraphWindow, PrintNeedsPoints) {
    WindowFixture x;
    QSignalSpy print(x.w.get(), &MultigraphDialog::printRequested);
    // With points drawn, Print only emits printRequested; nothing is said to the user.
    x.w->Print();
    EXPECT_EQ(print.count(), 1);
    EXPECT_TRUE(x.prompter.said.empty());

    x.f.s.Sel.SelLast = x.f.s.Sel.SelFirst;  // one measurement: nothing drawn
    x.w->Redraw();
    // With one measurement nothing is drawn, so Print emits nothing more and reports the error
    // through the prompter instead.
    x.w->Print();
    EXPECT_EQ(print.count(), 1);
    EXPECT_EQ(x.prompter.said, std::vector<std::string>{"error:No data in series"});
}

TEST(MultigraphWindow, CopyGivesImageAndSvg) {
    WindowFixture x;
    // The caller owns the returned mime data, so unique_ptr takes it over.
    std::unique_ptr<QMimeData> copy(x.w->ChartMimeData());
    ASSERT_TRUE(copy->hasImage());
    EXPECT_FALSE(qvariant_cast<QImage>(copy->imageData()).isNull());
    EXPECT_TRUE(copy->hasFormat("image/svg+xml"));
    // The popup's items, Print among them (the main window prints).
    QStringList shown;
    // Only visible actions are collected, in the menu's own order, so hidden items do not count.
    for (const QAction* a : x.w->PopupMenu()->actions())
        if (a->isVisible())
            shown << a->text();
    EXPECT_EQ(shown, (QStringList{"Copy to clipboard", "Print", "Graph color settings..."}));
}

TEST(MultigraphWindow, ColoursAndPositionReachTheWindow) {
    WindowFixture x;
    ColourSettings colours = DefaultColours();
    colours[ColourId::MultigraphTemp] = 0x0000FF;   // red, as 0x00BBGGRR
    colours[ColourId::MultigraphOxMg] = 0xFF0000;   // blue
    colours[ColourId::GraphBackground] = 0xFFFFFF;  // white
    x.w->SetColours(colours);
    EXPECT_EQ(x.Chart().CurveColour(Curve::Temperature), QColor(Qt::red));
    EXPECT_EQ(x.Chart().CurveColour(Curve::OxygenConc), QColor(Qt::blue));
    EXPECT_EQ(x.Chart().GraphBackground(), QColor(Qt::white));

    // isVisibleTo asks whether the panel would show with the window, whatever the offscreen
    // platform does.
    EXPECT_FALSE(x.w->PositionPanel()->isVisibleTo(x.w.get())) << "GPS display is off";
    x.w->SetGpsDisplay(true);
    EXPECT_TRUE(x.w->PositionPanel()->isVisibleTo(x.w.get()));
    // 0.48240 degrees is 28.944 minutes. A positive latitude is north and a negative longitude is
    // west.
    x.w->SetPosition(60.48240, -5.25);
    EXPECT_TRUE(x.w->LatitudeField()->text().contains("28.9440")) << "degrees and minutes";
    EXPECT_TRUE(x.w->LatitudeField()->text().endsWith("N"));
    EXPECT_TRUE(x.w->LongitudeField()->text().endsWith("W"));
}

TEST(MultigraphWindow, HideAndCloseOnlyHide) {
    WindowFixture x;
    ASSERT_TRUE(x.w->isVisible());
    // The close button only hides the window, and the window's geometry reaches the store, so the
    // stored value is no longer the default.
    x.w->CloseButton()->click();
    EXPECT_FALSE(x.w->isVisible());
    EXPECT_TRUE(MultigraphSettings{}.Geometry != ReadMultigraphSettings(x.store).Geometry)
        << "where the window was is kept";
    // Opening again shows the same window and draws the 11 down-cast points once more.
    x.w->Open();
    EXPECT_TRUE(x.w->isVisible());
    EXPECT_EQ(x.Chart().DrawnPointCount(Curve::Temperature), 11);
}

// The TEOS-10 option makes the SA, CT, sigma0 and N2 boxes usable,
// unticked at first; a ticked one draws the cast and shows its last value.
TEST(MultigraphWindow, Teos10CurvesOnlyWithTheOption) {
    WindowFixture x;
    const Curve teos[] = {Curve::AbsoluteSalinity, Curve::ConservativeTemperature, Curve::Sigma0,
                          Curve::BuoyancyFrequency};
    for (Curve c : teos)
        EXPECT_FALSE(x.Box(c).isEnabled());
    // The boxes are enabled only after SetTeos10 and a Redraw, and they start unticked.
    x.w->SetTeos10(true);
    x.w->Redraw();
    for (Curve c : teos) {
        EXPECT_TRUE(x.Box(c).isEnabled());
        EXPECT_FALSE(x.Box(c).isChecked());
    }
    // Ticking adds the curve to the visible list. Sigma0 then draws the whole down-cast and shows
    // its last value.
    x.Box(Curve::Sigma0).click();
    x.Box(Curve::BuoyancyFrequency).click();
    const std::vector<Curve> shown = x.Chart().VisibleCurves();
    EXPECT_NE(std::find(shown.begin(), shown.end(), Curve::Sigma0), shown.end());
    EXPECT_EQ(x.Chart().DrawnPointCount(Curve::Sigma0), test::SmallCast::kDeepest + 1);
    EXPECT_FALSE(x.Field(Curve::Sigma0).isEmpty());
    EXPECT_EQ(x.Box(Curve::Sigma0).text(), QStringLiteral("σ0"));
    // The choice is remembered for the next window.
    x.Reopen();
    // The new window needs SetTeos10 again before the remembered tick shows. Absolute salinity,
    // never ticked, stays off.
    x.w->SetTeos10(true);
    x.w->Redraw();
    EXPECT_TRUE(x.Box(Curve::Sigma0).isChecked());
    EXPECT_FALSE(x.Box(Curve::AbsoluteSalinity).isChecked());
}

}  // namespace
}  // namespace vx
