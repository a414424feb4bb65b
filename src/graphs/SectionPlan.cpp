/*
 * Turns a section's casts and the user's choice of levels into everything a drawing needs.
 * PlanSection grids the casts' profiles, picks the contour levels, numbers the casts, writes one
 * legend line per cast and sets the axes' ranges and ticks. ParseSectionLevels fills a SectionLook
 * from typed text before planning, and LevelText formats the level and tick values afterwards.
 */
#include "graphs/SectionPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vx {
namespace {

// Hemisphere letters replace the signs, so a longitude of -5 reads "5.0000 W"; zero counts as
// north or east.
std::string PlaceText(const TrackPoint& p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f %c %.4f %c", std::abs(p.Lat), p.Lat < 0 ? 'S' : 'N',
                  std::abs(p.Lon), p.Lon < 0 ? 'W' : 'E');
    return text;
}

// The text is taken by value so spaces and a leading '+' (which from_chars refuses) can be cut
// off; it passes only when it is non-empty, read to its very end and finite.
bool ParseNumber(std::string text, double& v) {
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (!text.empty() && text.front() == '+')
        text.erase(text.begin());
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size() &&
           std::isfinite(v);
}

}  // namespace

bool ParseSectionLevels(const std::string& text, SectionLook& look, std::string& error) {
    if (text.find_first_not_of(' ') == std::string::npos)
        return true;
    std::vector<double> values;
    std::size_t start = 0;
    // Using <= makes text that ends in a comma yield a last empty field, which fails, so "1,2," is
    // refused.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        double v = 0;
        if (!ParseNumber(text.substr(start, comma - start), v)) {
            error = "the levels are numbers separated by commas, or one spacing";
            return false;
        }
        values.push_back(v);
        start = comma + 1;
    }
    // One value is a spacing: "2.5" sets Step to 2.5 and clears any list.
    if (values.size() == 1) {
        if (!(values[0] > 0)) {
            error = "a spacing of levels must be above 0";
            return false;
        }
        look.Step = values[0];
        look.Levels.clear();
        return true;
    }
    for (std::size_t i = 1; i < values.size(); ++i)
        if (!(values[i] > values[i - 1])) {
            error = "the contour levels must rise from one to the next";
            return false;
        }
    look.Levels = values;
    look.Step = 0;
    return true;
}

std::string LevelText(double value, double step) {
    int decimals = 0;
    // Counts the decimals the step needs by shifting it left until it is within a millionth of a
    // whole number, at most 6: step 0.25 becomes 2.5, then 25, so 2 decimals, and 3 prints as
    // "3.00".
    if (step > 0 && std::isfinite(step))
        for (double s = step; decimals < 6 && std::abs(s - std::round(s)) > 1e-6 * std::max(1.0, s);
             s *= 10)
            ++decimals;
    char text[64];
    // Values within 1e-12 of zero, -0 among them, print as 0.
    std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(value) < 1e-12 ? 0.0 : value);
    return text;
}

bool PlanSection(const SectionData& data, double binSize, const SectionLook& look,
                 SectionPlan& plan, std::string& error) {
    // Any look passed in is checked, not only one filled by ParseSectionLevels.
    for (std::size_t i = 1; i < look.Levels.size(); ++i)
        if (!(look.Levels[i] > look.Levels[i - 1])) {
            error = "the contour levels must rise from one to the next";
            return false;
        }
    // The plan is reset first so nothing from an earlier plan survives.
    plan = SectionPlan{};
    plan.Map = look.Map;
    plan.Title = data.ChannelTitle;
    if (!data.DepthTitle.empty())
        plan.DepthTitle = data.DepthTitle;
    std::vector<SectionProfile> profiles;
    for (const SectionCast& c : data.Casts)
        profiles.push_back(c.Profile);
    plan.Grid = GridSection(profiles, binSize, look.Columns);

    // A list of two or more wins; otherwise a spacing over the grid's range; if that gives fewer
    // than two levels (over 1000 steps) or neither is set, about ten nice levels. With no values
    // in the grid the levels stay empty.
    if (look.Levels.size() >= 2)
        plan.Levels = look.Levels;
    else if (plan.Grid.HasValues && look.Step > 0)
        plan.Levels = LevelsEvery(plan.Grid.Min, plan.Grid.Max, look.Step);
    if (plan.Levels.size() < 2 && plan.Grid.HasValues)
        plan.Levels = NiceLevels(plan.Grid.Min, plan.Grid.Max);

    // NaN bottoms leave this untouched, so with no bottoms it stays 0.
    double deepest = 0;
    int number = 0;
    for (const SectionCast& c : data.Casts) {
        SectionMark m;
        m.Distance = c.Profile.Distance;
        m.Bottom = c.Profile.Bottom();
        m.Label = std::to_string(++number);
        if (std::isfinite(m.Bottom))
            deepest = std::max(deepest, m.Bottom);
        plan.Casts.push_back(m);
        char km[32];
        std::snprintf(km, sizeof km, "%.1f km", c.Profile.Distance);
        plan.Legend.push_back(m.Label + "  " + SectionSeriesText(c.Source) +
                              (c.Start.empty() ? "" : "  " + c.Start) + "  " + PlaceText(c.Place) +
                              "  " + km);
    }
    if (!plan.Casts.empty()) {
        plan.XMin = plan.Casts.front().Distance;
        plan.XMax = plan.XMin;
        for (const SectionMark& m : plan.Casts) {
            plan.XMin = std::min(plan.XMin, m.Distance);
            plan.XMax = std::max(plan.XMax, m.Distance);
        }
    }
    // A single cast at 12 km gives a range of 11 to 13.
    if (!(plan.XMax > plan.XMin)) {
        // One place: a kilometre either side, so the cast shows as a band.
        plan.XMin -= 1;
        plan.XMax += 1;
    }
    plan.XTicks = NiceLevels(plan.XMin, plan.XMax, 8);
    // NiceLevels runs out to multiples of its step beyond the range, so ticks outside it are
    // dropped.
    std::erase_if(plan.XTicks,
                  [&plan](double x) { return x < plan.XMin - 1e-9 || x > plan.XMax + 1e-9; });
    // The depth axis ends at the first tick at or beyond the deepest bottom, and at least one bin
    // deep: 437 m gives a step of 100 and ticks 0 to 500, so DepthMax is 500.
    const std::vector<double> depthTicks = NiceLevels(0, std::max(deepest, binSize), 8);
    plan.DepthMax = depthTicks.empty() ? std::max(deepest, 1.0) : depthTicks.back();
    plan.DepthTicks = depthTicks;
    return true;
}

}  // namespace vx
