// The grammar of an instrument's memory dump: text from a serial line, a
// modem or a web page, so anything at all. The bytes are split into lines;
// every line goes through the date, header and data line parsers, and all
// lines together through the prefetch ordering, with a memory-start number
// read from the first two bytes. Nothing may crash, read out of range or
// break the results' bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "link/DumpGrammar.h"
#include "link/PrefetchOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int memoryStart = size >= 2 ? (data[0] | (data[1] << 8)) - 1 : -1;

    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            if (i > from)
                lines.emplace_back(text.substr(from, i - from));
            from = i + 1;
        }

    vx::dump::DataLine data_line;
    for (const std::string& line : lines) {
        const vx::dump::DateLine d = vx::dump::ParseDateLine(line);
        if (d.HasPosition && d.Station.size() > line.size())
            std::abort();
        if (d.Latitude != -999.0 && !(d.Latitude >= -90.0 && d.Latitude <= 90.0))
            std::abort();
        if (d.Longitude != -999.0 && !(d.Longitude >= -180.0 && d.Longitude <= 180.0))
            std::abort();

        const vx::dump::HeaderLine first = vx::dump::ParseHeaderLine(line, true);
        if (first.TypeWord.size() > 30)
            std::abort();
        if (!first.HasAirPressure && first.AirPressure != vx::dump::kDefaultAirPressure)
            std::abort();
        if (first.Integration < -2 || (!first.Prefetch && first.MemoryStart != -1))
            std::abort();
        const vx::dump::HeaderLine later = vx::dump::ParseHeaderLine(line, false);
        if (!later.TypeWord.empty() || later.HasInstrumentNo)
            std::abort();

        vx::dump::ParseDataLine(line, data_line);
        if (data_line.Count > vx::dump::kMaxDataFields)
            std::abort();
        for (std::size_t k = 0; k < data_line.Count; ++k) {
            const vx::dump::DataField& f = data_line.Fields[k];
            if (f.Bad && (f.Value != 0.0 || f.Decimals != 0))
                std::abort();
            if (f.Decimals < 0 || f.Decimals > 9)
                std::abort();
        }

        double value = 0;
        (void)vx::dump::ReadNumber(line, value);
        const std::size_t third = line.size() / 3;
        (void)vx::dump::PositionValue(std::string_view(line).substr(0, third),
                                      std::string_view(line).substr(third, third),
                                      std::string_view(line).substr(2 * third), 90.0);
    }

    const std::size_t count = lines.size();
    const vx::dump::PrefetchOrder order = vx::dump::OrderPrefetch(std::move(lines), memoryStart);
    if (order.Lines.size() > count || order.Lines.size() + 1 < count)
        std::abort();
    if (!order.Wrapped && order.FirstNumber != memoryStart)
        std::abort();
    return 0;
}
