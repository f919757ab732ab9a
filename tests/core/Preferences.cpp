/*
 * Tests CPreferencesManager. Load gives defaults for a missing, short, held or unreachable file
 * and brings stored values into range. Save writes a fixed layout in place, keeping any longer
 * tail and the bytes it does not use. The record lies under XDG_CONFIG_HOME when that is an
 * absolute path, and under ~/.config otherwise, in a folder of mode 0700 and a file of mode 0600.
 * The fixture makes a temporary folder the home and the current directory. One case forks a second
 * process that briefly holds the file.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/FSCTypes.h"
#include "Windows/CPreferencesManager.h"
#include "support/CTempFolder.h"

namespace
{
// The file's bytes, built by offset as the file format fixes them.
std::string FileBytes(std::uint8_t inFirstRun, std::uint16_t inFunction, std::uint16_t inMode,
                      const std::string& inFolder = "/data/")
{
    // The layout: the flag at byte 0, the function at bytes 16–17 and the mode at 18–19, each low
    // byte first, then one kPathSize slot per folder kind from byte 20. For example, function
    // 0x0100 gives bytes[16] = 0 and bytes[17] = 1.
    std::string bytes(kPreferencesSize, '\0');
    bytes[0] = static_cast<char>(inFirstRun);
    bytes[16] = static_cast<char>(inFunction & 0xFF);
    bytes[17] = static_cast<char>(inFunction >> 8);
    bytes[18] = static_cast<char>(inMode & 0xFF);
    bytes[19] = static_cast<char>(inMode >> 8);
    for (std::size_t kind = 0; kind < kFolderKindCount; ++kind)
        bytes.replace(20 + kind * kPathSize, inFolder.size(), inFolder);
    return bytes;
}

class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.BecomeHomeAndCurrentDirectory();
        mDefaultFolder = mFolder.Path() + "/Corvale Remote/";
    }

    std::string FileContents() const { return CTempFolder::ReadFile(mFolder.PreferencesFile()); }
    void SetFile(const std::string& inBytes) const
    {
        CTempFolder::WriteFile(mFolder.PreferencesFile(), inBytes);
    }

    void ExpectDefaults(const Preferences& inPreferences) const
    {
        EXPECT_EQ(inPreferences.isFirstRun, 1);
        EXPECT_EQ(inPreferences.lastFunction, 0);
        EXPECT_EQ(inPreferences.lastMode, 0);
        for (const auto& folder : inPreferences.dataFolder)
            EXPECT_EQ(std::string(folder), mDefaultFolder);
    }

    CTempFolder mFolder;
    std::string mDefaultFolder;
};

TEST_F(PreferencesTest, AMissingFileGivesTheDefaultsAndIsLeftEmpty)
{
    Preferences preferences;
    // The 0x5A fill shows whether Load sets every byte; lines below check the zeros behind the
    // folder's terminator and in reserved2.
    std::memset(&preferences, 0x5A, sizeof preferences);
    CPreferencesManager::Load(&preferences);
    ExpectDefaults(preferences);
    // A missing file is created, but left empty rather than filled with defaults.
    EXPECT_TRUE(CTempFolder::Exists(mFolder.PreferencesFile()));
    EXPECT_EQ(FileContents(), "");
    // the rest of the record is zero
    EXPECT_EQ(preferences.dataFolder[0][mDefaultFolder.size() + 1], '\0');
    EXPECT_EQ(preferences.reserved2[100], 0);
}

TEST_F(PreferencesTest, AShortFileGivesTheDefaultsAndStaysAsItWas)
{
    const std::string hundred(100, '\x07');
    SetFile(hundred);
    Preferences preferences;
    CPreferencesManager::Load(&preferences);
    ExpectDefaults(preferences);
    EXPECT_EQ(FileContents(), hundred);
}

TEST_F(PreferencesTest, ALongerFileIsReadFromItsStartAndKeepsItsTail)
{
    std::string bytes = FileBytes(0, 7, 2, "/scans/");
    // The tail brings the file to 20000 bytes; Save must rewrite only the first kPreferencesSize
    // of them.
    const std::string tail(20000 - kPreferencesSize, 'T');
    SetFile(bytes + tail);

    Preferences preferences;
    CPreferencesManager::Load(&preferences);
    EXPECT_EQ(preferences.isFirstRun, 0);
    EXPECT_EQ(preferences.lastFunction, 7);
    EXPECT_EQ(preferences.lastMode, 2);
    EXPECT_STREQ(preferences.dataFolder[3], "/scans/");

    preferences.lastFunction = 9;
    CPreferencesManager::Save(&preferences);
    const std::string after = FileContents();
    ASSERT_EQ(after.size(), 20000u);
    EXPECT_EQ(after.substr(0, kPreferencesSize), FileBytes(0, 9, 2, "/scans/"));
    EXPECT_EQ(after.substr(kPreferencesSize), tail);
}

TEST_F(PreferencesTest, LoadBringsStoredValuesIntoRange)
{
    struct Case
    {
        std::uint8_t mFirstRun;
        std::uint16_t mFunction;
        std::uint16_t mMode;
        std::uint8_t mExpectedFirstRun;
        std::uint16_t mExpectedFunction;
        std::uint16_t mExpectedMode;
    };
    // Each row gives the stored flag, function and mode, then what Load must give. The function is
    // corrected before the mode is checked: in {0, 13, 2}, function 13 becomes 0, and mode 2 is
    // then out of range for function 0, so it becomes 0.
    const Case cases[] = {
        {2, 5, 1, 0, 5, 1},      // flag out of range
        {255, 5, 1, 0, 5, 1},    //
        {0, 13, 1, 0, 0, 1},     // function out of range
        {1, 0x0100, 0, 1, 0, 0}, // the high byte counts: 256
        {0, 5, 3, 0, 5, 0},      // mode out of range
        {0, 0, 2, 0, 0, 0},      // library circulation has no third mode
        {0, 13, 2, 0, 0, 0},     // nor when it stands in for a bad function
        {0, 10, 1, 0, 10, 0},    // media check-in only checks in
        {0, 10, 2, 0, 10, 0},    //
        {0, 3, 2, 0, 3, 2},      // textbook circulation: check out to teacher
        {0, 7, 2, 0, 7, 2},      // asset circulation: check out to location
        {0, 0, 1, 0, 0, 1},      //
        {1, 12, 2, 1, 12, 2},    // functions without modes keep what they had
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << int(c.mFirstRun) << "/" << c.mFunction << "/" << c.mMode);
        SetFile(FileBytes(c.mFirstRun, c.mFunction, c.mMode));
        Preferences preferences;
        CPreferencesManager::Load(&preferences);
        EXPECT_EQ(preferences.isFirstRun, c.mExpectedFirstRun);
        EXPECT_EQ(preferences.lastFunction, c.mExpectedFunction);
        EXPECT_EQ(preferences.lastMode, c.mExpectedMode);
        // Correcting the flag, function and mode leaves the folders as stored.
        EXPECT_STREQ(preferences.dataFolder[0], "/data/");
    }
}

TEST_F(PreferencesTest, SaveCorrectsTheCallersRecordAndWritesTheLayout)
{
    Preferences preferences;
    CPreferencesManager::SetDefaults(&preferences);
    preferences.isFirstRun = 0;
    preferences.lastFunction = 11;
    preferences.lastMode = 7;
    std::snprintf(preferences.dataFolder[2], kPathSize, "%s", "/copies/");
    // Save takes the record by pointer and corrects it too: mode 7 is out of range for function 11
    // and comes back as 0.
    CPreferencesManager::Save(&preferences);
    EXPECT_EQ(preferences.lastMode, 0);

    const std::string bytes = FileContents();
    ASSERT_EQ(bytes.size(), kPreferencesSize);
    EXPECT_EQ(bytes[0], 0);
    // Function 11 is written as 0x0B 0x00, low byte first, followed by mode 0.
    EXPECT_EQ(bytes.substr(16, 4), std::string("\x0B\0\0\0", 4));
    EXPECT_EQ(std::string(bytes.c_str() + 20), mDefaultFolder);
    EXPECT_EQ(std::string(bytes.c_str() + 20 + 2 * kPathSize), "/copies/");
    // From offset 4116 to the end, 12268 bytes, the file is zero; with the size asserted above,
    // the two add up to kPreferencesSize.
    EXPECT_EQ(bytes.substr(4116), std::string(12268, '\0'));

    Preferences loaded;
    CPreferencesManager::Load(&loaded);
    // The comparison covers every byte of the record, so loading the saved file must reproduce the
    // corrected record exactly.
    EXPECT_EQ(std::memcmp(&loaded, &preferences, sizeof loaded), 0);
}

TEST_F(PreferencesTest, AFolderWithoutItsEndIsCutAt1023)
{
    std::string bytes = FileBytes(0, 1, 0, "/inventory/");
    // The first folder slot is filled with no terminator; Load keeps 1023 characters, adds the
    // terminator itself, and leaves the next slot unaffected.
    bytes.replace(20, kPathSize, std::string(kPathSize, 'a'));
    SetFile(bytes);
    Preferences preferences;
    CPreferencesManager::Load(&preferences);
    EXPECT_EQ(std::string(preferences.dataFolder[0]), std::string(1023, 'a'));
    EXPECT_STREQ(preferences.dataFolder[1], "/inventory/");
    EXPECT_EQ(preferences.lastFunction, 1);
}

TEST_F(PreferencesTest, LoadThenSaveWritesBackTheSameBytes)
{
    std::string bytes = FileBytes(0, 3, 2, "/circulation/");
    // whatever stands behind the folders' ends and in the reserved space stays
    for (std::size_t i = 0; i < bytes.size(); i += 37)
        if (i >= 20 + 20)
            bytes[i] = static_cast<char>(0x80 | (i % 97));
    // Bytes 1–15 and every 37th byte from 40 onward hold nonzero values (0x80 sets the high bit);
    // Save must write them back unchanged.
    for (std::size_t i = 1; i < 16; ++i)
        bytes[i] = static_cast<char>(i);
    SetFile(bytes);

    Preferences preferences;
    CPreferencesManager::Load(&preferences);
    ASSERT_EQ(preferences.lastFunction, 3);
    CPreferencesManager::Save(&preferences);
    EXPECT_EQ(FileContents(), bytes);
}

TEST_F(PreferencesTest, AFileHeldByAnotherWriterGivesDefaultsAndIsNotChanged)
{
    const std::string bytes = FileBytes(0, 4, 0);
    SetFile(bytes);
    CFSCFile holder(mFolder.PreferencesFile().c_str());
    // While another CFSCFile holds the file open, Load gives the defaults and Save neither writes
    // the file nor corrects the record.
    holder.Open();

    Preferences preferences;
    CPreferencesManager::Load(&preferences);
    ExpectDefaults(preferences);
    preferences.lastMode = 9;
    CPreferencesManager::Save(&preferences);
    EXPECT_EQ(preferences.lastMode, 9) << "nothing was validated: the file never opened";
    EXPECT_EQ(FileContents(), bytes);

    holder.Close();
    CPreferencesManager::Load(&preferences);
    EXPECT_EQ(preferences.lastFunction, 4);
}

TEST_F(PreferencesTest, AFileHeldForAMomentByAnotherCopyIsWaitedFor)
{
    SetFile(FileBytes(0, 7, 2));
    // The pipe makes the parent wait until the child holds the file. The child then keeps it for
    // about 60 ms, so Load begins while the file is held and must wait to get the stored values.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Another copy of the program in the middle of its own load or save.
        CFSCFile holder(mFolder.PreferencesFile().c_str());
        holder.Open();
        const char held = 'h';
        if (write(ready[1], &held, 1) != 1)
            _exit(1);
        usleep(60'000);
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);

    Preferences preferences;
    CPreferencesManager::Load(&preferences);
    int status = 0;
    // Reaps the child so that no zombie process is left.
    waitpid(child, &status, 0);
    EXPECT_EQ(preferences.lastFunction, 7);
    EXPECT_EQ(preferences.lastMode, 2);
}

TEST_F(PreferencesTest, NullRecordsAreIgnoredAndDefaultsRefuseThem)
{
    // Null records are skipped without creating the file; SetDefaults instead throws
    // CFSCException.
    EXPECT_NO_THROW(CPreferencesManager::Load(nullptr));
    EXPECT_NO_THROW(CPreferencesManager::Save(nullptr));
    EXPECT_FALSE(CTempFolder::Exists(mFolder.PreferencesFile()));
    EXPECT_THROW(CPreferencesManager::SetDefaults(nullptr), CFSCException);
}
// ---------------------------------------------------------------------------
// Where the record lies: under the user's configuration folder, whatever the
// current directory.

mode_t PermissionsOf(const std::string& inPath)
{
    struct stat info = {};
    // A missing path gives 07777 + 1, a value no permission mask can equal, so the expectation
    // fails instead of matching.
    if (stat(inPath.c_str(), &info) != 0)
        return 07777 + 1;
    return info.st_mode & 07777;
}

TEST_F(PreferencesTest, TheRecordIsForTheUserAloneInAFolderMadeForIt)
{
    // a fresh account: not even ~/.config exists, and the umask lets others read
    ASSERT_FALSE(CTempFolder::Exists(mFolder.File(".config")));
    // Umask 022 alone would give modes 0755 and 0644; the expected 0700 and 0600 show that the
    // manager sets the modes itself. The old mask is restored afterwards.
    const mode_t oldMask = umask(022);
    Preferences preferences;
    CPreferencesManager::Load(&preferences);
    preferences.lastFunction = 9;
    CPreferencesManager::Save(&preferences);
    umask(oldMask);

    EXPECT_EQ(PermissionsOf(mFolder.File(".config")), 0700u);
    EXPECT_EQ(PermissionsOf(mFolder.File(".config/corvale-remote")), 0700u);
    EXPECT_EQ(PermissionsOf(mFolder.PreferencesFile()), 0600u);
    EXPECT_EQ(FileContents().size(), kPreferencesSize);
    // Nothing is written to the home folder itself.
    EXPECT_FALSE(CTempFolder::Exists(mFolder.File(kPreferencesFileName)));
}

TEST_F(PreferencesTest, AFolderThatExistsKeepsItsPermissions)
{
    std::filesystem::create_directories(mFolder.File(".config/corvale-remote"));
    // An existing folder of mode 0750 must keep that mode through Load and Save.
    chmod(mFolder.File(".config/corvale-remote").c_str(), 0750);
    Preferences preferences;
    CPreferencesManager::Load(&preferences);
    CPreferencesManager::Save(&preferences);
    EXPECT_EQ(PermissionsOf(mFolder.File(".config/corvale-remote")), 0750u);
    EXPECT_EQ(FileContents().size(), kPreferencesSize);
}

TEST_F(PreferencesTest, EveryWorkingDirectoryFindsTheSameRecord)
{
    CTempFolder first;
    CTempFolder second;
    ASSERT_EQ(chdir(first.Path().c_str()), 0);
    Preferences preferences;
    CPreferencesManager::Load(&preferences);
    preferences.isFirstRun = 0;
    preferences.lastFunction = 11;
    CPreferencesManager::Save(&preferences);

    ASSERT_EQ(chdir(second.Path().c_str()), 0);
    Preferences found;
    CPreferencesManager::Load(&found);
    EXPECT_EQ(found.lastFunction, 11);
    EXPECT_EQ(found.isFirstRun, 0);
    // Neither working directory receives a copy of the record.
    for (const CTempFolder* folder : {&first, &second})
        EXPECT_FALSE(CTempFolder::Exists(folder->File(kPreferencesFileName)));
    // Moves back to the fixture's folder, so the working directory is not one of the two temporary
    // folders when they go out of scope.
    ASSERT_EQ(chdir(mFolder.Path().c_str()), 0);
}

TEST_F(PreferencesTest, XdgConfigHomeIsFollowedWhenItIsAnAbsolutePath)
{
    struct Case
    {
        const char* mValue;  // nullptr: unset
        const char* mFolder; // under the test's folder
    };
    const std::string elsewhere = mFolder.File("elsewhere");
    // Only an absolute value is followed; an unset, empty or relative value falls back to
    // ~/.config.
    const Case cases[] = {
        {elsewhere.c_str(), "elsewhere/corvale-remote"},
        {nullptr, ".config/corvale-remote"},
        {"", ".config/corvale-remote"},
        // relative: it would depend on the current directory, and is not used
        {"relative/config", ".config/corvale-remote"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mValue == nullptr ? "unset" : c.mValue);
        if (c.mValue == nullptr)
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", c.mValue, 1);
        // Both possible places are cleared in each round, so a record left by an earlier case
        // cannot satisfy a later one.
        std::filesystem::remove_all(mFolder.File(".config"));
        std::filesystem::remove_all(elsewhere);

        Preferences preferences;
        CPreferencesManager::Load(&preferences);
        preferences.lastMode = 1;
        CPreferencesManager::Save(&preferences);
        char path[kPathSize];
        CPreferencesManager::GetFilePath(path);
        const std::string expected = mFolder.File(c.mFolder) + "/" + kPreferencesFileName;
        EXPECT_EQ(std::string(path), expected);
        EXPECT_EQ(CTempFolder::ReadFile(expected).size(), kPreferencesSize);
        // A relative value must not make a folder under the current directory.
        EXPECT_FALSE(CTempFolder::Exists(mFolder.File("relative")));
    }
}

TEST_F(PreferencesTest, AFolderThatCannotBeMadeGivesTheDefaultsAndSavesNothing)
{
    // a file where the configuration folder should be
    CTempFolder::WriteFile(mFolder.File(".config"), "not a folder");
    Preferences preferences;
    CPreferencesManager::Load(&preferences);
    ExpectDefaults(preferences);
    preferences.lastFunction = 4;
    EXPECT_NO_THROW(CPreferencesManager::Save(&preferences));
    EXPECT_EQ(CTempFolder::ReadFile(mFolder.File(".config")), "not a folder");
    EXPECT_FALSE(CTempFolder::Exists(mFolder.File(kPreferencesFileName)));
}
} // namespace
