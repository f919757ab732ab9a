/*
 * Tests CFSCFile against real files in a temporary folder. The areas covered are creating, opening
 * under an exclusive lock, reading, overwriting, replacing, appending, closing and deleting, plus
 * the checks raised when calls are misused. Each expected failure is matched by its exception text
 * through RaisesCheck, which wants the verdict, then the source tag, then a line number. Failures
 * are injected by swapping function pointers in CFSCSystemCalls::Current() with the functions near
 * the end, such as short writes, interrupted calls, refused flushes and refused or raced locks.
 * TearDown resets them after every test. Whether the lock holds across processes is observed by
 * forking a child that tries Open on its own.
 */
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCSystemCalls.h"
#include "support/CTempFolder.h"

namespace
{
// The fixed part of the suffix that a CFSCException from CFSCFile carries after its verdict; a
// line number and a closing parenthesis follow it.
const std::string kSource = "(\"CrossPlatform/CFSCFile.cpp\" Line ";

// Returns what() of a CFSCException thrown by the call, and "(no exception)" if the call returns
// normally. That text can never start with a verdict plus kSource, so a call that does not throw
// always fails RaisesCheck.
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

// A check raised by CFSCFile: "<condition and verdict> ("CrossPlatform/CFSCFile.cpp" Line n)".
::testing::AssertionResult RaisesCheck(const std::function<void()>& inCall,
                                       const std::string& inVerdict)
{
    const std::string message = MessageOf(inCall);
    const std::string start = inVerdict + " " + kSource;
    // Three conditions must hold: the message starts with the expected prefix, it ends in ')', and
    // the first non-digit after the prefix is that final ')'. For example, prefix + "57)" passes,
    // but prefix + "57) more" fails because the space is found before the last position.
    if (message.rfind(start, 0) == 0 && message.back() == ')' &&
        message.find_first_not_of("0123456789", start.size()) == message.size() - 1)
        return ::testing::AssertionSuccess();
    // Shows the whole message beside the expected prefix, so a changed verdict wording is easy to
    // spot.
    return ::testing::AssertionFailure()
           << "message: " << message << "\nexpected: " << start << "<line>)";
}

// Gives -1 when stat fails, so a missing file never compares equal to an expected length of 0.
off_t LengthOf(const std::string& inPath)
{
    struct stat info = {};
    return ::stat(inPath.c_str(), &info) == 0 ? info.st_size : -1;
}

// Opens the file in a child process and reports whether that worked.
bool OpensInAnotherProcess(const std::string& inPath)
{
    // The child inherits the parent's descriptors, but its CFSCFile makes a new open of its own,
    // so a lock the parent holds on its open file conflicts with it.
    const pid_t child = fork();
    if (child == 0)
    {
        int code = 2;
        try
        {
            CFSCFile file(inPath.c_str());
            file.Open();
            code = 0;
        }
        catch (const CFSCException&)
        {
            code = 1;
        }
        // _exit skips destructors and exit handlers in the child, so the forked copy of the
        // fixture does not remove the temporary folder or report test results twice. Exit 0 means
        // Open worked and 1 means it raised a CFSCException.
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2);
    // Only a normal exit with code 0 counts as opened; a crash or a refusal both give false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class FSCFileTest : public ::testing::Test
{
protected:
    // Restores the real system calls even when an assertion ends a test before its own Reset, so
    // no swapped call reaches the next test.
    void TearDown() override { CFSCSystemCalls::Reset(); }

    std::string MakeFile(const std::string& inName, const std::string& inBytes)
    {
        const std::string path = mFolder.File(inName);
        CTempFolder::WriteFile(path, inBytes);
        return path;
    }

    CTempFolder mFolder;
};

TEST_F(FSCFileTest, CreateMakesAnEmptyFileAndLeavesAnExistingOneAlone)
{
    const std::string fresh = mFolder.File("new.txt");
    CFSCFile created(fresh.c_str());
    created.Create();
    EXPECT_FALSE(created.IsOpen());
    EXPECT_EQ(LengthOf(fresh), 0);
    struct stat info = {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    // The umask can only be read by setting it, so it is set to 0 and the old mask is put back at
    // once. With a mask of 022, the new file is expected to be 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

    // Create on a path that already exists must neither truncate the file nor leave it open.
    const std::string existing = MakeFile("old.txt", "P1\r\n%C123H\r\n");
    CFSCFile kept(existing.c_str());
    kept.Create();
    EXPECT_FALSE(kept.IsOpen());
    EXPECT_EQ(CTempFolder::ReadFile(existing), "P1\r\n%C123H\r\n");
}

TEST_F(FSCFileTest, OpenOfAMissingFileRaisesAndCreatesNothing)
{
    const std::string missing = mFolder.File("missing.txt");
    CFSCFile file(missing.c_str());
    // A missing file raises the same open check as a held one, and Open does not create the file
    // as a side effect.
    EXPECT_TRUE(RaisesCheck([&] { file.Open(); }, "mFileHandle == kNotOpen is true"));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(CTempFolder::Exists(missing));

    CFSCFile inMissingFolder(mFolder.File("no/such/folder.txt").c_str());
    // A missing parent folder makes both Open and Create raise the same open check.
    EXPECT_TRUE(RaisesCheck([&] { inMissingFolder.Open(); }, "mFileHandle == kNotOpen is true"));
    EXPECT_TRUE(RaisesCheck([&] { inMissingFolder.Create(); }, "mFileHandle == kNotOpen is true"));
}

TEST_F(FSCFileTest, ExistsAnswersForFilesAndFolders)
{
    EXPECT_TRUE(CFSCFile(mFolder.Path().c_str()).Exists());
    // A trailing slash on a folder path still counts as existing.
    EXPECT_TRUE(CFSCFile((mFolder.Path() + "/").c_str()).Exists());
    EXPECT_TRUE(CFSCFile(MakeFile("a.txt", "").c_str()).Exists());
    EXPECT_FALSE(CFSCFile(mFolder.File("b.txt").c_str()).Exists());

    // a folder is no scan file
    CFSCFile folder(mFolder.Path().c_str());
    // Exists accepts a folder, but Open refuses it with the usual open check.
    EXPECT_TRUE(RaisesCheck([&] { folder.Open(); }, "mFileHandle == kNotOpen is true"));
}

TEST_F(FSCFileTest, ReadAllContentsReturnsTheBytesAndOneNul)
{
    // The cases are empty, short, one with a NUL inside (its length 5 is given so the literal does
    // not stop at the NUL), and 100000 bytes, past what a single small read would cover.
    const std::string cases[] = {std::string(), std::string("P1\r\n"), std::string("a\0b\r\n", 5),
                                 std::string(100000, 'x')};
    for (const std::string& bytes : cases)
    {
        const std::string path = MakeFile("contents.txt", bytes);
        CFSCFile file(path.c_str());
        file.Open();
        // Starts at -7 so the test shows that ReadAllContents sets the length itself, even for an
        // empty file.
        std::int32_t length = -7;
        char* contents = file.ReadAllContents(length);
        ASSERT_NE(contents, nullptr);
        EXPECT_EQ(length, static_cast<std::int32_t>(bytes.size()));
        EXPECT_EQ(std::string(contents, static_cast<std::size_t>(length)), bytes);
        // One NUL follows the data, so the buffer is length + 1 bytes long. The caller owns it and
        // frees it with delete[].
        EXPECT_EQ(contents[length], '\0');
        delete[] contents;
    }
}

TEST_F(FSCFileTest, ReadTakesTheFirstBytesAndRaisesWhenShort)
{
    const std::string path = MakeFile("prefs.dat", "abcdef");
    CFSCFile file(path.c_str());
    file.Open();
    // Read returns the first bytes even after a seek to the end, so it does not read from the
    // current position.
    file.Seek(kPositionEnd);
    char four[4] = {};
    file.Read(four, 4);
    EXPECT_EQ(std::string(four, 4), "abcd");

    char buffer[16384];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_TRUE(RaisesCheck([&] { file.Read(buffer, sizeof buffer); },
                            "numBytesRead == inBufferSize is false"));
    // The 'z' fill is replaced by the six file bytes followed by NULs, which shows the buffer is
    // cleared before a short read raises.
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(std::string(buffer + 6, 10), std::string(10, '\0'));
    // A short read raises but leaves the file open.
    EXPECT_TRUE(file.IsOpen());

    const std::string empty = MakeFile("empty.dat", "");
    CFSCFile emptyFile(empty.c_str());
    emptyFile.Open();
    EXPECT_TRUE(RaisesCheck([&] { emptyFile.Read(buffer, sizeof buffer); },
                            "numBytesRead == inBufferSize is false"));
}

TEST_F(FSCFileTest, WriteOverwritesTheStartAndNeverShortens)
{
    std::string original(20000, 'o');
    // Bytes from 16384 on get a repeating letter pattern, so a truncation or a misplaced write
    // past the record would show.
    for (std::size_t i = 16384; i < original.size(); ++i)
        original[i] = static_cast<char>('a' + i % 26);
    const std::string path = MakeFile("long.dat", original);
    CFSCFile file(path.c_str());
    file.Open();
    file.Seek(kPositionEnd);
    const std::string record(16384, 'R');
    // The write lands at offset 0 despite the seek to the end, and the file keeps its 20000 bytes.
    file.Write(record.data(), static_cast<std::uint32_t>(record.size()));
    file.Close();

    const std::string after = CTempFolder::ReadFile(path);
    ASSERT_EQ(after.size(), 20000u);
    EXPECT_EQ(after.substr(0, 16384), record);
    EXPECT_EQ(after.substr(16384), original.substr(16384));
}

TEST_F(FSCFileTest, ReplaceTakesTheNameWithTheNewStartAndTheOldRest)
{
    // A longer file and a shorter one: the rest stays, nothing is left beside it.
    for (const std::size_t length : {std::size_t{20000}, std::size_t{100}})
    {
        // With 20000 bytes, the original tail from 16384 on must survive behind the new record;
        // with 100 bytes, the record replaces the whole file.
        std::string original(length, 'o');
        for (std::size_t i = 0; i < original.size(); ++i)
            original[i] = static_cast<char>('a' + i % 26);
        const std::string path = MakeFile("record.dat", original);
        // A mode other than the default shows that the replacement file keeps the old permissions.
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        struct stat before = {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);

        CFSCFile file(path.c_str());
        file.Open();
        const std::string record(16384, 'R');
        file.Replace(record.data(), static_cast<std::uint32_t>(record.size()));
        EXPECT_TRUE(file.IsOpen());
        // the object holds the file now under the name, and keeps writers out
        EXPECT_FALSE(OpensInAnotherProcess(path));
        file.Close();

        const std::string after = CTempFolder::ReadFile(path);
        const std::string expected =
            length > record.size() ? record + original.substr(record.size()) : record;
        EXPECT_EQ(after, expected);
        struct stat replaced = {};
        ASSERT_EQ(::stat(path.c_str(), &replaced), 0);
        // A new inode means the name now points to a different file, not to the old one rewritten
        // in place.
        EXPECT_NE(replaced.st_ino, before.st_ino);
        EXPECT_EQ(replaced.st_mode & 0777, 0600u);
        // No file named path + ".new" may be left beside the result.
        EXPECT_FALSE(CTempFolder::Exists(path + ".new"));
    }
}

TEST_F(FSCFileTest, AppendExtendsTheFileAtItsPosition)
{
    const std::string path = MakeFile("scans.txt", "%C123H\r\n");
    {
        CFSCFile file(path.c_str());
        file.Open();
        // Append writes at the current position, so it needs the seek to the end to extend the
        // file; two calls in a row continue one after the other.
        file.Seek(kPositionEnd);
        file.Append("P1\r\n", 4);
        file.Append("T22\r\n", 5);
    }
    // The inner scope has ended, so the destructor closed the first object and released its lock;
    // otherwise this second Open would be refused.
    CFSCFile reopened(path.c_str());
    reopened.Open();
    std::int32_t length = 0;
    char* contents = reopened.ReadAllContents(length);
    EXPECT_EQ(std::string(contents, static_cast<std::size_t>(length)), "%C123H\r\nP1\r\nT22\r\n");
    delete[] contents;
}

TEST_F(FSCFileTest, CloseTwiceAndDestroyingAClosedObjectDoNothing)
{
    const std::string path = MakeFile("a.txt", "x\r\n");
    CFSCFile file(path.c_str());
    // Close on an object that was never opened does nothing and raises nothing.
    file.Close();
    file.Open();
    EXPECT_TRUE(file.IsOpen());
    EXPECT_NO_THROW(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_NO_THROW(file.Close());
    EXPECT_FALSE(file.IsOpen());
    // reopening works: the lock went with the descriptor
    file.Open();
    EXPECT_TRUE(file.IsOpen());
}

TEST_F(FSCFileTest, DeleteRemovesOnlyAClosedUnheldFile)
{
    const std::string path = MakeFile("a.txt", "x\r\n");
    CFSCFile file(path.c_str());
    file.Open();
    // Delete refuses an object that is still open and leaves the file in place.
    EXPECT_TRUE(RaisesCheck([&] { file.Delete(); }, "isFileOpen is true"));
    EXPECT_TRUE(CTempFolder::Exists(path));

    // held by another object: not removed from under it
    CFSCFile other(path.c_str());
    // An unopened object cannot delete a file that another object holds under its lock. It raises
    // the same verdict as deleting a file that does not exist.
    EXPECT_TRUE(RaisesCheck([&] { other.Delete(); }, "isFileDeleted is false"));
    EXPECT_TRUE(CTempFolder::Exists(path));

    file.Close();
    file.Delete();
    EXPECT_FALSE(CTempFolder::Exists(path));
    EXPECT_TRUE(RaisesCheck([&] { file.Delete(); }, "isFileDeleted is false"));
}

// The object is never opened for the first group of cases. The three cases with a null pointer or
// zero size raise their argument check instead of the closed check, so argument checks come first.
// A null pointer is reported before a zero size.
TEST_F(FSCFileTest, ClosedObjectsAndBadArgumentsRaiseTheirChecks)
{
    const std::string path = MakeFile("a.txt", "x\r\n");
    CFSCFile file(path.c_str());
    char buffer[8] = {};
    std::int32_t length = 5;
    struct Case
    {
        const char* mName;
        std::function<void()> mCall;
        const char* mVerdict;
    };
    const Case closedCases[] = {
        {"Flush", [&] { file.Flush(); }, "isFileOpen is false"},
        {"Seek", [&] { file.Seek(kPositionStart); }, "isOpen is false"},
        {"ReadAllContents", [&] { file.ReadAllContents(length); }, "isOpen is false"},
        {"Read", [&] { file.Read(buffer, 8); }, "isOpen is false"},
        {"Write", [&] { file.Write(buffer, 8); }, "isOpen is false"},
        {"Append", [&] { file.Append(buffer, 8); }, "isOpen is false"},
        {"Read null", [&] { file.Read(nullptr, 0); }, "outBuffer is NULL"},
        {"Read zero", [&] { file.Read(buffer, 0); }, "inBufferSize is zero"},
        {"Write null", [&] { file.Write(nullptr, 0); }, "inBuffer is NULL"},
        {"Append zero", [&] { file.Append(buffer, 0); }, "inBufferSize is zero"},
    };
    for (const Case& c : closedCases)
    {
        SCOPED_TRACE(c.mName);
        EXPECT_TRUE(RaisesCheck(c.mCall, c.mVerdict));
    }
    // Starts at 5; a ReadAllContents on a closed object must have reset it to 0 before raising.
    EXPECT_EQ(length, 0) << "ReadAllContents clears the length first";

    file.Open();
    // Each check on an already open object must leave it open. Seek accepts only positions 0 and
    // 1, so 2 is reported with its value and the allowed range.
    const Case openCases[] = {
        {"Open", [&] { file.Open(); }, "isFileAlreadyOpen is true"},
        {"OpenForReading", [&] { file.OpenForReading(); }, "isFileAlreadyOpen is true"},
        {"Create", [&] { file.Create(); }, "isFileAlreadyOpen is true"},
        {"Seek 2", [&] { file.Seek(2); }, "inPosition (2) is NOT in [0..1]"},
    };
    for (const Case& c : openCases)
    {
        SCOPED_TRACE(c.mName);
        EXPECT_TRUE(RaisesCheck(c.mCall, c.mVerdict));
        EXPECT_TRUE(file.IsOpen());
    }
}

TEST_F(FSCFileTest, LongPathsAreCutTo1023Characters)
{
    // Names longer than 1023 characters are stored cut to their first 1023; a null name is stored
    // as an empty string.
    const std::string path(1030, 'p');
    CFSCFile file(path.c_str());
    EXPECT_EQ(std::string(file.GetFileName()), path.substr(0, 1023));
    EXPECT_STREQ(CFSCFile(nullptr).GetFileName(), "");
}

TEST_F(FSCFileTest, AHeldFileRefusesSecondWritersButNotReaders)
{
    const std::string path = MakeFile("held.txt", "P1\r\n");
    CFSCFile holder(path.c_str());
    holder.Open();

    CFSCFile second(path.c_str());
    EXPECT_TRUE(second.Exists());
    // A second object in the same process is refused as well, because the lock belongs to the
    // holder's own open file.
    EXPECT_TRUE(RaisesCheck([&] { second.Open(); }, "mFileHandle == kNotOpen is true"));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_FALSE(OpensInAnotherProcess(path));

    // A plain stream read still works, since the lock only binds callers that ask for it.
    std::ifstream plain(path, std::ios::binary);
    std::stringstream read;
    read << plain.rdbuf();
    EXPECT_EQ(read.str(), "P1\r\n");

    CFSCFile reader(path.c_str());
    // OpenForReading takes no lock, so it works while another object holds the file.
    reader.OpenForReading();
    std::int32_t length = 0;
    char* contents = reader.ReadAllContents(length);
    EXPECT_EQ(std::string(contents, static_cast<std::size_t>(length)), "P1\r\n");
    delete[] contents;

    holder.Close();
    // Closing the holder releases the lock, so both another process and the earlier refused object
    // can now open the file.
    EXPECT_TRUE(OpensInAnotherProcess(path));
    second.Open();
    EXPECT_TRUE(second.IsOpen());
}

TEST_F(FSCFileTest, AReaderHoldsNoLockAndRefusesWrites)
{
    const std::string path = MakeFile("read.txt", "P1\r\n");
    CFSCFile reader(path.c_str());
    reader.OpenForReading();
    // A reader takes no lock, so another process can still open the file with Open.
    EXPECT_TRUE(OpensInAnotherProcess(path));

    // Append and Write on a file opened for reading raise their write checks, leave the file open
    // and leave the bytes unchanged.
    EXPECT_TRUE(RaisesCheck([&] { reader.Append("X\r\n", 3); }, "wereAllBytesWritten is false"));
    EXPECT_TRUE(
        RaisesCheck([&] { reader.Write("X\r\n", 3); }, "numBytesWritten == inBufferSize is false"));
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_EQ(CTempFolder::ReadFile(path), "P1\r\n");
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
}

// Stand-ins for the system calls. They are plain functions, so their state
// lives here; the fixture restores the real calls after every test.
int gOpenCount = 0;
int gCloseCount = 0;
int gWriteCalls = 0;
int gFsyncCalls = 0;
// The path that UnlinkThenLock removes just before it takes the lock.
std::string gUnlinkOnLock;

// Counts only opens that succeeded, so comparing with gCloseCount shows whether every descriptor
// made was released.
int CountingOpen(const char* inPath, int inFlags, mode_t inMode)
{
    const int fd = CFSCSystemCalls::Real().open(inPath, inFlags, inMode);
    if (fd != -1)
        ++gOpenCount;
    return fd;
}

// Counts each close call, whether or not it succeeds.
int CountingClose(int inFd)
{
    ++gCloseCount;
    return CFSCSystemCalls::Real().close(inFd);
}

// Each call fails with EIO.
int FailingSync(int)
{
    errno = EIO;
    return -1;
}

// Counts calls to FailingSyncOnce; each case resets it before its Append.
int gSyncCalls = 0;

// The device refuses the first flush and takes the next.
int FailingSyncOnce(int inFd)
{
    if (gSyncCalls++ == 0)
    {
        errno = EIO;
        return -1;
    }
    return CFSCSystemCalls::Real().fdatasync(inFd);
}

int FailingTruncate(int, off_t)
{
    errno = EIO;
    return -1;
}

// Half of the line goes out, then the device is full.
ssize_t HalfThenFull(int inFd, const void* inBuffer, size_t inCount)
{
    if (gWriteCalls++ == 0)
        return CFSCSystemCalls::Real().write(inFd, inBuffer, inCount / 2);
    errno = ENOSPC;
    return -1;
}

// Later calls report 0 bytes with no error. Append raises instead of retrying forever with no
// progress.
ssize_t HalfThenNothing(int inFd, const void* inBuffer, size_t inCount)
{
    if (gWriteCalls++ == 0)
        return CFSCSystemCalls::Real().write(inFd, inBuffer, inCount / 2);
    return 0;
}

// Even-numbered calls fail with EINTR and odd ones write a single byte, so an 8-byte line needs 16
// calls to go out in full.
ssize_t OneByteAtATime(int inFd, const void* inBuffer, size_t inCount)
{
    if (gWriteCalls++ % 2 == 0)
    {
        errno = EINTR;
        return -1;
    }
    return CFSCSystemCalls::Real().write(inFd, inBuffer, inCount > 0 ? 1 : 0);
}

// Returns at most three bytes per call, so the 12 bytes "P1\r\nC12345\r\n" take four reads, plus
// one more that returns 0 if the loop reads to the end.
ssize_t ThreeBytesAtATime(int inFd, void* outBuffer, size_t inCount)
{
    return CFSCSystemCalls::Real().read(inFd, outBuffer, inCount < 3 ? inCount : 3);
}

// Counts each call, and every one fails with EIO.
int CountingFailingFsync(int)
{
    ++gFsyncCalls;
    errno = EIO;
    return -1;
}

// Removes the name while the descriptor is still open, then locks it, so the lock lands on a file
// that no longer has that name.
int UnlinkThenLock(int inFd, int inOperation)
{
    CFSCSystemCalls::Real().unlink(gUnlinkOnLock.c_str());
    return CFSCSystemCalls::Real().flock(inFd, inOperation);
}

// Fails the way a non-blocking lock does when another holder has the file.
int RefusedLock(int, int)
{
    errno = EWOULDBLOCK;
    return -1;
}

TEST_F(FSCFileTest, AFailedAppendLeavesNoPartOfTheLine)
{
    struct Case
    {
        const char* mName;
        ssize_t (*mWrite)(int, const void*, size_t);
        int (*mFdatasync)(int);
        const char* mVerdict;
    };
    const Case cases[] = {
        {"short write, then full device", HalfThenFull, nullptr, "wereAllBytesWritten is false"},
        {"short write, then nothing", HalfThenNothing, nullptr, "wereAllBytesWritten is false"},
        {"flush refused", nullptr, FailingSyncOnce, "nResult is not zero (-1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const std::string path = MakeFile("scans.txt", "P1\r\nC1\r\n");
        CFSCFile file(path.c_str());
        file.Open();
        file.Seek(kPositionEnd);

        // The write and flush functions count across calls, so both counters start at 0 for each
        // case.
        gWriteCalls = 0;
        gSyncCalls = 0;
        if (c.mWrite != nullptr)
            CFSCSystemCalls::Current().write = c.mWrite;
        if (c.mFdatasync != nullptr)
            CFSCSystemCalls::Current().fdatasync = c.mFdatasync;
        EXPECT_TRUE(RaisesCheck([&] { file.Append("C12345\r\n", 8); }, c.mVerdict));
        // Reset comes straight after the failing Append, so the checks below run on the real
        // calls. In the "flush refused" case, only a second fdatasync made inside that same Append
        // can reach the real call and succeed.
        CFSCSystemCalls::Reset();

        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(CTempFolder::ReadFile(path), "P1\r\nC1\r\n");
        // the position went back too: the next line follows the last whole one
        file.Append("C2\r\n", 4);
        EXPECT_EQ(CTempFolder::ReadFile(path), "P1\r\nC1\r\nC2\r\n");
    }
}

TEST_F(FSCFileTest, AnAppendThatCannotBeTakenBackClosesTheFile)
{
    struct Case
    {
        const char* mName;
        ssize_t (*mWrite)(int, const void*, size_t);
        int (*mFdatasync)(int);
        int (*mFtruncate)(int, off_t);
        const char* mVerdict;
    };
    const Case cases[] = {
        {"truncate refused", HalfThenFull, nullptr, FailingTruncate,
         "wereAllBytesWritten is false"},
        {"every flush refused", nullptr, FailingSync, nullptr, "nResult is not zero (-1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const std::string path = MakeFile("scans.txt", "P1\r\n");
        CFSCFile file(path.c_str());
        file.Open();
        file.Seek(kPositionEnd);
        gWriteCalls = 0;
        if (c.mWrite != nullptr)
            CFSCSystemCalls::Current().write = c.mWrite;
        if (c.mFdatasync != nullptr)
            CFSCSystemCalls::Current().fdatasync = c.mFdatasync;
        if (c.mFtruncate != nullptr)
            CFSCSystemCalls::Current().ftruncate = c.mFtruncate;
        EXPECT_TRUE(RaisesCheck([&] { file.Append("C12345\r\n", 8); }, c.mVerdict));
        CFSCSystemCalls::Reset();
        // When Append cannot undo itself, it raises and also closes the object, which releases the
        // lock for other processes.
        EXPECT_FALSE(file.IsOpen());
        // no longer held
        EXPECT_TRUE(OpensInAnotherProcess(path));
    }
}

TEST_F(FSCFileTest, InterruptedAndPartialTransfersAreCompleted)
{
    const std::string path = MakeFile("scans.txt", "P1\r\n");
    CFSCFile file(path.c_str());
    file.Open();
    file.Seek(kPositionEnd);
    gWriteCalls = 0;
    // No Reset follows; TearDown restores the real write and read after the test.
    CFSCSystemCalls::Current().write = OneByteAtATime;
    CFSCSystemCalls::Current().read = ThreeBytesAtATime;
    // Append and ReadAllContents must retry after EINTR and keep going after partial counts until
    // every byte has moved.
    file.Append("C12345\r\n", 8);
    std::int32_t length = 0;
    char* contents = file.ReadAllContents(length);
    EXPECT_EQ(std::string(contents, static_cast<std::size_t>(length)), "P1\r\nC12345\r\n");
    delete[] contents;
}

TEST_F(FSCFileTest, CloseReleasesTheDescriptorWhenTheFlushFails)
{
    const std::string path = MakeFile("scans.txt", "P1\r\n");
    gOpenCount = 0;
    gCloseCount = 0;
    CFSCSystemCalls::Current().open = CountingOpen;
    CFSCSystemCalls::Current().close = CountingClose;
    // Every flush fails, but Close must still release the descriptor exactly once and raise
    // nothing.
    CFSCSystemCalls::Current().fdatasync = FailingSync;
    {
        CFSCFile file(path.c_str());
        file.Open();
        EXPECT_NO_THROW(file.Close());
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(gOpenCount, 1);
    EXPECT_EQ(gCloseCount, 1);
    CFSCSystemCalls::Reset();
    CFSCFile again(path.c_str());
    // Another Open works afterwards, so the lock went away with the closed descriptor.
    EXPECT_NO_THROW(again.Open());
}

TEST_F(FSCFileTest, RefusedOpensAndCreatesLeaveNoDescriptorBehind)
{
    const std::string path = MakeFile("scans.txt", "P1\r\n");
    gOpenCount = 0;
    gCloseCount = 0;
    gFsyncCalls = 0;
    CFSCSystemCalls::Current().open = CountingOpen;
    CFSCSystemCalls::Current().close = CountingClose;

    CFSCSystemCalls::Current().flock = RefusedLock;
    CFSCFile locked(path.c_str());
    // When the lock is refused, Open raises the usual open check and closes the descriptor it had
    // made.
    EXPECT_TRUE(RaisesCheck([&] { locked.Open(); }, "mFileHandle == kNotOpen is true"));
    CFSCSystemCalls::Current().flock = CFSCSystemCalls::Real().flock;

    // the new name could not be made durable: reported, and the file is closed
    CFSCSystemCalls::Current().fsync = CountingFailingFsync;
    CFSCFile created(mFolder.File("new.txt").c_str());
    // Create raises when fsync fails, calls it only once, and leaves the object closed.
    EXPECT_TRUE(RaisesCheck([&] { created.Create(); }, "nResult is not zero (-1)"));
    EXPECT_FALSE(created.IsOpen());
    EXPECT_EQ(gFsyncCalls, 1);

    // Every descriptor opened across the refused Open and the failed Create was closed. At least
    // three opens happened across the two calls.
    EXPECT_EQ(gOpenCount, gCloseCount);
    EXPECT_GE(gOpenCount, 3);
}

TEST_F(FSCFileTest, AFileRemovedBeforeItsLockIsNotTaken)
{
    // another program deletes the day's file between our open and our lock
    const std::string path = MakeFile("scans.txt", "P1\r\n");
    gUnlinkOnLock = path;
    CFSCSystemCalls::Current().flock = UnlinkThenLock;
    CFSCFile file(path.c_str());
    // Open raises the usual open check when the file it locked is no longer under its name, and it
    // holds nothing afterwards.
    EXPECT_TRUE(RaisesCheck([&] { file.Open(); }, "mFileHandle == kNotOpen is true"));
    EXPECT_FALSE(file.IsOpen());
}
} // namespace
