// Pressure bursts: the raw text an instrument sends during a burst,
// captured into a ".burst" file behind a two-line header,
//
//   Burst data from TRYX instrument
//   VX800 Decibar:20250101-120000;1234
//
// which ReadBurstFile (link/BurstFile.h) reads back.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "data/DateTime.h"
#include "link/Dialogue.h"

namespace vx {

inline constexpr const char* kBurstTitle = "Burst data from TRYX instrument";
inline constexpr const char* kBurstFilter = "Burst Files (*.burst)|*.burst|All files(*.*)|*.*";

enum class BurstFormat { Vx800, Digi };
enum class BurstUnit { Decibar, Bar, Psi };

// The two header lines, each ended by CR LF. The unit is always "Decibar"
// for the VX800 format.
std::string BurstHeader(BurstFormat format, BurstUnit unit, TDateTime start, int instrument);

// Captures every received character into a file while it is the
// dialogue's character sink.
class BurstCapture final : public CharacterSink {
  public:
    BurstCapture() = default;
    ~BurstCapture() override;
    BurstCapture(const BurstCapture&) = delete;
    BurstCapture& operator=(const BurstCapture&) = delete;

    // Creates `path` with the header; false with `error` when it cannot.
    bool Start(const std::string& path, BurstFormat format, BurstUnit unit, TDateTime start,
               int instrument, std::string& error);
    // Closes the file; false with `error` when anything could not be written.
    bool Stop(std::string& error);
    bool Active() const { return file_ != nullptr; }

    void Chars(std::string_view text) override;
    bool Live() const override { return true; }

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    bool writeFailed_ = false;
};

}  // namespace vx
