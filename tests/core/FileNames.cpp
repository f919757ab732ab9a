/*
 * Checks that CController::MakeFileName builds a day's file name from a base, the pinned date as
 * four-, two- and two-digit fields, and ".txt", zero-fills the rest of the buffer, and throws
 * CFSCException when the base is too long or null. Each test runs with a temporary folder as the
 * home and current directory. TearDown unpins the date so a pinned day cannot leak into later
 * tests. The last test shows that two controllers sharing a folder kind still write separate
 * files, because each one names its own file.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/FSCTypes.h"
#include "support/CRecordingWindow.h"
#include "support/CTempFolder.h"
#include "support/CTestCirculationController.h"

namespace
{

class FileNamesTest : public ::testing::Test
{
protected:
    void SetUp() override { mTemp.BecomeHomeAndCurrentDirectory(); }
    void TearDown() override { CFSCPlatform::UnpinDate(); }

    CTempFolder mTemp;
};

std::string NameFor(const char* inBase)
{
    char name[kFileNameSize];
    // The buffer is filled with 'x' first so the loop below can spot any byte after the name that
    // MakeFileName left unwritten.
    std::memset(name, 'x', sizeof name);
    CController::MakeFileName(inBase, name);
    // zero-filled behind the name
    for (std::size_t i = std::strlen(name); i < sizeof name; ++i)
        EXPECT_EQ(name[i], '\0') << "position " << i;
    // The std::string copy stops at the first NUL, so only the name itself is compared.
    return name;
}

TEST_F(FileNamesTest, TheDayIsPaddedToFourTwoAndTwoDigits)
{
    struct Case
    {
        int mYear, mMonth, mDay;
        const char* mBase;
        const char* mName;
    };
    // Year 999 becomes "0999", and an empty base yields the date and extension alone.
    const Case cases[] = {
        {2007, 3, 5, "LibraryCirculation", "LibraryCirculation2007-03-05.txt"},
        {2025, 1, 1, "Patrons", "Patrons2025-01-01.txt"},
        {2024, 12, 31, "MediaCopies", "MediaCopies2024-12-31.txt"},
        {2024, 2, 29, "AssetItems", "AssetItems2024-02-29.txt"},
        {999, 10, 10, "X", "X0999-10-10.txt"},
        {2030, 11, 9, "", "2030-11-09.txt"},
    };
    for (const Case& testCase : cases)
    {
        CFSCPlatform::PinDate(testCase.mYear, testCase.mMonth, testCase.mDay);
        EXPECT_EQ(NameFor(testCase.mBase), testCase.mName);
    }
}

TEST_F(FileNamesTest, ABaseMustLeaveRoomForTheDateInTheField)
{
    CFSCPlatform::PinDate(2024, 5, 17);
    // The 241 characters of the base plus the 14 of "2024-05-17.txt" form the longest name
    // accepted. A 242-character base must be refused.
    const std::string longest(241, 'b');
    EXPECT_EQ(NameFor(longest.c_str()), longest + "2024-05-17.txt");

    const std::string tooLong(242, 'b');
    char name[kFileNameSize];
    try
    {
        CController::MakeFileName(tooLong.c_str(), name);
        ADD_FAILURE() << "no failure";
    }
    catch (const CFSCException& exception)
    {
        // rfind with position 0 returns 0 only when the message begins with the given prefix, so
        // this checks how the message starts, not its whole text.
        EXPECT_EQ(std::string(exception.what()).rfind("fileNameTooLong is true (\"", 0), 0u)
            << exception.what();
    }
    // A null base is refused with the same exception type.
    EXPECT_THROW(CController::MakeFileName(nullptr, name), CFSCException);
}

TEST_F(FileNamesTest, FunctionsSharingAFolderKindKeepSeparateFiles)
{
    // Two circulation-folder functions on the first of a month.
    CFSCPlatform::PinDate(2024, 6, 1);
    CRecordingWindow window;
    window.SetFunction(kFunctionTextbookCirculation, kModeCheckIn);

    // Overriding GetFileName to use a per-object base gives two controllers of one folder kind
    // different day files.
    struct CNamedController : public CTestCirculationController
    {
        CNamedController(CMainWindowGlue* inGlue, const char* inBase)
            : CTestCirculationController(inGlue, LibraryLikeGrammar()), mBase(inBase)
        {
        }
        void GetFileName(char* outName) override { MakeFileName(mBase, outName); }
        const char* mBase;
    };

    CNamedController first(window.GetGlue(), "FirstCirculation");
    CNamedController second(window.GetGlue(), "SecondCirculation");
    // Both controllers must share a folder kind, or separate files would prove nothing.
    ASSERT_EQ(first.GetFolderKind(), second.GetFolderKind());
    first.OpenFile();
    second.OpenFile();
    // Each controller handles its entries while it is the window's current controller. The window
    // is reset to none before the files are read.
    window.SetController(&first);
    first.HandleEntry("100");
    window.SetController(&second);
    second.HandleEntry("200");
    second.HandleEntry("201");
    window.SetController(nullptr);

    const std::string folder = mTemp.Path() + "/Corvale Remote/";
    // Each file holds the same first line followed only by its own controller's entries, each
    // ending in CR LF.
    EXPECT_EQ(CTempFolder::ReadFile(folder + "FirstCirculation2024-06-01.txt"),
              "%C127L\r\n100\r\n");
    EXPECT_EQ(CTempFolder::ReadFile(folder + "SecondCirculation2024-06-01.txt"),
              "%C127L\r\n200\r\n201\r\n");
    // The counts are kept per controller: 1 for the first, 2 for the second.
    EXPECT_EQ(first.mPrimaryCount, 1);
    EXPECT_EQ(second.mPrimaryCount, 2);
}

} // namespace
