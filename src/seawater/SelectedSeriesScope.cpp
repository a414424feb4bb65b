/*
 * Makes a valid selected series the store's current series while this object lives, then restores
 * the saved one.
 */
#include "seawater/SelectedSeriesScope.h"

namespace vx {

SelectedSeriesScope::SelectedSeriesScope(Session& s)
    : store_(s.Store), saved_(s.Store.CurrentSeries) {
    const int k = s.Sel.SelSeries;
    if (k >= 1 && k <= store_.RefCount)
        store_.CurrentSeries = k;
}

SelectedSeriesScope::~SelectedSeriesScope() {
    store_.CurrentSeries = saved_;
}

}  // namespace vx
