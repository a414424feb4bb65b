// A device that hears and is understood at one line speed and parity only,
// as a real one on a serial line: while the host's port is set otherwise,
// what the host sends does not reach the device and what the device sends
// reaches the host as garbage.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/LinePeer.h"

namespace vx::sim {

struct LineSetting {
    int baud = 9600;
    char parity = 'n';  // 'e', 'o' or 'n'
    friend bool operator==(const LineSetting&, const LineSetting&) = default;
};

// "19200e", "4800n", "9600o" (the letter in either case); nothing for
// anything else.
std::optional<LineSetting> ParseLineSetting(std::string_view text);
std::string LineSettingText(const LineSetting& s);

class OnlyAtPeer final : public LinePeer {
  public:
    // Without a setting the device hears at every speed and parity.
    OnlyAtPeer(LinePeer& device, std::optional<LineSetting> only, unsigned seed = 1);

    // How the host has set its end of the line now ('e', 'o' or 'n').
    void SetHostLine(int baud, char parity);
    bool Hears() const;

    void Receive(std::string_view bytes, double now) override;
    void Advance(double now) override { device_.Advance(now); }
    std::string TakeOutput(double now) override;
    double NextEventTime() const override { return device_.NextEventTime(); }

  private:
    LinePeer& device_;
    std::optional<LineSetting> only_;
    LineSetting host_;
    unsigned rng_;
};

}  // namespace vx::sim
