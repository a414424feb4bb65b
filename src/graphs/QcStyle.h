// How a quality flag is shown wherever the program shows one: the colour
// behind or around a flagged value (suspect amber, fail red, missing and not
// evaluated a pale grey, pass none) and the words a tooltip, legend or
// dialog gives a flag and a channel.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "processing/QcConfig.h"

namespace vx {

// 0xRRGGBB; nothing for pass and no flag.
std::optional<std::uint32_t> QcFlagRgb(uint8_t flag);
// "pass", "not evaluated", "suspect", "fail", "missing"; empty for no flag.
std::string_view QcFlagWord(uint8_t flag);
// "Salinity", "Conductivity", ..., "Sound velocity".
std::string_view QcChannelCaption(QcChannel c);

}  // namespace vx
