// The faults a simulated moored station plays, counted in samples from its
// start (sample 0 the newest then, one every 10 minutes): no new sample
// after a given one, a dead channel (-999) and a stuck one from a given
// sample on. The CTD page's lines are read here by its "#Date" line.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "sim/StationSim.h"

namespace vx {
namespace {

constexpr double kMinute = 1.0 / 1440.0;
const TDateTime kNoon = *EncodeDate(2025, 1, 1) + 0.5;

// The CTD page's samples at `now`: time text -> channel -> value text.
std::map<std::string, std::map<std::string, std::string>> Samples(const sim::StationSim& s,
                                                                  TDateTime now) {
    std::istringstream page(s.T55Page(0, now));
    std::vector<std::string> columns;
    std::map<std::string, std::map<std::string, std::string>> out;
    std::string line;
    while (std::getline(page, line)) {
        line = line.substr(0, line.find('<'));
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;)
            if (w != "-")
                f.push_back(w);
        if (line.rfind("#Date", 0) == 0)
            columns = f;
        else if (!line.empty() && line[0] == '2')
            for (std::size_t i = 2; i < f.size() && i < columns.size(); ++i)
                out[f[0] + " " + f[1]][columns[i]] = f[i];
    }
    return out;
}

TEST(StationSim, FaultsStartAtTheirSample) {
    sim::StationSimOptions o;
    o.Start = kNoon + 3 * kMinute;  // sample 0 is 12:00, sample 1 12:10
    o.StopAfter = 1;
    sim::StationSim stopped(o);
    EXPECT_EQ(FormatDateTime(stopped.NewestSample(kNoon + 60 * kMinute), "hh:nn"), "12:10");
    const auto late = Samples(stopped, kNoon + 60 * kMinute);
    ASSERT_EQ(late.size(), 7u);
    EXPECT_EQ(late.rbegin()->first, "2025-01-01 12:10:00");
    EXPECT_EQ(late.begin()->first, "2025-01-01 11:10:00");

    o.StopAfter = -1;
    o.DeadChannel = "turb";
    o.StuckChannel = "Oxygen";
    o.FaultFrom = 2;  // 12:20
    const auto page = Samples(sim::StationSim(o), kNoon + 50 * kMinute);
    EXPECT_NE(page.at("2025-01-01 12:10:00").at("Turb"), "-999.00");
    EXPECT_NE(page.at("2025-01-01 12:10:00").at("Oxygen"),
              page.at("2025-01-01 12:20:00").at("Oxygen"));
    for (const char* t : {"12:20", "12:30", "12:40", "12:50"}) {
        const auto& sample = page.at(std::string("2025-01-01 ") + t + ":00");
        EXPECT_EQ(sample.at("Turb"), "-999.00") << t;
        EXPECT_EQ(sample.at("Oxygen"), page.at("2025-01-01 12:20:00").at("Oxygen")) << t;
        EXPECT_NE(sample.at("Temp"), "-999.000") << t;
    }
    EXPECT_EQ(sim::T55CtdChannel("FLUOR"), 5);
    EXPECT_EQ(sim::T55CtdChannel("Speed"), -1);
}

}  // namespace
}  // namespace vx
