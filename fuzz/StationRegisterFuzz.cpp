// The register of remote stations as read from a file someone handed over:
// any bytes, in the current and the older layout. Nothing may crash or read
// out of range; every field stays within its size, and what is read is
// written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "modem/StationRegister.h"

namespace {

void Check(const vx::RegisterContent& c) {
    for (const vx::StationRecord& s : c.Stations) {
        if (s.Code.size() > vx::kStationCodeLength || s.Name.size() > vx::kStationNameMax ||
            s.Phone.size() > vx::kPhoneMax)
            std::abort();
        if (s.NextFileNo < 0 || s.NextFileNo > vx::kMaxFileNumber || (s.Weekdays & 0x80) ||
            (s.MonthDays & 0x80000000u))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const vx::RegisterContent now = vx::DecodeRegister(bytes);
    Check(now);
    if (now.UnknownVersion && !now.Stations.empty())
        std::abort();
    const vx::RegisterContent again = vx::DecodeRegister(vx::EncodeRegister(now.Stations));
    if (again.Stations != now.Stations)
        std::abort();

    const vx::RegisterContent old = vx::DecodeOldRegister(bytes);
    Check(old);
    if (old.Stations.size() != size / vx::kOldRegisterRecordSize)
        std::abort();
    for (const vx::StationRecord& s : now.Stations) {
        const vx::StationLink link = vx::ParseStationLink(s.Phone);
        if (link.Port < 1 || link.Port > 65535)
            std::abort();
        const std::string base = vx::ReadoutBaseName("out", s.Code, s.NextFileNo);
        if (base.find('/', 4) != std::string::npos)
            std::abort();
    }
    return 0;
}
