// Replies of network stations: a T55 page, and the clock, status and dump
// of a QMS2 buoy. Parsing must never crash, and what it finds must hold
// together: samples are taken oldest first and only newer ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "stations/StationPages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vx::T55Page page = vx::ParseT55Page(text);
    if (page.Result != 1 && (!page.Samples.empty() || page.HasCurrent))
        std::abort();
    const std::vector<std::string> fresh = vx::NewSamples(page.Samples, "");
    for (std::size_t i = 1; i < fresh.size(); ++i)
        if (!(fresh[i].substr(0, 19) > fresh[i - 1].substr(0, 19)))
            std::abort();
    if (fresh.size() > page.Samples.size())
        std::abort();
    (void)vx::PageSpanMinutes(page.Samples, 45658.5);

    const vx::ReplyLines reply = vx::SplitReply(text);
    (void)vx::ParseQmsClock(reply.Body);
    (void)vx::ParseQmsStatus(reply.Body);
    std::vector<std::string> body;
    for (const std::string& line : reply.Body)
        body.push_back(vx::CleanLine(line));
    if (const auto ti = vx::ParseQmsTimeInt(body)) {
        if (ti->Start && (*ti->Start < 0 || *ti->Start >= 1))
            std::abort();
    }
    return 0;
}
