// Values of the two optional channels per measurement, as stored in the
// ".OP2" file (two f32 per measurement, -999 when absent).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace vx {

class TMeasObj {
  public:
    using Pair = std::array<float, 2>;
    static constexpr int kCapacity = 100000;

    TMeasObj();
    virtual ~TMeasObj() = default;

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
    bool CorrectedValid = false;

  private:
    std::vector<Pair> raw_;
};

}  // namespace vx
