#include "processing/Binning.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Bin numbers beyond this are absurd keys, left out rather than overflowing.
constexpr double kLargestBin = 1e9;

}  // namespace

BinTable BinSamples(const std::vector<double>& keys,
                    const std::vector<const std::vector<double>*>& channels, double size) {
    BinTable t;
    t.Mean.resize(channels.size());
    if (!(size > 0) || !std::isfinite(size))
        return t;
    const std::size_t n = keys.size();
    // The bin of every sample, and the range they span.
    std::vector<long long> bin(n);
    long long lo = 0, hi = -1;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double b = std::floor(keys[i] / size + 0.5);
        if (!std::isfinite(b) || std::fabs(b) > kLargestBin) {
            bin[i] = std::numeric_limits<long long>::min();
            continue;
        }
        bin[i] = static_cast<long long>(b);
        lo = any ? std::min(lo, bin[i]) : bin[i];
        hi = any ? std::max(hi, bin[i]) : bin[i];
        any = true;
    }
    if (!any)
        return t;
    // Samples in bin order: as they come when they are in order already (a
    // cast without its loops), else counted into a table over the span when
    // that is not much wider than the samples, else sorted.
    std::vector<std::size_t> order;
    order.reserve(n);
    bool ascending = true;
    for (std::size_t i = 0; i < n; ++i)
        if (bin[i] != std::numeric_limits<long long>::min()) {
            ascending = ascending && (order.empty() || bin[order.back()] <= bin[i]);
            order.push_back(i);
        }
    const unsigned long long span = static_cast<unsigned long long>(hi - lo) + 1;
    if (ascending) {
        // Nothing to do.
    } else if (span <= 4 * order.size() + 64) {
        std::vector<std::size_t> start(span + 1, 0);
        for (const std::size_t i : order)
            ++start[static_cast<std::size_t>(bin[i] - lo) + 1];
        for (std::size_t k = 1; k <= span; ++k)
            start[k] += start[k - 1];
        std::vector<std::size_t> sorted(order.size());
        for (const std::size_t i : order)
            sorted[start[static_cast<std::size_t>(bin[i] - lo)]++] = i;
        order.swap(sorted);
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&bin](std::size_t a, std::size_t b) { return bin[a] < bin[b]; });
    }

    // As many bins as samples at most, and no more than the span.
    const std::size_t bins =
        static_cast<std::size_t>(std::min<unsigned long long>(span, order.size()));
    t.Centre.reserve(bins);
    t.Count.reserve(bins);
    for (std::vector<double>& m : t.Mean)
        m.reserve(bins);
    // A channel shorter than the keys has no values for the samples beyond it.
    const std::size_t m = channels.size();
    std::vector<const double*> data(m);
    std::vector<std::size_t> length(m);
    for (std::size_t c = 0; c < m; ++c) {
        data[c] = channels[c]->data();
        length[c] = channels[c]->size();
    }
    std::vector<double> sum(m);
    std::vector<int> have(m);
    t.First.reserve(bins + 1);
    for (std::size_t k = 0; k < order.size();) {
        t.First.push_back(k);
        const long long b = bin[order[k]];
        std::fill(sum.begin(), sum.end(), 0.0);
        std::fill(have.begin(), have.end(), 0);
        int count = 0;
        for (; k < order.size() && bin[order[k]] == b; ++k) {
            const std::size_t i = order[k];
            ++count;
            for (std::size_t c = 0; c < m; ++c) {
                const double v = i < length[c] ? data[c][i] : kNaN;
                if (std::isfinite(v)) {
                    sum[c] += v;
                    ++have[c];
                }
            }
        }
        t.Centre.push_back(static_cast<double>(b) * size);
        t.Count.push_back(count);
        for (std::size_t c = 0; c < channels.size(); ++c)
            t.Mean[c].push_back(have[c] > 0 ? sum[c] / have[c] : kNaN);
    }
    t.First.push_back(order.size());
    t.Members = std::move(order);
    return t;
}

std::vector<double> RunningMean(const std::vector<double>& values, int window) {
    if (window < 2)
        return values;
    const int n = static_cast<int>(values.size());
    const int before = (window - 1) / 2, after = window / 2;
    std::vector<double> out(values.size(), kNaN);
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(values[i]))
            continue;
        double sum = 0;
        int count = 0;
        for (int j = std::max(0, i - before); j <= std::min(n - 1, i + after); ++j)
            if (std::isfinite(values[j])) {
                sum += values[j];
                ++count;
            }
        out[i] = sum / count;
    }
    return out;
}

}  // namespace vx
