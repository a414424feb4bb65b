/*
 * Reads and writes the cast file kept beside a set. CastFileText and ParseCastFile convert between
 * the CastFile struct and INI text, and ReadCastFile and WriteCastFile move that text through the
 * set's companion file. The kKeys table ties each key name to a CastBoundaries member, so writing
 * and reading use the same names in the same order. Both SetBoundaries and the parser store a
 * series only when some boundary is set, which keeps Empty() meaningful.
 */
#include "processing/CastFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "data/CompanionFile.h"
#include "data/IniFile.h"

namespace vx {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kDetection = "Detection";
constexpr const char* kSeriesPrefix = "Series ";

// Pairs a key name with the CastBoundaries member it holds, reached through a pointer to member.
struct Key {
    const char* name;
    std::optional<int> CastBoundaries::*field;
};
constexpr Key kKeys[] = {
    {"WaterFirst", &CastBoundaries::WaterFirst},
    {"DownFirst", &CastBoundaries::DownFirst},
    {"UpFirst", &CastBoundaries::UpFirst},
    {"AirAfterFirst", &CastBoundaries::AirAfterFirst},
};

// Accepts only a whole, finite, non-negative number: "0.25" gives 0.25, while "0.25x", "-1" or ""
// give nothing, so a bad value leaves the file's rate unset.
std::optional<double> Rate(std::string_view text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    if (text.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

// Uses six significant digits, so 0.25 is written as "0.25".
std::string RateText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

}  // namespace

std::string CastFileText(const CastFile& f) {
    std::string out;
    if (f.MinDescentRate) {
        out += std::string("[") + kDetection + "]" + kCrLf;
        out += "MinDescent=" + RateText(*f.MinDescentRate) + kCrLf;
    }
    for (const auto& [series, b] : f.Series) {
        // A series with no boundary set writes no section at all.
        if (!b.Any())
            continue;
        out += "[" + std::string(kSeriesPrefix) + std::to_string(series) + "]" + kCrLf;
        for (const Key& k : kKeys)
            if (const std::optional<int>& v = b.*k.field)
                out += std::string(k.name) + "=" + std::to_string(*v) + kCrLf;
    }
    return out;
}

CastFile ParseCastFile(std::string_view text) {
    const IniFile ini = IniFile::Parse(text);
    CastFile f;
    if (const auto v = ini.Read(kDetection, "MinDescent"))
        f.MinDescentRate = Rate(*v);
    for (const std::string& section : ini.Sections()) {
        const std::optional<int> series = NumberedSection(section, kSeriesPrefix);
        if (!series)
            continue;
        CastBoundaries b;
        for (const Key& k : kKeys)
            if (const auto v = ini.Read(section, k.name))
                b.*k.field = WholeNumberOf(*v);
        // A section whose keys give no boundary is dropped.
        if (b.Any())
            f.Series[*series] = b;
    }
    return f;
}

CastFile ReadCastFile(const std::string& base) {
    const std::optional<std::string> text = ReadCompanionFile(base, kCastFileExt);
    return text ? ParseCastFile(*text) : CastFile{};
}

FileResult WriteCastFile(const std::string& base, const CastFile& f) {
    return WriteCompanionFile(base, kCastFileExt, f.Empty() ? std::string() : CastFileText(f));
}

CastOptions KeptCastOptions(const CastFile& f, CastOptions base) {
    // Only the minimum descent rate is taken from the file; every other option stays as it is in
    // `base`.
    base.MinDescentRate = f.MinDescentRate.value_or(base.MinDescentRate);
    return base;
}

CastBoundaries BoundariesOf(const CastFile& f, int series) {
    const auto it = f.Series.find(series);
    return it == f.Series.end() ? CastBoundaries{} : it->second;
}

void SetBoundaries(CastFile& f, int series, const CastBoundaries& b) {
    if (b.Any())
        f.Series[series] = b;
    else
        f.Series.erase(series);
}

}  // namespace vx
