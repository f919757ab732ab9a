#pragma once

#include <bit>
#include <cstdint>

/// True for a character a scan may hold: printable ASCII, from the space to
/// the tilde. The scan field admits only these, the recorder writes only
/// these and the line reader takes only these: any other makes a day's file
/// corrupt. inCharacter is a byte's unsigned value or a wider character's
/// code; a negative char converts to no scan character.
constexpr bool IsScanCharacter(std::uint32_t inCharacter)
{
    return inCharacter >= 0x20 && inCharacter <= 0x7E;
}

/// The number of scan characters eight bytes begin with (8 when all are),
/// inWord holding them in memory order on a little-endian machine. It lets the
/// line reader test a word at a time; the flags below stand for the same
/// range as IsScanCharacter.
constexpr unsigned CountLeadingScanCharacters(std::uint64_t inWord)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    // A byte under the space borrows, setting its high bit where it had none;
    // one over the tilde sets its high bit by adding 1 or has it already.
    // A borrow or carry only falsely flags bytes after a truly flagged one.
    const std::uint64_t below = (inWord - kOnes * 0x20) & ~inWord & kHighBits;
    const std::uint64_t above = ((inWord + kOnes * (0x80 - 0x7F)) | inWord) & kHighBits;
    return static_cast<unsigned>(std::countr_zero(below | above)) / 8;
}

static_assert(std::endian::native == std::endian::little,
              "CountLeadingScanCharacters reads the first byte from the low end");

// The word test agrees with IsScanCharacter for every byte at every place in
// a word of scan characters.
static_assert(
    []
    {
        for (unsigned place = 0; place < 8; ++place)
        {
            for (std::uint64_t byte = 0; byte < 256; ++byte)
            {
                const std::uint64_t word =
                    (0x4141414141414141 & ~(std::uint64_t{0xFF} << 8 * place)) | byte << 8 * place;
                const unsigned expected =
                    IsScanCharacter(static_cast<std::uint32_t>(byte)) ? 8 : place;
                if (CountLeadingScanCharacters(word) != expected)
                    return false;
            }
        }
        return true;
    }());
