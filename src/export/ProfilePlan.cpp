/*
 * Works out a profile export before anything is written. PlanProfile builds the rows the format
 * writes and thins them when asked, but only if the format has a point limit. It then picks a
 * position from the user, the series' start or the GPS fix, in that order, and checks the rows
 * that go out. ThinSummary and ApplyPlanPosition only read the finished plan; the latter copies
 * its position into the options the writer uses.
 */
#include "export/ProfilePlan.h"

#include "export/ProfileLimits.h"
#include "export/SeriesClock.h"
#include "text/FixedText.h"

namespace vx {

ProfilePlan PlanProfile(Session& s, const ChannelCatalogue& cat, const PlanRequest& r) {
    ProfilePlan plan;
    plan.Full = RowsAsWritten(cat, r.Format, ProfilePointsOf(s, r.Format, r.Content));
    plan.Sent = plan.Full;
    // Only a profile for a receiver of limited points is thinned; the
    // sentences and the tide file go point by point.
    if (r.Thin && RowLimit(r.Format, 0) > 0) {
        // The checks below run on the thinned rows, while Full keeps every row for the summary.
        ThinnedProfile t = ThinProfile(plan.Full, r.Tolerance);
        plan.Sent = std::move(t.Points);
        plan.LargestDeviation = t.LargestDeviation;
        plan.Thinned = true;
    }
    plan.Position = r.UserPosition;
    if (!plan.Position)
        plan.Position = SeriesStartPosition(s);
    if (!plan.Position)
        plan.Position = r.GpsFix;

    const DerivedFlags& fl = s.Store.Flags();
    CheckSettings c;
    c.SvMin = r.SvMin;
    c.SvMax = r.SvMax;
    c.MaxPoints = r.MaxPoints;
    c.DepthDecimals = cat.Depth.Decimals;
    c.HasPosition = plan.Position.has_value();
    c.PositionAsked = r.PositionAsked;
    c.RecordedInUtc = !ClockKeptLocalTime(s);
    c.UtcOffsetMinutes = r.UtcOffsetMinutes;
    const std::optional<TDateTime> t0 = s.Store.DateTimeOf(s.Sel.SelFirst);
    // A stored time of 0 or less counts as no time.
    c.HasTime = t0.has_value() && *t0 > 0;
    c.HasConductivityOnly = !fl.HasSalinity && fl.HasConductivity;
    c.SalinityFixed = !fl.HasSalinity && !fl.HasConductivity;
    plan.Checks = CheckProfile(r.Format, plan.Sent, c);
    return plan;
}

std::string ThinSummary(const ProfilePlan& plan) {
    return std::to_string(plan.Sent.size()) + " of " + std::to_string(plan.Full.size()) +
           " points kept, largest deviation " + FixedText(plan.LargestDeviation, 3) + " m/s";
}

void ApplyPlanPosition(const ProfilePlan& plan, ProfileOptions& o) {
    // Without a position the options keep whatever they already held.
    if (!plan.Position)
        return;
    o.Position = plan.Position;
    o.Asvp.Lat = plan.Position->Lat;
    o.Asvp.Lon = plan.Position->Lon;
}

}  // namespace vx
