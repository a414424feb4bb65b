// Values of the two optional channels per measurement, as stored in the
// ".OP2" file (two f32 per measurement, -999 when absent), and for RINKO
// oxygen sensors their pressure-corrected copies.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace vx {

class MeasStore;

class OptionalChannelStore {
  public:
    using Pair = std::array<float, 2>;
    static constexpr int kCapacity = 100000;

    // The store supplies pressures, series air pressures and the channel
    // kinds for the RINKO correction.
    explicit OptionalChannelStore(const MeasStore* store = nullptr);
    virtual ~OptionalChannelStore() = default;
    OptionalChannelStore(const OptionalChannelStore&) = delete;
    OptionalChannelStore& operator=(const OptionalChannelStore&) = delete;

    // Reads up to 100 000 8-byte records; returns how many were read, 0 on
    // an error (values then stay as they were).
    int LoadOptional(const std::string& file);
    // Reads 4-byte records (one f32, older file versions), widening each
    // with -999 as the second value.
    int LoadOptionalNarrow(const std::string& file);
    bool SaveOptional(const std::string& file, int count) const;
    bool SaveOptionalRange(const std::string& file, int first, int n) const;
    // The bytes SaveOptional writes, for callers that commit files themselves.
    std::string EncodeRange(int first, int n) const;

    void ResetValues();
    Pair RawPair(int i) const;
    void SetRawPair(int i, Pair p);
    float Raw1(int i) const { return RawPair(i)[0]; }
    float Raw2(int i) const { return RawPair(i)[1]; }
    void SetOpt1(int i, float v);
    void SetOpt2(int i, float v);

    // The value shown: raw, or pressure-corrected for a RINKO channel.
    float Opt1(int i);
    float Opt2(int i);
    // Adds an offset as the user sees the value (corrected for RINKO).
    void AddOpt1(int i, float d) { AddOpt(0, i, d); }
    void AddOpt2(int i, float d) { AddOpt(1, i, d); }
    void ComputeCorrected();
    bool CorrectedValid = false;

  private:
    // The pair of measurement i (0 <= i < kCapacity) for writing; the values
    // are kept only up to the highest index written, the rest read as absent.
    Pair& Slot(int i);
    bool IsRinko(int channel) const;
    float Opt(int channel, int i);
    void AddOpt(int channel, int i, float d);

    const MeasStore* store_;
    std::vector<Pair> raw_;
    std::vector<Pair> corrected_;  // sized when computed
};

}  // namespace vx
