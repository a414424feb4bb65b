/*
 * Writes the burst file: Start opens it and writes the header built by BurstHeader, each Chars
 * call appends received text, and Stop closes it. A failed write is remembered in writeFailed_ and
 * reported by Stop.
 */
#include "BurstCapture.h"

#include <cerrno>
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

}  // namespace

std::string BurstHeader(BurstFormat format, BurstUnit unit, TDateTime start, int instrument) {
    if (format == BurstFormat::Vx800)
        unit = BurstUnit::Decibar;
    return std::string(kBurstTitle) + "\r\n" + FormatName(format) + " " + UnitName(unit) + ":" +
           FormatDateTime(start, "yyyymmdd-hhnnss") + ";" + std::to_string(instrument) + "\r\n";
}

BurstCapture::~BurstCapture() {
    std::string ignored;
    Stop(ignored);
}

bool BurstCapture::Start(const std::string& path, BurstFormat format, BurstUnit unit,
                         TDateTime start, int instrument, std::string& error) {
    // A capture still open is closed first; its error is then cleared, so error speaks only of
    // this Start.
    Stop(error);
    error.clear();
    file_ = Files().Open(path, "wb");
    if (!file_) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    writeFailed_ = false;
    // The header goes through Chars, so a failure to write it also shows in Stop.
    Chars(BurstHeader(format, unit, start, instrument));
    return true;
}

void BurstCapture::Chars(std::string_view text) {
    if (file_ && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        writeFailed_ = true;
}

bool BurstCapture::Stop(std::string& error) {
    if (!file_)
        return true;
    // fclose writes out buffered data, so its failure also counts as data lost.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (closed && !writeFailed_)
        return true;
    error = path_ + ": the burst data could not all be written";
    return false;
}

}  // namespace vx
