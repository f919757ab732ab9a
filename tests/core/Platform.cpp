/*
 * Tests the platform layer: the default data folder built from HOME, or from the account's home
 * when HOME is empty or unset, and cut to fit a short field; creating that folder a second time,
 * or under a home that does not exist; and a pinned date that GetLocalDate returns until it is
 * unpinned. The fixture makes a temporary folder the home and the current directory. TearDown
 * unpins the date so that a pinned date cannot reach a later test.
 */
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/FSCTypes.h"
#include "support/CTempFolder.h"

namespace
{
std::string DefaultFolder()
{
    // The buffer starts as 'z' bytes, so the check of the last byte shows that
    // GetDefaultDataFolder writes zeros to the end of the field and does not stop at the string's
    // terminator.
    char folder[kPathSize];
    std::memset(folder, 'z', sizeof folder);
    CFSCPlatform::GetDefaultDataFolder(folder, sizeof folder);
    EXPECT_EQ(folder[kPathSize - 1], '\0');
    return folder;
}

class PlatformTest : public ::testing::Test
{
protected:
    void SetUp() override { mFolder.BecomeHomeAndCurrentDirectory(); }
    void TearDown() override { CFSCPlatform::UnpinDate(); }
    CTempFolder mFolder;
};

TEST_F(PlatformTest, TheDefaultFolderLiesInTheHomeFolder)
{
    EXPECT_EQ(DefaultFolder(), mFolder.Path() + "/Corvale Remote/");

    // With a doubled trailing slash in HOME the expected result is unchanged, so trailing slashes
    // are dropped before the folder name is added.
    setenv("HOME", (mFolder.Path() + "//").c_str(), 1);
    EXPECT_EQ(DefaultFolder(), mFolder.Path() + "/Corvale Remote/");

    // no HOME: the account's home folder
    struct passwd* account = getpwuid(getuid());
    // The expectation is built like the code under test: the password entry's home folder, or
    // "/tmp" when there is no entry or its home is empty.
    const std::string accountHome =
        account != nullptr && account->pw_dir[0] != '\0' ? account->pw_dir : "/tmp";
    // A home of "/" adds nothing, so the result starts with a single slash and not two.
    const std::string expected =
        (accountHome == "/" ? std::string() : accountHome) + "/Corvale Remote/";
    // An empty HOME must act like an unset one.
    setenv("HOME", "", 1);
    EXPECT_EQ(DefaultFolder(), expected);
    unsetenv("HOME");
    EXPECT_EQ(DefaultFolder(), expected);
}

TEST_F(PlatformTest, AShortFieldCutsTheFolder)
{
    char field[8];
    std::memset(field, 'z', sizeof field);
    CFSCPlatform::GetDefaultDataFolder(field, sizeof field);
    // An 8-byte field holds the first 7 characters and a terminator; the path is cut, not written
    // past the field.
    EXPECT_EQ(std::string(field), (mFolder.Path() + "/Corvale Remote/").substr(0, 7));
}

TEST_F(PlatformTest, CreatingTheDefaultFolderTwiceIsQuiet)
{
    CFSCPlatform::CreateDefaultDataFolder();
    EXPECT_TRUE(CTempFolder::Exists(mFolder.Path() + "/Corvale Remote"));
    EXPECT_NO_THROW(CFSCPlatform::CreateDefaultDataFolder());

    // The home named here does not exist; creating must not throw and must not make the missing
    // parent folders.
    setenv("HOME", (mFolder.Path() + "/missing/deeper").c_str(), 1);
    EXPECT_NO_THROW(CFSCPlatform::CreateDefaultDataFolder());
    EXPECT_FALSE(CTempFolder::Exists(mFolder.Path() + "/missing"));
}

TEST_F(PlatformTest, APinnedDateStandsUntilUnpinned)
{
    CFSCPlatform::PinDate(2007, 3, 5);
    const CFSCPlatform::Date pinned = CFSCPlatform::GetLocalDate();
    EXPECT_EQ(pinned.mYear, 2007);
    EXPECT_EQ(pinned.mMonth, 3);
    EXPECT_EQ(pinned.mDay, 5);

    CFSCPlatform::UnpinDate();
    auto today = []
    {
        const std::time_t now = std::time(nullptr);
        struct tm local = {};
        localtime_r(&now, &local);
        // Packing the date as year*10000 + month*100 + day lets one integer comparison cover all
        // three fields.
        return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    };
    // Reading the clock before and after the call brackets it, so a day that changes between
    // readings still matches one of them.
    const int before = today();
    const CFSCPlatform::Date clock = CFSCPlatform::GetLocalDate();
    const int after = today();
    const int read = clock.mYear * 10000 + clock.mMonth * 100 + clock.mDay;
    // midnight may pass between the readings
    EXPECT_TRUE(read == before || read == after) << read;
}
} // namespace
