/*
 * Filters a points table down to its valid rows, keeping their order.
 */
#include "calibration/CalPoints.h"

namespace vx::cal {

PointTable ValidPoints(const PointTable& table) {
    PointTable valid;
    for (const CalPoint& p : table)
        if (p.Valid())
            valid.push_back(p);
    return valid;
}

}  // namespace vx::cal
