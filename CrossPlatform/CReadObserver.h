#pragma once

#include <cstdint>

/// Told of each line a re-reading takes, in file order, as the function's
/// grammar reads it. A re-reading that fails has told the lines before the
/// offending one: an observer that needs a whole file waits until the
/// re-reading has ended cleanly.
class CReadObserver
{
public:
    virtual ~CReadObserver() = default;

    /// inMode and inEntryState: what the line stands for in a circulation
    /// file (the mode in force, the target state for a target or a command,
    /// the material state for a checked-out line); the other functions pass
    /// the window's. inEntry and inTarget are zero-filled fields of 51
    /// characters; inTarget is the check-out target the line was read under,
    /// empty when none.
    virtual void LineRead(std::int32_t inLineNumber, std::uint16_t inMode,
                          std::uint16_t inEntryState, std::uint16_t inEntryType,
                          const char* inEntry, const char* inTarget) = 0;
};
