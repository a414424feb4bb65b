// The names of the instrument port: the ports the system lists, and the
// choice of one by its display name ("Com"N, "TCP/IP", "UDP", "Disabled").
#include <algorithm>
#include <charconv>
#include <vector>

#include "InstrumentPort.h"

namespace vx {

namespace {

// Devices whose names contain "BthModem" or "rfcomm" are treated as Bluetooth serial links and
// left out of the port list.
bool IsBluetoothModem(const std::string& device) {
    return device.find("BthModem") != std::string::npos ||
           device.find("rfcomm") != std::string::npos;
}

}  // namespace

void InstrumentPort::SelectPort(std::string_view name) {
    if (name == "TCP/IP" || name == "UDP") {
        p_.UseIP = true;
        portName_ = ipModeName_;
        return;
    }
    if (name == "Disabled") {
        p_.Port = 0;
        p_.UseIP = false;
        portName_ = "Disabled";
        return;
    }
    // "Com7" gives 7. Any name that does not read as a port, such as "Com0" or "Printer", leaves
    // the properties and the current name unchanged.
    const int n = PortNumberOfName(name);
    if (n > 0) {
        p_.Port = static_cast<std::uint8_t>(n);
        p_.UseIP = false;
        portName_ = ComName();
    }
}

bool InstrumentPort::EnumPorts() {
    portNames_.clear();
    const auto ports = factory_.ListPorts();
    if (ports) {
        std::vector<int> numbers;
        for (const auto& e : *ports)
            if (e.Number > 0 && !IsBluetoothModem(e.Device))
                numbers.push_back(e.Number);
        std::sort(numbers.begin(), numbers.end());
        for (const int n : numbers)
            portNames_.push_back("Com" + std::to_string(n));
    }
    // The network entry is appended after the sorted serial names, so when IP is enabled it is
    // always last.
    if (p_.EnableIP)
        portNames_.push_back(ipModeName_);
    // Only reports whether the system listing succeeded. The IP entry can be present even when
    // this is false.
    return ports.has_value();
}

int PortNumberOfName(std::string_view name) {
    // The first three characters are not checked, so "COM12" and "Com12" both give 12. A '+' after
    // them is allowed: "Com+5" gives 5.
    if (name.size() <= 3)
        return 0;
    std::string_view digits = name.substr(3);
    if (digits.front() == '+')
        digits.remove_prefix(1);
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Trailing text, zero, negatives and values over 255 (such as "Com256") all give 0, which
    // means "no port".
    if (ec != std::errc() || end != digits.data() + digits.size() || n <= 0 || n > 255)
        return 0;
    return n;
}

}  // namespace vx
