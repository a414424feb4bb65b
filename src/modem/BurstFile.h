// Pressure bursts: the raw text an instrument sends during a burst,
// captured into a ".burst" file behind a two-line header,
//
//   Burst data from TRYX instrument
//   VX800 Decibar:20250101-120000;1234
//
// and read back as pressures, one every 0.2 s from the start time. A VX800
// burst has lines "P12.34"; a "Digi" burst lines "*0001 12.5" whose
// pressure stands from the 6th character, in the unit of the header.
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
inline constexpr std::size_t kMaxBurstMeasurements = 100000;
inline constexpr double kBurstInterval = 0.2;  // seconds between measurements
// One pound per square inch in decibar: 6894.757293168 Pa (exact by the
// definitions of the pound and the inch).
inline constexpr double kDbarPerPsi = 0.6894757293168;

enum class BurstFormat { Vx800, Digi };
enum class BurstUnit { Decibar, Bar, Psi };

// The two header lines, each ended by CR LF. The unit is always "Decibar"
// for the VX800 format.
std::string BurstHeader(BurstFormat format, BurstUnit unit, TDateTime start, int instrument);

struct BurstData {
    bool Ok = false;
    std::string Error;
    BurstFormat Format = BurstFormat::Vx800;
    BurstUnit Unit = BurstUnit::Decibar;
    TDateTime Start = 0;
    int Instrument = 0;
    std::vector<TDateTime> Times;
    std::vector<double> PressureDbar;
};

// Reads the text of a ".burst" file: the header's second line, then the
// pressure lines of its format, at most kMaxBurstMeasurements.
BurstData ParseBurst(std::string_view text);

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
