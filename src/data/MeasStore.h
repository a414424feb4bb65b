// The in-memory store of the open measurement file: header, records in
// blocks of 2000, parallel oxygen and position blocks, and the series lines.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChannelFlags.h"
#include "DateTime.h"
#include "Records.h"

namespace vx {

inline constexpr int kBlockSize = 2000;
inline constexpr int kBlockCount = 50;
inline constexpr int kMaxRecords = kBlockSize * kBlockCount;  // 100 000
inline constexpr int kMaxRefLines = 1000;

struct Position {
    double Lat = kMissingPosition;
    double Lon = kMissingPosition;
};

// The derived flags: those of the header plus the ones that depend on the
// files on disk and on settings.
struct DerivedFlags : ChannelPresence {
    bool DensityComputable = false;
    bool HasPositions = false;
};

class MeasStore {
  public:
    MeasStore();

    // Afterwards the store holds no records. The blocks' memory is kept for
    // the next file (opening many files in a row then costs no fresh
    // memory); ReleaseMemory gives it back.
    void Clear();
    void ReleaseMemory();

    int Count() const { return count_; }
    MeasRecord& RecordAt(int i) { return blocks_[i / kBlockSize][i % kBlockSize]; }
    const MeasRecord& RecordAt(int i) const { return blocks_[i / kBlockSize][i % kBlockSize]; }
    // False when the store is full.
    bool Append(const MeasRecord& r);
    // Writes record i (0..99999), growing Count to i + 1 when needed.
    bool Put(int i, const MeasRecord& r);
    // Direct access to a block of records for bulk reading: fill the
    // block's records from i on, then CommitBulk the new count.
    MeasRecord* BlockForIndex(int i);
    void CommitBulk(int count);

    // Oxygen saturation (%); 0 where none was read.
    float Oxygen(int i) const;
    void SetOxygen(int i, float v);
    float* OxygenBlockForIndex(int i);
    // The block holding value i, or nullptr when that block holds none.
    const float* OxygenBlockIfAny(int i) const;

    // Positions; -9999 where none was read.
    Position PositionAt(int i) const;
    void SetPosition(int i, Position p);
    Position* PositionBlockForIndex(int i);
    const Position* PositionBlockIfAny(int i) const;

    // The record's time stamp: 1899-01-01 for i outside the store, 0 for a
    // record without time stamp, nothing when its date bytes are invalid.
    std::optional<TDateTime> DateTimeOf(int i) const;
    int IndexOfMeasNo(int n) const;
    int SeriesOfRecord(int i) const;

    // Series lines, 1-based.
    RefLine& Ref(int k) { return refLines_[k]; }
    const RefLine& Ref(int k) const { return refLines_[k]; }
    int RefCount = 0;
    bool RefLinesLoaded = false;
    int CurrentSeries = -1;
    bool SeriesHasStartPos() const;
    bool SeriesHasEndPos() const;

    // Recomputes the presence flags from the header (or from the
    // configuration code of files of type 6 and older).
    void DeriveFlags(bool showCalcDensity);
    const DerivedFlags& Flags() const { return flags_; }
    DerivedFlags& MutableFlags() { return flags_; }

    FileHeader Header;
    std::string FileBase;
    bool Loaded = false;

  private:
    int count_ = 0;
    std::array<std::unique_ptr<MeasRecord[]>, kBlockCount> blocks_;
    std::array<std::unique_ptr<float[]>, kBlockCount> oxyBlocks_;
    std::array<std::unique_ptr<Position[]>, kBlockCount> posBlocks_;
    // Whether a kept oxygen or position block holds values of the open file.
    std::array<bool, kBlockCount> oxyLive_{}, posLive_{};
    std::vector<RefLine> refLines_;  // index 0 unused
    DerivedFlags flags_;
};

// The value 1899-01-01 that DateTimeOf gives for an index outside the store.
inline constexpr TDateTime kOutsideStoreDate = -363.0;

// The model name of a header's ModelIndex ("STD" beyond the known models).
std::string ModelNameOf(uint8_t modelIndex);

}  // namespace vx
