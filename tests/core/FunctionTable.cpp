// The thirteen functions: names, day's file names and controllers. Their modes
// and counters are checked against the other layers in gui/ModeAgreement.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "CrossPlatform/CAMCirculationController.h"
#include "CrossPlatform/CAMInventoryController.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CLMCirculationController.h"
#include "CrossPlatform/CLMInventoryController.h"
#include "CrossPlatform/CMMCirculationController.h"
#include "CrossPlatform/CMMInventoryController.h"
#include "CrossPlatform/CScanPatronsController.h"
#include "CrossPlatform/CTBCirculationController.h"
#include "CrossPlatform/CTBInventoryController.h"
#include "support/CRecordingWindow.h"

namespace
{

// One expected row per function: its number, name, file-name base, folder kind and the dynamic
// type its controller must have.
struct FunctionCase
{
    std::uint16_t mFunction;
    const char* mName;
    const char* mFileNameBase;
    std::uint16_t mFolderKind;
    // std::type_index lets the result of typeid be stored in an aggregate and compared.
    std::type_index mController;
};

// Circulation, inventory and copies each cover four functions: library, textbook, asset and media.
// The asset copies row is named "items". Patrons is alone in its folder kind, giving thirteen
// rows.
const FunctionCase kFunctionCases[] = {
    {kFunctionLibraryCirculation, "library-circulation", "LibraryCirculation",
     kFolderKindCirculation, typeid(CLMCirculationController)},
    {kFunctionLibraryInventory, "library-inventory", "LibraryInventory", kFolderKindInventory,
     typeid(CLMInventoryController)},
    {kFunctionLibraryCopies, "library-copies", "LibraryCopies", kFolderKindCopies,
     typeid(CLMCopiesController)},
    {kFunctionTextbookCirculation, "textbook-circulation", "TextbookCirculation",
     kFolderKindCirculation, typeid(CTBCirculationController)},
    {kFunctionTextbookInventory, "textbook-inventory", "TextbookInventory", kFolderKindInventory,
     typeid(CTBInventoryController)},
    {kFunctionTextbookCopies, "textbook-copies", "TextbookCopies", kFolderKindCopies,
     typeid(CTBCopiesController)},
    {kFunctionScanPatrons, "patrons", "Patrons", kFolderKindPatrons,
     typeid(CScanPatronsController)},
    {kFunctionAssetCirculation, "asset-circulation", "AssetCirculation", kFolderKindCirculation,
     typeid(CAMCirculationController)},
    {kFunctionAssetInventory, "asset-inventory", "AssetInventory", kFolderKindInventory,
     typeid(CAMInventoryController)},
    {kFunctionAssetItems, "asset-items", "AssetItems", kFolderKindCopies,
     typeid(CAMItemsController)},
    {kFunctionMediaCirculation, "media-circulation", "MediaCirculation", kFolderKindCirculation,
     typeid(CMMCirculationController)},
    {kFunctionMediaInventory, "media-inventory", "MediaInventory", kFolderKindInventory,
     typeid(CMMInventoryController)},
    {kFunctionMediaCopies, "media-copies", "MediaCopies", kFolderKindCopies,
     typeid(CMMCopiesController)},
};

TEST(FunctionTable, RowsDescribeEachFunction)
{
    // Matching the row count to kFunctionCount means a function added to the table without a row
    // here fails the test.
    ASSERT_EQ(std::size(kFunctionCases), std::size_t{kFunctionCount});
    for (const FunctionCase& expected : kFunctionCases)
    {
        SCOPED_TRACE(expected.mName);
        const CFunctionInfo& info = CFunctionTable::Get(expected.mFunction);
        EXPECT_EQ(info.mFunction, expected.mFunction);
        EXPECT_STREQ(info.mName, expected.mName);
        EXPECT_STREQ(info.mFileNameBase, expected.mFileNameBase);
        EXPECT_EQ(info.mFolderKind, expected.mFolderKind);
    }
    // kFunctionCount is one past the last valid function. Both it and kNone16 must throw rather
    // than return a row.
    EXPECT_THROW(CFunctionTable::Get(kFunctionCount), CFSCException);
    EXPECT_THROW(CFunctionTable::Get(kNone16), CFSCException);
}

TEST(FunctionTable, NamesLeadToTheirFunctionsOnly)
{
    for (const FunctionCase& expected : kFunctionCases)
    {
        // found starts at kNone16, so a lookup that writes nothing is caught by the equality check
        // below.
        std::uint16_t found = kNone16;
        EXPECT_TRUE(CFunctionTable::FindByName(expected.mName, found)) << expected.mName;
        EXPECT_EQ(found, expected.mFunction) << expected.mName;
    }
    // Only exact names match. Empty, partial, differently cased, space-padded or underscored names
    // are refused, and so are the file base or an unrelated name.
    for (const char* unknown :
         {"", "library", "Library-Inventory", "library-inventory ", "library_inventory", "patron",
          "LibraryInventory", "media-check-in"})
    {
        std::uint16_t found = kNone16;
        EXPECT_FALSE(CFunctionTable::FindByName(unknown, found)) << unknown;
        // A failed lookup must leave found unchanged.
        EXPECT_EQ(found, kNone16) << unknown;
    }
}

TEST(FunctionTable, DayFileNamesAreRecognisedByTheirWholeBase)
{
    // A name is accepted only as the exact base followed by a four-digit year, a two-digit month
    // and a two-digit day joined by dashes, plus lowercase ".txt". "0000-00-00" is accepted, so
    // the digits are not checked as a real date. Extra prefixes or suffixes, directories, spaces
    // and a missing base are refused.
    const struct
    {
        const char* mFileName;
        std::uint16_t mFunction; // kNone16: refused
    } cases[] = {
        {"LibraryInventory2024-03-05.txt", kFunctionLibraryInventory},
        {"LibraryCopies2024-03-05.txt", kFunctionLibraryCopies},
        {"LibraryCirculation1999-12-31.txt", kFunctionLibraryCirculation},
        {"Patrons2007-01-01.txt", kFunctionScanPatrons},
        {"AssetItems0000-00-00.txt", kFunctionAssetItems},
        {"MediaCirculation2024-03-05.txt", kFunctionMediaCirculation},
        {"", kNone16},
        {"LibraryInventory", kNone16},
        {"LibraryInventory2024-03-05", kNone16},
        {"LibraryInventory2024-03-05.TXT", kNone16},
        {"LibraryInventory2024-03-05.txt.bak", kNone16},
        {"LibraryInventory2024-3-05.txt", kNone16},
        {"LibraryInventory2024-03-5.txt", kNone16},
        {"LibraryInventory24-03-05.txt", kNone16},
        {"LibraryInventory2024-03-0a.txt", kNone16},
        {"LibraryInventory2024/03/05.txt", kNone16},
        {"LibraryInventory 2024-03-05.txt", kNone16},
        {"libraryinventory2024-03-05.txt", kNone16},
        {"Library2024-03-05.txt", kNone16},
        {"LibraryInventoryCopies2024-03-05.txt", kNone16},
        {"XLibraryInventory2024-03-05.txt", kNone16},
        {"Patron2024-03-05.txt", kNone16},
        {"dir/Patrons2024-03-05.txt", kNone16},
        {"2024-03-05.txt", kNone16},
    };
    for (const auto& entry : cases)
    {
        std::uint16_t found = kNone16;
        // The return value must be true exactly when a function is expected, and found must equal
        // that function or stay kNone16.
        EXPECT_EQ(CFunctionTable::FindByFileName(entry.mFileName, found),
                  entry.mFunction != kNone16)
            << entry.mFileName;
        EXPECT_EQ(found, entry.mFunction) << entry.mFileName;
    }
}

TEST(FunctionTable, ControllersHaveTheirClassFolderAndDayFile)
{
    // Pinning the date makes every controller's day file end in "2024-02-09.txt".
    CFSCPlatform::PinDate(2024, 2, 9);
    CRecordingWindow window;
    for (const FunctionCase& expected : kFunctionCases)
    {
        SCOPED_TRACE(expected.mName);
        std::unique_ptr<CController> controller =
            CFunctionTable::CreateController(expected.mFunction, window.GetGlue());
        ASSERT_NE(controller, nullptr);
        // typeid on the dereferenced controller yields its dynamic type, so this checks the exact
        // subclass created.
        EXPECT_EQ(std::type_index(typeid(*controller)), expected.mController);
        EXPECT_EQ(controller->GetFolderKind(), expected.mFolderKind);

        char name[kFileNameSize];
        controller->GetFileName(name);
        EXPECT_EQ(std::string(name), std::string(expected.mFileNameBase) + "2024-02-09.txt");
        std::uint16_t found = kNone16;
        // Round trip: each controller's own day-file name must lead back to its own function.
        EXPECT_TRUE(CFunctionTable::FindByFileName(name, found));
        EXPECT_EQ(found, expected.mFunction);
    }
    // This plain TEST has no fixture TearDown, so the date is unpinned here.
    CFSCPlatform::UnpinDate();
    // An out-of-range function throws instead of returning a null controller.
    EXPECT_THROW(CFunctionTable::CreateController(kFunctionCount, window.GetGlue()), CFSCException);
}

} // namespace
