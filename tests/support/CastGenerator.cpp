/*
 * Builds synthetic profiling casts one sample a second and stores or saves them as measurement
 * files for tests. A Builder appends samples to one GeneratedCast, and Part records the numbers
 * each phase added, so the truth of air, soak, descent, loop, ascent and air-after sits beside the
 * samples. Pressure noise and sensor noise come from two generators seeded from the recipe.
 * StoreCasts fills a Session's store with one reference line per series, and WriteCasts and
 * WriteCastsAt save that store with the lines as an .RF2 file.
 */
#include "support/CastGenerator.h"

#include <algorithm>
#include <cmath>

#include "data/DateTime.h"
#include "data/Session.h"
#include "support/SeawaterReference.h"

namespace vx::test {
namespace {

// A small linear congruential generator: the same noise on every machine.
class Noise {
  public:
    // The seed is spread by a multiplier, so neighbouring seeds start far apart; all arithmetic
    // wraps with unsigned.
    explicit Noise(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
    // Uniform in [-amplitude, amplitude].
    double Next(double amplitude) {
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits, scaled to [0, 1), map to [-1, 1): a shifted state of 2^23 gives 0, and
        // 0 gives -amplitude.
        return amplitude * ((state_ >> 8) / double(1u << 24) * 2.0 - 1.0);
    }

  private:
    unsigned state_;
};

// The conductivity whose PSS-78 salinity at T and P is S, by bisection.
double ConductivityOf(double S, double T, double P) {
    // Assumes salinity rises with conductivity: a salinity below S puts the answer above mid.
    // Sixty halvings shrink 0..100 below a double's resolution.
    double lo = 0.0, hi = 100.0;
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        (ref::Salinity(mid, T, P) < S ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

class Builder {
  public:
    Builder(const CastRecipe& r, GeneratedCast& out)
        : r_(r), out_(out), noise_(r.Seed), sensor_(r.Seed + 7919u) {}

    int Next() const { return out_.FirstNumber + static_cast<int>(out_.Samples.size()); }

    void Air() {
        out_.Samples.push_back(
            {0.0, r_.PressureOffset + noise_.Next(r_.Noise), 20.0, 0.0, 0.0, true});
    }
    void Water(double p) {
        // Sensor noise goes on before conductivity is derived, so C agrees with the recorded S and
        // T at the true pressure.
        double S = r_.Salinity(p), T = r_.Temperature(p);
        if (r_.SensorNoise > 0) {
            S += sensor_.Next(r_.SensorNoise);
            T += sensor_.Next(r_.SensorNoise);
        }
        out_.Samples.push_back({p, p + r_.PressureOffset + noise_.Next(r_.Noise), T, S,
                                ConductivityOf(S, T, p), false});
    }
    // Runs `add` and returns the numbers of the samples it added.
    template <typename Add>
    NumberRange Part(Add add) {
        const int first = Next();
        add();
        // If add appends nothing, Last is First - 1 and the range is empty.
        return {first, Next() - 1};
    }

  private:
    const CastRecipe& r_;
    GeneratedCast& out_;
    Noise noise_;
    Noise sensor_;  // a stream of its own: the pressures stay as without it
};

int Seconds(double s) {
    // Negative durations give no samples; halves round away from zero, so 2.5 s gives 3.
    return static_cast<int>(std::lround(std::max(s, 0.0)));
}

}  // namespace

GeneratedCast GenerateCast(const CastRecipe& r, int firstNumber) {
    GeneratedCast c;
    c.FirstNumber = firstNumber;
    Builder b(r, c);
    c.AirBefore = b.Part([&] {
        for (int k = 0; k < Seconds(r.AirSeconds); ++k)
            b.Air();
    });
    // Soak, Down and Loop stay empty here, and the ascent starts at Bottom itself.
    if (r.StartAtBottom) {
        c.Up = b.Part([&] {
            for (double p = r.Bottom; p > 0; p -= r.AscentRate)
                b.Water(p);
        });
    } else {
        c.Soak = b.Part([&] {
            for (int k = 0; k < Seconds(r.SoakSeconds); ++k)
                b.Water(r.SoakPressure);
        });
        // A bottom no deeper than the soak gives no descent and no ascent: Down and Up stay empty.
        if (r.Bottom > r.SoakPressure) {
            double deepest = r.SoakPressure;
            c.Down = b.Part([&] {
                bool looped = r.LoopAt <= 0;
                double p = r.SoakPressure;
                while (p < r.Bottom) {
                    // Clipped so the last descent sample is exactly Bottom.
                    p = std::min(p + r.DescentRate, r.Bottom);
                    b.Water(p);
                    deepest = std::max(deepest, p);
                    if (!looped && p >= r.LoopAt) {
                        looped = true;
                        const double peak = p;
                        c.Loop.First = b.Next();
                        // Lifted by the heave, then down again to the peak.
                        while (p > peak - r.LoopHeave + 1e-9) {
                            p -= r.DescentRate;
                            b.Water(p);
                        }
                        while (p + r.DescentRate < peak - 1e-9) {
                            p += r.DescentRate;
                            b.Water(p);
                        }
                        c.Loop.Last = b.Next() - 1;
                    }
                }
            });
            c.Up = b.Part([&] {
                // Starts a step above the bottom, already sampled on the way down; with the
                // defaults 49 down to 1.
                for (double p = r.Bottom - r.AscentRate; p > 0; p -= r.AscentRate)
                    b.Water(p);
            });
        }
    }
    c.AirAfter = b.Part([&] {
        for (int k = 0; k < Seconds(r.AirAfterSeconds); ++k)
            b.Air();
    });
    // The mean recorded pressure in air before the cast, 0 without such samples; n - firstNumber
    // turns a number into a sample index.
    double sum = 0;
    int count = 0;
    for (int n = c.AirBefore.First; n <= c.AirBefore.Last; ++n, ++count)
        sum += c.Samples[n - firstNumber].P;
    c.PressureOffset = count > 0 ? sum / count : 0.0;
    return c;
}

GeneratedCast CastOfPressures(const std::vector<double>& truePressures, const CastRecipe& r,
                              int firstNumber) {
    GeneratedCast c;
    c.FirstNumber = firstNumber;
    Builder b(r, c);
    for (const double p : truePressures)
        b.Water(p);
    return c;
}

void StoreCasts(Session& s, const std::vector<GeneratedCast>& casts, bool seriesLines) {
    MeasStore& st = s.Store;
    st.Clear();
    st.Header = FileHeader{};
    st.Header.FileType = kCurrentFileType;
    st.Header.FirstFileType = kCurrentFileType;
    st.Header.InstrumentNo = 4711;
    st.Header.ChannelFlags = 0xF;  // S, C, T and pressure
    const TDateTime start = EncodeDateTime({2026, 5, 14, 8, 30, 0, 0}).value_or(0.0);
    // k counts samples across all casts, so times run on from one series to the next.
    int k = 0;
    st.RefCount = 0;
    for (const GeneratedCast& c : casts) {
        if (seriesLines) {
            RefLine line;
            // The 1-based position of the series' first record, taken before its records are
            // appended.
            line.RecordPos = st.Count() + 1;
            line.StartMeasNo = c.FirstNumber;
            line.Start = BytesFromDateTime(start + k / kSecondsPerDay);
            line.Interval = 1;
            line.StartLat = kCastLatitude;
            line.StartLon = 5.0;
            st.Ref(++st.RefCount) = line;
        }
        for (std::size_t i = 0; i < c.Samples.size(); ++i, ++k) {
            const CastSample& x = c.Samples[i];
            MeasRecord r;
            r.Date = BytesFromDateTime(start + k / kSecondsPerDay);
            r.Interval = static_cast<int16_t>(i == 0 ? 1 : 0);
            // Numbers come from each cast's own FirstNumber, not the position in the store.
            r.MeasNo = c.Number(i);
            r.Salinity = x.S;
            r.Conductivity = x.C;
            r.Temperature = x.T;
            r.Pressure = x.P;
            st.Append(r);
        }
        if (!seriesLines)
            break;
    }
    st.RefLinesLoaded = seriesLines;
    st.CurrentSeries = seriesLines ? 1 : -1;
    st.Loaded = st.Count() > 0;
    // Derived only once the store holds every record.
    s.DeriveFlags();
}

FileResult WriteCasts(const std::string& base, const std::vector<GeneratedCast>& casts,
                      bool seriesLines) {
    Session s;
    StoreCasts(s, casts, seriesLines);
    s.Store.FileBase = base;
    SaveAlso also;
    if (seriesLines)
        also.Files.push_back({".RF2", EncodeRefFile(s.Store)});
    return SaveFileSet(s, false, false, also);
}

FileResult WriteCastsAt(const std::string& base, const std::vector<GeneratedCast>& casts,
                        const std::vector<CastPlace>& places) {
    Session s;
    StoreCasts(s, casts, true);
    for (int k = 1; k <= s.Store.RefCount; ++k) {
        RefLine& line = s.Store.Ref(k);
        // A series past the end of places, or not Known, gets kMissing for both coordinates.
        const bool known = k <= static_cast<int>(places.size()) && places[k - 1].Known;
        line.StartLat = known ? places[k - 1].Lat : kMissing;
        line.StartLon = known ? places[k - 1].Lon : kMissing;
    }
    s.Store.FileBase = base;
    SaveAlso also;
    also.Files.push_back({".RF2", EncodeRefFile(s.Store)});
    return SaveFileSet(s, false, false, also);
}

}  // namespace vx::test
