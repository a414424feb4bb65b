// A growable array of doubles with a fixed lower index bound and the
// running maximum of what was stored. Reading or writing past the end grows
// it; an index below the bound or above 10 000 000 raises MathError.
#pragma once

#include <limits>
#include <vector>

namespace vx::cal {

class FloatArray {
  public:
    static constexpr int kMaxIndex = 10'000'000;

    explicit FloatArray(int lowerBound = 0) : lower_(lowerBound) {}

    double Get(int index);
    void Set(int index, double value);
    int Count() const { return static_cast<int>(v_.size()); }
    int LowerBound() const { return lower_; }
    // The largest finite value stored since creation or Clear; a large
    // negative value before that.
    double Maximum() const { return max_; }
    // Releases the storage and forgets the maximum.
    void Clear();

  private:
    double& At(int index);

    int lower_;
    std::vector<double> v_;
    double max_ = std::numeric_limits<double>::lowest();
};

}  // namespace vx::cal
