// The oxygen sensor on an optional channel, through the instrument's sensor
// list: its four coefficients read, adjusted from a free-air reading and
// written back, or set to the factory line. Every step shows a status text;
// the last one says how it ended ("Success" or "Error: ...").
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "link/CoefficientMenu.h"

namespace vx {

namespace rinko {
inline constexpr const char* kSuccess = "Success";
inline constexpr const char* kEnterValue = "Enter measured value.";
inline constexpr const char* kOpening = "Opening serial communication";
inline constexpr const char* kReading = "Reading old coefficients: ";
inline constexpr const char* kWriting = "Writing coefficients: ";
}  // namespace rinko

// "AO".."DO" for optional channel 1, "EO".."HO" for channel 2.
std::array<std::string, 4> RinkoCodes(int channel);

class RinkoSession {
  public:
    RinkoSession(InstrumentDialogue& dialogue, InstrumentPort& comm, Waiter& waiter);

    // Each status text as it changes.
    std::function<void(const std::string&)> Status;
    // Called before the port is used (the main window shows its instrument page).
    std::function<void()> ShowInstrument;

    // `airPercent` is the free-air reading as typed ("." or ","); indoors the
    // air holds 1 % less oxygen. Returns the final status.
    std::string Recalibrate(int channel, std::string_view airPercent, bool indoor);
    // Writes 0, 0.08, 0, 0.
    std::string FactoryReset(int channel);

  private:
    std::string Write(const std::vector<std::pair<std::string, std::string>>& values);
    void Set(const std::string& text);
    void Prepare();

    CoefficientMenu menu_;
    std::string progress_;
};

}  // namespace vx
