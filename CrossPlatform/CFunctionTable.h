#pragma once

#include <cstdint>
#include <memory>

#include "CrossPlatform/FSCTypes.h"

class CController;
class CMainWindowGlue;

/// One mode of a function: check in, check out, the alternate check-out.
struct CModeInfo
{
    /// An allowed command selects it; the window offers it.
    bool mExists;
    /// Check-out with a target: the patron, teacher or location first, then
    /// the material, in the window's second field.
    bool mHasTarget;
    /// The command-line name, e.g. "check-out-to-teacher"; null when the mode
    /// does not exist.
    const char* mName;
};

using ControllerFactory = std::unique_ptr<CController> (*)(CMainWindowGlue*);

/// A function's row of the catalogue: everything the window, the
/// command-line tool and the preferences know of it.
struct CFunctionInfo
{
    std::uint16_t mFunction;
    const char* mName;         // command-line name, e.g. "library-circulation"
    const char* mFileNameBase; // e.g. "LibraryCirculation"
    std::uint16_t mFolderKind;
    const char* mPrimaryFormat;   // e.g. "Checkins: %d"
    const char* mSecondaryFormat; // "Checkouts: %d", or null when hidden
    ControllerFactory mFactory;
    /// By mode. A circulation function has the modes that exist; a
    /// barcode-collecting function has only check-in and shows the same in
    /// every mode.
    CModeInfo mModes[3];
    /// The group of a barcode-collecting function (kInventoryGroup...);
    /// kNone16 for a circulation function, whose grammar its controller holds.
    std::uint16_t mInventoryGroup;

    /// The modes the function has: 2 library, 3 textbook and asset
    /// circulation, 1 otherwise. They are the first ones.
    std::uint16_t GetModeCount() const;
    bool IsCirculation() const { return mInventoryGroup == kNone16; }
};

/// The catalogue of the thirteen functions, by function number.
class CFunctionTable
{
public:
    static const CFunctionInfo& Get(std::uint16_t inFunction);
    /// The row of inMode of inFunction.
    static const CModeInfo& GetMode(std::uint16_t inFunction, std::uint16_t inMode);
    /// The function whose command-line name is inName; false if none.
    static bool FindByName(const char* inName, std::uint16_t& outFunction);
    /// The function whose day's file name (base + YYYY-MM-DD.txt) inFileName is.
    static bool FindByFileName(const char* inFileName, std::uint16_t& outFunction);
    static std::unique_ptr<CController> CreateController(std::uint16_t inFunction,
                                                         CMainWindowGlue* inMainWindow);
};
