#include "CrossPlatform/CFunctionTable.h"

#include <cstring>

#include "CrossPlatform/CAMCirculationController.h"
#include "CrossPlatform/CAMInventoryController.h"
#include "CrossPlatform/CLMCirculationController.h"
#include "CrossPlatform/CLMInventoryController.h"
#include "CrossPlatform/CMMCirculationController.h"
#include "CrossPlatform/CMMInventoryController.h"
#include "CrossPlatform/CScanPatronsController.h"
#include "CrossPlatform/CTBCirculationController.h"
#include "CrossPlatform/CTBInventoryController.h"
#include "CrossPlatform/FSCAssert.h"

namespace
{

constexpr const char* kCheckIns = "Checkins: %d";
constexpr const char* kCheckOuts = "Checkouts: %d";
constexpr const char* kCopies = "Copies scanned: %d";
constexpr const char* kItems = "Items scanned: %d";
constexpr const char* kPatrons = "Patrons scanned: %d";

// By function number.
const CFunctionInfo kFunctions[kFunctionCount] = {
    {kFunctionLibraryCirculation, "library-circulation", "LibraryCirculation",
     kFolderKindCirculation, 2, kCheckIns, kCheckOuts},
    {kFunctionLibraryInventory, "library-inventory", "LibraryInventory", kFolderKindInventory, 1,
     kCopies, nullptr},
    {kFunctionLibraryCopies, "library-copies", "LibraryCopies", kFolderKindCopies, 1, kCopies,
     nullptr},
    {kFunctionTextbookCirculation, "textbook-circulation", "TextbookCirculation",
     kFolderKindCirculation, 3, kCheckIns, kCheckOuts},
    {kFunctionTextbookInventory, "textbook-inventory", "TextbookInventory", kFolderKindInventory, 1,
     kCopies, nullptr},
    {kFunctionTextbookCopies, "textbook-copies", "TextbookCopies", kFolderKindCopies, 1, kCopies,
     nullptr},
    {kFunctionScanPatrons, "patrons", "Patrons", kFolderKindPatrons, 1, kPatrons, nullptr},
    {kFunctionAssetCirculation, "asset-circulation", "AssetCirculation", kFolderKindCirculation, 3,
     kCheckIns, kCheckOuts},
    {kFunctionAssetInventory, "asset-inventory", "AssetInventory", kFolderKindInventory, 1, kItems,
     nullptr},
    {kFunctionAssetItems, "asset-items", "AssetItems", kFolderKindCopies, 1, kItems, nullptr},
    {kFunctionMediaCirculation, "media-circulation", "MediaCirculation", kFolderKindCirculation, 1,
     kCheckIns, nullptr},
    {kFunctionMediaInventory, "media-inventory", "MediaInventory", kFolderKindInventory, 1, kCopies,
     nullptr},
    {kFunctionMediaCopies, "media-copies", "MediaCopies", kFolderKindCopies, 1, kCopies, nullptr},
};

using ControllerFactory = std::unique_ptr<CController> (*)(CMainWindowGlue*);

template <class T> std::unique_ptr<CController> Make(CMainWindowGlue* inMainWindow)
{
    return std::make_unique<T>(inMainWindow);
}

// By function number.
const ControllerFactory kFactories[kFunctionCount] = {
    &Make<CLMCirculationController>, &Make<CLMInventoryController>,   &Make<CLMCopiesController>,
    &Make<CTBCirculationController>, &Make<CTBInventoryController>,   &Make<CTBCopiesController>,
    &Make<CScanPatronsController>,   &Make<CAMCirculationController>, &Make<CAMInventoryController>,
    &Make<CAMItemsController>,       &Make<CMMCirculationController>, &Make<CMMInventoryController>,
    &Make<CMMCopiesController>,
};

// "YYYY-MM-DD.txt": digits where the pattern has D, the rest literally.
constexpr char kDatePattern[] = "DDDD-DD-DD.txt";

bool IsDatePart(const char* inText)
{
    std::size_t i = 0;
    for (; kDatePattern[i] != '\0'; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(inText[i]);
        if (kDatePattern[i] == 'D' ? (c < '0' || c > '9') : c != kDatePattern[i])
            return false;
    }
    return inText[i] == '\0';
}

} // namespace

const CFunctionInfo& CFunctionTable::Get(std::uint16_t inFunction)
{
    FSC_ASSERT_IN_RANGE(inFunction, 0, kFunctionCount - 1);
    return kFunctions[inFunction];
}

bool CFunctionTable::FindByName(const char* inName, std::uint16_t& outFunction)
{
    FSC_ASSERT_NOT_NULL(inName);
    for (const CFunctionInfo& info : kFunctions)
    {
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
    return kFactories[inFunction](inMainWindow);
}
