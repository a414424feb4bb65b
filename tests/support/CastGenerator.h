// Profiling casts made to order, with the truth of how they were made: the
// time in air (with the pressure sensor's offset), the soak at the surface,
// the descent with a heave loop, the ascent and the air after it. Sampled
// once a second; the pressures carry a small noise of their own seeded
// generator. Salinity, temperature and conductivity follow profiles given
// as functions of the true pressure; conductivity is worked out from them
// with the tests' own PSS-78 (support/SeawaterReference).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/FileSet.h"

namespace vx::test {

// Measurement numbers first..last, both included; Last < First: none.
struct NumberRange {
    int First = 0;
    int Last = -1;
    bool Empty() const { return Last < First; }
    bool Contains(int n) const { return n >= First && n <= Last; }
};

struct CastRecipe {
    double AirSeconds = 10;        // in air before the cast
    double PressureOffset = 0.12;  // what the sensor reads in air, dbar
    double SoakSeconds = 60;
    double SoakPressure = 0.5;   // dbar below the surface
    bool StartAtBottom = false;  // no soak and no descent: the cast starts deepest
    double DescentRate = 0.5;    // dbar/s
    double Bottom = 50;          // dbar
    double LoopAt = 20;          // dbar where the heave lifts the instrument; 0: no loop
    double LoopHeave = 1.5;      // dbar it is lifted
    double AscentRate = 1.0;     // dbar/s
    double AirAfterSeconds = 5;
    double Noise = 0.01;  // dbar, at most, either way
    // Salinity and temperature in water carry a noise of this much, at
    // most, either way, as a live sensor's readings do (conductivity is
    // worked out from the values with it).
    double SensorNoise = 0;
    unsigned Seed = 1;
    // Salinity and temperature at a true pressure (dbar).
    std::function<double(double)> Salinity = [](double p) { return 34.0 + 0.02 * p; };
    std::function<double(double)> Temperature = [](double p) {
        return p < 15 ? 14.0 : 14.0 - 0.2 * (p - 15);
    };
};

struct CastSample {
    double TruePressure;  // below the surface
    double P, T, S, C;    // as recorded (P with the offset and the noise)
    bool InAir;
};

struct GeneratedCast {
    std::vector<CastSample> Samples;
    int FirstNumber = 1;
    // The truth, in measurement numbers.
    NumberRange AirBefore, Soak, Down, Up, AirAfter;
    NumberRange Loop;  // the samples shallower than the deepest already reached
    double PressureOffset = 0;

    int Number(std::size_t sample) const { return FirstNumber + static_cast<int>(sample); }
};

GeneratedCast GenerateCast(const CastRecipe& r, int firstNumber = 1);
// A cast of `samples` given by hand (true pressures), all in water.
GeneratedCast CastOfPressures(const std::vector<double>& truePressures,
                              const CastRecipe& r = CastRecipe{}, int firstNumber = 1);

inline constexpr double kCastLatitude = 60.0;

// The casts into the store of `s`, one series each (or, without series
// lines, the first alone as the whole file): channels S, C, T and pressure,
// one measurement a second from 2026-05-14 08:30:00, start latitude 60 N.
void StoreCasts(Session& s, const std::vector<GeneratedCast>& casts, bool seriesLines = true);
// The same written as the file set `base`.
FileResult WriteCasts(const std::string& base, const std::vector<GeneratedCast>& casts,
                      bool seriesLines = true);

// The same with a start position of each series: places[k] for series
// k + 1 (latitude, longitude in degrees), none where it is unset.
struct CastPlace {
    double Lat = 0, Lon = 0;
    bool Known = true;
};
FileResult WriteCastsAt(const std::string& base, const std::vector<GeneratedCast>& casts,
                        const std::vector<CastPlace>& places);

}  // namespace vx::test
