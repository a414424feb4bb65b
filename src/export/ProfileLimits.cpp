#include "export/ProfileLimits.h"

#include <array>

#include "export/ProfileFormats.h"

namespace vx {

namespace {

// The point limits of the Kongsberg echo sounders come from the SIS
// "Sound speed profile format" page: "Legacy echosounders (i.e. EM 120,
// EM 300, EM 1002, EM 2000 and EM 3000) can handle maximum 570 data entry
// points", the new generation (EM 122, EM 302, EM 710, EM 3002) "maximum
// 1000". For the receivers no public description gives a figure for, the
// legacy 570 is taken: the smallest limit known in this family, so a
// profile sent to them is never longer than one a known receiver refuses.
constexpr int kLegacyPoints = 570;
constexpr int kSisPoints = 1000;

constexpr ReceiverLimits kNone{};  // sentences and the tide file: point by point

const std::array<ReceiverLimits, kProfileFormatCount> kLimits = [] {
    std::array<ReceiverLimits, kProfileFormatCount> t{};
    for (ReceiverLimits& l : t)
        l = kNone;
    // EM1002 / EM3000 .DCT: a legacy echo sounder (SIS page above).
    t[profile::Dct] = {kLegacyPoints, true, false, false, "\r\n", 2, 2, need::SoundVel, false};
    // EM3000 .ASVP: the legacy receivers of the ASVP file (SIS page above);
    // the header carries the position.
    t[profile::Asvp] = {kLegacyPoints, true, false, false, "\r\n", 1, 1, need::SoundVel, true};
    // EM3000 SIS .ASVP: SIS and the new generation, 1000 points (SIS page).
    t[profile::AsvpSis] = {kSisPoints, true, false, false, "\r\n", 1, 2, need::SoundVel, true};
    // SSP datagram of depth, temperature and salinity: the receiver computes
    // the sound velocity; a legacy datagram, no public figure: 570.
    t[profile::Ssp] = {kLegacyPoints, true, false, false,
                       "\r\n",        -1,   -1,    need::Temperature | need::SalOrCond,
                       true};
    // HiPAP / HPR .USR: no public figure: 570.
    t[profile::Usr] = {kLegacyPoints, true, false, false, "\r\n", -1, -1, need::SoundVel, false};
    // The tide file is a time series of depths, not a profile.
    t[profile::Tide] = {0, false, false, false, "\r\n", 2, -1, 0, false};
    // Sonardyne .pro: no public figure: 570.
    t[profile::Pro] = {kLegacyPoints, true, false, false, "\r\n", 4, 4, need::SoundVel, false};
    // NavLab CDT: pressure and depth with what the file has; no public
    // figure: 570. Sound velocity is written only when the file records it.
    t[profile::Cdt] = {kLegacyPoints, true, false, false, "\r\n", -1, -1, 0, false};
    // The whole profile in one Kongsberg datagram from the surface to
    // 12000 m (the SIS example ends at 12000.0): the new generation's 1000
    // entries, two of them the added ends. Without a position it is an S00,
    // which has none: no position is asked for.
    t[profile::S01Block] = {kSisPoints, true, true, true, "\r\n", 2, 2, need::SoundVel, false};
    // The Digiquartz sentence carries the pressure alone.
    t[profile::FirstSentence + sonar::Digiquartz].Needs = 0;
    return t;
}();

}  // namespace

const ReceiverLimits& ReceiverLimitsOf(int format) {
    return kLimits[static_cast<std::size_t>(format >= 0 && format < kProfileFormatCount ? format
                                                                                        : 0)];
}

}  // namespace vx
