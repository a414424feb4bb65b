/*
 * Decides what a graph shows and how its x axis is set. ChooseCharts maps the graph kind and mode
 * to an upper and lower quantity, using what the derived flags say is present. TimeKind and
 * DepthKind handle kinds that differ by mode and pass the rest to CommonKind. PlanGraph turns each
 * quantity into a chart plan through ChartFor, then sets the x axis for time, T-S or depth mode.
 * Nothing is kept between calls.
 */
#include "graphs/ChartPlan.h"

#include <cmath>

#include "graphs/ChartTitles.h"
#include "graphs/TimeSteps.h"
#include "seawater/SeriesEquations.h"
#include "seawater/Teos10Channels.h"

namespace vx {
namespace {

using Q = Quantity;

// Sound velocity/density, oxygen, the optional sensors and the TEOS-10
// pairs: the same in time and depth mode.
ChartChoice CommonKind(GraphKind kind, const QuantityPresence& has, const DerivedFlags& f) {
    // An empty choice leaves that chart slot with nothing to show.
    switch (kind) {
        case GraphKind::SoundVelDensity:
            if (has[Q::SoundVel] && has[Q::Density])
                return {Q::SoundVel, Q::Density};
            if (has[Q::SoundVel])
                return {Q::SoundVel, {}};
            if (has[Q::Density])
                return {Q::Density, {}};
            return {};
        case GraphKind::Oxygen:
            // Both oxygen charts depend only on saturation being present; concentration is not
            // checked.
            if (has[Q::OxygenSat])
                return {Q::OxygenConc, Q::OxygenSat};
            return {};
        case GraphKind::Optional1:
            if (has[Q::Optional1] && Optional1IsOxygen(f))
                return {Q::Optional1Conc, Q::Optional1};
            // A second optional sensor joins the first unless it is an oxygen one.
            if (has[Q::Optional1] && has[Q::Optional2] && !Optional2IsOxygen(f))
                return {Q::Optional1, Q::Optional2};
            if (has[Q::Optional1])
                return {Q::Optional1, {}};
            // Optional2 is shown alone when Optional1 is absent.
            if (has[Q::Optional2])
                return {Q::Optional2, {}};
            return {};
        case GraphKind::Optional2:
            if (has[Q::Optional2] && Optional2IsOxygen(f))
                return {Q::Optional2Conc, Q::Optional2};
            if (has[Q::Optional2])
                return {Q::Optional2, {}};
            return {};
        case GraphKind::Teos10Salinity:
            if (has[Q::ConservativeTemperature])
                return {Q::ConservativeTemperature, Q::AbsoluteSalinity};
            return {};
        case GraphKind::Teos10Density:
            if (has[Q::Sigma0])
                return {Q::Sigma0, Q::BuoyancyFrequency};
            return {};
        default:
            return {};
    }
}

ChartChoice TimeKind(GraphKind kind, const QuantityPresence& has, const DerivedFlags& f) {
    const bool t = has[Q::Temperature];
    const bool s = has[Q::Salinity];
    switch (kind) {
        // Depth is the fallback: temperature alone is paired with depth, and with neither
        // temperature nor salinity, depth is shown alone.
        case GraphKind::SalinityTemperature:
            if (t && s)
                return {Q::Temperature, Q::Salinity};
            if (s)
                return {Q::Salinity, {}};
            if (t)
                return {Q::Temperature, Q::Depth};
            return {Q::Depth, {}};
        case GraphKind::ConductivityTemperature:
            if (t && s)
                return {Q::Temperature, Q::Conductivity};
            // With only salinity flagged, conductivity is shown alone.
            if (s)
                return {Q::Conductivity, {}};
            if (t)
                return {Q::Temperature, {}};
            return {};
        case GraphKind::DepthOrTs:
            return {Q::Depth, {}};
        default:
            return CommonKind(kind, has, f);
    }
}

ChartChoice DepthKind(GraphKind kind, const QuantityPresence& has, const DerivedFlags& f) {
    const std::optional<Quantity> none;
    switch (kind) {
        case GraphKind::SalinityTemperature:
            // In depth mode temperature is always the upper chart, whatever the flags say; only
            // the lower chart is optional.
            return {Q::Temperature, has[Q::Salinity] ? std::optional(Q::Salinity) : none};
        case GraphKind::ConductivityTemperature:
            return {Q::Temperature, has[Q::Conductivity] ? std::optional(Q::Conductivity) : none};
        case GraphKind::DepthOrTs:
            return {Q::Temperature, {}};  // against salinity
        default:
            return CommonKind(kind, has, f);
    }
}

// There is no title or range without a quantity. Sound velocity always steps by 1, depth steps by
// its range span, and other quantities keep the step ValueChartPlan starts with.
ValueChartPlan ChartFor(std::optional<Quantity> q, const Session& s, const ChannelCatalogue& cat,
                        const RangeValues& ranges) {
    ValueChartPlan c;
    c.Shows = q;
    if (!q)
        return c;
    c.Title = ChartTitle(*q, s, cat);
    c.Range = ranges[*q];
    if (*q == Q::SoundVel)
        c.Step = {1, "0"};
    else if (*q == Q::Depth)
        c.Step = StepForSpan(c.Range.Max - c.Range.Min);
    return c;
}

}  // namespace

ChartChoice ChooseCharts(const GraphState& state, const DerivedFlags& f) {
    // Presence is derived from the flags alone.
    const QuantityPresence has = PresenceOf(f);
    return state.Mode == GraphMode::Time ? TimeKind(state.Kind, has, f)
                                         : DepthKind(state.Kind, has, f);
}

GraphPlan PlanGraph(const GraphState& state, const Session& s, const ChannelCatalogue& cat,
                    const RangeValues& ranges) {
    const ChartChoice choice = ChooseCharts(state, s.Store.Flags());
    GraphPlan p;
    p.Upper = ChartFor(choice.Upper, s, cat, ranges);
    p.Lower = ChartFor(choice.Lower, s, cat, ranges);

    if (state.Mode == GraphMode::Time) {
        p.Mode = ChartMode::Time;
        p.AscendingX = true;
        p.X.XStep = SecondsPerMeasurement(s.Sel.SelInterval);
        // With span 0 the unit depends only on xStep: seconds below 60, minutes below 3600,
        // otherwise hours.
        p.X.Title = TimeUnitFor(0, p.X.XStep).Name;
        // The upper chart is inverted only on the depth-over-time graph.
        p.Upper.Inverted = state.Kind == GraphKind::DepthOrTs;
        return p;
    }
    // In depth mode this kind becomes the T-S diagram.
    if (state.Kind == GraphKind::DepthOrTs) {
        p.Mode = ChartMode::Ts;
        p.UpperFillsPage = true;
        p.PanBothWays = true;
        p.X.Title = cat.Entry(ChannelEntry::Salinity).Heading;
        // The x axis is fixed to the salinity range instead of being scaled automatically.
        p.X.Automatic = false;
        const MinMax sal = ranges[Q::Salinity];
        p.X.Bounds = {sal.Min, sal.Max};
        p.X.Step = StepForSpan(sal.Max - sal.Min);
        // A zoom keeps at least three x steps: one step of 1 would leave no
        // room to zoom into a cast whose salinity spans two units, so the
        // step is the last decimal salinity is shown with.
        p.X.XStep = std::pow(10.0, -cat.Entry(ChannelEntry::Salinity).Decimals);
        // Sigma-t isopycnals are drawn by default and replaced by sigma-0 under TEOS-10.
        p.Isopycnals = DensityScale::SigmaT;
        if (state.Teos10) {
            // The scaling dialog keeps no SA and CT ranges: the builder
            // takes them from the points.
            p.Isopycnals = DensityScale::Sigma0;
            p.RangesFromPoints = true;
            p.X.Title = kAbsoluteSalinityHeading;
            p.Upper.Title = kConservativeTemperatureHeading;
        }
        return p;
    }
    p.Mode = ChartMode::Depth;
    // The title follows the depth type setting. The bounds and step follow DepthAxisFor, which is
    // given the depth range and whether a file is displayed.
    p.X.Title = DepthColumnFor(s.Settings.DepthType).AxisTitle;
    p.X.CastLabel = CastLabel(s.Sel.UpCast);
    p.X.Automatic = false;
    const MinMax depth = ranges[Q::Depth];
    const DepthAxis axis = DepthAxisFor(depth.Min, depth.Max, FileDisplayed(s));
    p.X.Bounds = axis.Bounds;
    p.X.Step = axis.Step;
    return p;
}

}  // namespace vx
