/*
 * Turns a range of store records into profile points ordered by depth. BuildProfile clamps the
 * range to the store and places each record by MeasurementDepth. It copies the record's values
 * through PointOf, which also fills in a computed sound velocity. In cast mode only records deeper
 * than the last one kept survive.
 */
#include "export/ProfileBuild.h"

#include <algorithm>

#include "equations/Equations.h"
#include "seawater/SeriesEquations.h"

namespace vx {

namespace {

// The caller passes the depth it already worked out, so the depth method runs once per record.
ProfilePoint PointOf(Session& s, int i, double depth) {
    const MeasRecord& r = s.Store.RecordAt(i);
    ProfilePoint p;
    p.Index = i;
    p.MeasNo = r.MeasNo;
    p.Depth = depth;
    p.SoundVel = r.SoundVel;
    p.Temperature = r.Temperature;
    p.Salinity = r.Salinity;
    p.Conductivity = r.Conductivity;
    p.Pressure = r.Pressure;
    p.Date = r.Date;
    // A sound velocity the file does not record is computed, when all of
    // its inputs are there.
    if (!Present(p.SoundVel) && Present(p.Salinity) && Present(p.Temperature) &&
        Present(p.Pressure))
        p.SoundVel = SoundVelocity(p.Salinity, p.Temperature, p.Pressure);
    return p;
}

}  // namespace

std::vector<ProfilePoint> BuildProfile(Session& s, int first, int last, ProfileContent content) {
    std::vector<ProfilePoint> points;
    const int count = s.Store.Count();
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last)
        return points;
    points.reserve(static_cast<std::size_t>(last - first + 1));
    // The up-cast is read from the turning point, or from first if that is later, and keeps each
    // record shallower than all kept before, then is reversed. For example, depths 50, 48, 49, 30
    // keep 50, 48, 30 and return 30, 48, 50.
    if (content == ProfileContent::Cast && s.Sel.UpCast) {
        double shallowest = 1e30;
        for (int i = std::max(first, s.Sel.TurnIndex); i <= last; ++i) {
            const double d = MeasurementDepth(s, i);
            if (Present(d) && d < shallowest) {
                points.push_back(PointOf(s, i, d));
                shallowest = d;
            }
        }
        std::reverse(points.begin(), points.end());
        return points;
    }
    // Starting at 0 means a down-cast's first kept record must lie below 0 m. With All, deepest is
    // only tracked and every record with a depth is kept.
    double deepest = 0;
    for (int i = first; i <= last; ++i) {
        const double d = MeasurementDepth(s, i);
        if (!Present(d))
            continue;  // a profile point is placed by its depth
        if (content == ProfileContent::All || d > deepest) {
            points.push_back(PointOf(s, i, d));
            deepest = d;
        }
    }
    return points;
}

}  // namespace vx
