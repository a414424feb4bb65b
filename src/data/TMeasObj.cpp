/*
 * Holds two float values per measurement for the optional channels in a fixed vector of kCapacity
 * slots, each starting at -999. It loads them from 8-byte or 4-byte little-endian record files and
 * writes ranges through WriteFileAtomically. Reading an index out of range gives -999 and writing
 * one is ignored. Every load or set clears CorrectedValid.
 */
#include "TMeasObj.h"

#include <cstdio>
#include <memory>

#include "FileNames.h"
#include "LittleEndian.h"

namespace vx {
namespace {

// Deleter so that every return path closes the file.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

constexpr float kAbsent = -999.0f;

}  // namespace

TMeasObj::TMeasObj() : raw_(kCapacity, Pair{kAbsent, kAbsent}) {}

void TMeasObj::ResetValues() {
    std::fill(raw_.begin(), raw_.end(), Pair{kAbsent, kAbsent});
    CorrectedValid = false;
}

TMeasObj::Pair TMeasObj::RawPair(int i) const {
    if (i < 0 || i >= kCapacity)
        return {kAbsent, kAbsent};
    return raw_[i];
}

void TMeasObj::SetRawPair(int i, Pair p) {
    if (i < 0 || i >= kCapacity)
        return;
    raw_[i] = p;
    CorrectedValid = false;
}

int TMeasObj::LoadOptional(const std::string& file) {
    FilePtr f(std::fopen(file.c_str(), "rb"));
    if (!f)
        return 0;
    uint8_t buf[8 * 1024];
    int n = 0;
    while (n < kCapacity) {
        // Reads at most 1024 records per chunk, never past the remaining capacity. A short read
        // ends the loop at end of file or on an error.
        const std::size_t want = std::min<std::size_t>(sizeof buf / 8, kCapacity - n);
        const std::size_t got = std::fread(buf, 8, want, f.get());
        for (std::size_t k = 0; k < got; ++k, ++n)
            raw_[n] = {le::Load<float>(buf + 8 * k), le::Load<float>(buf + 8 * k + 4)};
        if (got < want)
            break;
    }
    // A read error reports 0 records, whatever the chunks before it stored.
    if (std::ferror(f.get()))
        return 0;
    CorrectedValid = false;
    return n;
}

int TMeasObj::LoadOptionalNarrow(const std::string& file) {
    FilePtr f(std::fopen(file.c_str(), "rb"));
    if (!f)
        return 0;
    uint8_t buf[4];
    int n = 0;
    // Stops at the first incomplete 4-byte record. No read-error check is made here.
    while (n < kCapacity && std::fread(buf, 4, 1, f.get()) == 1)
        raw_[n++] = {le::Load<float>(buf), kAbsent};
    CorrectedValid = false;
    return n;
}

std::string TMeasObj::EncodeRange(int first, int n) const {
    std::string out;
    if (first < 0 || n <= 0)
        return out;
    // Slots past kCapacity are read through RawPair and so encode as -999.
    out.resize(static_cast<std::size_t>(n) * 8);
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    for (int k = 0; k < n; ++k) {
        const Pair v = RawPair(first + k);
        le::Store(p + 8 * k, v[0]);
        le::Store(p + 8 * k + 4, v[1]);
    }
    return out;
}

bool TMeasObj::SaveOptional(const std::string& file, int count) const {
    return SaveOptionalRange(file, 0, count);
}

bool TMeasObj::SaveOptionalRange(const std::string& file, int first, int n) const {
    // The whole range must lie inside the capacity. A zero count is accepted.
    if (first < 0 || n < 0 || first + n > kCapacity)
        return false;
    return WriteFileAtomically(file, EncodeRange(first, n));
}

}  // namespace vx
