/*
 * Derives presence booleans from the header channel bits, turns the configuration code 1..20 of
 * old files into those bits, and picks the model index an old file gets. ModelIndexForFlags reuses
 * PresenceFromFlags for its oxygen and optional-channel tests, so both read the bits the same way.
 */
#include "ChannelFlags.h"

#include <initializer_list>

namespace vx {
namespace {

bool In(int code, std::initializer_list<int> set) {
    for (int c : set)
        if (c == code)
            return true;
    return false;
}

}  // namespace

ChannelPresence PresenceFromFlags(int32_t f) {
    ChannelPresence p;
    p.HasSalinity = f & ch::Salinity;
    p.HasConductivity = f & ch::Conductivity;
    p.HasSalOrCond = p.HasSalinity || p.HasConductivity;
    p.HasTemperature = f & ch::Temperature;
    // True only when the flags equal the pressure bit exactly; any other bit, such as air pressure
    // (0x808), makes it false.
    p.PressureOnly = f == ch::Pressure;
    p.HasSoundVel = f & ch::SoundVel;
    p.HasOxygen = f & ch::Oxygen;
    p.HasOptional1 = f & ch::Optional1;
    p.HasOptional1Typed =
        f & (ch::Opt1Turbidity | ch::Opt1Fluorescence | ch::Opt1OpticalOx | ch::Opt1OS);
    p.HasOptional2 =
        f & (ch::Opt2Turbidity | ch::Opt2Fluorescence | ch::Opt2OpticalOx | ch::Opt2OS);
    p.HasOptionalFile = p.HasOptional1 || p.HasOptional1Typed || p.HasOptional2;
    p.Opt1IsOptOx = f & ch::Opt1OpticalOx;
    p.Opt2IsOptOx = f & ch::Opt2OpticalOx;
    // The optical-oxygen bit outranks the OS bit: a channel counts as OS only without it, while
    // the Rinko test needs the OS bit alone.
    p.Opt1IsOS = (f & ch::Opt1OS) && !(f & ch::Opt1OpticalOx);
    p.Opt2IsOS = (f & ch::Opt2OS) && !(f & ch::Opt2OpticalOx);
    p.Opt1IsRinko = (f & ch::Opt1OS) && (f & ch::Opt1Rinko);
    p.Opt2IsRinko = (f & ch::Opt2OS) && (f & ch::Opt2Rinko);
    p.IsAirPressure = f & ch::AirPressure;
    return p;
}

// Example: code 16 gives temperature, pressure, salinity, sound velocity, oxygen and optional
// channel 1; a code in none of the sets, such as 9 or 0, gives temperature and pressure only.
int32_t FlagsFromConfigCode(int code) {
    int32_t flags = ch::Temperature | ch::Pressure;
    if (In(code, {1, 2, 5, 6, 11, 12, 15, 16}))
        flags |= ch::Salinity;
    if (In(code, {3, 4, 7, 8, 13, 14, 17, 18}))
        flags |= ch::Conductivity;
    if (In(code, {2, 4, 6, 8, 12, 14, 16, 18}))
        flags |= ch::SoundVel;
    if (In(code, {5, 6, 7, 8, 10, 15, 16, 17, 18, 20}))
        flags |= ch::Oxygen;
    if (code >= 11 && code <= 20)
        flags |= ch::Optional1;
    return flags;
}

uint8_t ModelIndexForFlags(int32_t flags) {
    if (flags & (ch::Salinity | ch::Conductivity))
        return 0;
    const ChannelPresence p = PresenceFromFlags(flags);
    if (p.HasOxygen || p.HasOptionalFile)
        return 2;
    return 1;
}

}  // namespace vx
