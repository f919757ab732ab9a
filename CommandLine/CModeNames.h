#pragma once

#include <cstdint>
#include <string>

/// The command-line names of the circulation modes ("check-in", "check-out",
/// "check-out-to-teacher", "check-out-to-location"): the modes a window can
/// start in, and what a copy line of a circulation file was.
class CModeNames
{
public:
    /// The mode that inName names in inFunction; false when the function has
    /// no such mode.
    static bool Find(const std::string& inName, std::uint16_t inFunction, std::uint16_t& outMode);
    /// The name of inMode of inFunction; null when the function has no such
    /// mode.
    static const char* GetName(std::uint16_t inFunction, std::uint16_t inMode);
};
