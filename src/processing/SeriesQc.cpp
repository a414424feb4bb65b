/*
 * Builds and reads the quality flags of one series. RunSeriesQc copies the values of each channel
 * the file has for the series' records and runs the tests on each channel. It tallies every test's
 * flags into TestCounts before any hand flag is applied, then combines them into one flag per
 * sample. Next it lays the user's hand flags over the result. Sound velocity comes last: it takes
 * the worst of its own flag and those of salinity, temperature and pressure (after their hand
 * flags), and its own hand flags still override that. The SeriesQc accessors read the flags by
 * sample, and SeriesQcAt finds a series by store record.
 */
#include "processing/SeriesQc.h"

#include <algorithm>

namespace vx {
namespace {

using namespace qcflag;

// The per-channel arrays have kQcChannelCount entries and are indexed through this, so every
// enumerator's value must lie below that count.
int Index(QcChannel c) {
    return static_cast<int>(c);
}

// Pressure is read from the header's channel bits and every other channel from the derived flags.
// Optional1 counts as present in either of its two flag forms.
bool FileHas(const Session& s, QcChannel c) {
    const DerivedFlags& f = s.Store.Flags();
    switch (c) {
        case QcChannel::Salinity:
            return f.HasSalinity;
        case QcChannel::Conductivity:
            return f.HasConductivity;
        case QcChannel::Temperature:
            return f.HasTemperature;
        case QcChannel::Pressure:
            return (s.Store.Header.ChannelFlags & ch::Pressure) != 0;
        case QcChannel::Oxygen:
            return f.HasOxygen;
        case QcChannel::Optional1:
            return f.HasOptional1 || f.HasOptional1Typed;
        case QcChannel::Optional2:
            return f.HasOptional2;
        case QcChannel::SoundVelocity:
            return f.HasSoundVel;
    }
    // Reached only for a value outside the enumerators, which counts as absent.
    return false;
}

// Only values below the array size (0..9) are counted. A larger flag value is skipped, so it never
// indexes past the counts.
void Tally(QcCounts& counts, const QcFlags& flags) {
    for (const uint8_t f : flags)
        if (f < counts.size())
            ++counts[f];
}

// A channel the file lacks has no flags and is passed over, and so is a range that matches no
// measurement number of the series. Hand flags applied later overwrite earlier ones. A sample
// covered by two hand flags is counted twice in HandSet.
void SetHand(SeriesQc& qc, const QcHandFlag& h) {
    QcFlags& flags = qc.Flags[Index(h.Channel)];
    if (flags.empty())
        return;
    // A linear scan by value, so Numbers need not be sorted.
    for (int k = 0; k < qc.Count(); ++k)
        if (qc.Numbers[k] >= h.Numbers.First && qc.Numbers[k] <= h.Numbers.Last) {
            flags[k] = h.Flag;
            ++qc.HandSet[Index(h.Channel)];
        }
}

}  // namespace

// A sample out of range and a channel without flags (an empty vector) both give None.
uint8_t SeriesQc::Flag(QcChannel c, int sample) const {
    const QcFlags& f = Flags[Index(c)];
    return sample >= 0 && sample < static_cast<int>(f.size()) ? f[sample] : None;
}

// Folds every channel's flag through WorseQcFlag starting from None. A sample where no channel has
// flags therefore stays None.
uint8_t SeriesQc::Worst(int sample) const {
    uint8_t worst = None;
    for (const QcChannel c : kQcChannels)
        worst = WorseQcFlag(worst, Flag(c, sample));
    return worst;
}

bool SeriesQc::Hidden(int sample) const {
    const uint8_t w = Worst(sample);
    return w == Suspect || w == Fail;
}

// With duplicate measurement numbers, the first matching sample is returned.
int SeriesQc::SampleOf(int number) const {
    const auto at = std::find(Numbers.begin(), Numbers.end(), number);
    return at == Numbers.end() ? -1 : static_cast<int>(at - Numbers.begin());
}

// Counts the flags as they stand now, hand flags included, unlike TestCounts, which holds the
// tests' own results.
QcCounts SeriesQc::ChannelCounts(QcChannel c) const {
    QcCounts counts{};
    Tally(counts, Flags[Index(c)]);
    return counts;
}

// Oxygen and the two optional channels come from their own stores rather than from the record's
// fields.
double QcChannelValue(Session& s, QcChannel c, int record) {
    const MeasRecord& r = s.Store.RecordAt(record);
    switch (c) {
        case QcChannel::Salinity:
            return r.Salinity;
        case QcChannel::Conductivity:
            return r.Conductivity;
        case QcChannel::Temperature:
            return r.Temperature;
        case QcChannel::Pressure:
            return r.Pressure;
        case QcChannel::Oxygen:
            return s.Store.Oxygen(record);
        case QcChannel::Optional1:
            return s.Optional.Opt1(record);
        case QcChannel::Optional2:
            return s.Optional.Opt2(record);
        case QcChannel::SoundVelocity:
            return r.SoundVel;
    }
    return kMissing;
}

// For an optional channel, the raw pair is read, one half is replaced and the pair is written
// back. The corrected copy is then marked invalid so it is not read with the old raw value.
void SetQcChannelValue(Session& s, QcChannel c, int record, double v) {
    MeasRecord& r = s.Store.RecordAt(record);
    switch (c) {
        case QcChannel::Salinity:
            r.Salinity = v;
            break;
        case QcChannel::Conductivity:
            r.Conductivity = v;
            break;
        case QcChannel::Temperature:
            r.Temperature = v;
            break;
        case QcChannel::Pressure:
            r.Pressure = v;
            break;
        case QcChannel::Oxygen:
            s.Store.SetOxygen(record, static_cast<float>(v));
            break;
        case QcChannel::Optional1:
        case QcChannel::Optional2: {
            OptionalChannelStore::Pair raw = s.Optional.RawPair(record);
            raw[c == QcChannel::Optional1 ? 0 : 1] = static_cast<float>(v);
            s.Optional.SetRawPair(record, raw);
            s.Optional.CorrectedValid = false;
            break;
        }
        case QcChannel::SoundVelocity:
            r.SoundVel = v;
            break;
    }
}

// The lists are function-local statics, so the returned references stay valid after the call.
// Concentrations also take salinity and temperature, and absolute salinity takes salinity and
// pressure.
const std::vector<QcChannel>& QcInputsOf(QcValue v) {
    using C = QcChannel;
    static const std::vector<C> sal{C::Salinity}, cond{C::Conductivity}, temp{C::Temperature},
        pres{C::Pressure}, ox{C::Oxygen}, oxc{C::Oxygen, C::Salinity, C::Temperature},
        opt1{C::Optional1}, opt1c{C::Optional1, C::Salinity, C::Temperature}, opt2{C::Optional2},
        opt2c{C::Optional2, C::Salinity, C::Temperature}, sv{C::SoundVelocity},
        sp{C::Salinity, C::Pressure}, stp{C::Salinity, C::Temperature, C::Pressure};
    switch (v) {
        case QcValue::Salinity:
            return sal;
        case QcValue::Conductivity:
            return cond;
        case QcValue::Temperature:
            return temp;
        case QcValue::Pressure:
            return pres;
        case QcValue::Oxygen:
            return ox;
        case QcValue::OxygenConcentration:
            return oxc;
        case QcValue::Optional1:
            return opt1;
        case QcValue::Optional1Concentration:
            return opt1c;
        case QcValue::Optional2:
            return opt2;
        case QcValue::Optional2Concentration:
            return opt2c;
        case QcValue::SoundVelocity:
            return sv;
        case QcValue::AbsoluteSalinity:
            return sp;
        case QcValue::FromSalinityTemperaturePressure:
            return stp;
    }
    // Only a value outside the enumerators reaches here; it falls back to salinity.
    return sal;
}

// The binary search needs `qc` sorted by FirstRecord. Example: series at 0 (100 samples) and at
// 150. For record 120, upper_bound lands on the second series; the one before ends at 99, so the
// result is nullptr. Record 160 gives the second series.
const SeriesQc* SeriesQcAt(const std::vector<SeriesQc>& qc, int record) {
    // The last series starting at or before the record.
    const auto after = std::upper_bound(qc.begin(), qc.end(), record,
                                        [](int i, const SeriesQc& q) { return i < q.FirstRecord; });
    // The record lies before the first series.
    if (after == qc.begin())
        return nullptr;
    const SeriesQc& q = *(after - 1);
    return record < q.FirstRecord + q.Count() ? &q : nullptr;
}

// A channel the series lacks gives None and so cannot make the result worse.
uint8_t DerivedQcFlag(const SeriesQc& qc, int sample, const std::vector<QcChannel>& inputs) {
    uint8_t worst = None;
    for (const QcChannel c : inputs)
        worst = WorseQcFlag(worst, qc.Flag(c, sample));
    return worst;
}

std::optional<SeriesQc> RunSeriesQc(Session& s, int series, const QcConfig& config,
                                    const CastFile& casts, const std::vector<QcHandFlag>& hand,
                                    std::string& error, const CastOptions* options) {
    // Series 0 stands for the file without series lines, hence the two messages.
    const std::optional<SeriesSpan> span = CastSpan(s, series);
    if (!span) {
        error = series == 0 ? "the file holds no measurements"
                            : "series " + std::to_string(series) + " holds no measurements";
        return std::nullopt;
    }
    SeriesQc qc;
    qc.Series = series;
    qc.FirstRecord = span->First;
    const int n = span->Count;
    qc.Numbers.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        qc.Numbers[k] = s.Store.RecordAt(span->First + k).MeasNo;

    // An absent channel's vector stays empty. That emptiness is what skips it in the test loop and
    // leaves its Flags empty.
    std::array<std::vector<double>, kQcChannelCount> values;
    for (const QcChannel c : kQcChannels) {
        if (!FileHas(s, c))
            continue;
        std::vector<double>& v = values[Index(c)];
        v.resize(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k)
            v[k] = QcChannelValue(s, c, span->First + k);
    }

    // The down-cast for the pressure test, where the cast can be found.
    std::optional<SampleRange> down;
    // Explicit options win; otherwise the kept ones from the cast file are used.
    const CastOptions castOptions = options ? *options : KeptCastOptions(casts);
    std::string castError;
    // When detection fails, castError is dropped and `down` stays empty, so the pressure test runs
    // without a down-cast.
    if (const auto cast =
            CastOfSeries(s, series, castOptions, BoundariesOf(casts, series), castError))
        down = cast->Parts.Down;

    const std::vector<double>& S = values[Index(QcChannel::Salinity)];
    const std::vector<double>& T = values[Index(QcChannel::Temperature)];
    const std::vector<double>& P = values[Index(QcChannel::Pressure)];
    // Density inversion needs all three channels. Its one result is shared by temperature and
    // salinity below.
    QcFlags density;
    if (!S.empty() && !T.empty() && !P.empty())
        density = DensityInversionTest(S, T, P, config.DensityInversionSuspect,
                                       config.DensityInversionFail);

    for (const QcChannel c : kQcChannels) {
        const std::vector<double>& v = values[Index(c)];
        if (v.empty())
            continue;
        const QcChannelLimits& l = config.Of(c);
        // Tests that do not apply to this channel leave their entry empty. Empty entries are
        // neither tallied nor combined.
        std::array<QcFlags, kQcTestCount> byTest;
        byTest[static_cast<int>(QcTest::GrossRange)] = GrossRangeTest(v, l);
        byTest[static_cast<int>(QcTest::Spike)] = SpikeTest(v, l);
        byTest[static_cast<int>(QcTest::RateOfChange)] = RateOfChangeTest(v, config.RateOfChangeSd);
        byTest[static_cast<int>(QcTest::FlatLine)] =
            FlatLineTest(v, l.FlatTolerance, config.FlatLineSuspect, config.FlatLineFail);
        if (c == QcChannel::Temperature || c == QcChannel::Salinity)
            byTest[static_cast<int>(QcTest::DensityInversion)] = density;
        if (c == QcChannel::Pressure)
            byTest[static_cast<int>(QcTest::PressureIncrease)] = PressureIncreaseTest(v, down);
        std::vector<const QcFlags*> ran;
        for (const QcTest t : kQcTests) {
            const QcFlags& f = byTest[static_cast<int>(t)];
            if (f.empty())
                continue;
            ran.push_back(&f);
            Tally(qc.TestCounts[static_cast<int>(t)][Index(c)], f);
        }
        // Each channel's flag comes from combining only the tests that ran, which is why `ran`
        // holds pointers to the non-empty results.
        qc.Flags[Index(c)] = CombineQcFlags(v, ran);
    }

    // Hand flags on the inputs go on before sound velocity takes their flags, so sound velocity
    // inherits them.
    for (const QcHandFlag& h : hand)
        if (h.Channel != QcChannel::SoundVelocity)
            SetHand(qc, h);
    // Missing samples keep Missing. Every other sample takes the worse of its own flag and the
    // worst of salinity, temperature and pressure. A file without sound velocity has an empty
    // vector, and the loop does nothing.
    QcFlags& sv = qc.Flags[Index(QcChannel::SoundVelocity)];
    for (int k = 0; k < static_cast<int>(sv.size()); ++k)
        if (sv[k] != Missing)
            sv[k] = WorseQcFlag(sv[k], DerivedQcFlag(qc, k,
                                                     {QcChannel::Salinity, QcChannel::Temperature,
                                                      QcChannel::Pressure}));
    // Sound velocity's own hand flags go last, so they override what it inherited.
    for (const QcHandFlag& h : hand)
        if (h.Channel == QcChannel::SoundVelocity)
            SetHand(qc, h);
    return qc;
}

}  // namespace vx
