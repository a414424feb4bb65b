// The ASCII import: a text file of any content, as a user may pick one. The
// bytes go through the whole import (the kind of file, a station file's
// head, the burst reading, the lines fed to the download's receiver) with
// nothing saved; and through the pure readers on their own. Nothing may
// crash, read out of range or break the results' bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "link/AsciiImport.h"
#include "link/PipeTransport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const vx::BurstRecording burst = vx::ReadBurstFile(text);
    if (burst.Pressures.size() > static_cast<std::size_t>(vx::kBurstMaxMeasurements))
        std::abort();

    std::vector<std::string> lines;
    std::istringstream split(text);
    for (std::string line; lines.size() < 12 && std::getline(split, line);)
        lines.push_back(line);
    const vx::StationHead head = vx::ReadStationHead(lines);
    if (head.Interval < 0)
        std::abort();
    for (const std::string& line : lines) {
        const std::string fed = vx::StationDataLine(line, 7);
        if (fed.size() > line.size() + 6)
            std::abort();
    }

    // Made once: a session holds the optional channels of 100 000 measurements.
    static vx::PipeFactory pipes;
    static vx::VirtualWaiter waiter;
    static vx::InstrumentPort comm(pipes, waiter, waiter.WallClock());
    static vx::InstrumentDialogue dialogue(comm, waiter, waiter.WallClock(), nullptr);
    static vx::Session session;
    static vx::DownloadUi ui;
    static vx::Download download(session, dialogue, comm, waiter, ui);
    vx::DownloadRequest request;
    request.Silent = true;
    request.Save = false;
    std::istringstream in(text);
    const vx::ImportResult r = vx::ImportText(download, in, "fuzz.txt", request);
    if (r.Outcome.Saved || session.Store.Count() > vx::kMaxRecords)
        std::abort();
    return 0;
}
