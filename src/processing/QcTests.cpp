/*
 * Works out the per-sample flags of each quality test on plain value arrays and merges them. Each
 * test builds a flag vector the size of its input, with Missing where the value is absent, and
 * fills the other samples with NotEvaluated or its verdict. CombineQcFlags then folds a channel's
 * test vectors into one flag per sample. WorseQcFlag compares flags through Rank rather than by
 * their numeric values, so Missing (9) ranks below Suspect (3).
 */
#include "processing/QcTests.h"

#include <algorithm>
#include <cmath>

#include "data/Records.h"
#include "equations/Equations.h"

namespace vx {
namespace {

using namespace qcflag;

int Rank(uint8_t f) {
    switch (f) {
        case Pass:
            return 1;
        case NotEvaluated:
            return 2;
        case Missing:
            return 3;
        case Suspect:
            return 4;
        case Fail:
            return 5;
        // None and any unknown value rank 0, so every real flag beats them.
        default:
            return 0;
    }
}

// Flags of a test that looks at each value alone: missing where there is
// no value, else what `judge` says.
template <typename Judge>
QcFlags EachValue(const std::vector<double>& v, Judge judge) {
    QcFlags out(v.size(), Missing);
    for (std::size_t i = 0; i < v.size(); ++i)
        if (Present(v[i]))
            out[i] = judge(v[i]);
    return out;
}

// A limit of 0 or less is off. Comparisons are strict: with suspect 1 and fail 2, the value 2 is
// suspect and 2.5 fails.
uint8_t ByLimits(double x, double suspect, double fail) {
    if (fail > 0 && x > fail)
        return Fail;
    if (suspect > 0 && x > suspect)
        return Suspect;
    return Pass;
}

double SigmaTheta(double S, double T, double P) {
    // Temperature is first brought to pressure 0, and the density anomaly is then taken at
    // pressure 0.
    return DensityAnomaly(S, PotentialTemperature(S, T, P, 0.0), 0.0, DensityFormula::SigmaT);
}

}  // namespace

bool IsQcFlag(int v) {
    // The check is membership in kQcFlagValues, so None (0) does not count as a flag.
    return std::find(kQcFlagValues.begin(), kQcFlagValues.end(), v) != kQcFlagValues.end();
}

const char* QcFlagMeaning(uint8_t flag) {
    switch (flag) {
        case Pass:
            return "pass";
        case NotEvaluated:
            return "not_evaluated";
        case Suspect:
            return "suspect";
        case Fail:
            return "fail";
        case Missing:
            return "missing";
        default:
            return "none";
    }
}

uint8_t WorseQcFlag(uint8_t a, uint8_t b) {
    // On equal rank, `a` is kept.
    return Rank(b) > Rank(a) ? b : a;
}

const char* QcTestKey(QcTest t) {
    constexpr std::array<const char*, kQcTestCount> keys = {
        "gross_range",      "spike", "rate_of_change", "flat_line", "density_inversion",
        "pressure_increase"};
    // The array is indexed by the enum's value, so its order must follow QcTest.
    return keys[static_cast<int>(t)];
}

QcFlags GrossRangeTest(const std::vector<double>& v, const QcChannelLimits& l) {
    const bool any = l.SensorMin || l.SensorMax || l.UserMin || l.UserMax;
    return EachValue(v, [&l, any](double x) {
        if (!any)
            return NotEvaluated;
        // Sensor limits are checked before user limits, so a value outside both fails.
        if ((l.SensorMin && x < *l.SensorMin) || (l.SensorMax && x > *l.SensorMax))
            return Fail;
        if ((l.UserMin && x < *l.UserMin) || (l.UserMax && x > *l.UserMax))
            return Suspect;
        return Pass;
    });
}

QcFlags SpikeTest(const std::vector<double>& v, const QcChannelLimits& l) {
    const bool run = l.SpikeSuspect > 0 || l.SpikeFail > 0;
    QcFlags out = EachValue(v, [](double) { return NotEvaluated; });
    if (!run)
        return out;
    const std::size_t n = v.size();
    // The first and last samples, and any sample without both neighbours, keep -1 and stay
    // NotEvaluated.
    std::vector<double> size(n, -1.0);  // -1: not evaluated
    for (std::size_t i = 1; i + 1 < n; ++i)
        if (out[i] != Missing && Present(v[i - 1]) && Present(v[i + 1]))
            size[i] = std::abs(v[i] - (v[i - 1] + v[i + 1]) / 2);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (size[i] < 0)
            continue;
        // A lone spike makes each neighbour stand out by half as much: the
        // neighbour of a larger spike is not one itself.
        const bool besideLarger = size[i - 1] > size[i] || size[i + 1] > size[i];
        // An equal neighbour is not larger. For 0, 0, 10, 0, 0 the sizes are 5, 10 and 5 at
        // indices 1 to 3, so samples 1 and 3 pass and sample 2 is judged on 10.
        out[i] = besideLarger ? Pass : ByLimits(size[i], l.SpikeSuspect, l.SpikeFail);
    }
    return out;
}

QcFlags RateOfChangeTest(const std::vector<double>& v, double sdMultiple) {
    QcFlags out = EachValue(v, [](double) { return NotEvaluated; });
    double sum = 0, sumSq = 0;
    int n = 0;
    for (const double x : v)
        if (Present(x)) {
            sum += x;
            ++n;
        }
    // With fewer than two present values, or a multiple of 0 or less, every present sample stays
    // NotEvaluated.
    if (n < 2 || sdMultiple <= 0)
        return out;
    const double mean = sum / n;
    for (const double x : v)
        if (Present(x))
            sumSq += (x - mean) * (x - mean);
    // This is the sample standard deviation (n - 1) over the present values only.
    const double limit = sdMultiple * std::sqrt(sumSq / (n - 1));
    // A constant series gives a limit of 0, and a NaN limit also fails this test; in both cases
    // the step check is skipped.
    if (!(limit > 0))
        return out;
    // The first sample, and any sample after a missing one, stays NotEvaluated.
    for (std::size_t i = 1; i < v.size(); ++i)
        if (out[i] != Missing && Present(v[i - 1]))
            out[i] = std::abs(v[i] - v[i - 1]) > limit ? Suspect : Pass;
    return out;
}

QcFlags FlatLineTest(const std::vector<double>& v, double tolerance, int suspectCount,
                     int failCount) {
    QcFlags out = EachValue(v, [tolerance](double) { return tolerance > 0 ? Pass : NotEvaluated; });
    if (tolerance <= 0)
        return out;
    const std::size_t n = v.size();
    const auto mark = [&](std::size_t first, std::size_t end) {
        const int length = static_cast<int>(end - first);
        uint8_t f = Pass;
        // A run shorter than suspectCount marks Pass. Runs can overlap, so WorseQcFlag keeps the
        // worst mark a sample gets.
        if (length >= failCount)
            f = Fail;
        else if (length >= suspectCount)
            f = Suspect;
        for (std::size_t k = first; k < end; ++k)
            out[k] = WorseQcFlag(out[k], f);
    };
    std::size_t first = 0;
    while (first < n) {
        if (!Present(v[first])) {
            ++first;
            continue;
        }
        double lo = v[first], hi = v[first];
        std::size_t end = first + 1;
        while (end < n && Present(v[end]) &&
               std::max(hi, v[end]) - std::min(lo, v[end]) <= tolerance) {
            lo = std::min(lo, v[end]);
            hi = std::max(hi, v[end]);
            ++end;
        }
        mark(first, end);
        // A missing value, or the end of the array, ends the run, and the next run starts at that
        // index.
        if (end >= n || !Present(v[end])) {
            first = end;
            continue;
        }
        // The next run starts at the earliest sample that lies within the
        // tolerance of every one up to the sample that ended this run.
        std::size_t next = end;
        lo = hi = v[end];
        // The bound keeps `next` above `first`, so the loop always moves on. With tolerance 0.1
        // and values 0, 0.05, 0.12, the first run is indices 0..1 and the next starts at 1.
        while (next > first + 1 &&
               std::max(hi, v[next - 1]) - std::min(lo, v[next - 1]) <= tolerance) {
            --next;
            lo = std::min(lo, v[next]);
            hi = std::max(hi, v[next]);
        }
        first = next;
    }
    return out;
}

QcFlags DensityInversionTest(const std::vector<double>& S, const std::vector<double>& T,
                             const std::vector<double>& P, double suspect, double fail) {
    const std::size_t n = std::min({S.size(), T.size(), P.size()});
    QcFlags out(n, NotEvaluated);
    std::vector<double> sigma(n, kMissing);
    for (std::size_t i = 0; i < n; ++i) {
        if (!Present(S[i]) || !Present(T[i]) || !Present(P[i])) {
            out[i] = Missing;
            continue;
        }
        const double s = SigmaTheta(S[i], T[i], P[i]);
        // A non-finite sigma stays missing, so neither pair that uses it is judged.
        if (std::isfinite(s))
            sigma[i] = s;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if (out[i] == Missing || !Present(sigma[i]) || !Present(sigma[i - 1]))
            continue;
        const double dp = P[i] - P[i - 1];
        // Equal pressures give no depth order, and the sample stays NotEvaluated.
        if (dp == 0)
            continue;
        // As the pressure goes from 10 to 11, sigma going from 25.10 to 25.05 is a drop of 0.05,
        // which is suspect with the default limits.
        const double drop = dp > 0 ? sigma[i - 1] - sigma[i] : sigma[i] - sigma[i - 1];
        out[i] = ByLimits(drop, suspect, fail);
    }
    return out;
}

QcFlags PressureIncreaseTest(const std::vector<double>& P, const std::optional<SampleRange>& down) {
    QcFlags out = EachValue(P, [](double) { return NotEvaluated; });
    if (!down || down->Count() <= 0)
        return out;
    // The down-cast range is clamped to the array at both ends.
    const int last = std::min<int>(down->Last, static_cast<int>(P.size()) - 1);
    double deepest = kMissing;
    for (int i = std::max(0, down->First); i <= last; ++i) {
        if (!Present(P[i]))
            continue;
        // `deepest` is not Present until the first present pressure, so that sample passes. An
        // equal pressure is suspect.
        out[i] = Present(deepest) && P[i] <= deepest ? Suspect : Pass;
        deepest = std::max(deepest, P[i]);
    }
    return out;
}

QcFlags CombineQcFlags(const std::vector<double>& v, const std::vector<const QcFlags*>& tests) {
    QcFlags out(v.size(), NotEvaluated);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!Present(v[i])) {
            out[i] = Missing;
            continue;
        }
        uint8_t f = NotEvaluated;
        // Every test vector must be at least v.size() long. When the value is present, a test's
        // Missing or NotEvaluated is ignored: tests giving {Pass, Missing, Suspect} yield Suspect,
        // and tests giving only NotEvaluated yield NotEvaluated.
        for (const QcFlags* t : tests) {
            const uint8_t x = (*t)[i];
            if (x == Fail || x == Suspect)
                f = WorseQcFlag(f == NotEvaluated ? Pass : f, x);
            else if (x == Pass && f == NotEvaluated)
                f = Pass;
        }
        out[i] = f;
    }
    return out;
}

}  // namespace vx
