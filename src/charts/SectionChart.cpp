/*
 * Paints a section with a QPainter. PaintSection fills the area white, reserves margins sized from
 * the font for the axes, the labels and the colour bar, and then draws the band cells, the casts
 * and bottom line, the axes, the colour bar and finally the bold title. The order lets each later
 * layer lie over the cells. Frame maps kilometres and metres onto the plot rectangle that these
 * painters share. RenderSection hands the same painting to WritePicture, and the widget repaints
 * it on every paint event after SetPlan.
 */
#include "charts/SectionChart.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "charts/PictureFile.h"

namespace vx {
namespace {

QColor ColourOf(const Rgb& c) {
    return QColor(c.R, c.G, c.B);
}

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// The spacing of the first two values, taken as the spacing of all of them; 1 when there are fewer
// than two. For example, ticks 0, 50, 100 give 50.
double StepOf(const std::vector<double>& values) {
    return values.size() >= 2 ? values[1] - values[0] : 1.0;
}

// The edges of cells centred on `centres`, halfway between neighbours and
// half a step beyond the ends, kept within low..high.
std::vector<double> Edges(const std::vector<double>& centres, double halfEnd, double low,
                          double high) {
    std::vector<double> e;
    if (centres.empty())
        return e;
    // n centres always give n+1 edges. For example, centres 0, 10, 30 with halfEnd 5 give -5, 5,
    // 20, 35 before clamping.
    e.push_back(centres.front() - halfEnd);
    for (std::size_t i = 1; i < centres.size(); ++i)
        e.push_back((centres[i - 1] + centres[i]) / 2);
    e.push_back(centres.back() + halfEnd);
    for (double& x : e)
        x = std::clamp(x, low, high);
    return e;
}

// X maps XMin..XMax linearly across the plot's width; Y maps depth 0 to the top and DepthMax to
// the bottom. For example, with XMin 0, XMax 100, left 50 and width 400, 25 km maps to 50 +
// 0.25·400 = 150.
struct Frame {
    QRectF plot;
    const SectionPlan& plan;
    double X(double km) const {
        return plot.left() + (km - plan.XMin) / (plan.XMax - plan.XMin) * plot.width();
    }
    double Y(double m) const { return plot.top() + m / plan.DepthMax * plot.height(); }
};

void PaintCells(QPainter& p, const Frame& f) {
    const GriddedSection& g = f.plan.Grid;
    if (!g.HasValues || f.plan.Levels.size() < 2)
        return;
    // n levels bound n-1 bands, and each band's colour is worked out once here rather than once
    // per cell.
    const int bands = static_cast<int>(f.plan.Levels.size()) - 1;
    std::vector<QColor> colours;
    for (int k = 0; k < bands; ++k)
        colours.push_back(ColourOf(BandColour(f.plan.Map, k, bands)));
    // A single column has no neighbour to split the distance with, so its cell reaches half the x
    // range either way and, after clamping, fills the plot. With several columns, halfEnd 0 ends
    // the outer cells at the first and last centres.
    const double halfColumn = g.Distance.size() > 1 ? 0 : (f.plan.XMax - f.plan.XMin) / 2;
    const std::vector<double> xs = Edges(g.Distance, halfColumn, f.plan.XMin, f.plan.XMax);
    const std::vector<double> zs = Edges(g.Depth, StepOf(g.Depth) / 2, 0, f.plan.DepthMax);
    p.save();
    // With antialiasing off, and each edge rounded outwards by floor and ceil, neighbouring
    // rectangles overlap by up to a pixel rather than leaving hairline gaps between them.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    for (std::size_t c = 0; c < g.Distance.size(); ++c) {
        const double x0 = std::floor(f.X(xs[c])), x1 = std::ceil(f.X(xs[c + 1]));
        // Runs of one band down a column are one rectangle.
        std::size_t r = 0;
        while (r < g.Depth.size()) {
            const int band = LevelBand(f.plan.Levels, g.At(c, r));
            std::size_t end = r + 1;
            while (end < g.Depth.size() && LevelBand(f.plan.Levels, g.At(c, end)) == band)
                ++end;
            // Cells whose band is negative are not filled, so the white background shows through.
            if (band >= 0) {
                // zs[end] is the lower edge of the run's last row. For example, if rows 0 to 2
                // share a band, end is 3 and one rectangle spans zs[0] to zs[3].
                const double y0 = std::floor(f.Y(zs[r])), y1 = std::ceil(f.Y(zs[end]));
                p.fillRect(QRectF(x0, y0, x1 - x0, y1 - y0), colours[band]);
            }
            r = end;
        }
    }
    p.restore();
}

void PaintCasts(QPainter& p, const Frame& f, double scale) {
    // The casts are copied and sorted by distance so that the bottom line runs left to right; a
    // stable sort keeps casts at equal distances in their given order.
    std::vector<SectionMark> casts = f.plan.Casts;
    std::stable_sort(casts.begin(), casts.end(), [](const SectionMark& a, const SectionMark& b) {
        return a.Distance < b.Distance;
    });
    // The bottoms as a line, the ground below it grey.
    QPolygonF bottom;
    for (const SectionMark& m : casts)
        if (std::isfinite(m.Bottom))
            bottom << QPointF(f.X(m.Distance), f.Y(m.Bottom));
    // A single finite bottom becomes a level line across the whole plot.
    if (bottom.size() == 1)
        bottom = QPolygonF{{f.plot.left(), bottom[0].y()}, {f.plot.right(), bottom[0].y()}};
    if (!bottom.isEmpty()) {
        // The bottom line is closed down to the plot's lower edge. The grey ground is filled
        // first, and the black line is drawn over it.
        QPolygonF ground = bottom;
        ground << QPointF(bottom.back().x(), f.plot.bottom())
               << QPointF(bottom.front().x(), f.plot.bottom());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(190, 190, 190));
        p.drawPolygon(ground);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1.5 * scale));
        p.drawPolyline(bottom);
    }
    const QFontMetricsF fm(p.font());
    const double size = 6 * scale;
    // lastRight starts far to the left so the first label is always drawn. Each later label must
    // begin more than 2·scale beyond the right end of the last label drawn.
    double lastRight = -1e9;
    for (const SectionMark& m : casts) {
        const double x = f.X(m.Distance);
        p.setPen(QPen(QColor(60, 60, 60), 0.8 * scale, Qt::DotLine));
        if (std::isfinite(m.Bottom))
            p.drawLine(QPointF(x, f.plot.top()), QPointF(x, f.Y(m.Bottom)));
        p.setPen(QPen(Qt::black, scale));
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF{{x - size / 2, f.plot.top() - size},
                                {x + size / 2, f.plot.top() - size},
                                {x, f.plot.top()}});
        p.setBrush(Qt::NoBrush);
        // Labels that would overlap the one before are left out.
        const QString label = Text(m.Label);
        const double w = fm.horizontalAdvance(label);
        if (x - w / 2 > lastRight + 2 * scale) {
            p.drawText(QPointF(x - w / 2, f.plot.top() - size - 3 * scale), label);
            lastRight = x + w / 2;
        }
    }
}

void PaintAxes(QPainter& p, const Frame& f, double scale) {
    const SectionPlan& plan = f.plan;
    const QFontMetricsF fm(p.font());
    p.setPen(QPen(Qt::black, scale));
    p.setBrush(Qt::NoBrush);
    p.drawRect(f.plot);
    const double tick = 4 * scale;
    // Each axis's labels are formatted with the spacing of its first two ticks, which is passed to
    // LevelText with each value.
    const double xStep = StepOf(plan.XTicks), zStep = StepOf(plan.DepthTicks);
    for (const double x : plan.XTicks) {
        const double px = f.X(x);
        p.drawLine(QPointF(px, f.plot.bottom()), QPointF(px, f.plot.bottom() + tick));
        const QString t = Text(LevelText(x, xStep));
        p.drawText(QPointF(px - fm.horizontalAdvance(t) / 2, f.plot.bottom() + tick + fm.ascent()),
                   t);
    }
    const QString xTitle = Text(plan.XTitle);
    p.drawText(QPointF(f.plot.center().x() - fm.horizontalAdvance(xTitle) / 2,
                       f.plot.bottom() + tick + fm.height() + fm.ascent() + 2 * scale),
               xTitle);
    double widest = 0;
    for (const double z : plan.DepthTicks) {
        const double py = f.Y(z);
        p.drawLine(QPointF(f.plot.left() - tick, py), QPointF(f.plot.left(), py));
        const QString t = Text(LevelText(z, zStep));
        const double w = fm.horizontalAdvance(t);
        widest = std::max(widest, w);
        p.drawText(QPointF(f.plot.left() - tick - 2 * scale - w, py + fm.ascent() / 2 - 1), t);
    }
    const QString zTitle = Text(plan.DepthTitle);
    p.save();
    // The origin is moved to the left of the widest depth label and turned a quarter turn
    // anticlockwise, so the title, centred on the origin, reads from bottom to top.
    p.translate(f.plot.left() - tick - 6 * scale - widest - fm.descent(), f.plot.center().y());
    p.rotate(-90);
    p.drawText(QPointF(-fm.horizontalAdvance(zTitle) / 2, 0), zTitle);
    p.restore();
}

void PaintColourBar(QPainter& p, const Frame& f, const QRectF& bar, double scale) {
    const std::vector<double>& levels = f.plan.Levels;
    if (levels.size() < 2)
        return;
    const int bands = static_cast<int>(levels.size()) - 1;
    // The lowest band sits at the bottom of the bar, and each band gets an equal share h of its
    // height.
    const double h = bar.height() / bands;
    p.setPen(Qt::NoPen);
    for (int k = 0; k < bands; ++k)
        p.fillRect(QRectF(bar.left(), bar.bottom() - (k + 1) * h, bar.width(), h),
                   ColourOf(BandColour(f.plan.Map, k, bands)));
    p.setPen(QPen(Qt::black, scale));
    p.drawRect(bar);
    const QFontMetricsF fm(p.font());
    // Every n-th level labelled, as many as fit.
    const int every = std::max(1, static_cast<int>(std::ceil(fm.height() * 1.1 / h)));
    const double step = StepOf(levels);
    // k runs up to and including bands, because n-1 bands have n boundaries, and levels[k] exists
    // for each of them.
    for (int k = 0; k <= bands; k += every) {
        const double y = bar.bottom() - k * h;
        p.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 3 * scale, y));
        p.drawText(QPointF(bar.right() + 5 * scale, y + fm.ascent() / 2 - 1),
                   Text(LevelText(levels[static_cast<std::size_t>(k)], step)));
    }
}

}  // namespace

void PaintSection(QPainter& p, const QRectF& area, const SectionPlan& plan, double scale) {
    p.save();
    p.fillRect(area, Qt::white);
    const QFontMetricsF fm(p.font());
    const double line = fm.height();
    // The margins are 4 lines + 14 on the left, 2.5 lines + 14 on top, 4 lines + 40 on the right
    // for the bar, and 2 lines + 14 at the bottom. For example, a 15-pixel line at scale 1 gives
    // 74, 51.5, 100 and 44.
    QRectF plot = area.adjusted(line * 4 + 14 * scale, line * 2.5 + 14 * scale,
                                -(line * 4 + 40 * scale), -(line * 2 + 14 * scale));
    // An area too small for the margins is used whole as the plot.
    if (plot.width() < 10 || plot.height() < 10)
        plot = area;
    const Frame f{plot, plan};
    PaintCells(p, f);
    PaintCasts(p, f, scale);
    PaintAxes(p, f, scale);
    // The bar sits 12·scale to the right of the plot, is 16·scale wide and is as tall as the plot,
    // all within the right margin.
    PaintColourBar(p, f, QRectF(plot.right() + 12 * scale, plot.top(), 16 * scale, plot.height()),
                   scale);
    p.setPen(Qt::black);
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QPointF(area.left() + 8 * scale, area.top() + 6 * scale + fm.ascent()),
               Text(plan.Title));
    p.restore();
}

bool RenderSection(const SectionPlan& plan, const QSize& size, const QString& path,
                   QString* error) {
    return WritePicture(
        path, size, QStringLiteral("section"), Text(plan.Title), Qt::white,
        [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            // The default scale of 1 draws the picture in plain pixels.
            PaintSection(p, QRectF(QPointF(0, 0), QSizeF(size)), plan);
        },
        error);
}

SectionChart::SectionChart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(300, 200);
}

void SectionChart::SetPlan(SectionPlan plan) {
    plan_ = std::move(plan);
    // Only schedules a repaint; the drawing happens in paintEvent.
    update();
}

void SectionChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    PaintSection(p, QRectF(rect()), plan_);
}

}  // namespace vx
