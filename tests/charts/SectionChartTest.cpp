#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <set>
#include <string>

#include "charts/SectionChart.h"
#include "graphs/SectionCasts.h"
#include "graphs/SectionPlan.h"
#include "support/CastGenerator.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Three casts along 60 N, 10 to 11 km apart; temperature 14 °C at the
// surface falling 0.1 °C a dbar, down to 80, 60 and 40 dbar.
SectionData Transect(const test::TempDir& dir) {
    std::vector<test::GeneratedCast> casts;
    for (const double bottom : {80.0, 60.0, 40.0}) {
        test::CastRecipe r;
        r.Bottom = bottom;
        r.LoopAt = 0;
        r.Temperature = [](double p) { return 14.0 - 0.1 * p; };
        casts.push_back(test::GenerateCast(r));
    }
    EXPECT_TRUE(test::WriteCastsAt(dir / "LINE", casts, {{60.0, 5.0}, {60.0, 5.2}, {60.0, 5.4}}));
    Session like;
    SectionOptions o;
    o.Channel = SectionChannel::Temperature;
    const SectionData d =
        LoadSection(like, {{dir / "LINE", 1}, {dir / "LINE", 2}, {dir / "LINE", 3}}, o);
    EXPECT_TRUE(d.Ok) << d.Error;
    return d;
}

QString Path(const test::TempDir& dir, const char* name) {
    return QString::fromStdString(dir / name);
}

// Levels every 5 °C: the water from 14 down to 6 °C lies in two bands, the
// upper in the third band's colour, the lower in the second's; no cell
// falls in the first. The ground below the casts is grey.
TEST(SectionChart, PictureShowsTheBandsOfTheCastsValues) {
    test::TempDir dir;
    const SectionData d = Transect(dir);
    SectionLook look;
    look.Levels = {0, 5, 10, 15};
    SectionPlan plan;
    std::string error;
    ASSERT_TRUE(PlanSection(d, 1.0, look, plan, error)) << error;
    ASSERT_TRUE(RenderSection(plan, QSize(640, 480), Path(dir, "s.png"), nullptr));
    QImage image(Path(dir, "s.png"));
    ASSERT_EQ(image.size(), QSize(640, 480));

    const auto colour = [](int band) {
        const Rgb c = BandColour(ColourMap::Viridis, band, 3);
        return qRgb(c.R, c.G, c.B);
    };
    // Down the middle of the picture: the upper band first, then the lower,
    // then the ground.
    std::vector<QRgb> seen;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb px = image.pixel(image.width() / 2 - 60, y) & 0xFFFFFF;
        if (seen.empty() || seen.back() != (px | 0xFF000000))
            seen.push_back(px | 0xFF000000);
    }
    const auto where = [&seen](QRgb c) {
        return std::find(seen.begin(), seen.end(), c) - seen.begin();
    };
    const long upper = where(colour(2)), lower = where(colour(1)),
               ground = where(qRgb(190, 190, 190));
    EXPECT_LT(upper, lower);
    EXPECT_LT(lower, ground);
    EXPECT_LT(ground, static_cast<long>(seen.size()));
    EXPECT_EQ(where(colour(0)), static_cast<long>(seen.size()));
}

TEST(SectionChart, SvgHoldsTheTitlesLabelsAndSize) {
    test::TempDir dir;
    const SectionData d = Transect(dir);
    SectionLook look;
    look.Step = 2;
    SectionPlan plan;
    std::string error;
    ASSERT_TRUE(PlanSection(d, 1.0, look, plan, error)) << error;
    ASSERT_TRUE(RenderSection(plan, QSize(800, 500), Path(dir, "s.svg"), nullptr));
    QFile file(Path(dir, "s.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(svg.contains(QStringLiteral("width=\"800")));
    EXPECT_TRUE(svg.contains(QStringLiteral("height=\"500")));
    for (const char* text :
         {"Temperature (°C)", "Distance (km)", "Depth (m)", ">1<", ">2<", ">3<", ">6<", ">14<"})
        EXPECT_TRUE(svg.contains(QString::fromUtf8(text))) << text;
    // 0.2 degrees of longitude at 60 N: about 11.1 km a leg, 22.2 km in all.
    ASSERT_EQ(plan.Legend.size(), 3u);
    EXPECT_NE(plan.Legend[2].find("22.2 km"), std::string::npos) << plan.Legend[2];
    EXPECT_NE(plan.Legend[0].find("LINE.VX8 series 1"), std::string::npos) << plan.Legend[0];
}

TEST(SectionChart, PdfAndUnknownTypes) {
    test::TempDir dir;
    const SectionData d = Transect(dir);
    SectionPlan plan;
    std::string error;
    ASSERT_TRUE(PlanSection(d, 1.0, {}, plan, error)) << error;
    ASSERT_TRUE(RenderSection(plan, QSize(600, 400), Path(dir, "s.pdf"), nullptr));
    QFile pdf(Path(dir, "s.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    QString why;
    EXPECT_FALSE(RenderSection(plan, QSize(600, 400), Path(dir, "s.bmp"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("unknown picture type"))) << why.toStdString();
    EXPECT_FALSE(PlanSection(d, 1.0, SectionLook{{3, 2, 1}}, plan, error));
}

}  // namespace
}  // namespace vx
