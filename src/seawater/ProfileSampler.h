// Reading the selected range for the table builders: the depth of every
// selected measurement computed once (the builders compare depths many
// times per record), and rows interpolated between two measurements.
#pragma once

#include <functional>
#include <vector>

#include "data/Session.h"
#include "seawater/SelectedSeriesScope.h"
#include "seawater/StandardTables.h"

namespace vx {

// Rows interpolated between two stored measurements.
class RowInterpolator {
  public:
    explicit RowInterpolator(Session& s);
    // The row at fraction f of the way from p to q; Level left at 0.
    StdDepthRow At(double f, int p, int q) const;

  private:
    Session& s_;
    bool hasOxygen_ = false, hasOpt1_ = false, hasOpt2_ = false;
};

class ProfileSampler {
  public:
    // Takes the selected range of `s` and its current series; the records
    // `hidden` names are passed over as if they had no depth or temperature.
    explicit ProfileSampler(Session& s, const std::function<bool(int)>& hidden = {});

    int First() const { return first_; }
    int Last() const { return last_; }
    // The deepest selected measurement (first occurrence of the greatest depth).
    int Bottom() const { return bottom_; }
    bool Empty() const { return empty_; }

    // Depth or pressure of record index i (within the selected range).
    double Depth(int i) const { return depth_[static_cast<std::size_t>(i - first_)]; }
    double Temperature(int i) const;

    // Row at `level` between measurements p (earlier) and q (later).
    StdDepthRow Interpolated(double level, int p, int q);
    static StdDepthRow EmptyRow(double level);

    // Gravity and the depth-weighted averages of density and sound velocity
    // down each row of a finished table.
    void SetColumnValues(std::vector<StdDepthRow>& rows) const;

    Session& Owner() const { return s_; }

  private:
    Session& s_;
    int first_ = 0, last_ = -1, bottom_ = 0;
    bool empty_ = true;
    RowInterpolator rows_;
    bool densityShown_ = false, hasSoundVel_ = false;
    std::vector<double> depth_;
    std::vector<bool> hidden_;
};

// The builders over a sampled selection (one sampler serves every table).
std::vector<StdDepthRow> StdDepthRows(ProfileSampler& p,
                                      const std::array<int, kStdDepthCount>& depths, bool upCast);
std::vector<StdDepthRow> SectionedRows(ProfileSampler& p,
                                       const std::array<DepthSection, 3>& sections,
                                       const MultiPassSettings& multiPass, bool upCast,
                                       std::vector<StdDepthAverage>& windows);

}  // namespace vx
