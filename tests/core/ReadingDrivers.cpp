/*
 * Tests for reading a day's file: what a controller rebuilds when it opens one, and what it
 * reports when it can't. The fixture points the home and current directory at a temporary folder
 * and pins the platform date, so each controller's file name is fixed. Open writes the bytes,
 * attaches a fresh controller to the recording window, clears the window's events and only then
 * reads, so Events() holds just what reading reported. Circulation cases use the library-like
 * grammar of CTestCirculationController. Inventory cases use CTestInventoryController with one of
 * two group tables.
 */
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CrossPlatform/CCirculationController.h"
#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CInventoryController.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/FSCTypes.h"
#include "support/CRecordingWindow.h"
#include "support/CTempFolder.h"
#include "support/CTestCirculationController.h"

namespace
{

using Lines = std::vector<std::string>;

// The non-empty display lines, newest first.
Lines PreviousScans(const CController& inController)
{
    // Empty slots are skipped so each expectation lists only the lines that were filled, in the
    // order GetPreviousScans returns them.
    Lines lines;
    for (std::string_view line : inController.GetPreviousScans())
        if (!line.empty())
            lines.emplace_back(line);
    return lines;
}

// An inventory-style function whose group the test gives.
class CTestInventoryController : public CInventoryController
{
public:
    CTestInventoryController(CMainWindowGlue* inMainWindow, const CInventoryGroup& inGroup)
        : CInventoryController(inMainWindow), mGroup(inGroup)
    {
    }

    // The name given here has to match the one InventoryFile() builds, or the tests would read a
    // file that nobody wrote.
    void GetFileName(char* outName) override { MakeFileName("TestInventory", outName); }

protected:
    const CInventoryGroup& GetGroup() const override { return mGroup; }

private:
    // Held by reference, so the group must outlive the controller; the tests pass the
    // namespace-scope tables below.
    const CInventoryGroup& mGroup;
};

// Judging by the tests, the label and format show up as "Expected to find a Copy" and as the
// display line "Copy T1 scanned", and the name list supplies the "found a Patron" and "found a
// Textbook" of the refusals.
const CInventoryGroup kCopiesGroup = {
    {false, true, false, true},
    kEntryWarningCopy,
    "Copy %s scanned",
    "Copy",
    {"Patron", nullptr, "Textbook", nullptr},
};

// Differs from kCopiesGroup in its flags and in naming the second slot "Copy"; the test below
// shows it refusing "X5" as a Textbook.
const CInventoryGroup kItemsGroup = {
    {false, false, false, true},
    kEntryWarningItem,
    "Item %s scanned",
    "Item",
    {"Patron", "Copy", "Textbook", nullptr},
};

class ReadingTest : public ::testing::Test
{
protected:
    // The order matters: the folder and the date must be in place before any controller builds its
    // file name, and the window starts on textbook circulation in check-in mode unless a test
    // switches it.
    void SetUp() override
    {
        mTemp.BecomeHomeAndCurrentDirectory();
        CFSCPlatform::PinDate(2024, 5, 17);
        std::filesystem::create_directories(Folder());
        mWindow.SetFunction(kFunctionTextbookCirculation, kModeCheckIn);
    }

    // The controllers belong to the test bodies and are already destroyed by now, so the window's
    // pointer is cleared; the date is unpinned so it does not carry over into later tests.
    void TearDown() override
    {
        mWindow.SetController(nullptr);
        CFSCPlatform::UnpinDate();
    }

    std::string Folder() const { return mTemp.Path() + "/Corvale Remote/"; }
    // Both names carry the pinned date, matching what the controllers build from it.
    std::string CirculationFile() const { return Folder() + "TestCirculation2024-05-17.txt"; }
    std::string InventoryFile() const { return Folder() + "TestInventory2024-05-17.txt"; }

    // Writes the day's file, then opens it with a fresh controller.
    template <typename Controller, typename Table>
    std::unique_ptr<Controller> Open(const std::string& inPath, const std::string& inContents,
                                     const Table& inTable)
    {
        CTempFolder::WriteFile(inPath, inContents);
        auto controller = std::make_unique<Controller>(mWindow.GetGlue(), inTable);
        // The controller is attached before reading so that the window can hear what reading
        // reports, such as the cut-short-line question.
        mWindow.SetController(controller.get());
        mWindow.ClearEvents();
        controller->OpenFile();
        return controller;
    }

    CTempFolder mTemp;
    CRecordingWindow mWindow;
};

TEST_F(ReadingTest, TheRulesRebuildCountersLinesAndTarget)
{
    // Six lines of library circulation: check-out, a patron, two copies,
    // check-in, one more copy.
    auto controller = Open<CTestCirculationController>(
        CirculationFile(), "%C123H\r\nP12\r\n1001\r\nT 1002\r\n%C127L\r\n1003\r\n",
        CTestCirculationController::LibraryLikeGrammar());
    EXPECT_EQ(mWindow.Events(), (Lines{"ClearFileWarning", "ClearFileWarning"}));
    // Tracing the six lines: 1003 after the check-in command is the one primary count, 1001 and "T
    // 1002" checked out to P12 are the two secondary counts, and the target stays P12 after the
    // check-in command.
    EXPECT_EQ(controller->mPrimaryCount, 1);
    EXPECT_EQ(controller->mSecondaryCount, 2);
    EXPECT_STREQ(controller->GetTarget(), "P12");
    // the window's mode command is the seventh line
    EXPECT_EQ(PreviousScans(*controller),
              (Lines{"Ready 0", "In 1003", "Ready 0", "Out1 T 1002 to P12", "Out1 1001 to P12",
                     "Target1 P12", "Ready 1"}));
}

TEST_F(ReadingTest, TheLastCheckOutCommandChoosesTheModeOfTheLinesAfterIt)
{
    auto controller = Open<CTestCirculationController>(
        CirculationFile(), "%C124I\r\nP7\r\n55\r\n%c123h\r\nP8\r\n56\r\n%C124I\r\n",
        CTestCirculationController::LibraryLikeGrammar());
    // The lower-case "%c123h" is still read as the check-out command, as its "Ready 1" line shows;
    // 55 under the first mode and 56 under the second both count as out, and the display ends with
    // Ready 2 and then the window's Ready 0.
    EXPECT_EQ(controller->mSecondaryCount, 2);
    EXPECT_EQ(PreviousScans(*controller),
              (Lines{"Ready 0", "Ready 2", "Out1 56 to P8", "Target1 P8", "Ready 1",
                     "Out2 55 to P7", "Target2 P7", "Ready 2"}));
}

TEST_F(ReadingTest, ALineOutOfOrderNamesWhatWasExpectedAndFound)
{
    struct Case
    {
        const char* mContents;
        const char* mMessage;
        // These are the display lines shown before the failing line, newest first; the counters
        // are still expected back at zero.
        Lines mLinesKept;
        // a last line cut short, and nothing else: the window is asked
        const char* mAsked = nullptr;
    };
    const Case cases[] = {
        {"42\r\n", "Expected to find a Command, but found a Barcode instead (Line 1).", {}},
        {"p1\r\n", "Expected to find a Command, but found a Patron instead (Line 1).", {}},
        {"%C127L\r\n1\r\nP1\r\n",
         "Expected to find a Copy or Command, but found a Patron instead (Line 3).",
         {"In 1", "Ready 0"}},
        {"%C123H\r\nX 5\r\n",
         "Expected to find a Patron or Command, but found a Textbook instead (Line 2).",
         {"Ready 1"}},
        {"%C123H\r\nP1\r\nT1\r\nx1\r\n",
         "Expected to find a Copy or Command, but found a Textbook instead (Line 4).",
         {"Out1 T1 to P1", "Target1 P1", "Ready 1"}},
        // another function's command is a plain barcode here
        {"%C120P\r\n", "Expected to find a Command, but found a Barcode instead (Line 1).", {}},
        // the line reader's own rules
        {"%C127L\r\n1",
         "End of file reached prematurely. (Line 2).",
         {"Ready 0"},
         "AskRemoveCutShortLine 1 0"},
        {"%C127L\r\n1\t2\r\n",
         "A scan was found that contains invalid characters (Line 2).",
         {"Ready 0"}},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mContents);
        auto controller =
            Open<CTestCirculationController>(CirculationFile(), testCase.mContents,
                                             CTestCirculationController::LibraryLikeGrammar());
        // Every refusal reports "FileWarning 1", then "ParseError" with the message, and for a
        // cut-short last line the question follows as a third event.
        Lines events{"FileWarning 1", std::string("ParseError ") + testCase.mMessage};
        if (testCase.mAsked != nullptr)
            events.push_back(testCase.mAsked);
        EXPECT_EQ(mWindow.Events(), events);
        EXPECT_FALSE(controller->IsFileOpen());
        EXPECT_EQ(controller->mPrimaryCount, 0);
        EXPECT_EQ(controller->mSecondaryCount, 0);
        EXPECT_EQ(PreviousScans(*controller), testCase.mLinesKept);
        // A failed read leaves the bytes as written: the window's command is not appended, and the
        // recording window's default answer leaves the cut line in place.
        EXPECT_EQ(CTempFolder::ReadFile(CirculationFile()), testCase.mContents);
    }
}

TEST_F(ReadingTest, AGrammarThatFailsItsOwnChecksMakesTheFileCorrupt)
{
    // Each broken grammar starts from this all-kNoRule copy, so it differs only in the cells set
    // after it.
    const auto emptied = []
    {
        CCirculationGrammar result = CTestCirculationController::LibraryLikeGrammar();
        for (auto& row : result.mTable)
        {
            for (CParseCell& cell : row)
                cell = FSCParseCells::kNoRule;
        }
        return result;
    };
    // only the start of a file has cells; an action nobody knows; a state
    // beyond the table's rows
    CCirculationGrammar startOnly = emptied();
    startOnly.mTable[kParseStateStart][kTokenCheckInCommand] = FSCParseCells::kInCommand;
    CCirculationGrammar unknownAction = emptied();
    unknownAction.mTable[kParseStateStart][kTokenCheckInCommand] = {kParseStateCheckingIn, 9};
    CCirculationGrammar beyondTheRows = emptied();
    beyondTheRows.mTable[kParseStateStart][kTokenCheckInCommand] = {kParseStateError, kActionNone};
    // a cell without action: the line is taken and shows nothing
    CCirculationGrammar silent = emptied();
    silent.mTable[kParseStateStart][kTokenCheckInCommand] = {kParseStateCheckingIn, kActionNone};
    silent.mTable[kParseStateCheckingIn][kTokenBarcode] = FSCParseCells::kCheckIn;

    // A broken grammar is not reported as a ParseError on a line: the window gets "FileWarning 0"
    // and "Message 1", the file stays closed and its bytes stay as written.
    for (const CCirculationGrammar* broken : {&startOnly, &unknownAction, &beyondTheRows})
    {
        auto controller =
            Open<CTestCirculationController>(CirculationFile(), "%C127L\r\n7\r\n", *broken);
        EXPECT_EQ(mWindow.Events(), (Lines{"FileWarning 0", "Message 1"}));
        EXPECT_FALSE(controller->IsFileOpen());
        EXPECT_EQ(CTempFolder::ReadFile(CirculationFile()), "%C127L\r\n7\r\n");
    }

    // In the silent grammar the first "%C127L" gives no display line, 7 gives "In 7" and the one
    // primary count, and the newest "Ready 0" comes from the window's own check-in command.
    auto controller =
        Open<CTestCirculationController>(CirculationFile(), "%C127L\r\n7\r\n", silent);
    EXPECT_EQ(controller->mPrimaryCount, 1);
    EXPECT_EQ(PreviousScans(*controller), (Lines{"Ready 0", "In 7"}));
    EXPECT_EQ(mWindow.Events(), (Lines{"ClearFileWarning", "ClearFileWarning"}));
    // A file that reads cleanly gains the window's check-in command at its end.
    EXPECT_EQ(CTempFolder::ReadFile(CirculationFile()), "%C127L\r\n7\r\n%C127L\r\n");
}

TEST_F(ReadingTest, TheBarcodeCheckCountsAcceptedLinesAndRefusesTheOthers)
{
    struct Case
    {
        const CInventoryGroup* mGroup;
        std::string mContents;
        const char* mMessage; // null when the file is clean
        std::int32_t mCount;
        Lines mLines;
        // a last line cut short, and nothing else: the window is asked
        const char* mAsked = nullptr;
    };
    // The empty line shows as "Copy  scanned" with two spaces. The 20-digit barcode is shown as
    // "*" plus its last 13 characters, "8901234567890".
    const Case cases[] = {
        // an empty line and a command line are plain barcodes
        {&kCopiesGroup,
         "T1\r\n\r\n%C123H\r\n",
         nullptr,
         3,
         {"Copy %C123H scanned", "Copy  scanned", "Copy T1 scanned"}},
        {&kCopiesGroup,
         "T1\r\n2\r\nP100\r\n4\r\n",
         "Expected to find a Copy, but found a Patron instead (Line 3).",
         0,
         {"Copy 2 scanned", "Copy T1 scanned"}},
        {&kItemsGroup,
         "X5\r\n",
         "Expected to find a Item, but found a Textbook instead (Line 1).",
         0,
         {}},
        {&kItemsGroup, "12345678901234567890\r\n", nullptr, 1, {"Item *8901234567890 scanned"}},
        {&kItemsGroup,
         "1\r\n2",
         "End of file reached prematurely. (Line 2).",
         0,
         {"Item 1 scanned"},
         "AskRemoveCutShortLine 2 1"},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mContents);
        auto controller =
            Open<CTestInventoryController>(InventoryFile(), testCase.mContents, *testCase.mGroup);
        if (testCase.mMessage == nullptr)
        {
            // A clean inventory read gives one ClearFileWarning, where the circulation reads above
            // give two, and the file gains no command line.
            EXPECT_EQ(mWindow.Events(), (Lines{"ClearFileWarning"}));
            EXPECT_TRUE(controller->IsFileOpen());
        }
        else
        {
            Lines events{"FileWarning 1", std::string("ParseError ") + testCase.mMessage};
            if (testCase.mAsked != nullptr)
                events.push_back(testCase.mAsked);
            EXPECT_EQ(mWindow.Events(), events);
            EXPECT_FALSE(controller->IsFileOpen());
        }
        // After a refusal the count is zero even though the lines before it were shown.
        EXPECT_EQ(controller->mPrimaryCount, testCase.mCount);
        EXPECT_EQ(controller->mSecondaryCount, 0);
        EXPECT_EQ(PreviousScans(*controller), testCase.mLines);
        // nothing written by reading
        EXPECT_EQ(CTempFolder::ReadFile(InventoryFile()), testCase.mContents);
    }
}

TEST_F(ReadingTest, TwentyLinesGiveTwentyAndTheThirteenNewest)
{
    std::string contents;
    Lines expected;
    for (int i = 1; i <= 20; ++i)
    {
        contents += std::to_string(i) + "\r\n";
        if (i > 7)
            expected.insert(expected.begin(), "Copy " + std::to_string(i) + " scanned");
    }
    auto controller = Open<CTestInventoryController>(InventoryFile(), contents, kCopiesGroup);
    EXPECT_EQ(controller->mPrimaryCount, 20);
    EXPECT_EQ(PreviousScans(*controller), expected);
}

TEST_F(ReadingTest, TheBarcodeCheckTakesWhatItsGroupAccepts)
{
    // The window is switched to library inventory before Open so the controller is created under
    // that function.
    mWindow.SetFunction(kFunctionLibraryInventory, kModeCheckIn);
    auto controller = Open<CTestInventoryController>(InventoryFile(), "", kCopiesGroup);
    EXPECT_EQ(controller->GetFolderKind(), kFolderKindInventory);

    struct Step
    {
        const char* mEntry;
        bool mTaken;
        Lines mEvents;
    };
    const Step steps[] = {
        {"T123", true, {"ClearFileWarning"}}, {"P12345678", true, {"ClearFileWarning"}},
        {"p123", false, {"EntryWarning 3"}},  {"X123", false, {"EntryWarning 3"}},
        {"", false, {"EntryWarning 0"}},      {"%c123H", true, {"EntryWarning 8"}},
        {"7", true, {"ClearFileWarning"}},
    };
    // "%c123H" is handled, since it returns true, but with EntryWarning 8; it is neither written
    // nor counted, as the three-line file and the count of 3 below show.
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.mEntry);
        mWindow.ClearEvents();
        EXPECT_EQ(controller->HandleEntry(step.mEntry), step.mTaken);
        EXPECT_EQ(mWindow.Events(), step.mEvents);
    }
    EXPECT_EQ(CTempFolder::ReadFile(InventoryFile()), "T123\r\nP12345678\r\n7\r\n");
    EXPECT_EQ(controller->mPrimaryCount, 3);
    EXPECT_EQ(PreviousScans(*controller),
              (Lines{"Copy 7 scanned", "Copy P12345678 scanned", "Copy T123 scanned"}));

    char line[kPreviousScanLength];
    // A command entry in the target state has no display format here, so formatting it throws.
    EXPECT_THROW(controller->FormatPreviousScan(kModeCheckIn, kEntryStateTarget, kEntryTypeCommand,
                                                "A", line),
                 CFSCException);
}

} // namespace
