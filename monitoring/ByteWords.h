#pragma once
// Eight bytes of a reply looked at in one go, for the readers that pass over every byte of it
// (line ends, quotes, escapes, control and non-ASCII bytes, ASCII capitals). Forced inline: the
// build optimises lightly (-O1), which inlines only what it is told to.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ByteWords {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

inline __attribute__((always_inline)) std::uint64_t Load(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// The last n < 8 bytes, zero-padded.
inline std::uint64_t LoadTail(const char* p, std::size_t n)
{
    std::uint64_t word = 0;
    std::memcpy(&word, p, n);
    return word;
}

// Whether a byte of the word is c.
inline __attribute__((always_inline)) bool HasByte(std::uint64_t word, unsigned char c)
{
    const std::uint64_t v = word ^ (c * kOnes);
    return ((v - kOnes) & ~v & kHighs) != 0;
}

// Whether a byte of the word is below n (n at most 128).
inline __attribute__((always_inline)) bool HasBelow(std::uint64_t word, unsigned char n)
{
    return ((word - n * kOnes) & ~word & kHighs) != 0;
}

// ASCII capitals made small; other bytes stay as they are.
inline __attribute__((always_inline)) std::uint64_t LowerAscii(std::uint64_t word)
{
    const std::uint64_t low7 = word & ~kHighs;
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t capital = atLeastA & ~aboveZ & ~word & kHighs;
    return word | (capital >> 2);
}

} // namespace ByteWords
