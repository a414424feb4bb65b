/*
 * Computes the drift page's fits for one temperature group and prepares their coefficient list,
 * titles and graph data. CalcDriftRow makes two quadratics for a row. The first is a least-squares
 * drift fit over the group's five levels. The second is an exact distribution fit through all
 * three rows, normalised by this row's drift at the group's outermost level. CalcDrift runs it for
 * the first and third rows, and DriftWriteList and DriftGraphOf only read the fits it returns.
 */
#include "calibration/DriftCal.h"

#include <algorithm>
#include <vector>

#include "calibration/ExactSolve.h"
#include "calibration/NumberText.h"
#include "calibration/OrthoPolyFit.h"

namespace vx::cal {

std::array<int, 5> SelectedLevels(DriftGroup group) {
    if (group == DriftGroup::Low)
        return {4, 3, 2, 1, 0};
    return {4, 5, 6, 7, 8};
}

DriftRowFits CalcDriftRow(const DriftTable& table, DriftGroup group, int row) {
    DriftRowFits fits;
    const std::array<int, 5> levels = SelectedLevels(group);
    const auto& readings = table.Readings[row];
    const double atReference = readings[kDriftReferenceLevel];

    std::vector<double> x, y;
    for (int level : levels)
        if (atReference > 0 && readings[level] > 0 && table.Pt[level] > 0) {
            x.push_back(table.Pt[level]);
            y.push_back(atReference - readings[level]);
            fits.Drift.Points.emplace_back(x.back(), y.back());
        }
    // Four of the five levels are needed for the quadratic; with fewer, the drift fit keeps its
    // points but has no coefficients.
    if (x.size() >= 4) {
        const OrthoPolyResult fit = OrthoPolyFit(x, y, 2);
        if (fit.Ok()) {
            fits.Drift.Coefficients = {fit.Coefficients[0], fit.Coefficients[1],
                                       fit.Coefficients[2]};
            fits.Drift.R2 = fit.R2;
        }
    }

    // The group's outermost level: level 0 for Low, 8 for High.
    const int last = levels[4];
    const double spread = atReference - readings[last];
    // With a zero spread the normalisation is impossible, so the distribution fit is left with no
    // coefficients, which DriftWriteList treats as nothing to write.
    if (spread != 0) {
        x.clear();
        y.clear();
        for (const auto& r : table.Readings) {
            x.push_back(r[kDriftReferenceLevel]);
            // Example: this row reads 1000 at the reference and 950 at the last level, so spread =
            // 50. A row reading 1100 and 1000 then gets y = 100 / 50 = 2, and this row itself
            // always gets y = 1.
            y.push_back((r[kDriftReferenceLevel] - r[last]) / spread);
            fits.Distribution.Points.emplace_back(x.back(), y.back());
        }
        // Three points give a quadratic exactly. Two rows with the same reference reading make the
        // solve singular, which is stored as -999 each.
        const auto exact = PolynomialThroughPoints(x, y);
        if (exact)
            fits.Distribution.Coefficients = {(*exact)[0], (*exact)[1], (*exact)[2]};
        else
            fits.Distribution.Coefficients = {kNoValue, kNoValue, kNoValue};
    }
    return fits;
}

DriftFits CalcDrift(const DriftTable& table, DriftGroup group) {
    // The first row goes to High and the third to Low, following DriftFits' member order.
    return {CalcDriftRow(table, group, 0), CalcDriftRow(table, group, 2)};
}

std::array<const char*, 3> DriftLabels(DriftGroup group) {
    if (group == DriftGroup::Low)
        return {"LA", "LB", "LC"};
    return {"HA", "HB", "HC"};
}

std::array<const char*, 3> DistributionLabels(DriftGroup group) {
    if (group == DriftGroup::Low)
        return {"Z1", "Z2", "Z3"};
    return {"H1", "H2", "H3"};
}

std::optional<std::vector<std::pair<std::string, std::string>>> DriftWriteList(
    DriftGroup group, const DriftRowFits& fits) {
    // The -999 check catches a singular distribution solve.
    if (!fits.Drift.Coefficients || !fits.Distribution.Coefficients ||
        (*fits.Distribution.Coefficients)[0] == kNoValue)
        return std::nullopt;
    std::vector<std::pair<std::string, std::string>> list;
    for (int i = 0; i < 3; ++i)
        list.emplace_back(DistributionLabels(group)[i],
                          CoefficientText((*fits.Distribution.Coefficients)[i]));
    for (int i = 0; i < 3; ++i)
        list.emplace_back(DriftLabels(group)[i], CoefficientText((*fits.Drift.Coefficients)[i]));
    return list;
}

std::string DriftGraphTitle(DriftGroup group, bool firstRow, bool distribution) {
    std::string title =
        group == DriftGroup::Low ? "Lav temperaturserie" : "H\u00f8y temperaturserie";
    title += " - ";
    title += distribution ? "Fordeling " : "Maxdrift ";
    title += firstRow ? "lav" : "h\u00f8y";
    return title;
}

std::string DriftGraphR2Line(const QuadraticFit& fit) {
    return "R2=" + ExponentText(fit.R2, 3);
}

DriftGraph DriftGraphOf(const QuadraticFit& fit, int samples) {
    DriftGraph graph;
    if (!fit.Coefficients || fit.Points.empty() || (*fit.Coefficients)[0] == kNoValue)
        return graph;
    const auto& c = *fit.Coefficients;
    const auto value = [&c](double x) { return c[0] + c[1] * x + c[2] * x * x; };
    double lo = fit.Points[0].first, hi = lo;
    for (const auto& [x, y] : fit.Points) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        graph.PointLabels.push_back(FixedText(value(x) - y, 4));
    }
    // Example: points at x 10..20 give a margin of 1 and a curve over 9..21. When all x are equal
    // the margin is 0 and every sample sits at that x.
    const double margin = (hi - lo) * 0.1;
    lo -= margin;
    hi += margin;
    for (int i = 0; i < samples; ++i) {
        // Sample i lies at lo + (hi - lo) i / (samples - 1), so both widened ends are included. A
        // single sample sits at lo, and a count of 0 or less gives no curve.
        const double x = samples > 1 ? lo + (hi - lo) * i / (samples - 1) : lo;
        graph.Curve.emplace_back(x, value(x));
    }
    return graph;
}

}  // namespace vx::cal
