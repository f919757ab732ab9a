/*
 * Holds the catalogue of the thirteen functions as one constant table indexed by function number,
 * and answers lookups on it by number, by command-line name and by day's file name. Each row ties
 * a function to its names, folder kind, count formats, controller factory, mode rows and inventory
 * group. A compile-time check rejects the build if a row stands at the wrong index or its modes
 * break the rules the lookups rely on. CreateController builds a function's controller through the
 * factory in its row.
 */
#include "CrossPlatform/CFunctionTable.h"

#include <cstring>
#include <iterator>

#include "CrossPlatform/CAMCirculationController.h"
#include "CrossPlatform/CAMInventoryController.h"
#include "CrossPlatform/CDayFileLocator.h"
#include "CrossPlatform/CLMCirculationController.h"
#include "CrossPlatform/CLMInventoryController.h"
#include "CrossPlatform/CMMCirculationController.h"
#include "CrossPlatform/CMMInventoryController.h"
#include "CrossPlatform/CScanPatronsController.h"
#include "CrossPlatform/CTBCirculationController.h"
#include "CrossPlatform/CTBInventoryController.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCInventoryGroups.h"

namespace
{

// Count formats shared by rows; a row with a null secondary format shows only its primary count,
// as the media circulation row does.
constexpr const char* kCheckIns = "Checkins: %d";
constexpr const char* kCheckOuts = "Checkouts: %d";
constexpr const char* kCopies = "Copies scanned: %d";
constexpr const char* kItems = "Items scanned: %d";
constexpr const char* kPatrons = "Patrons scanned: %d";

// One instantiation per controller class gives every row a plain function pointer of the
// ControllerFactory type.
template <class T> std::unique_ptr<CController> Make(CMainWindowGlue* inMainWindow)
{
    return std::make_unique<T>(inMainWindow);
}

// The modes' rows: a check-in, a check-out to a patron, the alternate
// check-out to a teacher or a location, and a mode a function does not have.
constexpr CModeInfo kCheckIn = {.mExists = true, .mHasTarget = false, .mName = "check-in"};
// All three check-out rows have a target, so the window asks for the patron, teacher or location
// before the material.
constexpr CModeInfo kCheckOut = {.mExists = true, .mHasTarget = true, .mName = "check-out"};
constexpr CModeInfo kCheckOutToTeacher = {
    .mExists = true, .mHasTarget = true, .mName = "check-out-to-teacher"};
constexpr CModeInfo kCheckOutToLocation = {
    .mExists = true, .mHasTarget = true, .mName = "check-out-to-location"};
// The filler for the modes a function lacks; its null name keeps it from matching any command-line
// mode name.
constexpr CModeInfo kNoMode = {.mExists = false, .mHasTarget = false, .mName = nullptr};

// By function number.
constexpr CFunctionInfo kFunctions[kFunctionCount] = {
    {.mFunction = kFunctionLibraryCirculation,
     .mName = "library-circulation",
     .mFileNameBase = "LibraryCirculation",
     .mFolderKind = kFolderKindCirculation,
     .mPrimaryFormat = kCheckIns,
     .mSecondaryFormat = kCheckOuts,
     .mFactory = &Make<CLMCirculationController>,
     .mModes = {kCheckIn, kCheckOut, kNoMode},
     .mInventoryGroup = kNone16},
    {.mFunction = kFunctionLibraryInventory,
     .mName = "library-inventory",
     .mFileNameBase = "LibraryInventory",
     .mFolderKind = kFolderKindInventory,
     .mPrimaryFormat = kCopies,
     .mSecondaryFormat = nullptr,
     .mFactory = &Make<CLMInventoryController>,
     .mModes = {kCheckIn, kNoMode, kNoMode},
     .mInventoryGroup = kInventoryGroupCopies},
    {.mFunction = kFunctionLibraryCopies,
     .mName = "library-copies",
     .mFileNameBase = "LibraryCopies",
     .mFolderKind = kFolderKindCopies,
     .mPrimaryFormat = kCopies,
     .mSecondaryFormat = nullptr,
     .mFactory = &Make<CLMCopiesController>,
     .mModes = {kCheckIn, kNoMode, kNoMode},
     .mInventoryGroup = kInventoryGroupCopies},
    {.mFunction = kFunctionTextbookCirculation,
     .mName = "textbook-circulation",
     .mFileNameBase = "TextbookCirculation",
     .mFolderKind = kFolderKindCirculation,
     .mPrimaryFormat = kCheckIns,
     .mSecondaryFormat = kCheckOuts,
     .mFactory = &Make<CTBCirculationController>,
     .mModes = {kCheckIn, kCheckOut, kCheckOutToTeacher},
     .mInventoryGroup = kNone16},
    {.mFunction = kFunctionTextbookInventory,
     .mName = "textbook-inventory",
     .mFileNameBase = "TextbookInventory",
     .mFolderKind = kFolderKindInventory,
     .mPrimaryFormat = kCopies,
     .mSecondaryFormat = nullptr,
     .mFactory = &Make<CTBInventoryController>,
     .mModes = {kCheckIn, kNoMode, kNoMode},
     .mInventoryGroup = kInventoryGroupTextbooks},
    {.mFunction = kFunctionTextbookCopies,
     .mName = "textbook-copies",
     .mFileNameBase = "TextbookCopies",
     .mFolderKind = kFolderKindCopies,
     .mPrimaryFormat = kCopies,
     .mSecondaryFormat = nullptr,
     .mFactory = &Make<CTBCopiesController>,
     .mModes = {kCheckIn, kNoMode, kNoMode},
     .mInventoryGroup = kInventoryGroupTextbooks},
    {.mFunction = kFunctionScanPatrons,
     .mName = "patrons",
     .mFileNameBase = "Patrons",
     .mFolderKind = kFolderKindPatrons,
     .mPrimaryFormat = kPatrons,
     .mSecondaryFormat = nullptr,
     .mFactory = &Make<CScanPatronsController>,
     .mModes = {kCheckIn, kNoMode, kNoMode},
     .mInventoryGroup = kInventoryGroupPatrons},
    {.mFunction = kFunctionAssetCirculation,
     .mName = "asset-circulation",
     .mFileNameBase = "AssetCirculation",
     .mFolderKind = kFolderKindCirculation,
     .mPrimaryFormat = kCheckIns,
     .mSecondaryFormat = kCheckOuts,
     .mFactory = &Make<CAMCirculationController>,
     .mModes = {kCheckIn, kCheckOut, kCheckOutToLocation},
     .mInventoryGroup = kNone16},
    {.mFunction = kFunctionAssetInventory,
     .mName = "asset-inventory",
     .mFileNameBase = "AssetInventory",
     .mFolderKind = kFolderKindInventory,
     .mPrimaryFormat = kItems,
     .mSecondaryFormat = nullptr,
     .mFactory = &Make<CAMInventoryController>,
     .mModes = {kCheckIn, kNoMode, kNoMode},
     .mInventoryGroup = kInventoryGroupItems},
    {.mFunction = kFunctionAssetItems,
     .mName = "asset-items",
     .mFileNameBase = "AssetItems",
     .mFolderKind = kFolderKindCopies,
     .mPrimaryFormat = kItems,
     .mSecondaryFormat = nullptr,
     .mFactory = &Make<CAMItemsController>,
     .mModes = {kCheckIn, kNoMode, kNoMode},
     .mInventoryGroup = kInventoryGroupItems},
    {.mFunction = kFunctionMediaCirculation,
     .mName = "media-circulation",
     .mFileNameBase = "MediaCirculation",
     .mFolderKind = kFolderKindCirculation,
     .mPrimaryFormat = kCheckIns,
     .mSecondaryFormat = nullptr,
     .mFactory = &Make<CMMCirculationController>,
     .mModes = {kCheckIn, kNoMode, kNoMode},
     .mInventoryGroup = kNone16},
    {.mFunction = kFunctionMediaInventory,
     .mName = "media-inventory",
     .mFileNameBase = "MediaInventory",
     .mFolderKind = kFolderKindInventory,
     .mPrimaryFormat = kCopies,
     .mSecondaryFormat = nullptr,
     .mFactory = &Make<CMMInventoryController>,
     .mModes = {kCheckIn, kNoMode, kNoMode},
     .mInventoryGroup = kInventoryGroupCopies},
    {.mFunction = kFunctionMediaCopies,
     .mName = "media-copies",
     .mFileNameBase = "MediaCopies",
     .mFolderKind = kFolderKindCopies,
     .mPrimaryFormat = kCopies,
     .mSecondaryFormat = nullptr,
     .mFactory = &Make<CMMCopiesController>,
     .mModes = {kCheckIn, kNoMode, kNoMode},
     .mInventoryGroup = kInventoryGroupCopies},
};

// Each row stands at its function's number; a mode has a name exactly when it
// exists, and the modes a function has come first.
constexpr bool IsWellFormed()
{
    // The loop runs over every index up to kFunctionCount, so a table whose rows are out of order
    // or misnumbered fails here.
    for (std::uint16_t function = 0; function < kFunctionCount; ++function)
    {
        const CFunctionInfo& info = kFunctions[function];
        // Every function must have check-in, which GetModeCount relies on to return at least 1.
        if (info.mFunction != function || !info.mModes[kModeCheckIn].mExists)
            return false;
        for (std::uint16_t mode = kModeCheckIn; mode <= kModeCheckOutAlternate; ++mode)
        {
            const CModeInfo& row = info.mModes[mode];
            // A name exactly when the mode exists, a target only on an existing mode, and no
            // existing mode after a missing one; the last rule lets GetModeCount stop at the first
            // gap.
            if ((row.mName != nullptr) != row.mExists || (row.mHasTarget && !row.mExists) ||
                (mode > 0 && row.mExists && !info.mModes[mode - 1].mExists))
                return false;
        }
    }
    return true;
}
// Being constexpr, the check runs at compile time: a malformed table stops the build instead of
// failing at run time.
static_assert(IsWellFormed());

// "YYYY-MM-DD.txt": digits where the pattern has D, the rest literally.
constexpr char kDatePattern[] = "DDDD-DD-DD.txt";
// Ties the pattern to the locator's suffix length, so the two cannot drift apart without a compile
// error.
static_assert(sizeof kDatePattern - 1 == CDayFileLocator::kSuffixLength);

// True only if inText is the date suffix and nothing else; the digits are not checked as a
// calendar date, so "1234-56-78.txt" passes.
bool IsDatePart(const char* inText)
{
    std::size_t i = 0;
    for (; kDatePattern[i] != '\0'; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(inText[i]);
        // The ternary picks the test per pattern character: a digit range for D, an exact match
        // for '-', '.', 't' and 'x'.
        if (kDatePattern[i] == 'D' ? (c < '0' || c > '9') : c != kDatePattern[i])
            return false;
    }
    // Text after ".txt" fails, so "LibraryCopies1234-56-78.txt.bak" matches no function.
    return inText[i] == '\0';
}

} // namespace

std::uint16_t CFunctionInfo::GetModeCount() const
{
    std::uint16_t count = 0;
    // Counts existing modes from the front and stops at the first missing one or after all three:
    // library circulation gives 2, textbook circulation 3.
    while (count < std::size(mModes) && mModes[count].mExists)
        ++count;
    return count;
}

const CFunctionInfo& CFunctionTable::Get(std::uint16_t inFunction)
{
    // The index is checked before the array is read, since kFunctions has exactly kFunctionCount
    // rows.
    FSC_ASSERT_IN_RANGE(inFunction, 0, kFunctionCount - 1);
    return kFunctions[inFunction];
}

const CModeInfo& CFunctionTable::GetMode(std::uint16_t inFunction, std::uint16_t inMode)
{
    // Only the mode is checked here; Get checks the function.
    FSC_ASSERT_IN_RANGE(inMode, kModeCheckIn, kModeCheckOutAlternate);
    return Get(inFunction).mModes[inMode];
}

bool CFunctionTable::FindByName(const char* inName, std::uint16_t& outFunction)
{
    FSC_ASSERT_NOT_NULL(inName);
    for (const CFunctionInfo& info : kFunctions)
    {
        // Exact, case-sensitive comparison; the first matching row wins, which the distinct names
        // make the only one.
        if (std::strcmp(info.mName, inName) == 0)
        {
            outFunction = info.mFunction;
            return true;
        }
    }
    return false;
}

bool CFunctionTable::FindByFileName(const char* inFileName, std::uint16_t& outFunction)
{
    FSC_ASSERT_NOT_NULL(inFileName);
    // The date must follow the whole base directly, so that one function's
    // name never passes for another's ("LibraryInventory" vs "LibraryCopies").
    for (const CFunctionInfo& info : kFunctions)
    {
        const std::size_t baseLength = std::strlen(info.mFileNameBase);
        // strncmp over the base's length fails when inFileName is shorter, because its terminating
        // NUL differs from the base; "LibraryInventory1234-56-78.txt" then matches only the
        // LibraryInventory row.
        if (std::strncmp(inFileName, info.mFileNameBase, baseLength) == 0 &&
            IsDatePart(inFileName + baseLength))
        {
            outFunction = info.mFunction;
            return true;
        }
    }
    return false;
}

std::unique_ptr<CController> CFunctionTable::CreateController(std::uint16_t inFunction,
                                                              CMainWindowGlue* inMainWindow)
{
    FSC_ASSERT_IN_RANGE(inFunction, 0, kFunctionCount - 1);
    FSC_ASSERT_NOT_NULL(inMainWindow);
    // The factory is the row's Make instantiation, which constructs the controller with the
    // window.
    return kFunctions[inFunction].mFactory(inMainWindow);
}
