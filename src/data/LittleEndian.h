// Little-endian load/store of fixed-width values at arbitrary byte offsets.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vx::le {

// Reads sizeof(T) bytes at p as little-endian. memcpy avoids any alignment need, so p may be any
// byte offset; on a big-endian host the bytes are reversed first. Bytes 01 00 read as int16_t give
// 1.
template <typename T>
inline T Load(const uint8_t* p) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::endian::native == std::endian::little) {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    } else {
        uint8_t tmp[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i)
            tmp[i] = p[sizeof(T) - 1 - i];
        T v;
        std::memcpy(&v, tmp, sizeof v);
        return v;
    }
}

// The mirror of Load: writes v least significant byte first, whatever the host order.
template <typename T>
inline void Store(uint8_t* p, T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, sizeof v);
    } else {
        uint8_t tmp[sizeof(T)];
        std::memcpy(tmp, &v, sizeof v);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            p[i] = tmp[sizeof(T) - 1 - i];
    }
}

}  // namespace vx::le
