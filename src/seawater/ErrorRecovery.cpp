/*
 * Repairs a downloaded store in two passes that PrepareErrorList runs in order. FillGaps copies
 * the records and their oxygen, optional and position values aside, clears the store and rebuilds
 * it with consecutive measurement numbers, inserting placeholders and remapping the series lines.
 * RecoverValues then walks the records once, carrying the previous record's values forward. Each
 * invalid value of a recorded channel is replaced from its neighbours, and a text line is produced
 * per repair. Both passes mark the session's profile invalid when they change anything.
 */
#include "seawater/ErrorRecovery.h"

#include <array>
#include <cstdint>
#include <limits>

#include "data/ChannelFlags.h"
#include "equations/Equations.h"
#include "equations/Pss78.h"

namespace vx {
namespace {

// The date of a placeholder at position 0: 1990-01-01 00:00:00.
constexpr DateBytes kPlaceholderStart{90, 1, 1, 0, 0, 0};
// Interval given to a placeholder at position 0; later placeholders get Interval 0.
constexpr int16_t kPlaceholderStartInterval = 5;

// Oxygen is stored per block, so one probe per kBlockSize records tells whether any oxygen exists
// even when the flag is clear.
bool AnyOxygenHeld(const MeasStore& st) {
    for (int i = 0; i < st.Count(); i += kBlockSize)
        if (st.OxygenBlockIfAny(i))
            return true;
    return false;
}

bool AnyPositionHeld(const MeasStore& st) {
    for (int i = 0; i < st.Count(); i += kBlockSize)
        if (st.PositionBlockIfAny(i))
            return true;
    return false;
}

// The channel bits of the header (files of type 6 and older keep a
// configuration code instead).
int32_t ChannelBits(const FileHeader& h) {
    // For file types 1 to 6, the low byte is a configuration code that is translated into channel
    // bits.
    return h.FileType >= 1 && h.FileType <= 6 ? FlagsFromConfigCode(h.ChannelFlags & 0xFF)
                                              : h.ChannelFlags;
}

// The channels of recovery, in the order their lines are listed.
enum Channel { kSal, kCond, kTemp, kPres, kSvel, kOxy, kOpt1, kOpt2, kChannels };

constexpr std::array<const char*, kChannels> kRecoveringText = {
    "Recovering salinity in measurement nr. ",       "Recovering conductivity in measurement nr. ",
    "Recovering temperature in measurement nr. ",    "Recovering depth in measurement nr. ",
    "Recovering sound velocity in measurement nr. ", "Recovering oxygen in measurement nr. ",
    "Recovering optional1 in measurement nr. ",      "Recovering optional2 in measurement nr. ",
};

// One record's values in Channel order; RecoverValues keeps the previous record's repaired copy in
// this form.
struct Values {
    int32_t MeasNo = 0;
    int16_t Interval = 0;
    std::array<double, kChannels> v{};  // all 0: the "previous" before the first record
};

Values Read(const Session& s, int i) {
    const MeasRecord& r = s.Store.RecordAt(i);
    Values out;
    out.MeasNo = r.MeasNo;
    out.Interval = r.Interval;
    out.v = {r.Salinity, r.Conductivity,    r.Temperature,      r.Pressure,
             r.SoundVel, s.Store.Oxygen(i), s.Optional.Raw1(i), s.Optional.Raw2(i)};
    return out;
}

// The download writes -999 for a bad value, which falls below kInvalidBelow.
bool Valid(double v) {
    return v >= kInvalidBelow;
}

// The salinity sound velocity is computed from: the record's own, or, in a
// file that records conductivity only, the one that conductivity gives
// (the download leaves salinity at -999 where conductivity was invalid).
double SalinityForSoundVel(const Values& r) {
    if (!Valid(r.v[kSal]) && Valid(r.v[kCond]))
        return SalinityFromConductivity(r.v[kCond], r.v[kTemp], r.v[kPres]);
    return r.v[kSal];
}

}  // namespace

int FillGaps(Session& s) {
    MeasStore& st = s.Store;
    const int oldCount = st.Count();
    if (oldCount == 0)
        return 0;
    // Oxygen and positions are carried over when the flag is set or any block holds data, so that
    // values present without a flag survive the rebuild.
    const bool withOxygen = st.Flags().HasOxygen || AnyOxygenHeld(st);
    const bool withPositions = st.Flags().HasPositions || AnyPositionHeld(st);

    // The old contents; the store is then rebuilt from position 0.
    std::vector<MeasRecord> records(static_cast<std::size_t>(oldCount));
    std::vector<OptionalChannelStore::Pair> optional(static_cast<std::size_t>(oldCount));
    std::vector<float> oxygen(withOxygen ? static_cast<std::size_t>(oldCount) : 0);
    std::vector<Position> positions(withPositions ? static_cast<std::size_t>(oldCount) : 0);
    for (int j = 0; j < oldCount; ++j) {
        const auto k = static_cast<std::size_t>(j);
        records[k] = st.RecordAt(j);
        optional[k] = s.Optional.RawPair(j);
        if (withOxygen)
            oxygen[k] = st.Oxygen(j);
        if (withPositions)
            positions[k] = st.PositionAt(j);
    }
    // The side values of the rebuilt store are not relied on here; the loop below sets oxygen,
    // optional values and position for every new position i.
    st.Clear();  // keeps the blocks; the side values are all written again below

    // newIndex[j]: where old record j went (-1: dropped, the store was full).
    std::vector<int> newIndex(static_cast<std::size_t>(oldCount), -1);
    // Kept as long long so that first + i can be checked against the int32 range before it is
    // stored.
    const long long first = records[0].MeasNo;
    float prevOxygen = 0.0f;
    OptionalChannelStore::Pair prevOptional{static_cast<float>(kMissing), static_cast<float>(kMissing)};
    Position prevPosition{};
    int i = 0, j = 0;
    // Example: numbers 10, 11, 14 give 10, 11, placeholders 12 and 13, then 14, so newIndex is {0,
    // 1, 4}.
    while (j < oldCount && i < kMaxRecords) {
        const long long expected = first + i;
        if (expected > std::numeric_limits<int32_t>::max())
            break;
        MeasRecord& next = records[static_cast<std::size_t>(j)];
        // A number lower than expected, such as a duplicate 11 after 11, is renumbered to the
        // expected 12 and kept rather than dropped.
        if (next.MeasNo < expected)
            next.MeasNo = static_cast<int32_t>(expected);
        if (next.MeasNo == expected) {
            const auto k = static_cast<std::size_t>(j);
            st.Append(next);
            if (withOxygen)
                prevOxygen = oxygen[k];
            prevOptional = optional[k];
            if (withPositions)
                prevPosition = positions[k];
            newIndex[k] = i;
            ++j;
        } else {
            MeasRecord placeholder;  // the five values are -999
            placeholder.MeasNo = static_cast<int32_t>(expected);
            if (i == 0) {
                placeholder.Date = kPlaceholderStart;
                placeholder.Interval = kPlaceholderStartInterval;
            } else {
                placeholder.Date = st.RecordAt(i - 1).Date;
                placeholder.Interval = 0;
            }
            st.Append(placeholder);
        }
        // Runs for both branches. For a real record, prev* was just set to its own values; for a
        // placeholder, the last real record's values are repeated.
        if (withOxygen)
            st.SetOxygen(i, prevOxygen);
        s.Optional.SetRawPair(i, prevOptional);
        if (withPositions)
            st.SetPosition(i, prevPosition);
        ++i;
    }
    const int newCount = st.Count();
    // Optional pairs past the new end belonged to records that were not re-appended, so they are
    // reset to missing.
    for (int k = newCount; k < oldCount; ++k)
        s.Optional.SetRawPair(k, {static_cast<float>(kMissing), static_cast<float>(kMissing)});
    if (j < oldCount)
        s.Log().Line("Fill gaps: the store is full at " + std::to_string(newCount) +
                     " measurements; " + std::to_string(oldCount - j) +
                     " records from measurement nr. " +
                     std::to_string(records[static_cast<std::size_t>(j)].MeasNo) + " dropped.");

    // Series lines follow their first records.
    int kept = 0;
    // Series lines are 1-based and compacted in place. Since kept never exceeds k, no unread line
    // is overwritten. A line whose RecordPos lies outside the old records is kept unchanged.
    for (int k = 1; k <= st.RefCount; ++k) {
        RefLine line = st.Ref(k);
        const int p = line.RecordPos - 1;
        if (p >= 0 && p < oldCount) {
            const int to = newIndex[static_cast<std::size_t>(p)];
            if (to < 0)
                continue;  // its first record was dropped
            line.RecordPos = to + 1;
            line.StartMeasNo = st.RecordAt(to).MeasNo;
        }
        st.Ref(++kept) = line;
    }
    st.RefCount = kept;
    st.RefLinesLoaded = st.RefLinesLoaded && kept > 0;
    // A current series that no longer exists falls back to the first line, or to -1 when none are
    // left.
    if (st.CurrentSeries > kept)
        st.CurrentSeries = kept > 0 ? 1 : -1;
    s.Profile.Valid = false;
    return newCount;
}

std::vector<std::string> RecoverValues(Session& s) {
    MeasStore& st = s.Store;
    const DerivedFlags& f = st.Flags();
    const int32_t bits = ChannelBits(st.Header);
    // Only the channels the file records are looked at: a file without a
    // channel holds -999 in it everywhere.
    std::array<bool, kChannels> present{};
    present[kSal] = f.HasSalinity;
    present[kCond] = f.HasConductivity;
    present[kTemp] = f.HasTemperature;
    // The pressure channel is read from the header bits because there is no derived flag for it.
    present[kPres] = (bits & ch::Pressure) != 0;
    present[kSvel] = f.HasSoundVel;
    present[kOxy] = f.HasOxygen;
    present[kOpt1] = f.HasOptional1 || f.HasOptional1Typed;
    present[kOpt2] = f.HasOptional2;

    std::vector<std::string> lines;
    Values previous;  // all values 0, measurement number 0
    const int count = st.Count();
    for (int i = 0; i < count; ++i) {
        Values current = Read(s, i);
        // The last record has no next one: the last one read is itself.
        const Values next = i + 1 < count ? Read(s, i + 1) : current;
        // Example: previous nr. 4 with salinity 30 and next nr. 6 with salinity 32 give span 2, so
        // the repaired value is 30 + 2/2 = 31.
        const long long span = static_cast<long long>(next.MeasNo) - previous.MeasNo;
        std::array<bool, kChannels> repaired{};
        // The Channel order matters: salinity, conductivity, temperature and pressure are repaired
        // before sound velocity, which is computed from their already repaired values.
        for (int c = 0; c < kChannels; ++c) {
            if (!present[c] || Valid(current.v[c]))
                continue;
            repaired[c] = true;
            try {
                lines.push_back(kRecoveringText[c] + std::to_string(current.MeasNo));
            } catch (...) {
                current.v[c] = previous.v[c];
                continue;
            }
            if (c == kSvel)
                current.v[c] =
                    SoundVelocity(SalinityForSoundVel(current), current.v[kTemp], current.v[kPres]);
            else if (Valid(next.v[c]) && next.Interval == 0 && span != 0)
                current.v[c] =
                    previous.v[c] + (next.v[c] - previous.v[c]) / static_cast<double>(span);
            else
                current.v[c] = previous.v[c];
        }
        MeasRecord& r = st.RecordAt(i);
        // Only the repaired channels are written back; valid values stay as read.
        if (repaired[kSal])
            r.Salinity = current.v[kSal];
        if (repaired[kCond])
            r.Conductivity = current.v[kCond];
        if (repaired[kTemp])
            r.Temperature = current.v[kTemp];
        if (repaired[kPres])
            r.Pressure = current.v[kPres];
        if (repaired[kSvel])
            r.SoundVel = current.v[kSvel];
        if (repaired[kOxy])
            st.SetOxygen(i, static_cast<float>(current.v[kOxy]));
        if (repaired[kOpt1])
            s.Optional.SetOpt1(i, static_cast<float>(current.v[kOpt1]));
        if (repaired[kOpt2])
            s.Optional.SetOpt2(i, static_cast<float>(current.v[kOpt2]));
        // The repaired values become the next record's previous ones, so a run of invalid values
        // is filled step by step.
        previous = current;
    }
    if (!lines.empty())
        s.Profile.Valid = false;
    return lines;
}

// Gaps are filled first so that the placeholders' -999 values are then recovered and listed as
// well.
std::vector<std::string> PrepareErrorList(Session& s) {
    FillGaps(s);
    return RecoverValues(s);
}

}  // namespace vx
