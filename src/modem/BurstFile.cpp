/*
 * Writes and reads pressure-burst capture files. BurstHeader builds the two header lines, and
 * BurstCapture::Start writes them before the instrument's raw characters arrive through Chars.
 * ParseBurst later splits such a file into lines and checks the title. It decodes format, unit,
 * start stamp and instrument number from the second line, then turns each matching data line into
 * a pressure in decibar, timed 0.2 s after the one before. BurstCapture holds one open file at a
 * time, and a write failure stays recorded until Stop reports it.
 */
#include "BurstFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "data/FileSystem.h"

namespace vx {

namespace {

const char* FormatName(BurstFormat f) {
    return f == BurstFormat::Digi ? "Digi" : "VX800";
}

const char* UnitName(BurstUnit u) {
    return u == BurstUnit::Bar ? "Bar" : u == BurstUnit::Psi ? "PSI" : "Decibar";
}

// Any byte up to and including the space counts as blank, so tabs, CR and other control bytes are
// stripped. The unsigned cast keeps bytes above 127 from being taken as blank.
std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// A decimal number as the whole trimmed text.
bool ReadNumber(std::string_view text, double& v) {
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    const char* end = t.data() + t.size();
    const auto r = std::from_chars(t.data(), end, v);
    // from_chars alone accepts a number followed by other text, so the end pointer must reach the
    // end of the trimmed text. v == v is false only for NaN, which from_chars can produce from
    // "nan".
    return r.ec == std::errc() && r.ptr == end && v == v;
}

bool Digits(std::string_view s, std::size_t at, std::size_t n, int& v) {
    // Reads exactly n decimal digits from index at; a non-digit or too short a string gives false.
    // For example, Digits("2025", 0, 4, v) sets v to 2025.
    if (at + n > s.size())
        return false;
    v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    return true;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // CR and LF each end a line and empty pieces are dropped, so "a\r\nb" yields "a" and "b",
        // and no returned line is empty.
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            if (i > from)
                lines.push_back(text.substr(from, i - from));
            from = i + 1;
        }
    }
    return lines;
}

}  // namespace

std::string BurstHeader(BurstFormat format, BurstUnit unit, TDateTime start, int instrument) {
    // A VX800 header always names Decibar whatever unit is passed, matching the unit ParseBurst
    // forces for that format.
    if (format == BurstFormat::Vx800)
        unit = BurstUnit::Decibar;
    return std::string(kBurstTitle) + "\r\n" + FormatName(format) + " " + UnitName(unit) + ":" +
           FormatDateTime(start, "yyyymmdd-hhnnss") + ";" + std::to_string(instrument) + "\r\n";
}

BurstData ParseBurst(std::string_view text) {
    BurstData d;
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.size() < 2 || Trim(lines[0]) != kBurstTitle) {
        d.Error = "not a burst file (its first line is not \"" + std::string(kBurstTitle) + "\")";
        return d;
    }
    // "VX800 Decibar:20250101-120000;1234"
    const std::string head = Trim(lines[1]);
    // Only the first space, colon and semicolon count. For "VX800 Decibar:20250101-120000;1234"
    // they sit at 5, 13 and 29, giving format "VX800", unit "Decibar", stamp "20250101-120000" and
    // instrument "1234".
    const std::size_t space = head.find(' '), colon = head.find(':'), semi = head.find(';');
    if (space == std::string::npos || colon == std::string::npos || semi == std::string::npos ||
        !(space < colon && colon < semi)) {
        d.Error = "bad burst header \"" + head + "\"";
        return d;
    }
    const std::string format = head.substr(0, space);
    const std::string unit = head.substr(space + 1, colon - space - 1);
    const std::string stamp = head.substr(colon + 1, semi - colon - 1);
    if (format == "VX800")
        d.Format = BurstFormat::Vx800;
    else if (format == "Digi")
        d.Format = BurstFormat::Digi;
    else {
        d.Error = "unknown burst format \"" + format + "\"";
        return d;
    }
    if (unit == "Decibar")
        d.Unit = BurstUnit::Decibar;
    else if (unit == "Bar")
        d.Unit = BurstUnit::Bar;
    else if (unit == "PSI")
        d.Unit = BurstUnit::Psi;
    else {
        d.Error = "unknown pressure unit \"" + unit + "\"";
        return d;
    }
    // For VX800 the unit word must still be a known one, but its value is then replaced by
    // Decibar.
    if (d.Format == BurstFormat::Vx800)
        d.Unit = BurstUnit::Decibar;
    CivilDateTime c{};
    std::optional<TDateTime> start;
    // The stamp must be exactly yyyymmdd-hhnnss: 15 characters, the dash at index 8 and digits
    // everywhere else.
    if (stamp.size() == 15 && stamp[8] == '-' && Digits(stamp, 0, 4, c.Year) &&
        Digits(stamp, 4, 2, c.Month) && Digits(stamp, 6, 2, c.Day) && Digits(stamp, 9, 2, c.Hour) &&
        Digits(stamp, 11, 2, c.Minute) && Digits(stamp, 13, 2, c.Second))
        start = EncodeDateTime(c);
    if (!start) {
        d.Error = "bad burst start time \"" + stamp + "\"";
        return d;
    }
    d.Start = *start;
    double instrument = 0;
    // The instrument is read as a decimal number, so a fraction is accepted and then cut off by
    // the cast; "12.7" gives 12.
    if (!ReadNumber(head.substr(semi + 1), instrument) || instrument < 0 || instrument > 1e9) {
        d.Error = "bad instrument number in \"" + head + "\"";
        return d;
    }
    d.Instrument = static_cast<int>(instrument);
    // Multiplier to decibar: 1 bar is 10 dbar, so a reading of 2.5 in a Bar file is stored as 25.
    const double factor = d.Unit == BurstUnit::Bar   ? 10.0
                          : d.Unit == BurstUnit::Psi ? kDbarPerPsi
                                                     : 1.0;
    for (std::size_t i = 2; i < lines.size() && d.PressureDbar.size() < kMaxBurstMeasurements;
         ++i) {
        const std::string_view l = lines[i];
        double p = 0;
        bool ok = false;
        // Lines never returns an empty line, so front() has a character. A Digi line such as
        // "*0001 12.5" gives " 12.5" from index 5, which ReadNumber trims.
        if (d.Format == BurstFormat::Vx800 && l.front() == 'P')
            ok = ReadNumber(l.substr(1), p);
        else if (d.Format == BurstFormat::Digi && l.front() == '*' && l.size() > 5)
            ok = ReadNumber(l.substr(5), p);
        // Lines that don't match the format are skipped without taking a time slot, so times
        // follow accepted values only.
        if (!ok)
            continue;
        // The time index is the count of values already stored: the eleventh value (index 10) lies
        // 10 × 0.2 = 2 s after Start.
        d.Times.push_back(d.Start + static_cast<double>(d.PressureDbar.size()) * kBurstInterval /
                                        kSecondsPerDay);
        d.PressureDbar.push_back(p * factor);
    }
    // A file with a valid header and no data lines still parses with Ok set and empty vectors.
    d.Ok = true;
    return d;
}

BurstCapture::~BurstCapture() {
    std::string ignored;
    Stop(ignored);
}

bool BurstCapture::Start(const std::string& path, BurstFormat format, BurstUnit unit,
                         TDateTime start, int instrument, std::string& error) {
    // Any previous capture is closed first. The clear that follows drops its message, so error
    // holds only this start's failure.
    Stop(error);
    error.clear();
    file_ = Files().Open(path, "wb");
    if (!file_) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    writeFailed_ = false;
    // Written through Chars, so a failed header write sets writeFailed_ like any later write.
    Chars(BurstHeader(format, unit, start, instrument));
    return true;
}

void BurstCapture::Chars(std::string_view text) {
    // Without an open file the text is dropped. A short write sets a flag that stays set until the
    // next Start.
    if (file_ && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        writeFailed_ = true;
}

bool BurstCapture::Stop(std::string& error) {
    if (!file_)
        return true;
    // file_ is cleared whether or not fclose succeeds, so a second Stop returns true without
    // touching the closed stream.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (closed && !writeFailed_)
        return true;
    error = path_ + ": the burst data could not all be written";
    return false;
}

}  // namespace vx
