/*
 * Builds a synthetic measurement set. Each cast gets a reference line and recordsPerCast records
 * whose pressure goes down and back up; temperature, salinity, conductivity, sound velocity,
 * oxygen and two optional values are computed from pressure plus small noise. The noise comes from
 * a fixed-seed generator, so the same spec gives the same data everywhere. LoadIntoSession copies
 * such a set into a Session's store, and WriteSampleFileSet uses it to save a file set together
 * with a reference file.
 */
#include "SampleSet.h"

#include <cmath>

#include "data/ChannelFlags.h"
#include "data/StoreOps.h"
#include "equations/Pss78.h"

namespace vx::sim {
namespace {

// Small deterministic generator so samples are the same on every machine.
class Noise {
  public:
    explicit Noise(unsigned seed) : state_(seed * 2654435761u + 1) {}
    // Eight-bit shift, 16 bits kept: 0 maps to -1.0 and 65535 to about 0.99997.
    double Next() {  // uniform in [-1, 1)
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<double>((state_ >> 8) & 0xFFFF) / 32768.0 - 1.0;
    }

  private:
    unsigned state_;
};

// At p 30 the tanh term is 0, so the value is midway: a surface of 12 gives 8. Shallower water
// tends to the surface value, deeper water to 4.
double TemperatureAt(double p, double surface) {
    return 4.0 + (surface - 4.0) * 0.5 * (1.0 - std::tanh((p - 30.0) / 12.0));
}

// 32.9 at the surface, rising toward 35.1 with depth.
double SalinityAt(double p) {
    return 35.1 - 2.2 * std::exp(-p / 25.0);
}

}  // namespace

SampleData SynthesizeCasts(const SampleSpec& spec) {
    SampleData d;
    d.header.FileType = kCurrentFileType;
    d.header.FirstFileType = kCurrentFileType;
    d.header.InstrumentNo = spec.instrumentNo;
    d.header.ChannelFlags = spec.channelFlags;
    d.header.ModelIndex = spec.modelIndex;
    d.header.HeaderOptions = 1;
    // A channel the header does not flag is not measured: it holds -999,
    // as in a set the program writes.
    const ChannelPresence has = PresenceFromFlags(spec.channelFlags);
    const auto kept = [](bool present, double v) { return present ? v : kMissing; };
    const auto keptFloat = [](bool present, float v) {
        return present ? v : static_cast<float>(kMissing);
    };
    Noise noise(spec.seed);
    // If the date cannot be encoded, the set starts at day 0.
    const TDateTime start =
        EncodeDateTime({spec.year, spec.month, spec.day, spec.hour, 0, 0, 0}).value_or(0.0);
    int measNo = spec.firstMeasNo;
    const int n = spec.recordsPerCast;
    for (int c = 0; c < spec.casts; ++c) {
        // Cast 0 goes down to 80 and cast 1 to 120; each cast is 0.7 warmer at the surface and
        // starts one hour later.
        const double maxP = 80.0 + 40.0 * c;
        const double surfaceT = 12.0 + c * 0.7;
        const double lat0 = 60.39 + 0.01 * c, lon0 = 5.32 - 0.02 * c;
        const TDateTime castStart = start + c / 24.0;
        RefLine line;
        // One-based index of the cast's first record among all records.
        line.RecordPos = static_cast<int32_t>(d.records.size()) + 1;
        line.StartMeasNo = measNo;
        line.Start = BytesFromDateTime(castStart);
        line.Interval = 1;
        line.AirPressure = static_cast<float>(758.0 + c);
        if (spec.positions) {
            line.StartLat = lat0;
            line.StartLon = lon0;
            line.EndLat = lat0 + 0.001;
            line.EndLon = lon0 + 0.002;
        }
        d.series.push_back(line);
        for (int i = 0; i < n; ++i) {
            // Down to maxP over the first half, back up over the second.
            const double phase = static_cast<double>(i) / (n > 1 ? n - 1 : 1);
            const double p =
                std::max(0.3, maxP * (1.0 - std::fabs(2.0 * phase - 1.0)) + 0.05 * noise.Next());
            MeasRecord r;
            // Records are one second apart.
            r.Date = BytesFromDateTime(castStart + i / kSecondsPerDay);
            // Only a cast's first record carries the interval.
            r.Interval = static_cast<int16_t>(i == 0 ? line.Interval : 0);
            r.MeasNo = measNo++;
            r.Pressure = p;
            const double t = TemperatureAt(p, surfaceT) + 0.002 * noise.Next();
            const double s = SalinityAt(p) + 0.001 * noise.Next();
            r.Temperature = kept(has.HasTemperature, t);
            r.Salinity = kept(has.HasSalinity, s);
            r.Conductivity = kept(has.HasConductivity, ConductivityFromSalinity(s, t, p));
            r.SoundVel = kept(has.HasSoundVel, 1490.0 + 3.0 * t + 0.016 * p);
            d.records.push_back(r);
            // Noise is drawn whether or not a channel is kept, so the channel flags never shift
            // the noise sequence or the values of other channels.
            const auto oxygen = static_cast<float>(98.0 - 25.0 * p / maxP + 0.2 * noise.Next());
            d.oxygen.push_back(keptFloat(has.HasOxygen, oxygen));
            d.optional.push_back(
                {keptFloat(
                     has.HasOptional1 || has.HasOptional1Typed,
                     static_cast<float>(0.4 + 2.0 * std::exp(-std::pow((p - 25.0) / 8.0, 2)))),
                 keptFloat(has.HasOptional2, static_cast<float>(5.0 * std::exp(-p / 20.0)))});
            d.positions.push_back(
                spec.positions ? Position{lat0 + 0.001 * phase, lon0 + 0.002 * phase} : Position{});
        }
    }
    return d;
}

void LoadIntoSession(const SampleData& data, Session& s) {
    MeasStore& st = s.Store;
    st.Clear();
    s.Optional.ResetValues();
    st.Header = data.header;
    // Records past kMaxRecords are dropped. The index also serves oxygen, optional and positions,
    // which are filled in step with records.
    for (std::size_t i = 0; i < data.records.size() && i < kMaxRecords; ++i) {
        const int k = static_cast<int>(i);
        st.Append(data.records[i]);
        st.SetOxygen(k, data.oxygen[i]);
        s.Optional.SetRawPair(k, data.optional[i]);
        st.SetPosition(k, data.positions[i]);
    }
    st.RefCount = 0;
    // Reference lines past kMaxRefLines are dropped; Ref numbers them from 1.
    for (const RefLine& l : data.series)
        if (st.RefCount < kMaxRefLines)
            st.Ref(++st.RefCount) = l;
    st.RefLinesLoaded = st.RefCount > 0;
    st.CurrentSeries = 1;
    st.Loaded = st.Count() > 0;
    s.DeriveFlags();
}

FileResult WriteSampleFileSet(const std::string& base, const SampleSpec& spec) {
    Session s;
    const SampleData data = SynthesizeCasts(spec);
    s.Store.FileBase = base;
    LoadIntoSession(data, s);
    // Set after LoadIntoSession, so spec.positions decides this flag rather than what loading
    // left.
    s.Store.MutableFlags().HasPositions = spec.positions;
    SaveAlso also;
    // The reference file is encoded from the loaded store and saved alongside the set under
    // ".RF2".
    also.Files.push_back({".RF2", EncodeRefFile(s.Store)});
    return SaveFileSet(s, false, false, also);
}

}  // namespace vx::sim
