/*
 * A QCPGraph and a QCPCurve are made on the same axes. SetAscendingX shows one of them and hides
 * the other; Assign, Count, Point and SetVisible act on the one that ascending_ selects. Both
 * plottables belong to the plot of the axes, so the class keeps raw pointers and cannot be copied.
 * xRange_ and yRange_ are computed in Assign and reset in Clear; they are never read back from the
 * plottables.
 */
#include "charts/FastLineSeries.h"

#include <algorithm>

namespace vx {
namespace {

QCPRange Extent(std::span<const double> v) {
    // Empty spans give {0, 0}, the same extent Clear sets.
    if (v.empty())
        return {0, 0};
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return {*lo, *hi};
}

}  // namespace

FastLineSeries::FastLineSeries(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : graph_(new QCPGraph(keyAxis, valueAxis)), curve_(new QCPCurve(keyAxis, valueAxis)) {
    for (QCPAbstractPlottable* p :
         {static_cast<QCPAbstractPlottable*>(graph_), static_cast<QCPAbstractPlottable*>(curve_)}) {
        p->setSelectable(QCP::stNone);
        p->setAntialiased(false);
    }
    // ascending_ starts false, so this call clears nothing. It only shows the curve and hides the
    // graph.
    SetAscendingX(false);
}

QCPAbstractPlottable& FastLineSeries::Active() const {
    return ascending_ ? static_cast<QCPAbstractPlottable&>(*graph_)
                      : static_cast<QCPAbstractPlottable&>(*curve_);
}

void FastLineSeries::SetAscendingX(bool on) {
    // Each plottable holds its own points, so switching the mode drops them.
    if (on != ascending_)
        Clear();
    ascending_ = on;
    graph_->setVisible(on);
    curve_->setVisible(!on);
}

void FastLineSeries::Assign(std::span<const double> x, std::span<const double> y) {
    // For 5 x values and 3 y values: 3 points, and both extents come from those first 3.
    const std::size_t n = std::min(x.size(), y.size());
    x = x.first(n);
    y = y.first(n);
    xRange_ = Extent(x);
    yRange_ = Extent(y);
    if (ascending_) {
        QVector<QCPGraphData> data(static_cast<qsizetype>(n));
        for (std::size_t i = 0; i < n; ++i)
            data[static_cast<qsizetype>(i)] = QCPGraphData(x[i], y[i]);
        // The second argument tells the container whether the data is already sorted by key;
        // unsorted x gets sorted.
        graph_->data()->set(data, std::is_sorted(x.begin(), x.end()));
        curve_->data()->clear();
    } else {
        QVector<QCPCurveData> data(static_cast<qsizetype>(n));
        for (std::size_t i = 0; i < n; ++i)
            data[static_cast<qsizetype>(i)] = QCPCurveData(static_cast<double>(i), x[i], y[i]);
        curve_->data()->set(data, true);
        graph_->data()->clear();
    }
}

void FastLineSeries::Clear() {
    graph_->data()->clear();
    curve_->data()->clear();
    xRange_ = yRange_ = QCPRange(0, 0);
}

int FastLineSeries::Count() const {
    return ascending_ ? graph_->data()->size() : curve_->data()->size();
}

QPointF FastLineSeries::Point(int i) const {
    if (ascending_) {
        const auto it = graph_->data()->at(i);
        return {it->key, it->value};
    }
    const auto it = curve_->data()->at(i);
    return {it->key, it->value};
}

void FastLineSeries::SetColour(const QColor& c) {
    graph_->setPen(QPen(c));
    curve_->setPen(QPen(c));
}

void FastLineSeries::SetVisible(bool on) {
    Active().setVisible(on);
}

}  // namespace vx
