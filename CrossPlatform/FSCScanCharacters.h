#pragma once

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
