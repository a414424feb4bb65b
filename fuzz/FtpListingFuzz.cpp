// FTP listings from a server: parsing must never crash, and no name it
// gives may place a mirrored file outside the station's folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "stations/FtpListing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string root = "/station/root";
    for (const vx::FtpEntry& e : vx::ParseListing(text, 45658.5)) {
        for (const vx::StationType type : {vx::StationType::T55, vx::StationType::QMS2}) {
            const auto local = vx::MirrorLocalPath(root, type, e.Name, e);
            if (!local)
                continue;
            if (local->rfind(root + "/", 0) != 0 || local->find("/../") != std::string::npos ||
                local->find('\0') != std::string::npos)
                std::abort();
        }
    }
    return 0;
}
