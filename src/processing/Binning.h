// Averaging samples into bins of equal size centred on whole multiples of
// the size (1 dbar bins are centred on 0, 1, 2, ... and hold the samples
// from 0.5 below up to, not including, 0.5 above). Empty bins are left out.
#pragma once

#include <vector>

namespace vx {

struct BinTable {
    std::vector<double> Centre;  // ascending
    std::vector<int> Count;      // samples in the bin
    // Per channel, per bin: the mean of the samples that have a value
    // (NaN when none has).
    std::vector<std::vector<double>> Mean;
    // The samples of bin b are Members[First[b]] .. Members[First[b + 1] - 1]
    // (indices into the keys), so that what is known of each sample (its
    // quality flag) can follow it into its bin.
    std::vector<std::size_t> Members;
    std::vector<std::size_t> First;
};

// `keys[i]` places sample i (NaN or infinite: the sample is not binned);
// `channels[c][i]` is its value of channel c (NaN: none). Nothing when the
// size is not a positive number.
BinTable BinSamples(const std::vector<double>& keys,
                    const std::vector<const std::vector<double>*>& channels, double size);

// The running mean over `window` neighbours centred on each value (fewer at
// the ends), skipping NaN; a window below 2 copies the values.
std::vector<double> RunningMean(const std::vector<double>& values, int window);

}  // namespace vx
