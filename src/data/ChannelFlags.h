// Channel configuration bits of the file header and the presence flags
// derived from them.
#pragma once

#include <cstdint>

namespace vx {

namespace ch {
inline constexpr int32_t Salinity = 0x1;
inline constexpr int32_t Conductivity = 0x2;
inline constexpr int32_t Temperature = 0x4;
inline constexpr int32_t Pressure = 0x8;
inline constexpr int32_t SoundVel = 0x10;
inline constexpr int32_t Oxygen = 0x20;
inline constexpr int32_t Optional1 = 0x40;
inline constexpr int32_t Opt1Turbidity = 0x80;
inline constexpr int32_t Opt1Fluorescence = 0x100;
inline constexpr int32_t Opt2Turbidity = 0x200;
inline constexpr int32_t Opt2Fluorescence = 0x400;
inline constexpr int32_t AirPressure = 0x800;
inline constexpr int32_t Opt1OpticalOx = 0x1000;
inline constexpr int32_t Opt2OpticalOx = 0x2000;
inline constexpr int32_t Opt1OS = 0x4000;
inline constexpr int32_t Opt2OS = 0x8000;
inline constexpr int32_t Opt1Rinko = 0x10000;
inline constexpr int32_t Opt2Rinko = 0x20000;
}  // namespace ch

// Presence flags that depend on the header alone.
struct ChannelPresence {
    bool HasSalinity = false;
    bool HasConductivity = false;
    bool HasSalOrCond = false;
    bool HasTemperature = false;
    bool PressureOnly = false;
    bool HasSoundVel = false;
    bool HasOxygen = false;
    bool HasOptional1 = false;
    bool HasOptional1Typed = false;
    bool HasOptional2 = false;
    bool HasOptionalFile = false;
    bool Opt1IsOptOx = false;
    bool Opt2IsOptOx = false;
    bool Opt1IsOS = false;
    bool Opt2IsOS = false;
    bool Opt1IsRinko = false;
    bool Opt2IsRinko = false;
    bool IsAirPressure = false;
};

ChannelPresence PresenceFromFlags(int32_t flags);

// Files of type 6 and older keep a configuration code 1..20 in the low byte
// of the channel flags instead of bits.
int32_t FlagsFromConfigCode(int code);
// Model index an old file gets on conversion: 0 with salinity or
// conductivity, else 2 with oxygen or an optional channel, else 1.
uint8_t ModelIndexForFlags(int32_t flags);

}  // namespace vx
