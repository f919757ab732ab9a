#pragma once

#include <cstdint>
#include <memory>

#include "CrossPlatform/FSCTypes.h"

class CController;
class CMainWindowGlue;

/// What the window and the command-line tool need to know of each function.
struct CFunctionInfo
{
    std::uint16_t mFunction;
    const char* mName;         // command-line name, e.g. "library-circulation"
    const char* mFileNameBase; // e.g. "LibraryCirculation"
    std::uint16_t mFolderKind;
    std::uint16_t mModeCount;     // 2 library, 3 textbook and asset, 1 otherwise
    const char* mPrimaryFormat;   // e.g. "Checkins: %d"
    const char* mSecondaryFormat; // "Checkouts: %d", or null when hidden
};

class CFunctionTable
{
public:
    static const CFunctionInfo& Get(std::uint16_t inFunction);
    /// The function whose command-line name is inName; false if none.
    static bool FindByName(const char* inName, std::uint16_t& outFunction);
    /// The function whose day's file name (base + YYYY-MM-DD.txt) inFileName is.
    static bool FindByFileName(const char* inFileName, std::uint16_t& outFunction);
    static std::unique_ptr<CController> CreateController(std::uint16_t inFunction,
                                                         CMainWindowGlue* inMainWindow);
};
