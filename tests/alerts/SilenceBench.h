// The bench of the silence rules' tests: the station reader with the alert
// rules on the virtual clock, simulated moored stations answering at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alerts/StationAlerts.h"
#include "stations/StationFakes.h"
#include "stations/StationReader.h"
#include "support/TempDir.h"

namespace vx::test {

inline constexpr double kMinute = 1.0 / 1440.0;
// 2025-01-01 12:00:00, the virtual clock's start and the simulator's.
inline constexpr TDateTime kNoon = VirtualClock::kDefaultStart;

// hh:nn on the day of noon (hours past 23 on the days after).
inline TDateTime At(int hour, int minute) {
    return kNoon + ((hour - 12) * 60 + minute) * kMinute;
}

inline sim::StationSimOptions Faults() {
    return {};
}

struct Sent {
    TDateTime At;
    AlertMessage Message;
};

// Runs the reader with the alert rules on the virtual clock, the station
// simulator answering at once, and records every message handed over.
struct Bench {
    TempDir dir;
    VirtualClock clock;
    SimFetcher fetcher{clock};
    AlertConfig config;
    std::vector<Sent> sent;
    // Where the messages go after they are recorded (none: nowhere).
    std::function<void(const AlertMessage&)> deliver;
    std::unique_ptr<StationAlerts> rules;
    std::unique_ptr<StationReader> reader;

    explicit Bench(const SilenceSettings& s) {
        config.Silence = s;
        Restart();
    }
    // A new program on the same table and alert state.
    void Restart() {
        reader.reset();
        rules = std::make_unique<StationAlerts>(config, DefaultAlertNames(),
                                                [this](const AlertMessage& m) {
                                                    sent.push_back({clock.Now(), m});
                                                    if (deliver)
                                                        deliver(m);
                                                    return true;
                                                });
        reader = std::make_unique<StationReader>(
            clock, fetcher, [](const std::atomic<bool>&) { return std::unique_ptr<FtpClient>(); },
            *rules);
        reader->Load(dir / "VX800TCPdb.DBS");
    }
    // The simulated station `name` (its host too) with `faults`, counted
    // from noon; it is added to the table the first time.
    void Play(sim::StationSimOptions faults, const std::string& name = "Fjord") {
        faults.Start = kNoon;
        fetcher.Add(name, faults);
        if (FindStation(reader->Table(), name) >= 0)
            return;
        StationStoredRecord s;
        s.Name = name;
        s.Host = name;
        s.Folder = dir.Path() + "/" + name + "/";
        s.Prefix = name.substr(0, 1);
        s.Active = true;
        s.Interval = 10;
        s.NextRead = clock.Now();
        reader->Add(s);
    }
    // Ticks once a second until `until`.
    void RunUntil(TDateTime until) {
        while (clock.Now() < until) {
            clock.Advance(1000);
            reader->Tick();
        }
    }
    const StationEntry& Fjord() const { return reader->Table().front(); }
};

}  // namespace vx::test
