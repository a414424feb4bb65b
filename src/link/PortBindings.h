// Port numbers the user binds to devices the machine's own numbering does
// not cover (pseudo-terminals, links under other names), kept in the
// settings, and the port lists with the device of every number beside it.
//
// Stored in the section "PortBindings", one string value per port:
//   Com40:str=/dev/pts/3
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/SettingsStore.h"
#include "link/PortMap.h"

namespace vx {

inline constexpr std::string_view kPortBindingsSection = "PortBindings";

using PortBindings = std::map<int, std::string>;

// "Com7"; "Disabled" for 0 or less.
std::string ComPortName(int number);

// The stored bindings; values with names other than "Com"N (N 1..255) or
// that are not device paths are left out.
PortBindings ReadPortBindings(const SettingsStore& store);
// Makes the section hold exactly `bindings`, writing only what changed.
// True when something changed.
bool WritePortBindings(SettingsStore& store, const PortBindings& bindings);
// The map takes `after` in place of `before` (other bindings, such as the
// demo instrument's, stay).
void ReplaceBindings(PortMap& ports, const PortBindings& before, const PortBindings& after);

// Why a binding cannot be made, or nothing when it can.
std::optional<std::string> BindingError(int number, std::string_view device);

struct PortChoice {
    int Number = 0;
    std::string Device;  // the device path
    std::string Detail;  // the device path, and its name under serial/by-id
    std::string Label;   // "Com33 (" Detail ")"
    friend bool operator==(const PortChoice&, const PortChoice&) = default;
};

// "Com33 (/dev/ttyUSB0)"; a name under serial/by-id that leads to the
// device is added: "Com33 (/dev/ttyUSB0, usb-FTDI_FT232R_A1-if00-port0)".
std::string PortLabel(int number, std::string_view device, std::string_view byIdName = {});
// Every port of the map (the machine's own devices and the bindings), with
// labels; empty when the device folder cannot be read.
std::vector<PortChoice> PortChoices(const PortMap& ports);

}  // namespace vx
