/*
 * Reads and writes the quality-test settings as JSON. Two tables pair JSON keys with pointers to
 * QcChannelLimits members, so parsing and writing walk the same key lists. kKeys gives each
 * channel's key by its enum value. Parsing is strict: the first unknown key or bad value ends it
 * with an error naming the path, such as channels.salinity.spike_fail. Keys left out keep the
 * values the QcConfig already holds. Writing emits every key, with null for an unset optional
 * limit.
 */
#include "processing/QcConfig.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace vx {
namespace {

using Json = nlohmann::ordered_json;

// Indexed by the QcChannel value, so the order must follow the enum.
constexpr std::array<const char*, kQcChannelCount> kKeys = {
    "salinity", "conductivity", "temperature", "pressure",
    "oxygen",   "optional1",    "optional2",   "sound_velocity"};

// A member pointer lets one loop read or write each optional limit by its name.
struct LimitKey {
    const char* name;
    std::optional<double> QcChannelLimits::*field;
};
constexpr LimitKey kOptionalLimits[] = {
    {"sensor_min", &QcChannelLimits::SensorMin},
    {"sensor_max", &QcChannelLimits::SensorMax},
    {"user_min", &QcChannelLimits::UserMin},
    {"user_max", &QcChannelLimits::UserMax},
};
struct ValueKey {
    const char* name;
    double QcChannelLimits::*field;
};
constexpr ValueKey kValueLimits[] = {
    {"spike_suspect", &QcChannelLimits::SpikeSuspect},
    {"spike_fail", &QcChannelLimits::SpikeFail},
    {"flat_line_tolerance", &QcChannelLimits::FlatTolerance},
};

bool Number(const Json& v, const std::string& key, double& out, std::string& error) {
    // Accepts 0 and any finite positive number; a string, boolean, NaN or negative value is
    // rejected.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0) {
        error = key + ": a number not below 0 is needed";
        return false;
    }
    out = v.get<double>();
    return true;
}

bool Count(const Json& v, const std::string& key, int& out, std::string& error) {
    // Compared as long long before narrowing to int, so a huge value cannot wrap into range; a
    // number written with a fraction, such as 3.0, does not count as an integer here.
    if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 100000) {
        error = key + ": a whole number from 1 to 100000 is needed";
        return false;
    }
    out = v.get<int>();
    return true;
}

bool ReadChannel(const Json& j, const std::string& where, QcChannelLimits& l, std::string& error) {
    if (!j.is_object()) {
        error = where + ": an object is needed";
        return false;
    }
    // Each key is checked against both tables; keys not given leave the limits as they were.
    for (const auto& [key, v] : j.items()) {
        const std::string name = where + "." + key;
        bool known = false;
        for (const LimitKey& k : kOptionalLimits) {
            if (key != k.name)
                continue;
            known = true;
            // Null clears an optional limit. Unlike the value limits, these may be negative, as
            // the temperature minimum of -5 is.
            if (v.is_null()) {
                l.*k.field = std::nullopt;
            } else if (v.is_number() && std::isfinite(v.get<double>())) {
                l.*k.field = v.get<double>();
            } else {
                error = name + ": a number or null is needed";
                return false;
            }
        }
        for (const ValueKey& k : kValueLimits)
            if (key == k.name) {
                known = true;
                if (!Number(v, name, l.*k.field, error))
                    return false;
            }
        if (!known) {
            error = "unknown key " + name;
            return false;
        }
    }
    return true;
}

// An absent value becomes JSON null, which ReadChannel reads back as unset.
Json OptionalJson(const std::optional<double>& v) {
    return v ? Json(*v) : Json(nullptr);
}

}  // namespace

const char* QcChannelKey(QcChannel c) {
    return kKeys[static_cast<int>(c)];
}

std::optional<QcChannel> QcChannelOfKey(std::string_view key) {
    // A linear search over the channel list with an exact, case-sensitive match.
    for (const QcChannel c : kQcChannels)
        if (key == QcChannelKey(c))
            return c;
    return std::nullopt;
}

std::array<QcChannelLimits, kQcChannelCount> QcConfig::DefaultChannels() {
    std::array<QcChannelLimits, kQcChannelCount> a{};
    // Fills one channel's sensor range, spike thresholds and flat-line tolerance.
    const auto set = [&a](QcChannel c, std::optional<double> lo, std::optional<double> hi,
                          double spikeSuspect, double spikeFail, double flat) {
        QcChannelLimits& l = a[static_cast<int>(c)];
        l.SensorMin = lo;
        l.SensorMax = hi;
        l.SpikeSuspect = spikeSuspect;
        l.SpikeFail = spikeFail;
        l.FlatTolerance = flat;
    };
    // The instrument resolves about 0.001 in salinity, conductivity and
    // temperature: a live sensor moves more than half of that between
    // samples. A steady pressure is no fault (the soak, the deck), nor a
    // steady oxygen in mixed water, so flat lines are not looked for there.
    set(QcChannel::Salinity, 0.0, 42.0, 0.3, 0.9, 0.0005);
    set(QcChannel::Conductivity, 0.0, 90.0, 0.3, 0.9, 0.0005);
    set(QcChannel::Temperature, -5.0, 40.0, 1.0, 2.0, 0.0005);
    set(QcChannel::Pressure, -10.0, 7000.0, 3.0, 10.0, 0);
    set(QcChannel::Oxygen, 0.0, 250.0, 10.0, 20.0, 0);
    // The optional channels carry sensors of many kinds and units: only
    // the limits the user gives apply.
    set(QcChannel::Optional1, std::nullopt, std::nullopt, 0, 0, 0);
    set(QcChannel::Optional2, std::nullopt, std::nullopt, 0, 0, 0);
    set(QcChannel::SoundVelocity, 1400.0, 1700.0, 0, 0, 0);
    return a;
}

std::optional<QcConfig> ParseQcConfig(std::string_view json, std::string& error) {
    // Parses with exceptions off: malformed text yields a discarded value instead of throwing.
    const Json j = Json::parse(json.begin(), json.end(), nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "a JSON object is needed";
        return std::nullopt;
    }
    QcConfig c;
    // Each top-level key is handled as it comes, and the first error stops the parse.
    for (const auto& [key, v] : j.items()) {
        bool ok = true;
        if (key == "rate_of_change_sd") {
            ok = Number(v, key, c.RateOfChangeSd, error);
        } else if (key == "flat_line_suspect") {
            ok = Count(v, key, c.FlatLineSuspect, error);
        } else if (key == "flat_line_fail") {
            ok = Count(v, key, c.FlatLineFail, error);
        } else if (key == "density_inversion_suspect") {
            ok = Number(v, key, c.DensityInversionSuspect, error);
        } else if (key == "density_inversion_fail") {
            ok = Number(v, key, c.DensityInversionFail, error);
        } else if (key == "channels") {
            if (!v.is_object()) {
                error = "channels: an object is needed";
                return std::nullopt;
            }
            for (const auto& [name, limits] : v.items()) {
                const std::optional<QcChannel> ch = QcChannelOfKey(name);
                if (!ch) {
                    error = "unknown key channels." + name;
                    return std::nullopt;
                }
                // ReadChannel edits c.Of(*ch) in place, so only the keys given change.
                ok = ReadChannel(limits, "channels." + name, c.Of(*ch), error);
                // The break leaves ok false, so the check below returns.
                if (!ok)
                    break;
            }
        } else {
            error = "unknown key " + key;
            return std::nullopt;
        }
        if (!ok)
            return std::nullopt;
    }
    return c;
}

std::string QcConfigJson(const QcConfig& c) {
    Json channels = Json::object();
    for (const QcChannel ch : kQcChannels) {
        const QcChannelLimits& l = c.Of(ch);
        Json o = Json::object();
        for (const LimitKey& k : kOptionalLimits)
            o[k.name] = OptionalJson(l.*k.field);
        for (const ValueKey& k : kValueLimits)
            o[k.name] = l.*k.field;
        channels[QcChannelKey(ch)] = o;
    }
    // The top-level keys are in a fixed order, which ordered_json keeps in the output.
    const Json j = {{"rate_of_change_sd", c.RateOfChangeSd},
                    {"flat_line_suspect", c.FlatLineSuspect},
                    {"flat_line_fail", c.FlatLineFail},
                    {"density_inversion_suspect", c.DensityInversionSuspect},
                    {"density_inversion_fail", c.DensityInversionFail},
                    {"channels", channels}};
    // Compact text with no indentation.
    return j.dump();
}

}  // namespace vx
