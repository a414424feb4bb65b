/*
 * Keeps the records of one measurement file in up to 50 blocks of 2000, each allocated on first
 * use. Parallel oxygen and position blocks do the same, with a per-block live flag, so memory kept
 * from an earlier file is zeroed once on its first write after Clear. Readers of a block not yet
 * live get default values instead. Records are filled either one by one through Put/Append, or in
 * bulk by writing into BlockForIndex and then calling CommitBulk. Series lines are indexed from 1,
 * and DeriveFlags turns the header's channel bits into presence flags.
 */
#include "MeasStore.h"

#include "ChannelCatalogue.h"
#include "SeriesLine.h"

#include <algorithm>

namespace vx {

// Sized kMaxRefLines + 1 so that series 1..1000 index directly; slot 0 stays unused.
MeasStore::MeasStore() : refLines_(kMaxRefLines + 1) {}

// Only the count and the live flags are reset. Record memory keeps stale contents, and old oxygen
// and position values become unreadable until their block is written again. Header, series lines
// and flags are left untouched.
void MeasStore::Clear() {
    count_ = 0;
    oxyLive_.fill(false);
    posLive_.fill(false);
}

void MeasStore::ReleaseMemory() {
    Clear();
    for (auto& b : blocks_)
        b.reset();
    for (auto& b : oxyBlocks_)
        b.reset();
    for (auto& b : posBlocks_)
        b.reset();
}

// Returns the start of the block containing i, not record i itself; the caller indexes it with i %
// kBlockSize. A new block is not initialised, and Count does not change until CommitBulk.
MeasRecord* MeasStore::BlockForIndex(int i) {
    if (i < 0 || i >= kMaxRecords)
        return nullptr;
    auto& block = blocks_[i / kBlockSize];
    if (!block)
        block = std::make_unique_for_overwrite<MeasRecord[]>(kBlockSize);
    return block.get();
}

// Only grows the count. A smaller value or one above kMaxRecords is ignored.
void MeasStore::CommitBulk(int count) {
    if (count > count_ && count <= kMaxRecords)
        count_ = count;
}

// Put rejects count_ == kMaxRecords, so Append returns false once the store is full.
bool MeasStore::Append(const MeasRecord& r) {
    return Put(count_, r);
}

bool MeasStore::Put(int i, const MeasRecord& r) {
    if (i < 0 || i >= kMaxRecords)
        return false;
    // Fills the gap with default records so no unset or stale record lies below the new count.
    // With Count 5, Put(8, r) clears 5..7, writes r at 8, and leaves Count at 9.
    for (int k = count_; k < i; ++k)
        BlockForIndex(k)[k % kBlockSize] = MeasRecord{};
    BlockForIndex(i)[i % kBlockSize] = r;
    // Writing below the count replaces the record without shrinking the store.
    if (i >= count_)
        count_ = i + 1;
    return true;
}

float MeasStore::Oxygen(int i) const {
    if (i < 0 || i >= kMaxRecords || !oxyLive_[i / kBlockSize])
        return 0.0f;
    return oxyBlocks_[i / kBlockSize][i % kBlockSize];
}

void MeasStore::SetOxygen(int i, float v) {
    if (float* block = OxygenBlockForIndex(i))
        block[i % kBlockSize] = v;
}

// Allocates the block on first use, then zeroes it once per file: the live flag stops later calls
// from wiping values already set.
float* MeasStore::OxygenBlockForIndex(int i) {
    if (i < 0 || i >= kMaxRecords)
        return nullptr;
    const int b = i / kBlockSize;
    if (!oxyBlocks_[b])
        oxyBlocks_[b] = std::make_unique_for_overwrite<float[]>(kBlockSize);
    if (!oxyLive_[b]) {
        std::fill_n(oxyBlocks_[b].get(), kBlockSize, 0.0f);
        oxyLive_[b] = true;
    }
    return oxyBlocks_[b].get();
}

const float* MeasStore::OxygenBlockIfAny(int i) const {
    if (i < 0 || i >= kMaxRecords || !oxyLive_[i / kBlockSize])
        return nullptr;
    return oxyBlocks_[i / kBlockSize].get();
}

const Position* MeasStore::PositionBlockIfAny(int i) const {
    if (i < 0 || i >= kMaxRecords || !posLive_[i / kBlockSize])
        return nullptr;
    return posBlocks_[i / kBlockSize].get();
}

// A block never written for this file yields Position{}, i.e. both coordinates at
// kMissingPosition.
Position MeasStore::PositionAt(int i) const {
    if (i < 0 || i >= kMaxRecords || !posLive_[i / kBlockSize])
        return {};
    return posBlocks_[i / kBlockSize][i % kBlockSize];
}

void MeasStore::SetPosition(int i, Position p) {
    if (Position* block = PositionBlockForIndex(i))
        block[i % kBlockSize] = p;
}

Position* MeasStore::PositionBlockForIndex(int i) {
    if (i < 0 || i >= kMaxRecords)
        return nullptr;
    const int b = i / kBlockSize;
    if (!posBlocks_[b])
        posBlocks_[b] = std::make_unique_for_overwrite<Position[]>(kBlockSize);
    if (!posLive_[b]) {
        std::fill_n(posBlocks_[b].get(), kBlockSize, Position{});
        posLive_[b] = true;
    }
    return posBlocks_[b].get();
}

// Bounded by the count, not by the capacity, so allocated but uncommitted records count as outside
// the store.
std::optional<TDateTime> MeasStore::DateTimeOf(int i) const {
    if (i < 0 || i >= count_)
        return kOutsideStoreDate;
    const MeasRecord& r = RecordAt(i);
    if (r.Date.Year == kNoTimeStampYear)
        return 0.0;
    return DateTimeFromBytes(r.Date);
}

// Relies on measurement numbers rising through the store. The first guess is the offset from the
// first number, then the two walks correct it. With numbers 100, 101, 103, 104, 105, 106 and n =
// 105, offset 5 lands on 106, and the backward walk stops at index 4. For a missing n the result
// is the last index whose number is below n. Below the first number it is 0, and past the last
// number it is the last index.
int MeasStore::IndexOfMeasNo(int n) const {
    if (count_ == 0)
        return 0;
    const long long first = RecordAt(0).MeasNo;
    const long long offset = static_cast<long long>(n) - first;
    if (offset < 0)
        return 0;
    // With gaps in the numbering the offset can pass the end although n lies
    // inside the recorded range: walk back from the last record then.
    int i = offset >= count_ ? count_ - 1 : static_cast<int>(offset);
    while (i < count_ - 1 && RecordAt(i).MeasNo < n)
        ++i;
    while (i > 0 && n < RecordAt(i).MeasNo)
        --i;
    return i;
}

int MeasStore::SeriesOfRecord(int i) const {
    if (i < 0 || i >= count_)
        return -1;
    const MeasRecord& r = RecordAt(i);
    // A record with an interval belongs only to the series that starts exactly at its number;
    // otherwise it gets -1.
    if (r.Interval != 0) {
        for (int k = 1; k <= RefCount; ++k)
            if (refLines_[k].StartMeasNo == r.MeasNo)
                return k;
        return -1;
    }
    // Otherwise the last series starting at or before the record's number. With starts 1, 50 and
    // 120, number 60 stops k at 3, which gives series 2. A record before every series gives 0.
    int k = 1;
    while (k <= RefCount && refLines_[k].StartMeasNo <= r.MeasNo)
        ++k;
    const int series = k - 1;
    return series > RefCount ? -1 : series;
}

bool MeasStore::SeriesHasStartPos() const {
    if (!RefLinesLoaded || CurrentSeries < 1 || CurrentSeries > RefCount)
        return false;
    return HasStartPosition(refLines_[CurrentSeries]);
}

bool MeasStore::SeriesHasEndPos() const {
    if (!RefLinesLoaded || CurrentSeries < 1 || CurrentSeries > RefCount)
        return false;
    const RefLine& l = refLines_[CurrentSeries];
    // Coordinates at or below -998 count as missing.
    return l.EndLat > -998 && l.EndLon > -998;
}

// Header-derived presence fields are overwritten through the base-class slice. HasPositions
// depends on files on disk rather than on the header, so it is saved before and restored after.
void MeasStore::DeriveFlags(bool showCalcDensity) {
    // Versions 1..6 keep a configuration code, for which density counts as
    // computable only with salinity.
    const bool configCode = Header.FileType >= 1 && Header.FileType <= 6;
    // For these file types only the low byte of ChannelFlags is the code that FlagsFromConfigCode
    // converts.
    const int32_t bits =
        configCode ? FlagsFromConfigCode(Header.ChannelFlags & 0xFF) : Header.ChannelFlags;
    const bool hasPositions = flags_.HasPositions;
    static_cast<ChannelPresence&>(flags_) = PresenceFromFlags(bits);
    flags_.DensityComputable =
        (configCode ? flags_.HasSalinity : flags_.HasSalOrCond) || showCalcDensity;
    flags_.HasPositions = hasPositions;
}

std::string ModelNameOf(uint8_t modelIndex) {
    return std::string(ModelName(modelIndex));
}

}  // namespace vx
