/*
 * Runs a call list. Each due entry is dialled through ModemControl and read out through the
 * InstrumentDialogue or the Read callback, and the result is stored as the entry's status and
 * failure reason. Run picks the kind and waits on the Clock for timed and daily starts.
 * CallAllStations and CallDaily both go through Passes, which repeats failed entries after
 * RetryMinutes, up to Retries passes. A successful readout raises the station's NextFileNo in the
 * StationRegister and saves it. Run saves the port's properties first so each call can restore
 * them, and reading_ holds the station during a readout so Redial can dial it again.
 */
#include "CallRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vx {

namespace {

// TDateTime counts days, so a difference in days times this gives milliseconds.
constexpr double kMsPerDay = 86400000.0;

}  // namespace

std::string_view CallStatusWord(int status) {
    switch (status) {
        case 1:
            return "OK";
        case 2:
            return "Fail";
        case 3:
            return "Active";
        case 4:
            return "No inst";
        case 5:
            return "Empty";
        default:
            // Status 0 (not yet tried) and any unknown value give an empty word.
            return "";
    }
}

TDateTime FirstStartAt(TDateTime now, int hour, int minute) {
    // At 18:00 on day 45000, a start of 08:30 is 45000 + 510/1440, already past, so the next day's
    // 08:30 is returned. A time equal to now also moves to tomorrow.
    const TDateTime today = std::floor(now) + (hour * 60.0 + minute) / 1440.0;
    return today <= now ? today + 1.0 : today;
}

CallRun::CallRun(ModemControl& modem, InstrumentDialogue& dialogue, InstrumentPort& comm,
                 Waiter& waiter, const Clock& clock, StationRegister& reg,
                 std::string readoutFolder)
    : modem_(modem),
      dialogue_(dialogue),
      comm_(comm),
      waiter_(waiter),
      clock_(clock),
      reg_(reg),
      folder_(std::move(readoutFolder)) {
    // Lets the modem's long operations stop when the run is cancelled. The destructor removes it
    // so the modem never calls into a destroyed run.
    modem_.Cancelled = [this] { return Cancelled(); };
}

CallRun::~CallRun() {
    modem_.Cancelled = nullptr;
}

void CallRun::Status(std::string_view text) {
    if (OnStatus)
        OnStatus(text);
}

void CallRun::RestorePort() {
    // Puts back the properties Run saved, since dialling and reading may have changed them.
    comm_.Close();
    comm_.SetProperties(saved_);
    comm_.Open();
}

bool CallRun::CallOneStation(CallEntry& entry) {
    Status("CallOneStation");
    waiter_.Sleep(1000);
    // Preset to a failure so a code missing from the register returns false with this reason.
    entry.Status = 2;
    entry.Reason = "no station " + entry.Code + " in the register";
    const int index = reg_.Find(entry.Code);
    if (index < 0)
        return false;
    const StationRecord station = reg_.Stations[static_cast<std::size_t>(index)];
    entry.Status = 3;
    entry.Reason.clear();
    ++calls_;
    const Millis dialled = waiter_.Now();
    const bool connected = modem_.Dial(station);
    // The dialogue's last-character time before the readout. If it has moved when the call fails,
    // the station answered and the failure lies in the readout.
    const Millis lastChar = dialogue_.LastCharAt();
    // Why a call that was connected failed all the same.
    const auto readFailure = [&] {
        if (dialogue_.LastCharAt() != lastChar)
            return std::string("the readout failed");
        const StationLink link = ParseStationLink(station.Phone);
        const std::string where = link.Kind == LinkKind::Network
                                      ? link.Host + ":" + std::to_string(link.Port)
                                  : link.Kind == LinkKind::Modem ? link.Number
                                                                 : std::string("the direct line");
        // Elapsed milliseconds since dialling, rounded to whole seconds: 10600 ms gives "11 s".
        return "no answer from " + where + " in " +
               std::to_string((waiter_.Now() - dialled + 500) / 1000) + " s";
    };
    // An interactive call leaves the connection to the user. There is no port restore, no register
    // update and no OnCalled, and it counts as success only for an Ok result.
    if (Kind == RunKind::Interactive) {
        const StationResult r =
            connected ? (Read ? Read("") : dialogue_.StartInstrument()) : StationResult::Failed;
        entry.Status = static_cast<int>(r);
        if (entry.Status == 2)
            entry.Reason = connected ? readFailure() : modem_.DialFailure();
        if (connected)
            modem_.TakeOverCall();  // the connection stays up for the user
        return r == StationResult::Ok;
    }
    std::string base;
    if (connected) {
        base = ReadoutBaseName(folder_, station.Code, station.NextFileNo);
        // Set for the length of the readout so Redial knows which station to dial again.
        reading_ = station;
        entry.Status = static_cast<int>(Read ? Read(base) : dialogue_.ReadStation(base));
        reading_.reset();
        if (entry.Status == 2)
            entry.Reason = readFailure();
    } else {
        entry.Status = 2;
        entry.Reason = modem_.DialFailure();
    }
    if (entry.Status == 1) {
        StationRecord& s = reg_.Stations[static_cast<std::size_t>(index)];
        // The file number is capped at kMaxFileNumber, so once it is reached later readouts reuse
        // the top number.
        s.NextFileNo = std::min(s.NextFileNo + 1, kMaxFileNumber);
        std::string message;
        if (!reg_.Save(message) && OnRegisterError)
            OnRegisterError(message);
    }
    // Only non-network links are closed here.
    if (ParseStationLink(station.Phone).Kind != LinkKind::Network)
        modem_.CloseConnection();
    RestorePort();
    if (OnCalled)
        OnCalled(entry, entry.Status == 1 ? base : std::string());
    // Statuses other than 2, such as "No inst" or "Empty", count as done and are not called again
    // in later passes.
    return entry.Status != 2;
}

bool CallRun::Redial() {
    if (!reading_)
        return false;
    if (modem_.ConnectionUp())
        modem_.HangUp();
    // At most kRedials dial attempts, fewer if the run is cancelled in between.
    for (int i = 0; i < kRedials && !Cancelled(); ++i)
        if (modem_.Dial(*reading_))
            return true;
    return false;
}

void CallRun::Passes(const std::function<bool(const CallEntry&, int pass)>& due) {
    for (int pass = 0; !Cancelled(); ++pass) {
        ++passes_;
        // The retry time is measured from the start of the pass. With 15 minutes and a 4-minute
        // pass, the wait is 11 minutes.
        const Millis nextTry = waiter_.Now() + static_cast<Millis>(RetryMinutes) * 60000;
        bool anyFailed = false;
        for (CallEntry& e : Entries) {
            if (Cancelled())
                return;
            if ((e.Status == 0 || e.Status == 2) && due(e, pass))
                anyFailed = !CallOneStation(e) || anyFailed;
        }
        // Retries counts all passes: with 5 there are passes 0 to 4, and 0 or 1 gives a single
        // pass.
        if (!anyFailed || pass + 1 >= Retries)
            return;
        while (!Cancelled() && waiter_.Now() < nextTry) {
            const Millis left = nextTry - waiter_.Now();
            // Seconds are rounded up, so 899001 ms left shows "Retry in 15 minutes 00 seconds".
            const Millis s = (left + 999) / 1000;
            char text[64];
            std::snprintf(text, sizeof text, "Retry in %lld minutes %02lld seconds",
                          static_cast<long long>(s / 60), static_cast<long long>(s % 60));
            Status(text);
            // Short waits keep the countdown text current and let a cancel end the wait within 200
            // ms.
            waiter_.WaitFor([this] { return Cancelled(); }, std::min<Millis>(200, left));
        }
    }
}

void CallRun::CallAllStations() {
    Status("CallAllStations");
    // Every entry is due in every pass, but Passes itself calls only entries at status 0 or 2.
    Passes([](const CallEntry&, int) { return true; });
}

void CallRun::CallDaily() {
    for (CallEntry& e : Entries)
        e.Status = 0;
    const TDateTime day = std::floor(clock_.Now());
    std::vector<std::string> today;
    for (const StationRecord& s : reg_.Stations)
        if (CalledOnDay(s, day))
            today.push_back(s.Code);
    Passes([&](const CallEntry& e, int pass) {
        // After the first pass only failures are called again. Entries not due today stay at 0 and
        // are never called.
        if (pass > 0)
            return e.Status == 2;
        return std::find(today.begin(), today.end(), e.Code) != today.end();
    });
    // The next start is one day after the planned one, not after the end of the passes. If the
    // passes ran past it, waitForStart does not wait.
    StartTime += 1.0;
    Status("Next readout " + FormatDateTime(StartTime, "yyyy.mm.dd hh:nn"));
}

void CallRun::Run() {
    // Saved before any call so RestorePort can return the port to these settings.
    saved_ = comm_.Properties();
    const auto waitForStart = [&] {
        const Millis wait =
            static_cast<Millis>(std::llround((StartTime - clock_.Now()) * kMsPerDay));
        // A start already past gives a zero or negative wait, and the calls begin at once.
        if (wait > 0)
            waiter_.WaitFor([this] { return Cancelled(); }, wait);
        return !Cancelled();
    };
    switch (Kind) {
        case RunKind::Interactive:
            // An interactive run calls only the first entry.
            if (!Entries.empty())
                CallOneStation(Entries.front());
            break;
        case RunKind::Immediate:
            CallAllStations();
            break;
        case RunKind::Timed:
            if (waitForStart())
                CallAllStations();
            break;
        case RunKind::Daily:
            while (waitForStart())
                CallDaily();
            break;
    }
    Status("Run ended");
}

}  // namespace vx
