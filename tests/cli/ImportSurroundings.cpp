// corvale-scans import among the things a real desk does around it: a job
// that collects the day's files while the batch is still coming, a full disk
// at a patron's line, a closed standard error, a symbolic link or the day's
// file itself handed over as the batch, a batch that cannot be read to its
// end, another copy holding the preferences and a day's file that cannot be
// had.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "CommandLine/CScansTool.h"
#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/FSCTexts.h"
#include "Windows/CPreferencesManager.h"
#include "support/CProcess.h"
#include "support/CTempFolder.h"

namespace
{

std::string DayFileName(const char* inBase)
{
    const CFSCPlatform::Date date = CFSCPlatform::GetLocalDate();
    char name[kFileNameSize];
    std::snprintf(name, sizeof name, "%s%04d-%02d-%02d.txt", inBase, date.mYear, date.mMonth,
                  date.mDay);
    return name;
}

std::vector<std::string> Import(const std::string& inFolder, const char* inFunction)
{
    return {CORVALE_SCANS_BINARY, "import", "--function", inFunction, "--folder", inFolder};
}

int Count(const std::string& inText, const std::string& inPiece)
{
    int count = 0;
    for (std::size_t at = inText.find(inPiece); at != std::string::npos;
         at = inText.find(inPiece, at + 1))
        ++count;
    return count;
}

// Polls until the file at inPath ends with inLine; false when the import
// ended first or a minute went by.
bool WaitForLine(const std::string& inPath, const std::string& inLine, CProcess& inProcess)
{
    for (int attempt = 0; attempt < 6000; ++attempt)
    {
        if (CTempFolder::ReadFile(inPath).ends_with(inLine + "\r\n"))
            return true;
        if (waitpid(inProcess.GetPid(), nullptr, WNOHANG) != 0)
            return false;
        usleep(10000);
    }
    return false;
}

// ---------------------------------------------------------------------------
// The day's file taken away between two lines of a batch

struct TakeAwayCase
{
    const char* mName;
    // Takes the file at the path away; returns what it collected of it.
    std::function<std::string(const std::string&)> mTakeAway;
    int mCheckins; // at the end, as the file then read counts them
};

const TakeAwayCase kTakeAwayCases[] = {
    {"Removed",
     [](const std::string& inPath)
     {
         const std::string collected = CTempFolder::ReadFile(inPath);
         EXPECT_EQ(std::remove(inPath.c_str()), 0);
         return collected;
     },
     2},
    {"Renamed",
     [](const std::string& inPath)
     {
         EXPECT_EQ(std::rename(inPath.c_str(), (inPath + ".collected").c_str()), 0);
         return CTempFolder::ReadFile(inPath + ".collected");
     },
     2},
    // as an editor or a sync tool saves: a new file renamed over the old
    {"Replaced",
     [](const std::string& inPath)
     {
         CTempFolder::WriteFile(inPath + ".new", CTempFolder::ReadFile(inPath));
         EXPECT_EQ(std::rename((inPath + ".new").c_str(), inPath.c_str()), 0);
         return std::string();
     },
     4},
    {"Truncated",
     [](const std::string& inPath)
     {
         const std::string collected = CTempFolder::ReadFile(inPath);
         EXPECT_EQ(truncate(inPath.c_str(), 0), 0);
         return collected;
     },
     2},
};

class ImportTakenAway : public testing::TestWithParam<TakeAwayCase>
{
};

TEST_P(ImportTakenAway, EveryAcknowledgedScanIsInANamedSoundFileOnce)
{
    CTempFolder folder;
    const std::string path = folder.File(DayFileName("LibraryCirculation"));
    CProcess import(Import(folder.Path(), "library-circulation"));
    import.Start();

    const std::vector<std::string> scans = {"1001", "1002", "1003", "1004"};
    std::string collected;
    for (std::size_t i = 0; i < scans.size(); ++i)
    {
        if (i == 2)
            collected = GetParam().mTakeAway(path);
        import.WriteInput(scans[i] + "\n");
        ASSERT_TRUE(WaitForLine(path, scans[i], import)) << scans[i] << "\n"
                                                         << CTempFolder::ReadFile(path);
    }
    const CProcess::Result result = import.Wait();
    EXPECT_EQ(result.mExitCode, 0) << result.mErr;
    EXPECT_EQ(result.mOut, "accepted 4, refused 0: Checkins: " +
                               std::to_string(GetParam().mCheckins) + ", Checkouts: 0\n");

    const std::string file = CTempFolder::ReadFile(path);
    for (const std::string& scan : scans)
        EXPECT_EQ(Count(collected + file, scan + "\r\n"), 1) << scan << "\n" << file;
    EXPECT_EQ(file.find('\0'), std::string::npos);
    // opened again as choosing the function does: the mode's command first
    EXPECT_TRUE(file.ends_with("%C127L\r\n1003\r\n1004\r\n")) << file;
    const CProcess::Result check = CProcess::Run({CORVALE_SCANS_BINARY, "check", path});
    EXPECT_EQ(check.mExitCode, 0) << check.mOut << check.mErr;
}

INSTANTIATE_TEST_SUITE_P(Jobs, ImportTakenAway, testing::ValuesIn(kTakeAwayCases),
                         [](const testing::TestParamInfo<TakeAwayCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

// ---------------------------------------------------------------------------
// The disk full at a new patron's line

// Fails the first write of a line beginning with "P2", as a disk that is
// full for that moment.
int gPatronWritesFailed = 0;

ssize_t FullAtFirstP2(int inFd, const void* inBuffer, size_t inCount)
{
    if (gPatronWritesFailed == 0 && inCount >= 2 && std::memcmp(inBuffer, "P2", 2) == 0)
    {
        ++gPatronWritesFailed;
        errno = ENOSPC;
        return -1;
    }
    return CFSCSystemCalls::Real().write(inFd, inBuffer, inCount);
}

TEST(ImportFullDisk, CopiesAfterAnUnwrittenPatronAreRefusedUntilItIsWritten)
{
    CTempFolder folder;
    gPatronWritesFailed = 0;
    CFSCSystemCalls::Current().write = FullAtFirstP2;
    std::vector<std::string> arguments = Import(folder.Path(), "library-circulation");
    arguments.insert(arguments.end(), {"--mode", "check-out"});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    std::istringstream batch("P1\nT1\nP2\nT2\n000123\nP2\nT2\n");
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        CScansTool().Run(static_cast<int>(argv.size()), argv.data(), batch, out, err);
    CFSCSystemCalls::Reset();

    EXPECT_EQ(gPatronWritesFailed, 1);
    EXPECT_EQ(status, CScansTool::kExitSomeRefused);
    const std::string needsPatron = kEntryWarningTexts[kEntryWarningPatronOrCommand];
    EXPECT_EQ(err.str(), "line 3: P2: not written\n"
                         "line 4: T2: " +
                             needsPatron + "\nline 5: 000123: " + needsPatron + "\n");
    EXPECT_EQ(CTempFolder::ReadFile(folder.File(DayFileName("LibraryCirculation"))),
              "%C123H\r\nP1\r\nT1\r\n%C123H\r\nP2\r\nT2\r\n");
    EXPECT_EQ(out.str(), "accepted 4, refused 3: Checkins: 0, Checkouts: 2\n");
}

// ---------------------------------------------------------------------------
// A batch file whose reading fails after its lines: a failed read is no end
// of the batch, and the import says it did not take the whole of it.

std::string gBatchPath;
int gBatchDescriptor = -1;
int gBatchReads = 0;

int OpenNotingTheBatch(const char* inPath, int inFlags, mode_t inMode)
{
    const int descriptor = CFSCSystemCalls::Real().open(inPath, inFlags, inMode);
    if (descriptor >= 0 && gBatchPath == inPath)
        gBatchDescriptor = descriptor;
    return descriptor;
}

ssize_t SecondBatchReadFails(int inDescriptor, void* outBuffer, size_t inCount)
{
    if (inDescriptor == gBatchDescriptor && ++gBatchReads == 2)
    {
        errno = EIO;
        return -1;
    }
    return CFSCSystemCalls::Real().read(inDescriptor, outBuffer, inCount);
}

TEST(ImportBatchReads, AFailedReadIsNoEndOfTheBatch)
{
    CTempFolder folder;
    gBatchPath = folder.File("batch.txt");
    gBatchDescriptor = -1;
    gBatchReads = 0;
    CTempFolder::WriteFile(gBatchPath, "1001\n1002\n");
    CFSCSystemCalls::Current().open = OpenNotingTheBatch;
    CFSCSystemCalls::Current().read = SecondBatchReadFails;
    std::vector<std::string> arguments = Import(folder.Path(), "library-inventory");
    arguments.push_back(gBatchPath);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const int status = CScansTool().Run(static_cast<int>(argv.size()), argv.data(), in, out, err);
    CFSCSystemCalls::Reset();

    EXPECT_EQ(gBatchReads, 2);
    EXPECT_EQ(status, CScansTool::kExitFailure);
    EXPECT_EQ(err.str(),
              "corvale-scans: " + gBatchPath + ": cannot be read: " + std::strerror(EIO) + "\n");
    EXPECT_EQ(out.str().rfind("accepted 2, refused 0: ", 0), 0u) << out.str();
    EXPECT_EQ(CTempFolder::ReadFile(folder.File(DayFileName("LibraryInventory"))),
              "1001\r\n1002\r\n");
}

// ---------------------------------------------------------------------------
// Standard error closed

TEST(ImportDescriptors, RefusalsNeverReachTheDaysFileWhenStandardErrorIsClosed)
{
    CTempFolder folder;
    const std::string tooLong(60, '7');
    const CProcess::Result result = CProcess::Run(
        {"/bin/sh", "-c", "exec \"$0\" import --function library-inventory --folder \"$1\" 2>&-",
         CORVALE_SCANS_BINARY, folder.Path()},
        "1001\n" + tooLong + "\n1002\n");
    EXPECT_EQ(result.mExitCode, CScansTool::kExitSomeRefused);
    EXPECT_EQ(CTempFolder::ReadFile(folder.File(DayFileName("LibraryInventory"))),
              "1001\r\n1002\r\n");
}

// ---------------------------------------------------------------------------
// A symbolic link in place of the day's file

TEST(ImportLinks, ALinkedDaysFileIsNotFollowed)
{
    CTempFolder folder;
    CTempFolder elsewhere;
    const std::string aimedAt = elsewhere.File("someone-elses.txt");
    CTempFolder::WriteFile(aimedAt, "1001\r\n");
    const std::string path = folder.File(DayFileName("LibraryInventory"));
    ASSERT_EQ(symlink(aimedAt.c_str(), path.c_str()), 0);

    const CProcess::Result result =
        CProcess::Run(Import(folder.Path(), "library-inventory"), "2001\n");
    EXPECT_EQ(result.mExitCode, CScansTool::kExitFailure);
    EXPECT_NE(result.mErr.find(WithDetail(kMessageTexts[kMessageCannotOpen],
                                          (path + "\nthe name is a symbolic link").c_str())),
              std::string::npos)
        << result.mErr;
    EXPECT_EQ(CTempFolder::ReadFile(aimedAt), "1001\r\n");
}

// ---------------------------------------------------------------------------
// The day's file handed over as its own batch

struct OwnBatchCase
{
    const char* mName;
    const char* mScript; // $0 the program, $1 the folder, $2 the day's file
};

class ImportOwnBatch : public testing::TestWithParam<OwnBatchCase>
{
};

TEST_P(ImportOwnBatch, IsRefusedAndNothingIsRead)
{
    CTempFolder folder;
    const std::string path = folder.File(DayFileName("LibraryInventory"));
    CTempFolder::WriteFile(path, "1001\r\n");
    const CProcess::Result result = CProcess::Run(
        {"/bin/sh", "-c", GetParam().mScript, CORVALE_SCANS_BINARY, folder.Path(), path});
    EXPECT_EQ(result.mExitCode, CScansTool::kExitFailure);
    EXPECT_NE(result.mErr.find("is the day's file the entries would be written to"),
              std::string::npos)
        << result.mErr;
    EXPECT_EQ(CTempFolder::ReadFile(path), "1001\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Batches, ImportOwnBatch,
    testing::Values(
        OwnBatchCase{"Named",
                     "exec \"$0\" import --function library-inventory --folder \"$1\" \"$2\""},
        OwnBatchCase{"StandardInput",
                     "exec \"$0\" import --function library-inventory --folder \"$1\" < \"$2\""}),
    [](const testing::TestParamInfo<OwnBatchCase>& inInfo)
    { return std::string(inInfo.param.mName); });

// ---------------------------------------------------------------------------
// The preferences held by another copy

// Another process that holds the preferences file inPath until the object
// goes.
class CPreferencesHolder
{
public:
    explicit CPreferencesHolder(const std::string& inPath)
    {
        int ready[2];
        EXPECT_EQ(pipe2(ready, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(mRelease, O_CLOEXEC), 0);
        mPid = fork();
        if (mPid == 0)
        {
            // the end of the release pipe comes when the test closes its end
            close(mRelease[1]);
            close(ready[0]);
            try
            {
                CFSCFile file(inPath.c_str());
                file.Open();
                char byte = 1;
                (void)!write(ready[1], &byte, 1);
                (void)!read(mRelease[0], &byte, 1);
            }
            catch (...)
            {
                // no byte: the test sees the pipe end and fails
            }
            _exit(0);
        }
        // only the child writes: a child that could not hold the file ends
        // the read
        close(ready[1]);
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1) << "the other process could not hold " << inPath;
        close(ready[0]);
    }
    ~CPreferencesHolder()
    {
        close(mRelease[1]);
        close(mRelease[0]);
        waitpid(mPid, nullptr, 0);
    }
    CPreferencesHolder(const CPreferencesHolder&) = delete;
    CPreferencesHolder& operator=(const CPreferencesHolder&) = delete;

private:
    pid_t mPid = -1;
    int mRelease[2] = {-1, -1};
};

TEST(ImportPreferences, HeldPreferencesEndTheImportAndAreNeverReplaced)
{
    CTempFolder home;
    CTempFolder stored;
    Preferences preferences;
    CPreferencesManager::SetDefaults(&preferences);
    preferences.isFirstRun = 0;
    std::snprintf(preferences.dataFolder[kFolderKindInventory], kPathSize, "%s/",
                  stored.Path().c_str());
    home.BecomeHomeAndCurrentDirectory();
    CPreferencesManager::Save(&preferences);
    const std::string record = CTempFolder::ReadFile(home.PreferencesFile());
    const std::vector<std::string> arguments = {CORVALE_SCANS_BINARY, "import", "--function",
                                                "library-inventory"};
    const std::vector<std::pair<std::string, std::string>> environment = {{"HOME", home.Path()}};

    {
        CPreferencesHolder holder(home.PreferencesFile());
        const CProcess::Result held = CProcess::Run(arguments, "1001\n", home.Path(), environment);
        EXPECT_EQ(held.mExitCode, CScansTool::kExitFailure);
        EXPECT_NE(held.mErr.find(kPreferencesBusyText), std::string::npos) << held.mErr;
    }
    EXPECT_EQ(CTempFolder::ReadFile(home.PreferencesFile()), record);
    EXPECT_FALSE(
        CTempFolder::Exists(home.File("Corvale Remote/" + DayFileName("LibraryInventory"))));

    const CProcess::Result free = CProcess::Run(arguments, "1001\n", home.Path(), environment);
    EXPECT_EQ(free.mExitCode, 0) << free.mErr;
    EXPECT_EQ(CTempFolder::ReadFile(stored.File(DayFileName("LibraryInventory"))), "1001\r\n");
}

// ---------------------------------------------------------------------------
// What the operator is told when the day's file cannot be had

TEST(ImportMessages, TheFileAndTheReasonFollowTheMessage)
{
    CTempFolder home;
    CTempFolder folder;
    // a folder where the day's file should be
    const std::string path = folder.File(DayFileName("LibraryInventory"));
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    const CProcess::Result result = CProcess::Run(Import(folder.Path(), "library-inventory"),
                                                  "1001\n", home.Path(), {{"HOME", home.Path()}});
    EXPECT_EQ(result.mExitCode, CScansTool::kExitFailure);
    EXPECT_EQ(result.mErr, std::string("corvale-scans: ") + kMessageTexts[kMessageCannotOpen] +
                               "\n\n" + path + "\n" + std::strerror(EISDIR) + "\n");
    // a folder of its own: the default one is not made
    EXPECT_FALSE(CTempFolder::Exists(home.File("Corvale Remote")));
}

TEST(ImportMessages, AParseErrorNamesTheFile)
{
    CTempFolder folder;
    const std::string path = folder.File(DayFileName("LibraryCirculation"));
    CTempFolder::WriteFile(path, "100\r\n");
    const CProcess::Result result =
        CProcess::Run(Import(folder.Path(), "library-circulation"), "1001\n");
    EXPECT_EQ(result.mExitCode, CScansTool::kExitFailure);
    EXPECT_EQ(result.mErr, "corvale-scans: Expected to find a Command, but found a Barcode "
                           "instead (Line 1).\n\n" +
                               path + "\n");
}

TEST(ImportMessages, AMissingFolderIsNamedWithTheOneUsedInstead)
{
    CTempFolder home;
    Preferences preferences;
    CPreferencesManager::SetDefaults(&preferences);
    preferences.isFirstRun = 0;
    const std::string missing = home.File("gone/");
    std::snprintf(preferences.dataFolder[kFolderKindInventory], kPathSize, "%s", missing.c_str());
    home.BecomeHomeAndCurrentDirectory();
    CPreferencesManager::Save(&preferences);

    const CProcess::Result result =
        CProcess::Run({CORVALE_SCANS_BINARY, "import", "--function", "library-inventory"}, "1001\n",
                      home.Path(), {{"HOME", home.Path()}});
    EXPECT_EQ(result.mExitCode, 0) << result.mErr;
    EXPECT_EQ(result.mErr, std::string("corvale-scans: ") + kMessageTexts[kMessageLocationMissing] +
                               "\n\nMissing: " + missing + "\nUsed instead: " + home.Path() +
                               "/Corvale Remote/\n");
}

} // namespace
