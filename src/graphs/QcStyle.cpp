/*
 * Maps flags and channels to display colours and words through switches. A flag value outside the
 * listed ones gets no colour and an empty word.
 */
#include "graphs/QcStyle.h"

#include "processing/QcTests.h"

namespace vx {

std::optional<std::uint32_t> QcFlagRgb(uint8_t flag) {
    switch (flag) {
        case qcflag::Suspect:
            return 0xFFC440;
        case qcflag::Fail:
            return 0xEB5050;
        // Not evaluated and missing share one pale grey, so only the word from QcFlagWord tells
        // them apart.
        case qcflag::NotEvaluated:
        case qcflag::Missing:
            return 0xECECEC;
        default:
            return std::nullopt;
    }
}

std::string_view QcFlagWord(uint8_t flag) {
    switch (flag) {
        case qcflag::Pass:
            return "pass";
        case qcflag::NotEvaluated:
            return "not evaluated";
        case qcflag::Suspect:
            return "suspect";
        case qcflag::Fail:
            return "fail";
        case qcflag::Missing:
            return "missing";
        default:
            return {};
    }
}

std::string_view QcChannelCaption(QcChannel c) {
    switch (c) {
        case QcChannel::Salinity:
            return "Salinity";
        case QcChannel::Conductivity:
            return "Conductivity";
        case QcChannel::Temperature:
            return "Temperature";
        case QcChannel::Pressure:
            return "Pressure";
        case QcChannel::Oxygen:
            return "Oxygen";
        case QcChannel::Optional1:
            return "Optional channel 1";
        case QcChannel::Optional2:
            return "Optional channel 2";
        case QcChannel::SoundVelocity:
            return "Sound velocity";
    }
    // Reached only for a channel value outside the enumerators; it gives an empty caption.
    return {};
}

}  // namespace vx
