#include "MeasStore.h"

namespace vx {

MeasStore::MeasStore() : refLines_(kMaxRefLines + 1) {}

void MeasStore::Clear() {
    for (auto& b : blocks_) b.reset();
    for (auto& b : oxyBlocks_) b.reset();
    for (auto& b : posBlocks_) b.reset();
    count_ = 0;
}

MeasRecord* MeasStore::BlockForIndex(int i) {
    if (i < 0 || i >= kMaxRecords) return nullptr;
    auto& block = blocks_[i / kBlockSize];
    if (!block) block = std::make_unique<MeasRecord[]>(kBlockSize);
    return block.get();
}

void MeasStore::GrowTo(int count) {
    if (count <= count_ || count > kMaxRecords) return;
    for (int b = count_ / kBlockSize; b <= (count - 1) / kBlockSize; ++b) BlockForIndex(b * kBlockSize);
    count_ = count;
}

bool MeasStore::Append(const MeasRecord& r) { return Put(count_, r); }

bool MeasStore::Put(int i, const MeasRecord& r) {
    if (i < 0 || i >= kMaxRecords) return false;
    GrowTo(i + 1);
    blocks_[i / kBlockSize][i % kBlockSize] = r;
    return true;
}

float MeasStore::Oxygen(int i) const {
    if (i < 0 || i >= kMaxRecords) return 0.0f;
    const auto& block = oxyBlocks_[i / kBlockSize];
    return block ? block[i % kBlockSize] : 0.0f;
}

void MeasStore::SetOxygen(int i, float v) {
    if (float* block = OxygenBlockForIndex(i)) block[i % kBlockSize] = v;
}

float* MeasStore::OxygenBlockForIndex(int i) {
    if (i < 0 || i >= kMaxRecords) return nullptr;
    auto& block = oxyBlocks_[i / kBlockSize];
    if (!block) block = std::make_unique<float[]>(kBlockSize);  // zero-filled
    return block.get();
}

bool MeasStore::HasOxygenValues() const {
    for (const auto& b : oxyBlocks_)
        if (b) return true;
    return false;
}

Position MeasStore::PositionAt(int i) const {
    if (i < 0 || i >= kMaxRecords) return {};
    const auto& block = posBlocks_[i / kBlockSize];
    return block ? block[i % kBlockSize] : Position{};
}

void MeasStore::SetPosition(int i, Position p) {
    if (Position* block = PositionBlockForIndex(i)) block[i % kBlockSize] = p;
}

Position* MeasStore::PositionBlockForIndex(int i) {
    if (i < 0 || i >= kMaxRecords) return nullptr;
    auto& block = posBlocks_[i / kBlockSize];
    if (!block) block = std::make_unique<Position[]>(kBlockSize);  // -9999 each
    return block.get();
}

std::optional<TDateTime> MeasStore::DateTimeOf(int i) const {
    if (i < 0 || i >= count_) return kOutsideStoreDate;
    const MeasRecord& r = RecordAt(i);
    if (r.Date.Year == kNoTimeStampYear) return 0.0;
    return DateTimeFromBytes(r.Date);
}

int MeasStore::IndexOfMeasNo(int n) const {
    if (count_ == 0) return 0;
    const long long first = RecordAt(0).MeasNo;
    const long long offset = static_cast<long long>(n) - first;
    if (offset < 0) return 0;
    // With gaps in the numbering the offset can pass the end although n lies
    // inside the recorded range: walk back from the last record then.
    int i = offset >= count_ ? count_ - 1 : static_cast<int>(offset);
    while (i < count_ - 1 && RecordAt(i).MeasNo < n) ++i;
    while (i > 0 && n < RecordAt(i).MeasNo) --i;
    return i;
}

int MeasStore::SeriesOfRecord(int i) const {
    if (i < 0 || i >= count_) return -1;
    const MeasRecord& r = RecordAt(i);
    if (r.Interval != 0) {
        for (int k = 1; k <= RefCount; ++k)
            if (refLines_[k].StartMeasNo == r.MeasNo) return k;
        return -1;
    }
    int k = 1;
    while (k <= RefCount && refLines_[k].StartMeasNo <= r.MeasNo) ++k;
    const int series = k - 1;
    return series > RefCount ? -1 : series;
}

bool MeasStore::SeriesHasStartPos() const {
    if (!RefLinesLoaded || CurrentSeries < 1 || CurrentSeries > RefCount) return false;
    const RefLine& l = refLines_[CurrentSeries];
    return l.StartLat > -998 && l.StartLon > -998;
}

bool MeasStore::SeriesHasEndPos() const {
    if (!RefLinesLoaded || CurrentSeries < 1 || CurrentSeries > RefCount) return false;
    const RefLine& l = refLines_[CurrentSeries];
    return l.EndLat > -998 && l.EndLon > -998;
}

void MeasStore::DeriveFlags(bool showCalcDensity) {
    const int32_t bits = Header.FileType <= 6 ? FlagsFromConfigCode(Header.ChannelFlags & 0xFF)
                                              : Header.ChannelFlags;
    const bool hasPositions = flags_.HasPositions;
    static_cast<ChannelPresence&>(flags_) = PresenceFromFlags(bits);
    flags_.DensityComputable = flags_.HasSalOrCond || showCalcDensity;
    flags_.HasPositions = hasPositions;
}

std::string MeasStore::ModelName() const { return ModelNameOf(Header.ModelIndex); }

std::string ModelNameOf(uint8_t modelIndex) {
    static constexpr const char* kNames[] = {"VX810", "RM411", "RM412", "RM413", "RM414", "VX820"};
    return modelIndex < 6 ? kNames[modelIndex] : "STD";
}

}  // namespace vx
