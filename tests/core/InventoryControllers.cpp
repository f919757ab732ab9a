// The nine barcode-collecting functions: inventory, copies/items, scan patrons.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"
#include "CrossPlatform/FSCTypes.h"
#include "Windows/CPreferencesManager.h"
#include "support/CRecordingWindow.h"
#include "support/CTempFolder.h"

namespace
{

// This suffix matches the date pinned in SetUp, so DayFile names the file the controller writes on
// that day.
constexpr const char* kDate = "2024-03-05.txt";

// Functions that judge entries alike.
const std::vector<std::uint16_t> kCopyFunctions = {kFunctionLibraryInventory,
                                                   kFunctionLibraryCopies, kFunctionMediaInventory,
                                                   kFunctionMediaCopies};
// Each kEntryCases row names one of these group lists; a function runs only the rows whose list
// contains it.
const std::vector<std::uint16_t> kTextbookFunctions = {kFunctionTextbookInventory,
                                                       kFunctionTextbookCopies};
const std::vector<std::uint16_t> kItemFunctions = {kFunctionAssetInventory, kFunctionAssetItems};
const std::vector<std::uint16_t> kPatronFunctions = {kFunctionScanPatrons};

// The four copy functions, two textbook, two item and one patron function, nine in all; each
// appears in exactly one group list.
const std::vector<std::uint16_t> kAllFunctions = {
    kFunctionLibraryInventory, kFunctionLibraryCopies,  kFunctionTextbookInventory,
    kFunctionTextbookCopies,   kFunctionScanPatrons,    kFunctionAssetInventory,
    kFunctionAssetItems,       kFunctionMediaInventory, kFunctionMediaCopies};

// Longer than the display keeps; see the last accepted copy rows.
const std::string kFiftyCharacters(50, '7');

struct EntryCase
{
    // Points at one of the group lists above, and is tested by membership, not by identity.
    const std::vector<std::uint16_t>* mFunctions;
    std::string mEntry;
    std::uint16_t mWarning;   // kNone16: accepted
    std::string mDisplayLine; // for an accepted entry
};

// The 20-character and 50-character entries are shown as a star followed by their last 13
// characters. A four-character P barcode is refused where copies are expected, while the
// nine-character "P12345678" is taken by every group.
const EntryCase kEntryCases[] = {
    // library and media take copies: T barcodes and anything plain
    {&kCopyFunctions, "T", kNone16, "Copy T scanned"},
    {&kCopyFunctions, "T 123", kNone16, "Copy T 123 scanned"},
    {&kCopyFunctions, "t1234567", kNone16, "Copy t1234567 scanned"},
    {&kCopyFunctions, "123", kNone16, "Copy 123 scanned"},
    {&kCopyFunctions, "P12345678", kNone16, "Copy P12345678 scanned"},
    {&kCopyFunctions, "P12a", kNone16, "Copy P12a scanned"},
    {&kCopyFunctions, "%C123H ", kNone16, "Copy %C123H  scanned"},
    {&kCopyFunctions, "ABCDEFGHIJKLMNOPQRST", kNone16, "Copy *HIJKLMNOPQRST scanned"},
    {&kCopyFunctions, kFiftyCharacters, kNone16, "Copy *7777777777777 scanned"},
    {&kCopyFunctions, "P123", kEntryWarningCopy, ""},
    {&kCopyFunctions, "p123", kEntryWarningCopy, ""},
    {&kCopyFunctions, "X123", kEntryWarningCopy, ""},
    {&kCopyFunctions, "x 1", kEntryWarningCopy, ""},
    {&kCopyFunctions, "", kEntryWarningBlank, ""},
    // textbook takes copies and textbooks
    {&kTextbookFunctions, "T123", kNone16, "Textbook T123 scanned"},
    {&kTextbookFunctions, "X123", kNone16, "Textbook X123 scanned"},
    {&kTextbookFunctions, "x  7654321", kNone16, "Textbook x  7654321 scanned"},
    {&kTextbookFunctions, "98765", kNone16, "Textbook 98765 scanned"},
    {&kTextbookFunctions, "P12345678", kNone16, "Textbook P12345678 scanned"},
    {&kTextbookFunctions, "P123", kEntryWarningTextbook, ""},
    {&kTextbookFunctions, "p 4567", kEntryWarningTextbook, ""},
    {&kTextbookFunctions, "", kEntryWarningBlank, ""},
    // asset items carry plain barcodes only
    {&kItemFunctions, "123", kNone16, "Item 123 scanned"},
    {&kItemFunctions, "A-100", kNone16, "Item A-100 scanned"},
    {&kItemFunctions, "X12345678", kNone16, "Item X12345678 scanned"},
    {&kItemFunctions, "T", kNone16, "Item T scanned"},
    {&kItemFunctions, "T123", kEntryWarningItem, ""},
    {&kItemFunctions, "X5", kEntryWarningItem, ""},
    {&kItemFunctions, "P1", kEntryWarningItem, ""},
    {&kItemFunctions, "", kEntryWarningBlank, ""},
    // patrons
    {&kPatronFunctions, "P123", kNone16, "Patron P123 scanned"},
    {&kPatronFunctions, "p 4567", kNone16, "Patron p 4567 scanned"},
    {&kPatronFunctions, "24680", kNone16, "Patron 24680 scanned"},
    {&kPatronFunctions, "P12345678", kNone16, "Patron P12345678 scanned"},
    {&kPatronFunctions, "T123", kEntryWarningPatron, ""},
    {&kPatronFunctions, "X123", kEntryWarningPatron, ""},
    {&kPatronFunctions, "", kEntryWarningBlank, ""},
};

std::string ToLower(std::string inText)
{
    // The cast to unsigned char keeps std::tolower's argument in range for characters above 127,
    // which would be negative as plain char.
    for (char& c : inText)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return inText;
}

// Alternating case from the second character on: "%c123h" -> "%C123h" etc.
std::string MixCase(std::string inText)
{
    // Even indices are lowered and odd ones raised, so "ABCD" becomes "aBcD".
    for (std::size_t i = 0; i < inText.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(inText[i]);
        inText[i] = static_cast<char>(i % 2 == 0 ? std::tolower(c) : std::toupper(c));
    }
    return inText;
}

class InventoryControllers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Makes the temporary folder both home and the current directory, so preferences and the
        // default data folder live inside it.
        mTemp.BecomeHomeAndCurrentDirectory();
        // Pinned so that every day file is named with kDate.
        CFSCPlatform::PinDate(2024, 3, 5);
    }

    void TearDown() override
    {
        // The test body's controllers are already destroyed by now, so the window's pointer to
        // them is cleared.
        mWindow.SetController(nullptr);
        CFSCPlatform::UnpinDate();
    }

    // What the window does when the operator chooses the function.
    std::unique_ptr<CController> Choose(std::uint16_t inFunction)
    {
        // Detached first so that the window never points at a controller that is being replaced.
        mWindow.SetController(nullptr);
        // Every function starts in check-in mode. The table then builds the controller on the
        // window's glue, and OpenFile reads any existing day file, raising the events the tests
        // inspect.
        mWindow.SetFunction(inFunction, kModeCheckIn);
        std::unique_ptr<CController> controller =
            CFunctionTable::CreateController(inFunction, mWindow.GetGlue());
        mWindow.SetController(controller.get());
        controller->OpenFile();
        return controller;
    }

    // The folder the day files go to unless UseSeparateFolders has saved other folders.
    std::string DefaultFolder() const { return mTemp.Path() + "/Corvale Remote/"; }

    std::string DayFile(std::uint16_t inFunction, const std::string& inFolder) const
    {
        // Joined without a separator, so inFolder must end with '/'.
        return inFolder + CFunctionTable::Get(inFunction).mFileNameBase + kDate;
    }

    std::string DayFile(std::uint16_t inFunction) const
    {
        return DayFile(inFunction, DefaultFolder());
    }

    // The thirteen display lines, newest first, as the window shows them.
    static std::vector<std::string> Displayed(const CController& inController)
    {
        // Copied into a vector so that EXPECT_EQ can compare it; index 0 is the newest line.
        const auto lines = inController.GetPreviousScans();
        return std::vector<std::string>(lines.begin(), lines.end());
    }

    // Gives each data folder kind a folder of its own.
    std::vector<std::string> UseSeparateFolders()
    {
        // The names only label the folders; the returned vector is indexed by folder kind.
        const char* names[kFolderKindCount] = {"circulation", "inventory", "copies", "patrons"};
        std::vector<std::string> folders;
        Preferences preferences;
        CPreferencesManager::Load(&preferences);
        for (std::uint16_t kind = 0; kind < kFolderKindCount; ++kind)
        {
            folders.push_back(mTemp.Path() + "/" + names[kind] + "/");
            std::filesystem::create_directory(folders.back());
            // snprintf truncates a path longer than kPathSize - 1 characters instead of
            // overflowing the fixed field.
            std::snprintf(preferences.dataFolder[kind], kPathSize, "%s", folders.back().c_str());
        }
        // Saved before any Choose, so the controllers built afterwards write into these folders.
        CPreferencesManager::Save(&preferences);
        return folders;
    }

    CTempFolder mTemp;
    CRecordingWindow mWindow;
};

TEST_F(InventoryControllers, EntriesAreAcceptedOrRefusedByTheFunctionsGroup)
{
    for (std::uint16_t function : kAllFunctions)
    {
        // One controller serves all the rows of its group, so the expected file and count build up
        // across the rows.
        std::unique_ptr<CController> controller = Choose(function);
        std::string expectedFile;
        std::int32_t expectedCount = 0;
        for (const EntryCase& entryCase : kEntryCases)
        {
            bool isInGroup = false;
            for (std::uint16_t member : *entryCase.mFunctions)
                isInGroup = isInGroup || member == function;
            if (!isInGroup)
                continue;
            SCOPED_TRACE(std::string(CFunctionTable::Get(function).mName) + " \"" +
                         entryCase.mEntry + "\"");

            // Kept so that a refused entry can be shown to leave the newest display line
            // unchanged.
            const std::string newestBefore = Displayed(*controller)[0];
            mWindow.ClearEvents();
            const bool isAccepted = entryCase.mWarning == kNone16;
            EXPECT_EQ(controller->HandleEntry(entryCase.mEntry.c_str()), isAccepted);
            if (isAccepted)
            {
                // Each accepted entry becomes one CRLF line in arrival order, and the whole file
                // is compared after every row.
                expectedFile += entryCase.mEntry + "\r\n";
                ++expectedCount;
                // An accepted entry raises only the file-warning clear; the window gets no other
                // event.
                EXPECT_EQ(mWindow.Events(), std::vector<std::string>{"ClearFileWarning"});
                EXPECT_EQ(Displayed(*controller)[0], entryCase.mDisplayLine);
            }
            else
            {
                EXPECT_EQ(
                    mWindow.Events(),
                    std::vector<std::string>{"EntryWarning " + std::to_string(entryCase.mWarning)});
                EXPECT_EQ(Displayed(*controller)[0], newestBefore);
            }
            EXPECT_EQ(controller->mPrimaryCount, expectedCount);
            // None of these functions uses the secondary count.
            EXPECT_EQ(controller->mSecondaryCount, 0);
            EXPECT_EQ(CTempFolder::ReadFile(DayFile(function)), expectedFile);
        }
        // Guards against a group whose rows would all be refusals.
        EXPECT_GT(expectedCount, 0);
    }
}

TEST_F(InventoryControllers, EveryCommandInAnyCaseIsRefusedAndNothingWritten)
{
    for (std::uint16_t function : kAllFunctions)
    {
        std::unique_ptr<CController> controller = Choose(function);
        // One accepted scan first, so the file exists and the count starts at 1.
        ASSERT_TRUE(controller->HandleEntry("4711"));
        for (const char* command : kCommandStrings)
        {
            for (const std::string& spelling :
                 {std::string(command), ToLower(command), MixCase(command)})
            {
                SCOPED_TRACE(std::string(CFunctionTable::Get(function).mName) + " " + spelling);
                mWindow.ClearEvents();
                // A command is refused with the command-not-allowed warning, yet HandleEntry still
                // returns true; the mode, count and file stay as before.
                EXPECT_TRUE(controller->HandleEntry(spelling.c_str()));
                EXPECT_EQ(mWindow.Events(),
                          std::vector<std::string>{"EntryWarning " +
                                                   std::to_string(kEntryWarningCommandNotAllowed)});
            }
        }
        EXPECT_EQ(controller->mPrimaryCount, 1);
        EXPECT_EQ(mWindow.GetMode(), kModeCheckIn);
        EXPECT_EQ(CTempFolder::ReadFile(DayFile(function)), "4711\r\n");
    }
}

TEST_F(InventoryControllers, ACorruptFileIsReportedAndNeverExtended)
{
    std::filesystem::create_directory(DefaultFolder());
    const std::string corrupt = "T1\r\n22\r\nP100\r\n33\r\n";
    CTempFolder::WriteFile(DayFile(kFunctionLibraryInventory), corrupt);

    std::unique_ptr<CController> controller = Choose(kFunctionLibraryInventory);
    const std::string parseError =
        "ParseError Expected to find a Copy, but found a Patron instead (Line 3).";
    // Opening reports the file warning and the parse error, counts nothing and leaves the file
    // closed.
    EXPECT_EQ(mWindow.Events(), (std::vector<std::string>{"FileWarning 1", parseError}));
    EXPECT_EQ(controller->mPrimaryCount, 0);
    EXPECT_FALSE(controller->IsFileOpen());

    // Each further scan tries the file again, finds the same line and writes nothing.
    mWindow.ClearEvents();
    // Retrying on each entry repeats the same two events.
    controller->HandleEntry("44");
    EXPECT_EQ(mWindow.Events(), (std::vector<std::string>{"FileWarning 1", parseError}));
    EXPECT_EQ(CTempFolder::ReadFile(DayFile(kFunctionLibraryInventory)), corrupt);
    EXPECT_EQ(controller->mPrimaryCount, 0);
}

TEST_F(InventoryControllers, LibraryInventoryAndCopiesKeepSeparateFilesAndCounts)
{
    const std::vector<std::string> folders = UseSeparateFolders();
    {
        // Each block destroys its controller before the next function is chosen.
        std::unique_ptr<CController> inventory = Choose(kFunctionLibraryInventory);
        for (const char* copy : {"T1", "T2", "T3"})
            ASSERT_TRUE(inventory->HandleEntry(copy));
    }
    {
        std::unique_ptr<CController> copies = Choose(kFunctionLibraryCopies);
        EXPECT_EQ(copies->mPrimaryCount, 0);
        ASSERT_TRUE(copies->HandleEntry("900"));
        EXPECT_EQ(copies->mPrimaryCount, 1);
    }
    const std::string inventoryFile =
        DayFile(kFunctionLibraryInventory, folders[kFolderKindInventory]);
    const std::string copiesFile = DayFile(kFunctionLibraryCopies, folders[kFolderKindCopies]);
    EXPECT_EQ(CTempFolder::ReadFile(inventoryFile), "T1\r\nT2\r\nT3\r\n");
    EXPECT_EQ(CTempFolder::ReadFile(copiesFile), "900\r\n");

    // Reopening re-reads the inventory file, restoring its count of 3 and showing T3 as the newest
    // line.
    std::unique_ptr<CController> inventory = Choose(kFunctionLibraryInventory);
    EXPECT_EQ(inventory->mPrimaryCount, 3);
    EXPECT_EQ(Displayed(*inventory)[0], "Copy T3 scanned");
}

TEST_F(InventoryControllers, EachFunctionWritesIntoTheFolderOfItsKind)
{
    const std::vector<std::string> folders = UseSeparateFolders();
    // Inventory functions map to the inventory folder, copies and items to the copies folder, and
    // scan patrons to the patrons folder; none of the nine writes to the circulation folder.
    const struct
    {
        std::uint16_t mFunction;
        std::uint16_t mFolderKind;
    } cases[] = {
        {kFunctionLibraryInventory, kFolderKindInventory},
        {kFunctionLibraryCopies, kFolderKindCopies},
        {kFunctionTextbookInventory, kFolderKindInventory},
        {kFunctionTextbookCopies, kFolderKindCopies},
        {kFunctionScanPatrons, kFolderKindPatrons},
        {kFunctionAssetInventory, kFolderKindInventory},
        {kFunctionAssetItems, kFolderKindCopies},
        {kFunctionMediaInventory, kFolderKindInventory},
        {kFunctionMediaCopies, kFolderKindCopies},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(CFunctionTable::Get(entry.mFunction).mName);
        std::unique_ptr<CController> controller = Choose(entry.mFunction);
        EXPECT_EQ(mWindow.Events(), std::vector<std::string>{"ClearFileWarning"});
        ASSERT_TRUE(controller->HandleEntry("5550123"));
        // The day file must exist in its own kind's folder and in no other.
        for (std::uint16_t kind = 0; kind < kFolderKindCount; ++kind)
            EXPECT_EQ(CTempFolder::Exists(DayFile(entry.mFunction, folders[kind])),
                      kind == entry.mFolderKind);
        EXPECT_EQ(CTempFolder::ReadFile(DayFile(entry.mFunction, folders[entry.mFolderKind])),
                  "5550123\r\n");
        // Cleared so that the next Choose's event check sees only its own events.
        mWindow.ClearEvents();
    }
}

// A random entry of the kinds an operator produces: commands in any case,
// P/T/X barcodes with or without spaces, numbers, empties, other text.
std::string RandomEntry(std::mt19937& ioRandom)
{
    const auto pick = [&ioRandom](std::uint32_t inCount) { return ioRandom() % inCount; };
    const auto digits = [&](std::uint32_t inCount)
    {
        std::string text;
        for (std::uint32_t i = 0; i < inCount; ++i)
            text += static_cast<char>('0' + pick(10));
        return text;
    };
    // Six outcomes: 0 gives a command, 1 and 2 give a letter barcode at twice the weight, 3 gives
    // 1 to 12 digits, 4 gives an empty entry, and 5 gives printable text.
    switch (pick(6))
    {
    case 0:
    {
        std::string command = kCommandStrings[pick(kCommandCount)];
        // The command comes as listed one time in three; otherwise it is lowered or mixed with
        // equal odds.
        return pick(3) == 0 ? command : pick(2) == 0 ? ToLower(command) : MixCase(command);
    }
    case 1:
    case 2:
    {
        const char letters[] = "PpTtXx";
        // A letter, 0 to 2 spaces and 0 to 8 digits, so a bare "T" or "x  " can come out.
        return std::string(1, letters[pick(6)]) + std::string(pick(3), ' ') + digits(pick(9));
    }
    case 3:
        return digits(1 + pick(12));
    case 4:
        return "";
    default:
    {
        std::string text;
        for (std::uint32_t i = 0, length = 1 + pick(50); i < length; ++i)
            text += static_cast<char>(' ' + pick(95));
        return text;
    }
    }
}

TEST_F(InventoryControllers, ReReadingGivesWhatWasShownLive)
{
    for (std::uint16_t function : kAllFunctions)
    {
        for (std::uint32_t seed = 1; seed <= 3; ++seed)
        {
            SCOPED_TRACE(std::string(CFunctionTable::Get(function).mName) + " seed " +
                         std::to_string(seed));
            // Removed so that each seed starts from an empty day file.
            std::filesystem::remove(DayFile(function));
            // Distinct for each function and seed: seed 2 of function f gives 2000 + f.
            std::mt19937 random(seed * 1000 + function);

            std::string inputs; // named in a failure, to replay it
            std::int32_t liveCount = 0;
            std::vector<std::string> liveLines;
            {
                std::unique_ptr<CController> live = Choose(function);
                for (int i = 0; i < 60; ++i)
                {
                    const std::string entry = RandomEntry(random);
                    // The brackets make empty entries and trailing spaces visible in a failure
                    // message.
                    inputs += "\n[" + entry + "]";
                    live->HandleEntry(entry.c_str());
                }
                // Read before the block ends and the live controller is destroyed.
                liveCount = live->mPrimaryCount;
                liveLines = Displayed(*live);
            }
            const std::string contents = CTempFolder::ReadFile(DayFile(function));
            int lineCount = 0;
            // Counts the CRLF terminators; each accepted scan is expected to add exactly one.
            for (std::size_t at = contents.find("\r\n"); at != std::string::npos;
                 at = contents.find("\r\n", at + 2))
                ++lineCount;

            mWindow.ClearEvents();
            std::unique_ptr<CController> fresh = Choose(function);
            // A fresh controller must read the file without a warning and reproduce the live count
            // and all 13 display lines.
            EXPECT_EQ(mWindow.Events(), std::vector<std::string>{"ClearFileWarning"}) << inputs;
            EXPECT_EQ(fresh->mPrimaryCount, liveCount) << inputs;
            EXPECT_EQ(lineCount, liveCount) << inputs;
            EXPECT_EQ(Displayed(*fresh), liveLines) << inputs;
        }
    }
}

} // namespace
