/*
 * Keeps two float values per measurement index in a vector that grows to the highest index
 * written, with -999 marking absent values. When the MeasStore's flags mark a channel as RINKO,
 * reads go through a corrected copy. That copy is rebuilt lazily by ComputeCorrected from record
 * pressures and series air pressures, and every write invalidates it. Values load from and save to
 * files of little-endian f32 records, one pair per measurement in order.
 */
#include "OptionalChannelStore.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "FileIo.h"
#include "FileNames.h"
#include "LittleEndian.h"
#include "MeasStore.h"

namespace vx {
namespace {

constexpr float kAbsent = -999.0f;

}  // namespace

// The store may be null; then no channel counts as RINKO and no correction is applied.
OptionalChannelStore::OptionalChannelStore(const MeasStore* store) : store_(store) {}

void OptionalChannelStore::ResetValues() {
    raw_.clear();
    corrected_.clear();
    CorrectedValid = false;
}

// Grows raw_ to i + 1, padding with absent pairs. It has no bound check of its own; every caller
// checks kCapacity first.
OptionalChannelStore::Pair& OptionalChannelStore::Slot(int i) {
    const auto needed = static_cast<std::size_t>(i) + 1;
    if (raw_.size() < needed) {
        raw_.resize(needed, Pair{kAbsent, kAbsent});
        // The corrected copy covers only the values there were.
        CorrectedValid = false;
    }
    return raw_[static_cast<std::size_t>(i)];
}

void OptionalChannelStore::SetOpt1(int i, float v) {
    if (i < 0 || i >= kCapacity)
        return;
    Slot(i)[0] = v;
    CorrectedValid = false;
}

void OptionalChannelStore::SetOpt2(int i, float v) {
    if (i < 0 || i >= kCapacity)
        return;
    Slot(i)[1] = v;
    CorrectedValid = false;
}

// Channel 0 reads the Opt1 flag and any other value reads the Opt2 flag.
bool OptionalChannelStore::IsRinko(int channel) const {
    if (!store_)
        return false;
    return channel == 0 ? store_->Flags().Opt1IsRinko : store_->Flags().Opt2IsRinko;
}

// corrected = raw x (1 + 0.0042 x (P / 100 + A / 7500.616)): P in dbar and
// the series air pressure A in mm Hg, both turned into MPa.
void OptionalChannelStore::ComputeCorrected() {
    // Sized to cover both every raw value and every record, so corrected_[i] exists for any i
    // below Slot's size. Non-RINKO channels stay absent here because Opt reads raw for them.
    const int count = store_ ? store_->Count() : 0;
    corrected_.assign(std::max(raw_.size(), static_cast<std::size_t>(count)),
                      Pair{kAbsent, kAbsent});
    if (store_) {
        const MeasStore& st = *store_;
        const bool rinko[2] = {IsRinko(0), IsRinko(1)};
        int k = 1;
        for (int i = 0; i < count; ++i) {
            const MeasRecord& r = st.RecordAt(i);
            // k never moves back, so the walk assumes measurement numbers rise through the store.
            while (k <= st.RefCount - 1 && st.Ref(k + 1).StartMeasNo < r.MeasNo)
                ++k;
            // Without series lines, 760 mm Hg is used. For P = 100 dbar and A = 760: 1 + 0.0042 ×
            // (1 + 0.1013) ≈ 1.004625, so a raw 5.0 reads as about 5.023.
            const double air = st.RefCount > 0 ? st.Ref(k).AirPressure : 760.0;
            const double factor = 1.0 + 0.0042 * (r.Pressure / 100.0 + air / 7500.616);
            for (int c = 0; c < 2; ++c)
                if (rinko[c])
                    corrected_[i][c] = static_cast<float>(RawPair(i)[c] * factor);
        }
    }
    CorrectedValid = true;
}

float OptionalChannelStore::Opt(int channel, int i) {
    if (i < 0 || i >= kCapacity)
        return kAbsent;
    if (!IsRinko(channel))
        return RawPair(i)[channel];
    if (!CorrectedValid)
        ComputeCorrected();
    const auto at = static_cast<std::size_t>(i);
    return at < corrected_.size() ? corrected_[at][channel] : kAbsent;
}

float OptionalChannelStore::Opt1(int i) {
    return Opt(0, i);
}
float OptionalChannelStore::Opt2(int i) {
    return Opt(1, i);
}

// For a RINKO channel the offset applies to the corrected value, and raw is back-computed through
// the same factor, so no recompute is needed. With raw 5, corrected 5.0231 and d = 1: corrected
// becomes 6.0231 and raw ≈ 5.9954. Slot runs before ComputeCorrected so the corrected copy is
// sized to include i.
void OptionalChannelStore::AddOpt(int channel, int i, float d) {
    if (i < 0 || i >= kCapacity)
        return;
    float& raw = Slot(i)[channel];
    if (!IsRinko(channel)) {
        raw += d;
        return;
    }
    if (!CorrectedValid)
        ComputeCorrected();
    float& corrected = corrected_[i][channel];
    // A raw 0 gives no ratio, so a factor of 1 is assumed. A zero corrected value with a nonzero
    // raw one falls to the else branch, which adds to raw and recomputes.
    const float factor = raw == 0.0f ? 1.0f : corrected / raw;
    if (factor != 0.0f) {
        corrected += d;
        raw = corrected / factor;
    } else {
        raw += d;
        ComputeCorrected();
    }
}

// Does not grow the vector; indices past the highest written read as absent.
OptionalChannelStore::Pair OptionalChannelStore::RawPair(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= raw_.size())
        return {kAbsent, kAbsent};
    return raw_[static_cast<std::size_t>(i)];
}

void OptionalChannelStore::SetRawPair(int i, Pair p) {
    if (i < 0 || i >= kCapacity)
        return;
    Slot(i) = p;
    CorrectedValid = false;
}

int OptionalChannelStore::LoadOptional(const std::string& file) {
    FilePtr f = OpenRead(file);
    if (!f)
        return 0;
    uint8_t buf[8 * 1024];
    int n = 0;
    while (n < kCapacity) {
        // Reads up to 1024 eight-byte records per fread, never past kCapacity. A short read ends
        // the loop, and a trailing partial record is dropped.
        const std::size_t want = std::min<std::size_t>(sizeof buf / 8, kCapacity - n);
        const std::size_t got = std::fread(buf, 8, want, f.get());
        for (std::size_t k = 0; k < got; ++k, ++n)
            Slot(n) = {le::Load<float>(buf + 8 * k), le::Load<float>(buf + 8 * k + 4)};
        if (got < want)
            break;
    }
    if (std::ferror(f.get()))
        return 0;
    CorrectedValid = false;
    return n;
}

int OptionalChannelStore::LoadOptionalNarrow(const std::string& file) {
    FilePtr f = OpenRead(file);
    if (!f)
        return 0;
    uint8_t buf[4];
    int n = 0;
    // Reads one 4-byte record at a time; a trailing partial record is ignored.
    while (n < kCapacity && std::fread(buf, 4, 1, f.get()) == 1)
        Slot(n++) = {le::Load<float>(buf), kAbsent};
    CorrectedValid = false;
    return n;
}

// Produces n × 8 bytes, each pair as two little-endian f32. Indices past the stored values encode
// as -999 pairs, so first = 10 and n = 3 gives 24 bytes whatever is stored.
std::string OptionalChannelStore::EncodeRange(int first, int n) const {
    std::string out;
    if (first < 0 || n <= 0)
        return out;
    out.resize(static_cast<std::size_t>(n) * 8);
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    for (int k = 0; k < n; ++k) {
        const Pair v = RawPair(first + k);
        le::Store(p + 8 * k, v[0]);
        le::Store(p + 8 * k + 4, v[1]);
    }
    return out;
}

bool OptionalChannelStore::SaveOptional(const std::string& file, int count) const {
    return SaveOptionalRange(file, 0, count);
}

bool OptionalChannelStore::SaveOptionalRange(const std::string& file, int first, int n) const {
    // Rejects ranges reaching past kCapacity; n = 0 writes an empty file.
    if (first < 0 || n < 0 || first + n > kCapacity)
        return false;
    return WriteFileAtomically(file, EncodeRange(first, n));
}

}  // namespace vx
