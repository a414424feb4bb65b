/*
 * Switches the session to a cast's series and depth choice for the object's life and restores both
 * in the destructor; At and Of delegate to the session's depth functions.
 */
#include "processing/MetreDepths.h"

#include "seawater/SeriesEquations.h"

namespace vx {

MetreDepths::MetreDepths(Session& s, int series)
    : s_(s), series_(s.Store.CurrentSeries), depthType_(s.Settings.DepthType) {
    if (series >= 1)
        s.Store.CurrentSeries = series;
    // A choice not above 0 becomes 1 until it is restored.
    if (s.Settings.DepthType <= 0)
        s.Settings.DepthType = 1;
    // The profiling depths of the store serve the cast as well.
    if (s.Settings.DepthType == 3 && !s.Profile.Valid)
        RecomputeProfileDepths(s);
}

MetreDepths::~MetreDepths() {
    s_.Store.CurrentSeries = series_;
    s_.Settings.DepthType = depthType_;
}

double MetreDepths::At(int recordIndex) {
    if (!Present(s_.Store.RecordAt(recordIndex).Pressure))
        return kMissing;
    return MeasurementDepth(s_, recordIndex);
}

double MetreDepths::Of(double S, double T, double P) {
    return DepthOrPressure(s_, S, T, P);
}

}  // namespace vx
