/*
 * Converts the page setup between its values, the application settings and the stored settings. It
 * also holds the dialog's rules for stepping, labelling and reading margin fields.
 */
#include "print/PageSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vx {

PageSetupValues PageSetupOf(const AppSettings& s) {
    return {
        {s.MarginLeft, s.MarginRight, s.MarginTop, s.MarginBottom}, s.GraphPortrait, s.GraphSingle};
}

void ApplyPageSetup(const PageSetupValues& v, AppSettings& s) {
    s.MarginLeft = v.Margins[0];
    s.MarginRight = v.Margins[1];
    s.MarginTop = v.Margins[2];
    s.MarginBottom = v.Margins[3];
    s.GraphPortrait = v.GraphPortrait;
    s.GraphSingle = v.GraphSingle;
}

double StepMargin(double cm, int direction, double stripCm) {
    // Step, then round to halves. Example: 1.2 up gives 1.7, doubled 3.4, rounded 3, so 1.5;
    // stepping down gives 0.5.
    const double stepped = std::round((cm + 0.5 * direction) * 2) / 2;
    return std::max(stepped, stripCm);
}

std::array<const char*, 4> MarginLabels(bool landscape) {
    // In landscape the portrait left margin is on the bottom edge, right on top, top on left and
    // bottom on right, as in OrientedMargins.
    if (landscape)
        return {"Bottom:", "Top:", "Left:", "Right:"};
    return {"Left:", "Right:", "Top:", "Bottom:"};
}

std::string MarginText(double cm) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", cm);
    return buf;
}

std::array<double, 4> MarginsFromFields(const std::array<std::string, 4>& fields,
                                        const std::array<double, 4>& current) {
    std::array<double, 4> out = current;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        std::string text = fields[k];
        // A comma reads as the decimal point and trailing spaces are allowed. No number, anything
        // else after it, or a negative or infinite value keeps the current margin.
        std::replace(text.begin(), text.end(), ',', '.');
        const char* begin = text.c_str();
        char* end = nullptr;
        const double v = std::strtod(begin, &end);
        while (end && *end == ' ')
            ++end;
        if (end != begin && end && *end == '\0' && std::isfinite(v) && v >= 0)
            out[k] = v;
    }
    return out;
}

void StorePageSetup(const PageSetupValues& v, SettingsStore& store) {
    static constexpr std::array<const char*, 4> kNames = {"Left", "Right", "Top", "Bottom"};
    for (std::size_t k = 0; k < kNames.size(); ++k)
        store.WriteString("Margins", kNames[k], MarginText(v.Margins[k]));
    store.WriteBool("Settings", "GraphPortrait", v.GraphPortrait);
    store.WriteBool("Settings", "GraphSingle", v.GraphSingle);
}

}  // namespace vx
