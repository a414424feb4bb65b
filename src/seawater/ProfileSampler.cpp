#include "seawater/ProfileSampler.h"

#include <algorithm>
#include <limits>

#include "seawater/SeriesEquations.h"

namespace vx {
namespace {

// The value at fraction f of the way from u to v: missing when a value it
// takes from is missing.
double Mix(double f, double u, double v) {
    if (f == 0)
        return u;
    if (!Present(u) || !Present(v))
        return kMissing;
    return u + (v - u) * f;
}

}  // namespace

RowInterpolator::RowInterpolator(Session& s) : s_(s) {
    const DerivedFlags& f = s.Store.Flags();
    hasOxygen_ = f.HasOxygen;
    hasOpt1_ = f.HasOptional1 || f.HasOptional1Typed;
    hasOpt2_ = f.HasOptional2;
}

ProfileSampler::ProfileSampler(Session& s, const std::function<bool(int)>& hidden)
    : s_(s), rows_(s) {
    const MeasStore& st = s.Store;
    if (!st.Loaded || st.Count() == 0)
        return;
    first_ = std::clamp(s.Sel.SelFirst, 0, st.Count() - 1);
    last_ = std::clamp(s.Sel.SelLast, first_, st.Count() - 1);
    empty_ = false;

    const DerivedFlags& f = st.Flags();
    densityShown_ = f.DensityComputable;
    hasSoundVel_ = f.HasSoundVel;

    // A measurement without a depth has no place in a table: its depth is
    // kept as NaN, which every comparison of the table walks passes over,
    // and the walks start at the first measurement with a depth.
    const auto gone = [&](int i) { return hidden && hidden(i); };
    while (first_ <= last_ && (gone(first_) || !Present(MeasurementDepth(s, first_))))
        ++first_;
    if (first_ > last_) {
        empty_ = true;
        return;
    }
    depth_.resize(static_cast<std::size_t>(last_ - first_ + 1));
    hidden_.assign(depth_.size(), false);
    bottom_ = first_;
    for (int i = first_; i <= last_; ++i) {
        if (gone(i)) {
            hidden_[static_cast<std::size_t>(i - first_)] = true;
            depth_[static_cast<std::size_t>(i - first_)] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        const double d = MeasurementDepth(s, i);
        depth_[static_cast<std::size_t>(i - first_)] =
            Present(d) ? d : std::numeric_limits<double>::quiet_NaN();
        if (d > Depth(bottom_))
            bottom_ = i;
    }
}

double ProfileSampler::Temperature(int i) const {
    if (!hidden_.empty() && hidden_[static_cast<std::size_t>(i - first_)])
        return std::numeric_limits<double>::quiet_NaN();
    return s_.Store.RecordAt(i).Temperature;
}

StdDepthRow ProfileSampler::EmptyRow(double level) {
    StdDepthRow row;
    row.Level = row.LevelCopy = level;
    return row;
}

StdDepthRow RowInterpolator::At(double f, int p, int q) const {
    const MeasRecord& a = s_.Store.RecordAt(p);
    const MeasRecord& b = s_.Store.RecordAt(q);
    const auto mix = [f](double u, double v) { return Mix(f, u, v); };
    StdDepthRow row;
    row.HasData = true;
    row.Salinity = mix(a.Salinity, b.Salinity);
    row.Conductivity = mix(a.Conductivity, b.Conductivity);
    row.Temperature = mix(a.Temperature, b.Temperature);
    row.SoundVel = mix(a.SoundVel, b.SoundVel);
    row.Pressure = mix(a.Pressure, b.Pressure);
    if (hasOxygen_)
        row.OxygenSat = static_cast<float>(mix(s_.Store.Oxygen(p), s_.Store.Oxygen(q)));
    if (hasOpt1_)
        row.Optional1 = static_cast<float>(mix(s_.Optional.Opt1(p), s_.Optional.Opt1(q)));
    if (hasOpt2_)
        row.Optional2 = static_cast<float>(mix(s_.Optional.Opt2(p), s_.Optional.Opt2(q)));
    return row;
}

StdDepthRow ProfileSampler::Interpolated(double level, int p, int q) {
    const double sp = Depth(p), sq = Depth(q);
    const double f = sq == sp ? 0.0 : (level - sp) / (sq - sp);
    StdDepthRow row = rows_.At(f, p, q);
    row.Level = row.LevelCopy = level;
    return row;
}

void ProfileSampler::SetColumnValues(std::vector<StdDepthRow>& rows) const {
    // Depth-weighted means from the surface: each row's value stands for the
    // layer above it. A layer without a value is left out of the mean.
    struct Mean {
        double sum = 0, gaps = 0;
        bool any = false;
        double Add(double value, double layer, double level) {
            if (Present(value)) {
                sum += value * layer;
                any = true;
            } else {
                gaps += layer;
            }
            // At level 0 the mean down to the level is the value at the level.
            if (level == 0)
                return value;
            const double covered = level - gaps;
            return any && covered != 0 ? sum / covered : kMissing;
        }
    };
    Mean density, sound;
    double previous = 0;
    for (StdDepthRow& row : rows) {
        if (!row.HasData)
            continue;
        const double level = row.Level;
        const double layer = level - previous;
        row.Gravity = SeriesGravity(s_, level);
        if (densityShown_)
            row.AvgDensity = density.Add(
                MeasurementDensity(s_, row.Salinity, row.Temperature, level), layer, level);
        if (hasSoundVel_)
            row.AvgSoundVel = sound.Add(row.SoundVel, layer, level);
        previous = level;
    }
}

}  // namespace vx
