/*
 * Produces a simulated GPS receiver's output: each fix is a GGA and an RMC sentence for the
 * configured fixed position, stamped with clockAtZero plus the elapsed seconds. Fixes go to a
 * TxLine that paces them at the baud rate. Advance queues every fix that is due, and TakeOutput
 * advances and then collects the finished bytes. NextEventTime reports the sooner of the next fix
 * and the next line completion.
 */
#include "GpsSim.h"

#include <algorithm>
#include <cmath>

#include "sim/Text.h"

namespace vx::sim {

namespace {

// "ddmm.mmmm,N" or "dddmm.mmmm,E" from decimal degrees.
std::string NmeaAngle(double degrees, int degreeDigits, char positive, char negative) {
    const double a = std::fabs(degrees);
    int whole = static_cast<int>(a);
    double minutes = (a - whole) * 60.0;
    // Without this, for example 59.99996 minutes would print through %07.4f as "60.0000", so the
    // degree is carried instead. Example: 60.3913 gives 60 degrees and 23.478 minutes,
    // "6023.4780,N"; 5.3221 with three degree digits gives "00519.3260,E".
    if (minutes >= 59.99995) {  // would print as 60.0000
        minutes = 0;
        ++whole;
    }
    return Printf("%0*d%07.4f,%c", degreeDigits, whole, minutes, degrees < 0 ? negative : positive);
}

std::string Sentence(const std::string& body) {
    return "$" + body + NmeaChecksum(body) + "\r\n";
}

}  // namespace

std::string NmeaChecksum(std::string_view body) {
    unsigned char x = 0;
    for (const char c : body)
        x = static_cast<unsigned char>(x ^ static_cast<unsigned char>(c));
    // The XOR is a single byte, printed as two upper-case hex digits after "*".
    return Printf("*%02X", x);
}

GpsSim::GpsSim(GpsOptions options) : options_(std::move(options)), line_(options_.baud) {
    // Clamping keeps the period 1/rate between 0.02 s and 100 s, so a rate of zero never yields an
    // infinite period.
    options_.ratePerSecond = std::clamp(options_.ratePerSecond, 0.01, 50.0);
}

std::string GpsSim::Fix(double t) const {
    const CivilDateTime c = DecodeDateTime(options_.clockAtZero + t / kSecondsPerDay);
    // The NMEA time field carries hundredths, hence Millisecond / 10.
    const std::string time =
        Printf("%02d%02d%02d.%02d", c.Hour, c.Minute, c.Second, c.Millisecond / 10);
    const std::string lat = NmeaAngle(options_.latitude, 2, 'N', 'S');
    const std::string lon = NmeaAngle(options_.longitude, 3, 'E', 'W');
    const std::string& id = options_.talker;
    const std::string gga =
        id + "GGA," + time + "," + lat + "," + lon + ",1,08,0.9,12.3,M,40.1,M,,";
    const std::string rmc = id + "RMC," + time + ",A," + lat + "," + lon + ",0.1,0.0," +
                            Printf("%02d%02d%02d", c.Day, c.Month, c.Year % 100) + ",,,A";
    return Sentence(gga) + Sentence(rmc);
}

void GpsSim::Advance(double now) {
    const double period = 1.0 / options_.ratePerSecond;
    // nextFix_ starts at 0, so the first fix is stamped at time 0. When now jumps ahead, the loop
    // queues every fix missed on the way, each with its own time.
    while (nextFix_ <= now) {
        // A rate the line speed cannot carry loses fixes rather than
        // falling ever further behind.
        if (line_.Queued() < 256)
            line_.Send(Fix(nextFix_), nextFix_);
        nextFix_ += period;
    }
    line_.Run(now);
}

std::string GpsSim::TakeOutput(double now) {
    Advance(now);
    return line_.Take();
}

double GpsSim::NextEventTime() const {
    return std::min(nextFix_, line_.NextCompletion());
}

}  // namespace vx::sim
