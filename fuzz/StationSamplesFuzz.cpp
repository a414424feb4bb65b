// A moored station's stored data files, read back for the alert rules.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "stations/T55Samples.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // 2026-12-01 00:00 to the end of that day.
    const vx::TDateTime from = 46357, to = from + 1;
    const auto samples =
        vx::T55SamplesOfText(std::string_view(reinterpret_cast<const char*>(data), size), from, to);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i].Time <= from || samples[i].Time > to)
            __builtin_trap();  // only the window's samples
        if (i > 0 && samples[i].Time < samples[i - 1].Time)
            __builtin_trap();  // oldest first
    }
    return 0;
}
