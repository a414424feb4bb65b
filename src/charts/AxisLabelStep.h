// How far apart an axis writes its labels: the axis' own increment found
// for its length in pixels, so that labels never crowd each other.
#pragma once

namespace vx {

// The smallest step of 1, 2 or 5 x 10^k (k >= 0) times `increment` at which
// labels `labelPixels` apart fit on an axis `axisPixels` long that shows
// `span`. The increment itself while nothing is known yet (no length, no
// span) or the values are unusable.
double LabelStep(double span, double increment, double axisPixels, double labelPixels);

}  // namespace vx
