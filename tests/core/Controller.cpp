/*
 * These tests drive CController's recording and day-file life cycle through CToyController, the
 * smallest subclass, and through the circulation test controller. CRecordingWindow turns each
 * window call into an event string for comparison. The fixture makes a temporary folder the home
 * and current directory, pins the date so the day file's name is fixed, and in TearDown restores
 * the real system calls and the clock. Disk failures are injected by swapping entries of
 * CFSCSystemCalls::Current() for the Refused functions. Written files are read back through
 * CTempFolder to show what actually reached the disk.
 */
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CDayFileLocator.h"
#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCLineReader.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/CParseException.h"
#include "CrossPlatform/FSCTypes.h"
#include "Windows/CPreferencesManager.h"
#include "support/CRecordingWindow.h"
#include "support/CTempFolder.h"
#include "support/CTestCirculationController.h"

namespace
{

using Events = std::vector<std::string>;

// The plainest controller: every non-empty barcode is taken, counted and
// shown as "Scanned <entry>"; no commands. Its file is re-read line by line,
// and a line "BAD" makes the file corrupt.
class CToyController : public CController
{
public:
    // inBase is kept as a pointer, not copied, so the text must outlive the controller. With the
    // default "Toy" and the pinned day, MakeFileName gives kToyFileName.
    explicit CToyController(CMainWindowGlue* inMainWindow, const char* inBase = "Toy")
        : CController(inMainWindow), mBase(inBase)
    {
    }

    void GetFileName(char* outName) override { MakeFileName(mBase, outName); }
    // Inventory kind, so the inventory data-folder preference decides where the day file goes; the
    // folder tests below set that slot.
    std::uint16_t GetFolderKind() override { return kFolderKindInventory; }
    // The mode and state are ignored. The line is zeroed, then filled with "Scanned" or "Command"
    // and the shortened entry. A 50-character entry of sevens shows as "Scanned " followed by a
    // star and thirteen sevens.
    void FormatPreviousScan(std::uint16_t, std::uint16_t, std::uint16_t inEntryType,
                            const char* inEntry, char* outLine) override
    {
        std::memset(outLine, 0, kPreviousScanLength);
        char entry[kEntryFieldSize];
        ShortenForDisplay(inEntry, entry);
        std::snprintf(outLine, kPreviousScanLength, "%s %s",
                      inEntryType == kEntryTypeBarcode ? "Scanned" : "Command", entry);
    }
    // Only the primary counter moves; mSecondaryCount stays 0 for this controller.
    void CountEntry() override { ++mPrimaryCount; }
    // Each line read is shown and counted as a barcode. A line "BAD" throws a CParseException
    // carrying the reader's line number. Lines before it have already been added to the ring,
    // while the corrupt-file test expects the count back at 0 afterwards.
    void ReadFile() override
    {
        CFSCLineReader reader(mFile.get());
        char line[kEntryFieldSize];
        while (reader.ReadLine(line, sizeof line))
        {
            if (std::strcmp(line, "BAD") == 0)
                throw CParseException("Barcode", "Bad",
                                      static_cast<std::int32_t>(reader.mLineNumber));
            char display[kPreviousScanLength];
            FormatPreviousScan(kModeCheckIn, kEntryStateTarget, kEntryTypeBarcode, line, display);
            AddPreviousScan(display);
            ++mPrimaryCount;
        }
    }

private:
    // Not owned; see the constructor.
    const char* mBase;
};

constexpr const char* kToyFileName = "Toy2024-05-17.txt";
constexpr const char* kCirculationFileName = "TestCirculation2024-05-17.txt";

// The thirteen display lines, newest first, as the window walks the ring.
Events PreviousScans(const CController& inController)
{
    const auto lines = inController.GetPreviousScans();
    return Events(lines.begin(), lines.end());
}

// inLines followed by empty lines up to thirteen.
Events Padded(Events inLines)
{
    // resize pads with empty strings up to kPreviousScanCount, so callers list only the non-empty
    // lines, newest first.
    inLines.resize(kPreviousScanCount);
    return inLines;
}

// Returns the CFSCException text, or "(no exception)" when the call returns normally. Other
// exception types pass through.
std::string MessageOf(const std::function<void()>& inCall)
{
    try
    {
        inCall();
    }
    catch (const CFSCException& exception)
    {
        return exception.what();
    }
    return "(no exception)";
}

// Injected failures of the file system, one per test at most.
int sWriteCalls = 0;

ssize_t RefusedWrite(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}

// The first call writes half the requested bytes through the real write, a short write: an 8-byte
// request puts 4 bytes on disk. Every later call fails as a full device.
ssize_t HalfThenRefusedWrite(int inFd, const void* inBuffer, size_t inCount)
{
    if (sWriteCalls++ == 0)
        return CFSCSystemCalls::Real().write(inFd, inBuffer, inCount / 2);
    errno = ENOSPC;
    return -1;
}

int RefusedSync(int)
{
    errno = EIO;
    return -1;
}

ssize_t RefusedRead(int, void*, size_t)
{
    errno = EIO;
    return -1;
}

int RefusedUnlink(const char*)
{
    errno = EACCES;
    return -1;
}

// Only opens with O_CREAT are refused. Existing files still open through the real call, so reading
// works but a new file cannot be made.
int RefusedCreate(const char* inPath, int inFlags, mode_t inMode)
{
    if ((inFlags & O_CREAT) != 0)
    {
        errno = EACCES;
        return -1;
    }
    return CFSCSystemCalls::Real().open(inPath, inFlags, inMode);
}

class ControllerTest : public ::testing::Test
{
protected:
    // Making the temporary folder the home puts both the preferences file and the default data
    // folder inside it. Pinning the date fixes kToyFileName and kCirculationFileName.
    void SetUp() override
    {
        mTemp.BecomeHomeAndCurrentDirectory();
        CFSCPlatform::PinDate(2024, 5, 17);
        sWriteCalls = 0;
    }

    // Swapped calls and the pinned day are process-wide, so they are restored before the next
    // test. The window is also told to drop any controller that was created in the test body.
    void TearDown() override
    {
        CFSCSystemCalls::Reset();
        CFSCPlatform::UnpinDate();
        mWindow.SetController(nullptr);
    }

    // The default data folder under the temporary home, ending with a separator as the preference
    // stores it.
    std::string DefaultFolder() const { return mTemp.Path() + "/Corvale Remote/"; }
    std::string ToyFile() const { return DefaultFolder() + kToyFileName; }

    // Loads the saved preferences, zeroes the whole slot, writes at most kPathSize - 1 characters
    // into it and saves. The other folder kinds keep their stored values.
    static void SetPreferencesFolder(std::uint16_t inKind, const std::string& inFolder)
    {
        Preferences preferences;
        CPreferencesManager::Load(&preferences);
        std::memset(preferences.dataFolder[inKind], 0, kPathSize);
        std::snprintf(preferences.dataFolder[inKind], kPathSize, "%s", inFolder.c_str());
        CPreferencesManager::Save(&preferences);
    }

    static std::string PreferencesFolder(std::uint16_t inKind)
    {
        Preferences preferences;
        CPreferencesManager::Load(&preferences);
        return preferences.dataFolder[inKind];
    }

    // A real folder whose path, its final separator included, has inLength characters.
    std::string MakeFolderOfLength(std::size_t inLength, char inLetter) const
    {
        std::string folder = mTemp.Path() + "/";
        while (inLength - folder.size() > 256)
            folder += std::string(200, inLetter) + "/";
        folder += std::string(inLength - folder.size() - 1, inLetter) + "/";
        std::filesystem::create_directories(folder);
        return folder;
    }

    CTempFolder mTemp;
    CRecordingWindow mWindow;
};

// Opening creates an empty file. Each accepted entry is already on disk with CRLF when HandleEntry
// returns. Five ClearFileWarning events are one from opening and one from each of the four
// entries.
TEST_F(ControllerTest, EntriesAreLinesOnDiskWhenRecordingReturns)
{
    CToyController controller(mWindow.GetGlue());
    controller.OpenFile();
    ASSERT_TRUE(controller.IsFileOpen());
    EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "");

    // kMaxEntryLength is the longest length accepted; one more character beeps in the next test.
    const std::string longest(kMaxEntryLength, '7');
    const char* entries[] = {"A1", "T 22", "p", longest.c_str()};
    std::string expected;
    for (const char* entry : entries)
    {
        EXPECT_TRUE(controller.HandleEntry(entry)) << entry;
        expected += std::string(entry) + "\r\n";
        // read through another descriptor: nothing is held back in this process
        EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), expected);
    }
    EXPECT_EQ(controller.mPrimaryCount, 4);
    EXPECT_EQ(controller.mSecondaryCount, 0);
    EXPECT_EQ(PreviousScans(controller),
              Padded({"Scanned *7777777777777", "Scanned p", "Scanned T 22", "Scanned A1"}));
    EXPECT_EQ(mWindow.Count("ClearFileWarning"), 5) << mWindow.EventsText();
    EXPECT_EQ(mWindow.Count("Beep"), 0);
}

// An empty entry through HandleEntry gives only the blank warning, EntryWarning 0, and leaves the
// file, counter and ring as they were.
TEST_F(ControllerTest, RefusedEntriesWriteNothingAndChangeNothing)
{
    CToyController controller(mWindow.GetGlue());
    controller.OpenFile();
    controller.HandleEntry("first");
    mWindow.ClearEvents();

    EXPECT_FALSE(controller.HandleEntry(""));
    EXPECT_EQ(mWindow.Events(), (Events{"EntryWarning 0"}));
    EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "first\r\n");
    EXPECT_EQ(controller.mPrimaryCount, 1);
    EXPECT_EQ(PreviousScans(controller), Padded({"Scanned first"}));
}

// Each text is refused with a single Beep: over kMaxEntryLength, empty, or containing a tab, DEL,
// a line feed or a byte above 0x7F. The empty case goes through RecordEntry, which beeps where
// HandleEntry would give the blank warning.
TEST_F(ControllerTest, TextsTheReaderWouldRefuseBeepAndAreNotWritten)
{
    CToyController controller(mWindow.GetGlue());
    controller.OpenFile();
    mWindow.ClearEvents();

    const std::string tooLong(kMaxEntryLength + 1, '8');
    const std::string muchTooLong(200, '9');
    struct Case
    {
        const char* mName;
        std::function<bool()> mRecord;
    };
    const Case cases[] = {
        {"51 characters", [&] { return controller.HandleEntry(tooLong.c_str()); }},
        {"200 characters", [&] { return controller.HandleEntry(muchTooLong.c_str()); }},
        {"empty", [&] { return controller.RecordEntry(kEntryTypeBarcode, ""); }},
        {"tab", [&] { return controller.HandleEntry("12\t34"); }},
        {"byte 0xE9", [&] { return controller.HandleEntry("caf\xE9"); }},
        {"DEL", [&] { return controller.HandleEntry("12\x7F"); }},
        {"line feed", [&] { return controller.HandleEntry("12\n34"); }},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mName);
        mWindow.ClearEvents();
        EXPECT_FALSE(testCase.mRecord());
        EXPECT_EQ(mWindow.Events(), (Events{"Beep"}));
    }
    EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "");
    EXPECT_EQ(controller.mPrimaryCount, 0);
    EXPECT_EQ(PreviousScans(controller), Padded({}));
}

// The open file is checked before the entry type, and the type before the entry pointer. None of
// the refusals writes anything.
TEST_F(ControllerTest, RecordingChecksItsArgumentsBeforeAnything)
{
    CToyController controller(mWindow.GetGlue());
    EXPECT_EQ(MessageOf([&] { controller.RecordEntry(kEntryTypeBarcode, "A"); })
                  .rfind("mFile is NULL (\"CrossPlatform/CController.cpp\"", 0),
              0u);
    controller.OpenFile();
    EXPECT_EQ(MessageOf([&] { controller.RecordEntry(2, "A"); })
                  .rfind("inEntryType (2) is NOT in [0..1] (\"", 0),
              0u);
    EXPECT_EQ(MessageOf([&] { controller.RecordEntry(kEntryTypeBarcode, nullptr); })
                  .rfind("inEntry is NULL (\"", 0),
              0u);
    // The constructor itself refuses a null window, so no controller exists without one.
    EXPECT_EQ(MessageOf([] { CToyController noWindow(nullptr); }).rfind("inMainWindow is NULL", 0),
              0u);
    EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "");
}

// For a controller without commands, HandleEntry still returns true, so the entry is consumed. The
// only event is EntryWarning 8, and nothing is written or counted.
TEST_F(ControllerTest, CommandsAreNeverWrittenByTakingThem)
{
    CToyController controller(mWindow.GetGlue());
    controller.OpenFile();
    mWindow.ClearEvents();

    // A function without commands refuses all eleven, in any case.
    for (const char* command : {"%C123H", "%c159e", "%C167I", "%c118S"})
    {
        mWindow.ClearEvents();
        EXPECT_TRUE(controller.HandleEntry(command)) << command;
        EXPECT_EQ(mWindow.Events(), (Events{"EntryWarning 8"})) << command;
    }
    EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "");
    EXPECT_EQ(controller.mPrimaryCount, 0);
}

// The library-like grammar maps mode 0 to "%C127L" and mode 1 to "%C123H". Opening in mode 0
// therefore writes "%C127L" first.
TEST_F(ControllerTest, AnAllowedCommandWritesOnlyWhatItsModeChangeWrites)
{
    mWindow.SetFunction(kFunctionTextbookCirculation, kModeCheckIn);
    CTestCirculationController controller(mWindow.GetGlue(),
                                          CTestCirculationController::LibraryLikeGrammar());
    mWindow.SetController(&controller);
    controller.OpenFile();
    const std::string file = DefaultFolder() + kCirculationFileName;
    EXPECT_EQ(CTempFolder::ReadFile(file), "%C127L\r\n");

    struct Step
    {
        const char* mEntry;
        Events mEvents;
        const char* mAppended;
    };
    const Step steps[] = {
        // scanned in lower case, written as the table spells it
        {"%c123h", {"SetMode 1", "ClearFileWarning"}, "%C123H\r\n"},
        // the current mode's command before any target: nothing at all
        {"%C123H", {}, ""},
        {"%C127l", {"SetMode 0", "ClearFileWarning"}, "%C127L\r\n"},
        {"%C127L", {}, ""},
        // another function's command and the two that no function allows
        {"%C120P", {"EntryWarning 8"}, ""},
        {"%C159E", {"EntryWarning 8"}, ""},
        {"%C167I", {"EntryWarning 8"}, ""},
    };
    // Starts with the mode command that opening wrote.
    std::string expected = "%C127L\r\n";
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.mEntry);
        mWindow.ClearEvents();
        EXPECT_TRUE(controller.HandleEntry(step.mEntry));
        EXPECT_EQ(mWindow.Events(), step.mEvents) << mWindow.EventsText();
        expected += step.mAppended;
        EXPECT_EQ(CTempFolder::ReadFile(file), expected);
    }
    EXPECT_EQ(mWindow.GetMode(), kModeCheckIn);
}

// With 2 × 13 + 3 = 29 entries, the newest slot wraps past every position twice. Before any entry
// the newest index is 0, and after all of them index 13, one past the ring, throws.
TEST_F(ControllerTest, TheRingShowsTheThirteenNewestNewestFirst)
{
    CToyController controller(mWindow.GetGlue());
    controller.OpenFile();
    EXPECT_EQ(controller.GetNewestPreviousScan(), 0);

    // Two turns of the ring and a bit: every wrap from slot 0 to 12.
    Events recorded;
    for (int i = 1; i <= 2 * static_cast<int>(kPreviousScanCount) + 3; ++i)
    {
        const std::string entry = "E" + std::to_string(i);
        ASSERT_TRUE(controller.HandleEntry(entry.c_str()));
        recorded.insert(recorded.begin(), "Scanned " + entry);
        const Events expected(recorded.begin(),
                              recorded.begin() +
                                  std::min<std::size_t>(recorded.size(), kPreviousScanCount));
        ASSERT_EQ(PreviousScans(controller), Padded(expected)) << "after " << i;
    }
    EXPECT_EQ(controller.mPrimaryCount, 29);
    EXPECT_THROW(
        {
            char line[kPreviousScanLength];
            controller.GetPreviousScan(13, line);
        },
        CFSCException);
}

// Texts of up to 14 characters are shown whole. Longer ones become '*' plus the last 13, so
// "123456789012345" shows as "*3456789012345". The pre-fill with 'x' shows the rest of the field
// is zeroed.
TEST_F(ControllerTest, ShortenForDisplayKeepsTheLastThirteenBehindAStar)
{
    struct Case
    {
        std::string mText;
        std::string mShown;
    };
    const Case cases[] = {
        {"", ""},
        {"12345678901234", "12345678901234"},
        {"123456789012345", "*345678901234"
                            "5"},
        {"1234567890123456", "*456789012345"
                             "6"},
        {std::string(36, 'a') + "bcdefghijklmn", "*bcdefghijklmn"},
    };
    for (const Case& testCase : cases)
    {
        char shown[kEntryFieldSize];
        std::memset(shown, 'x', sizeof shown);
        CController::ShortenForDisplay(testCase.mText.c_str(), shown);
        char expected[kEntryFieldSize] = {};
        std::memcpy(expected, testCase.mShown.data(), testCase.mShown.size());
        EXPECT_EQ(std::memcmp(shown, expected, sizeof shown), 0) << testCase.mText;
    }
}

// "111" in mode 0 is the only primary count. The six items after "L9" and the two after "P5" make
// 8 secondary counts. The repeated "%C123H" after a target is written and shows "Ready 1" again.
// The oldest surviving line is the "Ready 1" from the first mode change.
TEST_F(ControllerTest, OpeningAgainRestoresCountersAndLinesAndWritesTheModesCommand)
{
    mWindow.SetFunction(kFunctionTextbookCirculation, kModeCheckIn);
    std::int32_t primary = 0;
    std::int32_t secondary = 0;
    Events lines;
    {
        CTestCirculationController controller(mWindow.GetGlue(),
                                              CTestCirculationController::LibraryLikeGrammar());
        mWindow.SetController(&controller);
        controller.OpenFile();
        for (const char* entry : {"111", "%c123h", "P5", "222", "333", "%C123H", "%C124I", "L9",
                                  "444", "555", "666", "777", "888", "999"})
            ASSERT_TRUE(controller.HandleEntry(entry)) << entry;
        primary = controller.mPrimaryCount;
        secondary = controller.mSecondaryCount;
        lines = PreviousScans(controller);
        mWindow.SetController(nullptr);
    }
    EXPECT_EQ(primary, 1);
    EXPECT_EQ(secondary, 8);
    EXPECT_EQ(lines, (Events{"Out2 999 to L9", "Out2 888 to L9", "Out2 777 to L9", "Out2 666 to L9",
                             "Out2 555 to L9", "Out2 444 to L9", "Target2 L9", "Ready 2", "Ready 1",
                             "Out1 333 to P5", "Out1 222 to P5", "Target1 P5", "Ready 1"}));

    const std::string file = DefaultFolder() + kCirculationFileName;
    const std::string written = CTempFolder::ReadFile(file);
    EXPECT_EQ(written, "%C127L\r\n111\r\n%C123H\r\nP5\r\n222\r\n333\r\n%C123H\r\n%C124I\r\nL9\r\n"
                       "444\r\n555\r\n666\r\n777\r\n888\r\n999\r\n");

    // Chosen again: the window starts in the target state of its mode.
    mWindow.SetFunction(kFunctionTextbookCirculation, kModeCheckOutAlternate);
    // Reopening in mode 2 re-reads the file, which rebuilds both counters and the ring. It then
    // writes and shows mode 2's command, even though the file already ends in that mode. The new
    // "Ready 2" pushes out the oldest line.
    CTestCirculationController reopened(mWindow.GetGlue(),
                                        CTestCirculationController::LibraryLikeGrammar());
    mWindow.SetController(&reopened);
    reopened.OpenFile();
    EXPECT_EQ(reopened.mPrimaryCount, primary);
    EXPECT_EQ(reopened.mSecondaryCount, secondary);
    Events expectedLines(lines.begin(), lines.end() - 1);
    expectedLines.insert(expectedLines.begin(), "Ready 2");
    EXPECT_EQ(PreviousScans(reopened), expectedLines);
    EXPECT_EQ(CTempFolder::ReadFile(file), written + "%C124I\r\n");
}

// While another CFSCFile holds the day file, opening fails with FileWarning 0 and Message 0. After
// the holder is released, the next entry opens the file, re-reads "A" into the count and ring, and
// appends. That gives one ClearFileWarning for the opening and one for the write.
TEST_F(ControllerTest, AFileHeldByAnotherHolderIsNotOpenedAndEachEntryRetries)
{
    std::filesystem::create_directories(DefaultFolder());
    CTempFolder::WriteFile(ToyFile(), "A\r\n");
    auto holder = std::make_unique<CFSCFile>(ToyFile().c_str());
    holder->Open();

    CToyController controller(mWindow.GetGlue());
    controller.OpenFile();
    EXPECT_EQ(mWindow.Events(), (Events{"FileWarning 0", "Message 0"}));
    EXPECT_FALSE(controller.IsFileOpen());

    // not written: the window keeps the entry for another try
    mWindow.ClearEvents();
    EXPECT_FALSE(controller.HandleEntry("B"));
    EXPECT_EQ(mWindow.Events(), (Events{"FileWarning 0", "Message 0"}));
    EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "A\r\n");

    holder.reset();
    mWindow.ClearEvents();
    EXPECT_TRUE(controller.HandleEntry("C"));
    EXPECT_EQ(mWindow.Events(), (Events{"ClearFileWarning", "ClearFileWarning"}));
    EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "A\r\nC\r\n");
    EXPECT_EQ(controller.mPrimaryCount, 2);
    EXPECT_EQ(PreviousScans(controller), Padded({"Scanned C", "Scanned A"}));
}

TEST_F(ControllerTest, ACorruptFileIsReportedClosedAndNeverExtended)
{
    std::filesystem::create_directories(DefaultFolder());
    const std::string corrupt = "A\r\nB\r\nBAD\r\nC\r\n";
    CTempFolder::WriteFile(ToyFile(), corrupt);

    CToyController controller(mWindow.GetGlue());
    controller.OpenFile();
    const Events reported = {"FileWarning 1",
                             "ParseError Expected to find a Barcode, but found a Bad instead "
                             "(Line 3)."};
    EXPECT_EQ(mWindow.Events(), reported);
    EXPECT_FALSE(controller.IsFileOpen());
    EXPECT_EQ(controller.mPrimaryCount, 0);
    // the lines read before the bad one stay on the screen
    EXPECT_EQ(PreviousScans(controller), Padded({"Scanned B", "Scanned A"}));

    mWindow.ClearEvents();
    // While the file is corrupt, every entry is refused with the same report and the file is left
    // byte for byte.
    EXPECT_FALSE(controller.HandleEntry("D"));
    EXPECT_EQ(mWindow.Events(), reported);
    EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), corrupt);

    mWindow.ClearEvents();
    // Erasing a corrupt file only shows Message 3; the file is not replaced.
    controller.EraseScans();
    EXPECT_EQ(mWindow.Events(), (Events{"Message 3"}));
    EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), corrupt);

    // repaired by hand: the next entry re-reads it and goes in
    CTempFolder::WriteFile(ToyFile(), "A\r\n");
    mWindow.ClearEvents();
    EXPECT_TRUE(controller.HandleEntry("E"));
    EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "A\r\nE\r\n");
    // Count 2: the re-read "A" plus "E".
    EXPECT_EQ(controller.mPrimaryCount, 2);
}

// A failing read system call is reported as FileWarning 0 and Message 1, not as a parse error. The
// file is left closed and unchanged.
TEST_F(ControllerTest, AReadingFailureOtherThanTheGrammarsIsReportedAsCorrupt)
{
    std::filesystem::create_directories(DefaultFolder());
    CTempFolder::WriteFile(ToyFile(), "A\r\n");
    CFSCSystemCalls::Current().read = RefusedRead;

    CToyController controller(mWindow.GetGlue());
    controller.OpenFile();
    EXPECT_EQ(mWindow.Events(), (Events{"FileWarning 0", "Message 1"}));
    EXPECT_FALSE(controller.IsFileOpen());
    EXPECT_EQ(controller.mPrimaryCount, 0);
    EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "A\r\n");
}

// In each case the failed append gives only a Beep and leaves the file with just the earlier line;
// even the half-written bytes are gone. The counter and ring are unchanged, and the same entry
// later goes in once. remove_all gives each case a fresh day file.
TEST_F(ControllerTest, AFailedAppendBeepsLeavesNothingAndKeepsTheEntryForAnotherTry)
{
    struct Case
    {
        const char* mName;
        std::function<void()> mInject;
    };
    const Case cases[] = {
        {"write refused", [] { CFSCSystemCalls::Current().write = RefusedWrite; }},
        {"half written", [] { CFSCSystemCalls::Current().write = HalfThenRefusedWrite; }},
        {"flush refused", [] { CFSCSystemCalls::Current().fdatasync = RefusedSync; }},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mName);
        std::filesystem::remove_all(DefaultFolder());
        sWriteCalls = 0;
        CToyController controller(mWindow.GetGlue());
        controller.OpenFile();
        ASSERT_TRUE(controller.HandleEntry("first"));
        mWindow.ClearEvents();

        testCase.mInject();
        EXPECT_FALSE(controller.HandleEntry("second"));
        // Real calls are restored before the checks, so the reads below are not affected by the
        // injected failure.
        CFSCSystemCalls::Reset();
        EXPECT_EQ(mWindow.Events(), (Events{"Beep"}));
        EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "first\r\n");
        EXPECT_EQ(controller.mPrimaryCount, 1);
        EXPECT_EQ(PreviousScans(controller), Padded({"Scanned first"}));

        // the same scan again, once the device takes it
        EXPECT_TRUE(controller.HandleEntry("second"));
        EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "first\r\nsecond\r\n");
        EXPECT_EQ(controller.mPrimaryCount, 2);
    }
}

// Opening never throws when the file cannot be created; it reports. Message 5 appears where the
// stored folder is missing and the default is tried. Each later entry, and ReopenFile, reports the
// same events again without an added Beep. Erasing gives Message 3.
TEST_F(ControllerTest, ADayFileThatCannotBeCreatedIsReportedAndTheProgramGoesOn)
{
    struct Case
    {
        const char* mName;
        std::function<void()> mPrepare;
        Events mReported;
    };
    const Case cases[] = {
        // /proc exists and takes no new files, for root too
        {"folder not writable",
         [] { SetPreferencesFolder(kFolderKindInventory, "/proc/"); },
         {"FileWarning 0", "Message 0"}},
        // a plain file in the place of the default folder: the folder is
        // missing, and so is the default it falls back to
        {"default folder not creatable",
         [this]
         {
             CTempFolder::WriteFile(mTemp.File("Corvale Remote"), "not a folder");
             SetPreferencesFolder(kFolderKindInventory, DefaultFolder());
         },
         {"Message 5", "FileWarning 0", "Message 0"}},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mName);
        std::filesystem::remove_all(DefaultFolder());
        testCase.mPrepare();
        mWindow.ClearEvents();

        CToyController controller(mWindow.GetGlue());
        EXPECT_NO_THROW(controller.OpenFile());
        EXPECT_EQ(mWindow.Events(), testCase.mReported);
        EXPECT_FALSE(controller.IsFileOpen());

        // each entry retries; reported once more, no beep on top, nothing counted
        mWindow.ClearEvents();
        EXPECT_FALSE(controller.HandleEntry("A"));
        EXPECT_EQ(mWindow.Events(), testCase.mReported);
        EXPECT_EQ(controller.mPrimaryCount, 0);

        mWindow.ClearEvents();
        EXPECT_NO_THROW(controller.ReopenFile());
        EXPECT_EQ(mWindow.Events(), testCase.mReported);

        mWindow.ClearEvents();
        controller.EraseScans();
        EXPECT_EQ(mWindow.Events(), (Events{"Message 3"}));
        // Removes the plain file that stood in for the default folder, so the next case starts
        // without it.
        std::filesystem::remove(mTemp.File("Corvale Remote"));
    }
}

// A stored folder that is gone is replaced by the default (Message 5), and the file opens there.
// Only the inventory slot is rewritten; the copies slot keeps its value.
TEST_F(ControllerTest, AMissingDataFolderFallsBackToTheDefaultAndIsSaved)
{
    const std::string gone = mTemp.Path() + "/gone/";
    const std::string copies = mTemp.Path() + "/copies/";
    std::filesystem::create_directories(copies);
    SetPreferencesFolder(kFolderKindInventory, gone);
    SetPreferencesFolder(kFolderKindCopies, copies);

    CToyController controller(mWindow.GetGlue());
    controller.OpenFile();
    EXPECT_EQ(mWindow.Events(), (Events{"Message 5", "ClearFileWarning"}));
    EXPECT_TRUE(controller.IsFileOpen());
    EXPECT_TRUE(CTempFolder::Exists(ToyFile()));
    EXPECT_EQ(PreferencesFolder(kFolderKindInventory), DefaultFolder());
    EXPECT_EQ(PreferencesFolder(kFolderKindCopies), copies);
}

// With kToyFileName's length, the folder that fits is 1006 characters and the one too deep is
// 1007. Too deep is handled like a missing folder: Message 5 and a fallback to the default.
TEST_F(ControllerTest, ADataFolderTooDeepForTheDaysFileCountsAsMissing)
{
    // folder + "Toy2024-05-17.txt" (17 characters): 1023 fit, 1024 do not
    const std::size_t nameLength = std::strlen(kToyFileName);
    const std::string fits = MakeFolderOfLength(kPathSize - 1 - nameLength, 'f');
    const std::string tooDeep = MakeFolderOfLength(kPathSize - nameLength, 'd');

    SetPreferencesFolder(kFolderKindInventory, fits);
    {
        CToyController controller(mWindow.GetGlue());
        controller.OpenFile();
        EXPECT_EQ(mWindow.Events(), (Events{"ClearFileWarning"}));
        EXPECT_TRUE(CTempFolder::Exists(fits + kToyFileName));
    }

    SetPreferencesFolder(kFolderKindInventory, tooDeep);
    mWindow.ClearEvents();
    CToyController controller(mWindow.GetGlue());
    controller.OpenFile();
    EXPECT_EQ(mWindow.Events(), (Events{"Message 5", "ClearFileWarning"}));
    EXPECT_TRUE(CTempFolder::Exists(ToyFile()));
    EXPECT_EQ(PreferencesFolder(kFolderKindInventory), DefaultFolder());
    // nothing was made of a cut path
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tooDeep),
                            std::filesystem::directory_iterator()),
              0);
}

// A folder given through SetDataFolder is used as is, gains a separator if it lacks one, and never
// touches the preferences file. If it is gone, opening fails instead of falling back. A folder of
// kPathSize characters throws.
TEST_F(ControllerTest, AGivenDataFolderLeavesThePreferencesAlone)
{
    const std::string folder = mTemp.Path() + "/given";
    std::filesystem::create_directories(folder);
    CToyController controller(mWindow.GetGlue());
    // the separator is added when missing
    controller.SetDataFolder(folder.c_str());
    controller.OpenFile();
    EXPECT_TRUE(controller.HandleEntry("A"));
    EXPECT_EQ(CTempFolder::ReadFile(folder + "/" + kToyFileName), "A\r\n");
    EXPECT_FALSE(CTempFolder::Exists(mTemp.PreferencesFile()));

    // a given folder that is gone is not replaced: the file cannot be opened
    CToyController elsewhere(mWindow.GetGlue());
    elsewhere.SetDataFolder((mTemp.Path() + "/gone/").c_str());
    mWindow.ClearEvents();
    elsewhere.OpenFile();
    EXPECT_EQ(mWindow.Events(), (Events{"FileWarning 0", "Message 0"}));

    const std::string tooLong(kPathSize, 'a');
    EXPECT_THROW(elsewhere.SetDataFolder(tooLong.c_str()), CFSCException);
}

// For each function, GetMaxFolderLength and IsTooDeep are compared with what OpenFile does.
// IsTooDeep counts a missing separator: deepest - 1 characters without '/' still fits, and one
// more letter without '/' is too deep. The window drops the controller before the unique_ptr
// destroys it at the end of the iteration.
TEST_F(ControllerTest, EveryFunctionsDayFileFitsAGivenFolderExactlyAsDeepAsTheLocatorAllows)
{
    // What a caller checks a given folder with, and what opening finds, agree
    // for every function: the deepest folder allowed holds the day's file
    // under a path of 1023 characters, one character more holds none.
    for (std::uint16_t function = 0; function < kFunctionCount; ++function)
    {
        SCOPED_TRACE(CFunctionTable::Get(function).mName);
        const std::size_t nameLength = CDayFileLocator::GetNameLength(function);
        const std::size_t deepest = CDayFileLocator::GetMaxFolderLength(nameLength);
        const std::string fits = MakeFolderOfLength(deepest, 'f');
        const std::string tooDeep = MakeFolderOfLength(deepest + 1, 'd');
        EXPECT_FALSE(CDayFileLocator::IsTooDeep(fits.c_str(), nameLength));
        // the separator a folder lacks is counted
        const std::string withoutSeparator = fits.substr(0, deepest - 1);
        EXPECT_FALSE(CDayFileLocator::IsTooDeep(withoutSeparator.c_str(), nameLength));
        EXPECT_TRUE(CDayFileLocator::IsTooDeep((withoutSeparator + "x").c_str(), nameLength));
        EXPECT_TRUE(CDayFileLocator::IsTooDeep(tooDeep.c_str(), nameLength));

        mWindow.SetFunction(function, kModeCheckIn);
        std::unique_ptr<CController> controller =
            CFunctionTable::CreateController(function, mWindow.GetGlue());
        mWindow.SetController(controller.get());
        controller->SetDataFolder(fits.c_str());
        controller->OpenFile();
        EXPECT_TRUE(controller->IsFileOpen());
        EXPECT_EQ(std::strlen(controller->GetFilePath()), kPathSize - 1);
        EXPECT_EQ(std::string(controller->GetFilePath()).rfind(fits, 0), 0u);

        mWindow.ClearEvents();
        controller->SetDataFolder(tooDeep.c_str());
        controller->OpenFile();
        EXPECT_FALSE(controller->IsFileOpen());
        EXPECT_EQ(mWindow.Events(), (Events{"FileWarning 0", "Message 0"}));
        EXPECT_EQ(mWindow.LastDetail(), "the path is too long");
        mWindow.SetController(nullptr);
    }
}

// Erasing empties the file, zeroes the counter and blanks the ring; the next entry writes
// normally. For a circulation controller in the middle of a target, the state goes back to 0
// first. The new file then holds only the current mode's command, shown as "Ready 1".
TEST_F(ControllerTest, ErasingLeavesAnEmptyFileWithOnlyTheModesCommand)
{
    {
        CToyController controller(mWindow.GetGlue());
        controller.OpenFile();
        controller.HandleEntry("A");
        controller.HandleEntry("B");
        mWindow.ClearEvents();
        controller.EraseScans();
        EXPECT_EQ(mWindow.Events(), (Events{"ClearFileWarning", "StartOver"}));
        EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "");
        EXPECT_EQ(controller.mPrimaryCount, 0);
        EXPECT_EQ(PreviousScans(controller), Padded({}));
        EXPECT_TRUE(controller.HandleEntry("C"));
        EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "C\r\n");
    }

    // A target being scanned is ended in the old file first.
    mWindow.SetFunction(kFunctionTextbookCirculation, kModeCheckOut);
    CTestCirculationController controller(mWindow.GetGlue(),
                                          CTestCirculationController::LibraryLikeGrammar());
    mWindow.SetController(&controller);
    controller.OpenFile();
    controller.HandleEntry("P1");
    controller.HandleEntry("100");
    ASSERT_EQ(mWindow.GetEntryState(), kEntryStateMaterial);
    mWindow.ClearEvents();
    controller.EraseScans();
    EXPECT_EQ(mWindow.Events(), (Events{"SetEntryState 0", "ClearFileWarning", "ClearFileWarning",
                                        "ClearFileWarning", "StartOver"}));
    EXPECT_EQ(CTempFolder::ReadFile(DefaultFolder() + kCirculationFileName), "%C123H\r\n");
    EXPECT_EQ(controller.mPrimaryCount, 0);
    EXPECT_EQ(controller.mSecondaryCount, 0);
    EXPECT_EQ(PreviousScans(controller), Padded({"Ready 1"}));
}

// Whether the old file cannot be deleted or the new one cannot be created, the report is
// FileWarning 0 and Message 2. The counter is 0 and the file is left closed.
TEST_F(ControllerTest, AFailedEraseIsReportedAsSuch)
{
    struct Case
    {
        const char* mName;
        std::function<void()> mInject;
        const char* mLeft; // the file afterwards, or null when gone
    };
    const Case cases[] = {
        {"file not deleted", [] { CFSCSystemCalls::Current().unlink = RefusedUnlink; }, "A\r\n"},
        {"new file not created", [] { CFSCSystemCalls::Current().open = RefusedCreate; }, nullptr},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mName);
        std::filesystem::remove_all(DefaultFolder());
        CToyController controller(mWindow.GetGlue());
        controller.OpenFile();
        controller.HandleEntry("A");
        mWindow.ClearEvents();

        testCase.mInject();
        controller.EraseScans();
        CFSCSystemCalls::Reset();
        EXPECT_EQ(mWindow.Events(), (Events{"FileWarning 0", "Message 2"}));
        EXPECT_EQ(controller.mPrimaryCount, 0);
        EXPECT_FALSE(controller.IsFileOpen());
        if (testCase.mLeft != nullptr)
            EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), testCase.mLeft);
        else
            EXPECT_FALSE(CTempFolder::Exists(ToyFile()));
    }
}

// The file name is fixed when the file opens. An entry after the day changes still goes into the
// open file, and only ReopenFile moves to the next day's file, whose count starts from its single
// entry.
TEST_F(ControllerTest, TheDaysFileIsNamedWhenItIsOpened)
{
    CToyController controller(mWindow.GetGlue());
    controller.OpenFile();
    controller.HandleEntry("before midnight");
    CFSCPlatform::PinDate(2024, 5, 18);
    controller.HandleEntry("after midnight");
    EXPECT_EQ(CTempFolder::ReadFile(ToyFile()), "before midnight\r\nafter midnight\r\n");

    controller.ReopenFile();
    controller.HandleEntry("next day");
    EXPECT_EQ(CTempFolder::ReadFile(DefaultFolder() + "Toy2024-05-18.txt"), "next day\r\n");
    EXPECT_EQ(controller.mPrimaryCount, 1);
}

TEST_F(ControllerTest, CheckingAFileReadsItWithoutWritingOrLocking)
{
    mWindow.SetFunction(kFunctionTextbookCirculation, kModeCheckIn);
    std::filesystem::create_directories(DefaultFolder());
    const std::string file = DefaultFolder() + kCirculationFileName;
    const std::string contents = "%C123H\r\nP1\r\n100\r\n";
    CTempFolder::WriteFile(file, contents);

    // the station holds the file open meanwhile
    CFSCFile holder(file.c_str());
    holder.Open();

    CTestCirculationController controller(mWindow.GetGlue(),
                                          CTestCirculationController::LibraryLikeGrammar());
    mWindow.SetController(&controller);
    EXPECT_TRUE(controller.CheckFile(file.c_str()));
    EXPECT_TRUE(mWindow.Events().empty()) << mWindow.EventsText();
    EXPECT_EQ(controller.mSecondaryCount, 1);
    EXPECT_EQ(PreviousScans(controller), Padded({"Out1 100 to P1", "Target1 P1", "Ready 1"}));
    EXPECT_FALSE(controller.IsFileOpen());
    EXPECT_EQ(CTempFolder::ReadFile(file), contents);

    CTempFolder::WriteFile(file, "100\r\n");
    EXPECT_FALSE(controller.CheckFile(file.c_str()));
    EXPECT_EQ(
        mWindow.Events(),
        (Events{"FileWarning 1",
                "ParseError Expected to find a Command, but found a Barcode instead (Line 1)."}));
    EXPECT_EQ(CTempFolder::ReadFile(file), "100\r\n");

    mWindow.ClearEvents();
    EXPECT_FALSE(controller.CheckFile((DefaultFolder() + "missing.txt").c_str()));
    EXPECT_EQ(mWindow.Events(), (Events{"FileWarning 0", "Message 0"}));
    EXPECT_FALSE(CTempFolder::Exists(DefaultFolder() + "missing.txt"));
}

} // namespace
