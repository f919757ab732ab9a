#pragma once

#include <cstdint>

#include "CrossPlatform/FSCTypes.h"

constexpr std::size_t kPreferencesSize = 16384;
constexpr const char* kPreferencesFileName = "CorvaleRemote2.DAT";

/// The 16384-byte record of the preferences file; the file holds it
/// little-endian at these offsets.
struct Preferences
{
    std::uint8_t isFirstRun;                      // 0
    std::uint8_t reserved1[15];                   // 1
    std::uint16_t lastFunction;                   // 16
    std::uint16_t lastMode;                       // 18
    char dataFolder[kFolderKindCount][kPathSize]; // 20
    std::uint8_t reserved2[12268];                // 4116
};
static_assert(sizeof(Preferences) == kPreferencesSize);

/// Loads and saves the preferences record, kept where desktops keep a user's
/// settings (GetFilePath), whatever the current directory. Load never fails
/// (the defaults stand in); Save never fails (the file keeps what it held).
/// Both wait a few seconds for another copy that holds the file.
class CPreferencesManager
{
public:
    /// False when another program held the file all the while: the record
    /// then holds the defaults, which stand in for nothing stored and must
    /// not be saved over what is.
    static bool Load(Preferences* outPreferences);
    static void Save(Preferences* ioPreferences);
    static void SetDefaults(Preferences* outPreferences);
    static void Validate(Preferences* ioPreferences);
    /// "$XDG_CONFIG_HOME/corvale-remote/CorvaleRemote2.DAT" (XDG_CONFIG_HOME
    /// being ~/.config when unset) into a field of kPathSize characters.
    static void GetFilePath(char* outPath);
};
