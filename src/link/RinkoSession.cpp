/*
 * Drives the oxygen sensor's coefficients through a CoefficientMenu and turns its status and
 * per-code callbacks into one running status text. Recalibrate checks the free-air reading, reads
 * the channel's four codes, derives a new line from the first two and writes them back with the
 * last two zeroed. FactoryReset writes a fixed line without reading. Both call Prepare first and
 * end in Write, whose error text names the codes done before the failure.
 */
#include "link/RinkoSession.h"

#include "calibration/NumberText.h"
#include "calibration/RinkoFit.h"

namespace vx {

// Any channel other than 2 gets channel 1's codes.
std::array<std::string, 4> RinkoCodes(int channel) {
    if (channel == 2)
        return {"EO", "FO", "GO", "HO"};
    return {"AO", "BO", "CO", "DO"};
}

RinkoSession::RinkoSession(InstrumentDialogue& dialogue, InstrumentPort& comm, Waiter& waiter)
    : menu_(dialogue, comm, waiter) {
    menu_.Status = [this](std::string_view text) { Set(std::string(text)); };
    // Each finished code is appended, so the status grows as "Reading old coefficients: AO BO "
    // while the menu works.
    menu_.CodeDone = [this](std::string_view code) {
        progress_ += std::string(code) + " ";
        Set(progress_);
    };
}

void RinkoSession::Set(const std::string& text) {
    if (Status)
        Status(text);
}

void RinkoSession::Prepare() {
    Set(rinko::kOpening);
    if (ShowInstrument)
        ShowInstrument();
}

std::string RinkoSession::Write(const std::vector<std::pair<std::string, std::string>>& values) {
    // Restarting progress_ here means a write error lists only the codes written, not those read
    // before.
    progress_ = rinko::kWriting;
    Set(progress_);
    CoefWriteRequest r;
    r.List = CoefficientList::Sensors;
    r.ChangePrompts = coefmenu::kSensorChangePrompts;
    r.TimeLimit = coefmenu::kSensorLimit;
    r.Values = values;
    const CoefWriteOutcome o = menu_.Write(r);
    // Which codes did not make it, so that the user knows what the sensor holds.
    const std::string result = o.Complete() ? std::string(rinko::kSuccess)
                                            : "Error: " + progress_ + "- " + DescribeWrite(o);
    Set(result);
    return result;
}

std::string RinkoSession::Recalibrate(int channel, std::string_view airPercent, bool indoor) {
    // Unparsable text becomes 0 and fails the check below; "20.9" gives m = 0.209. The negated
    // comparison also turns away NaN.
    const double m = cal::ParseNumber(airPercent).value_or(0.0) / 100.0;
    if (!(m > 0)) {
        Set(rinko::kEnterValue);
        return rinko::kEnterValue;
    }
    const double k = indoor ? cal::kRinkoIndoorFactor : 1.0;
    Prepare();
    progress_ = rinko::kReading;
    Set(progress_);
    const std::array<std::string, 4> codes = RinkoCodes(channel);
    const CoefReadOutcome read = menu_.Read(CoefficientList::Sensors, {codes.begin(), codes.end()},
                                            coefmenu::kSensorLimit, coefmenu::kSensorChangePrompts);
    // Taken after the read, so it names the codes read before the failure.
    const std::string failed = "Error: " + progress_;
    if (read.Aborted || read.Values.size() < 4) {
        Set(failed);
        return failed;
    }
    const std::optional<double> a0 = cal::ParseNumber(read.Values[0].second);
    const std::optional<double> a1 = cal::ParseNumber(read.Values[1].second);
    if (!a0 || !a1) {
        Set(failed);
        return failed;
    }
    // Caught before the fit; the message names the code as the instrument returned it.
    if (*a1 == 0) {
        const std::string zero = "Error: " + read.Values[1].first + "=0. Do factory reset";
        Set(zero);
        return zero;
    }
    const std::optional<cal::RinkoLine> line = cal::RinkoRecalibrate(*a0, *a1, m, k);
    if (!line) {
        Set(failed);
        return failed;
    }
    // Only the first two coefficients come from the fit; the third and fourth are written as 0.
    const double values[4] = {line->B0, line->B1, 0.0, 0.0};
    std::vector<std::pair<std::string, std::string>> write;
    for (std::size_t i = 0; i < 4; ++i)
        write.emplace_back(read.Values[i].first, cal::CoefficientText(values[i]));
    return Write(write);
}

std::string RinkoSession::FactoryReset(int channel) {
    Prepare();
    const std::array<std::string, 4> codes = RinkoCodes(channel);
    // The factory line, in the order of RinkoCodes.
    const double values[4] = {0.0, 0.08, 0.0, 0.0};
    std::vector<std::pair<std::string, std::string>> write;
    for (std::size_t i = 0; i < 4; ++i)
        write.emplace_back(codes[i], cal::CoefficientText(values[i]));
    return Write(write);
}

}  // namespace vx
