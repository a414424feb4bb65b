// The sectioned table: the profile on the grid of depth sections, for the
// whole selection or, in multi-pass mode, averaged over every pass of a
// yo-yo record in time windows.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>

#include "seawater/ProfileSampler.h"
#include "seawater/StandardTables.h"

namespace vx {
namespace {

// A grid level every 0.1 m down to 10 km is about 100 000 levels; a depth
// beyond that is a damaged value, and the table stops there rather than
// filling memory.
constexpr std::size_t kMaxRowsPerPass = 100000;
// Averaging windows keep a copy of every row; short windows over a long
// record stop being kept beyond this many rows.
constexpr std::size_t kMaxWindowRows = 2000000;

// A value missing in one pass leaves its average missing: it enters the
// sums as NaN, which stays through every addition, and the average turns
// it back into the missing value.
template <typename T>
void AsTerm(T& v) {
    if (!Present(v))
        v = std::numeric_limits<T>::quiet_NaN();
}

StdDepthRow Terms(StdDepthRow row) {
    AsTerm(row.Salinity);
    AsTerm(row.Conductivity);
    AsTerm(row.Temperature);
    AsTerm(row.SoundVel);
    AsTerm(row.Pressure);
    AsTerm(row.OxygenSat);
    AsTerm(row.Optional1);
    AsTerm(row.Optional2);
    AsTerm(row.AvgDensity);
    AsTerm(row.AvgSoundVel);
    return row;
}

template <typename T>
void AverageOf(T& sum, T n) {
    sum = std::isnan(sum) ? static_cast<T>(kMissing) : sum / n;
}

// Closes averaging windows as the passes walk through the record.
class WindowClock {
  public:
    WindowClock(Session& s, int first, int minutes, std::vector<StdDepthAverage>& windows,
                const std::vector<StdDepthSum>& sums)
        : first_(first), seconds_(60.0 * minutes), windows_(windows), sums_(sums) {
        // An interval of 0 is the fastest sampling, five measurements a second.
        interval_ = s.Sel.SelInterval > 0 ? s.Sel.SelInterval : 0.2;
        start_ = s.Store.DateTimeOf(first).value_or(0.0);
    }

    // Before an interpolated row for measurement i.
    void Reached(int i) {
        if (elapsed_ + seconds_ < (i - first_) * interval_) {
            Close();
            elapsed_ += seconds_;
        }
    }

    void Close() {
        if (rowsKept_ + sums_.size() > kMaxWindowRows)
            return;
        StdDepthAverage window;
        window.Time = start_ + elapsed_ / kSecondsPerDay;
        const DateBytes stamp = BytesFromDateTime(window.Time);
        window.Rows.reserve(sums_.size());
        for (const StdDepthSum& sum : sums_) {
            StdDepthRow row = Average(sum);
            row.Year = stamp.Year;
            row.Month = stamp.Month;
            row.Day = stamp.Day;
            row.Hour = stamp.Hour;
            row.Minute = stamp.Minute;
            row.Second = stamp.Second;
            window.Rows.push_back(row);
        }
        rowsKept_ += window.Rows.size();
        windows_.push_back(std::move(window));
    }

  private:
    static StdDepthRow Average(const StdDepthSum& sum) {
        // A position no pass reached keeps its level and shows no values.
        if (sum.Count == 0)
            return ProfileSampler::EmptyRow(sum.Sum.Level);
        const double n = sum.Count;
        const float nf = static_cast<float>(sum.Count);
        StdDepthRow row = sum.Sum;
        row.HasData = true;
        AverageOf(row.Salinity, n);
        AverageOf(row.Conductivity, n);
        AverageOf(row.Temperature, n);
        row.Level /= n;
        AverageOf(row.SoundVel, n);
        AverageOf(row.Pressure, n);
        row.LevelCopy /= n;
        row.Spare /= n;
        AverageOf(row.OxygenSat, nf);
        AverageOf(row.Optional1, nf);
        AverageOf(row.Optional2, nf);
        row.Gravity /= n;
        AverageOf(row.AvgDensity, n);
        AverageOf(row.AvgSoundVel, n);
        return row;
    }

    int first_;
    double seconds_;
    double interval_ = 1;
    TDateTime start_ = 0;
    double elapsed_ = 0;
    std::size_t rowsKept_ = 0;
    std::vector<StdDepthAverage>& windows_;
    const std::vector<StdDepthSum>& sums_;
};

class SectionPass {
  public:
    SectionPass(ProfileSampler& p, const std::array<DepthSection, 3>& sections, bool upCast,
                WindowClock* clock)
        : p_(p), sections_(sections), upCast_(upCast), clock_(clock) {}

    // One walk from measurement a to b with bottom c.
    std::vector<StdDepthRow> Run(int a, int b, int c) {
        std::vector<StdDepthRow> rows = upCast_ ? Up(b, c) : Down(a, b);
        p_.SetColumnValues(rows);
        return rows;
    }

  private:
    std::vector<StdDepthRow> Down(int a, int b) {
        std::vector<StdDepthRow> rows;
        SectionGrid grid(sections_);
        grid.StartAtTop();
        int previous = a;
        double maximum = p_.Depth(a);
        while (grid.Level() < maximum && rows.size() < kMaxRowsPerPass) {
            rows.push_back(ProfileSampler::EmptyRow(grid.Level()));
            grid.Next();
        }
        for (int i = a + 1; i <= b; ++i) {
            const double d = p_.Depth(i);
            while (d > grid.Level() && rows.size() < kMaxRowsPerPass) {
                if (clock_)
                    clock_->Reached(i);
                rows.push_back(p_.Interpolated(grid.Level(), previous, i));
                grid.Next();
            }
            if (d > maximum) {
                previous = i;
                maximum = d;
            }
        }
        return rows;
    }

    std::vector<StdDepthRow> Up(int b, int c) {
        std::deque<StdDepthRow> rows;
        SectionGrid grid(sections_);
        int previous = c;
        double minimum = p_.Depth(c);
        grid.StartAt(minimum);
        for (int i = c + 1; i <= b; ++i) {
            const double d = p_.Depth(i);
            while (d < grid.Level() && rows.size() < kMaxRowsPerPass) {
                if (clock_)
                    clock_->Reached(i);
                rows.push_front(p_.Interpolated(grid.Level(), previous, i));
                grid.Previous();
            }
            if (d < minimum) {
                previous = i;
                minimum = d;
            }
        }
        while (grid.Level() > sections_[0].Increment / 2 && rows.size() < kMaxRowsPerPass) {
            rows.push_front(ProfileSampler::EmptyRow(grid.Level()));
            grid.Previous();
        }
        return {rows.begin(), rows.end()};
    }

    ProfileSampler& p_;
    const std::array<DepthSection, 3>& sections_;
    bool upCast_;
    WindowClock* clock_;
};

void AddToSums(const std::vector<StdDepthRow>& rows, std::vector<StdDepthSum>& sums) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const StdDepthRow row = Terms(rows[r]);
        if (r >= sums.size()) {
            sums.push_back({row, row.HasData ? 1 : 0});
            continue;
        }
        StdDepthSum& sum = sums[r];
        if (!row.HasData)
            continue;
        if (sum.Count == 0) {
            // The item began as a row without data: its level must not be
            // counted twice.
            sum.Sum = row;
            sum.Count = 1;
            continue;
        }
        StdDepthRow& s = sum.Sum;
        s.Salinity += row.Salinity;
        s.Conductivity += row.Conductivity;
        s.Temperature += row.Temperature;
        s.Level += row.Level;
        s.SoundVel += row.SoundVel;
        s.Pressure += row.Pressure;
        s.LevelCopy += row.LevelCopy;
        s.Spare += row.Spare;
        s.OxygenSat += row.OxygenSat;
        s.Optional1 += row.Optional1;
        s.Optional2 += row.Optional2;
        s.Gravity += row.Gravity;
        s.AvgDensity += row.AvgDensity;
        s.AvgSoundVel += row.AvgSoundVel;
        ++sum.Count;
    }
}

std::vector<int> TurningPointsOf(const ProfileSampler& p) {
    std::vector<int> points{p.First()};
    const double greatest = p.Depth(p.Bottom());
    const double hi = 0.6 * greatest, lo = 0.4 * greatest;
    bool descending = false;
    // The first turning point is the first measurement itself; later tops
    // are the shallowest measurement of their ascent.
    bool trackTop = false;
    for (int i = p.First() + 1; i <= p.Last(); ++i) {
        const double d = p.Depth(i);
        if (descending) {
            if (d > p.Depth(points.back()))
                points.back() = i;
            if (d < lo) {
                descending = false;
                trackTop = true;
                points.push_back(i);
            }
        } else {
            if (trackTop && d < p.Depth(points.back()))
                points.back() = i;
            if (d > hi) {
                descending = true;
                points.push_back(i);
            }
        }
    }
    return points;
}

std::vector<StdDepthRow> Assemble(const std::vector<StdDepthAverage>& windows, int maxDepth) {
    std::size_t longest = 0;
    for (const StdDepthAverage& w : windows)
        longest = std::max(longest, w.Rows.size());
    std::vector<StdDepthRow> table;
    for (std::size_t r = 0; r < longest; ++r)
        for (const StdDepthAverage& w : windows)
            if (r < w.Rows.size() && (maxDepth == 0 || w.Rows[r].LevelCopy <= maxDepth))
                table.push_back(w.Rows[r]);
    return table;
}

std::vector<StdDepthRow> MultiPass(ProfileSampler& p, const std::array<DepthSection, 3>& sections,
                                   const MultiPassSettings& m, bool upCast,
                                   std::vector<StdDepthAverage>& windows) {
    std::vector<int> points = TurningPointsOf(p);
    if (points.size() < 2)
        return {};
    // The last pass is unfinished: it ends at index 0 and contributes only
    // rows without data.
    if (points.size() % 2 == 0)
        points.push_back(0);

    std::vector<StdDepthSum> sums;
    WindowClock clock(p.Owner(), p.First(), std::max(m.AvgTimeMinutes, 1), windows, sums);
    SectionPass pass(p, sections, upCast, &clock);
    for (std::size_t k = 0; k + 2 < points.size(); k += 2)
        AddToSums(pass.Run(points[k], points[k + 2], points[k + 1]), sums);
    clock.Close();
    return Assemble(windows, m.MaxDepth);
}

}  // namespace

std::vector<int> TurningPoints(Session& s) {
    SelectedSeriesScope scope(s);
    ProfileSampler p(s);
    return p.Empty() ? std::vector<int>{} : TurningPointsOf(p);
}

std::vector<StdDepthRow> SectionedRows(ProfileSampler& p,
                                       const std::array<DepthSection, 3>& sections,
                                       const MultiPassSettings& multiPass, bool upCast,
                                       std::vector<StdDepthAverage>& windows) {
    windows.clear();
    if (p.Empty())
        return {};
    if (multiPass.Enabled)
        return MultiPass(p, sections, multiPass, upCast, windows);
    return SectionPass(p, sections, upCast, nullptr).Run(p.First(), p.Last(), p.Bottom());
}

std::vector<StdDepthRow> BuildSectionedTable(Session& s,
                                             const std::array<DepthSection, 3>& sections,
                                             const MultiPassSettings& multiPass,
                                             std::vector<StdDepthAverage>& windows) {
    SelectedSeriesScope scope(s);
    ProfileSampler p(s);
    return SectionedRows(p, sections, multiPass, s.Sel.UpCast, windows);
}

}  // namespace vx
