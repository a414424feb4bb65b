// Real-looking casts for the chart tests: synthetic down-and-up casts from
// the simulator in a session, with the selection made as the selection
// dialog makes it, and a graph page of a fixed size on the offscreen screen.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <memory>

#include "charts/GraphPage.h"
#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "graphs/RangeValues.h"

namespace vx::test {

struct CastFile {
    Session s;
    ChannelCatalogue cat;
    RangeValues ranges;

    // One cast (down and up) of `records` measurements `interval` seconds
    // apart, with salinity, conductivity, temperature, pressure, sound
    // velocity, oxygen
    // and a turbidity sensor on optional channel 1.
    explicit CastFile(int records = 200, int interval = 1);
    // Selects measurements first..last (record indices) of series 1.
    void SelectRange(int first, int last, bool upCast = false);
};

struct PageFixture {
    CastFile file;
    std::unique_ptr<GraphPage> page;

    explicit PageFixture(int records = 200, int interval = 1, bool shown = true);
    GraphOutcome Build(GraphState state);
    Graph Model(GraphState state);
};

inline constexpr QRgb kLineRgb = 0xFFFF0000;  // the default line colour, red

// Pixels of exactly `rgb` inside `area` of `image`.
int CountPixels(const QImage& image, QRgb rgb, const QRect& area);
QImage Grab(QWidget& w);

}  // namespace vx::test
