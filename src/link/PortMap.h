// Serial port numbers ("Com"N) and the devices behind them.
//
// The machine's own devices get numbers that depend only on their names, so
// that a stored port number keeps meaning the same device when adapters
// come and go:
//   ttyS0..ttyS31     -> 1..32   (only those with a real UART)
//   ttyUSB0..ttyUSB31 -> 33..64
//   ttyACM0..ttyACM31 -> 65..96
//   serial/by-id/* links to any other device -> 97.. in the order of the link names
// Explicit bindings (from the settings; pseudo-terminals included) come on
// top and win over the numbering for their number and their device.
// Bluetooth modem devices (rfcomm*) are never looked for.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Transport.h"

namespace vx {

class PortMap {
  public:
    static constexpr int kFirstSerial = 1;
    static constexpr int kFirstUsb = 33;
    static constexpr int kFirstAcm = 65;
    static constexpr int kFirstById = 97;
    static constexpr int kBlock = 32;
    static constexpr int kLastPort = 255;

    // `deviceFolder` is "/dev" on a real machine; tests use a temporary folder.
    explicit PortMap(std::string deviceFolder = "/dev") : folder_(std::move(deviceFolder)) {}

    void Bind(int number, std::string devicePath) { bound_[number] = std::move(devicePath); }
    void Unbind(int number) { bound_.erase(number); }
    void ClearBindings() { bound_.clear(); }
    const std::map<int, std::string>& Bindings() const { return bound_; }
    const std::string& DeviceFolder() const { return folder_; }

    // Every port there is, sorted by number; nothing when the device folder
    // cannot be read.
    std::optional<std::vector<PortEntry>> List() const;
    // The device of port `number`, when there is one.
    std::optional<std::string> PathOf(int number) const;

    // The number a device name in the folder gets (ttyUSB2 -> 35), 0 for
    // names outside the numbered families.
    static int NumberOfName(const std::string& name);

  private:
    std::vector<PortEntry> Scanned(bool& readable) const;
    std::vector<PortEntry> ById(const std::vector<PortEntry>& known) const;

    std::string folder_;
    std::map<int, std::string> bound_;
};

// True for a 16550-like port that really exists: TIOCGSERIAL works and
// reports a UART type. Many machines list ttyS0..31 without hardware.
bool HasRealUart(const std::string& devicePath);

}  // namespace vx
