/*
 * Builds real-looking cast data and graph pages for the chart tests. CastFile synthesises one cast
 * with seven channels, loads it into its Session, sets the interval of series 1, selects the whole
 * series with shallow masking off, then computes selection statistics and automatic ranges;
 * SelectRange narrows the selection and redoes stats and ranges in the same order. PageFixture
 * pairs a CastFile with an 800 x 600 GraphPage, and Build draws the page while Model builds only
 * the graph, both from the same session, catalogue and ranges. CountPixels and Grab read rendered
 * images back.
 */
#include "ChartFixture.h"

#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"

namespace vx::test {

CastFile::CastFile(int records, int interval) {
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = records;
    spec.channelFlags = ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure |
                        ch::SoundVel | ch::Oxygen | ch::Opt1Turbidity;
    sim::LoadIntoSession(sim::SynthesizeCasts(spec), s);
    s.Store.FileBase = "/data/CAST01";
    s.Store.Ref(1).Interval = static_cast<std::int16_t>(interval);
    cat.SelectEntries(s);
    s.Sel.MaskShallow = false;
    SelectWholeSeries(s, 1);
    ComputeSelectionStats(s);
    ranges = AutomaticRanges(s);
}

void CastFile::SelectRange(int first, int last, bool upCast) {
    // Record indices become the measurement number of the first record and a count, e.g. first 10
    // and last 19 select ten measurements.
    const int firstNo = s.Store.RecordAt(first).MeasNo;
    ApplySelection(s, 1, firstNo, last - first + 1, upCast);
    ComputeSelectionStats(s);
    ranges = AutomaticRanges(s);
}

PageFixture::PageFixture(int records, int interval, bool shown)
    : file(records, interval), page(std::make_unique<GraphPage>()) {
    page->resize(800, 600);
    if (shown)
        page->show();
}

GraphOutcome PageFixture::Build(GraphState state) {
    return page->Build(file.s, file.cat, state, file.ranges, kDefaultStdDepths, DefaultColours());
}

Graph PageFixture::Model(GraphState state) {
    return BuildGraph(file.s, file.cat, state, file.ranges, kDefaultStdDepths);
}

int CountPixels(const QImage& image, QRgb rgb, const QRect& area) {
    // Converting to ARGB32 lets each scan line be read as an array of QRgb.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    // Clipping the area to the image keeps every read inside the scan lines.
    const QRect r = area.intersected(img.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            n += (line[x] | 0xFF000000) == rgb ? 1 : 0;
    }
    return n;
}

QImage Grab(QWidget& w) {
    return w.grab().toImage();
}

}  // namespace vx::test
