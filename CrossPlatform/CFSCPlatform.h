#pragma once

#include <cstddef>

/// What the platform supplies to the core: the local date (which tests can
/// pin) and the default data folder.
class CFSCPlatform
{
public:
    struct Date
    {
        int mYear;  // with the century
        int mMonth; // 1 to 12
        int mDay;   // 1 to 31
    };

    static Date GetLocalDate();
    /// Tests pin the date; Unpin returns to the clock.
    static void PinDate(int inYear, int inMonth, int inDay);
    static void UnpinDate();

    /// "$HOME/Corvale Remote/", with its separator, into a field of
    /// inSize (1024) characters.
    static void GetDefaultDataFolder(char* outFolder, std::size_t inSize);
    /// Creates "$HOME/Corvale Remote"; a failure is not looked at.
    static void CreateDefaultDataFolder();

    /// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so
    /// that no file opened later becomes standard output or error and takes
    /// messages as if they were scans. Called first in each program's main.
    static void OpenStandardDescriptors();
};
