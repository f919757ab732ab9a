#pragma once

#include <cstddef>

/// What the platform supplies to the core: the local date (which tests can
/// pin), the default data folder and the folder of the preferences.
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

    /// "$XDG_CONFIG_HOME/corvale-remote", or "$HOME/.config/corvale-remote"
    /// when XDG_CONFIG_HOME is unset, empty or relative, without a final
    /// separator, into a field of inSize (1024) characters.
    static void GetPreferencesFolder(char* outFolder, std::size_t inSize);
    /// Creates the preferences folder and the missing folders above it, each
    /// for the user alone (0700); a failure is found out when the
    /// preferences file is opened.
    static void CreatePreferencesFolder();

    /// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so
    /// that no file opened later becomes standard output or error and takes
    /// messages as if they were scans. Called first in each program's main.
    /// Each is opened only the other way than it is used (0 for writing, 1
    /// and 2 for reading): a use of it fails as on the closed descriptor.
    static void OpenStandardDescriptors();
};
