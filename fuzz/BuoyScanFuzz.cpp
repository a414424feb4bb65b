// Buoy profile files as they come from a station, scanned for the alert rules.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "alerts/BuoyScan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::AlertSettings s;
    s.ActiveMax = {true, true, true};
    s.ActiveMin = {true, true, true};
    const vx::BuoyScan r = vx::ScanBuoyProfile(
        std::string_view(reinterpret_cast<const char*>(data), size), s, 0.5, 1e100);
    for (int c = 0; c < vx::kAlertChannels; ++c)
        if (r.Values.High[c] != -1e100 && r.Values.High[c] < r.Values.Low[c])
            __builtin_trap();  // a sample seen makes high >= low
    return 0;
}
