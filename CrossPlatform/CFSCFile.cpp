#include "CrossPlatform/CFSCFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/FSCAssert.h"

namespace
{
// The contents buffer carries one NUL beyond the contents and its length is
// a signed 32-bit count.
constexpr std::int64_t kMaxContentsLength = INT32_MAX - 1;

CFSCSystemCalls& Calls()
{
    return CFSCSystemCalls::Current();
}

// Reads until inCount bytes arrived, the file ended or the read failed;
// returns how many arrived.
std::uint64_t ReadFully(int inFd, char* outBuffer, std::uint64_t inCount)
{
    std::uint64_t total = 0;
    while (total < inCount)
    {
        const ssize_t got = RetryOnInterrupt(
            [&] { return Calls().read(inFd, outBuffer + total, inCount - total); });
        if (got <= 0)
            break;
        total += static_cast<std::uint64_t>(got);
    }
    return total;
}

// Writes until all inCount bytes went out; a write that makes no progress
// (0 or -1, a full device included) ends it. Returns how many went out.
std::uint64_t WriteFully(int inFd, const char* inBuffer, std::uint64_t inCount)
{
    std::uint64_t total = 0;
    while (total < inCount)
    {
        const ssize_t put = RetryOnInterrupt(
            [&] { return Calls().write(inFd, inBuffer + total, inCount - total); });
        if (put <= 0)
            break;
        total += static_cast<std::uint64_t>(put);
    }
    return total;
}

int SyncData(int inFd)
{
    return RetryOnInterrupt([&] { return Calls().fdatasync(inFd); });
}

// A scan file is a plain file; a folder, pipe or device under its name is
// refused rather than read or written.
bool IsRegularFile(int inFd)
{
    struct stat info = {};
    return Calls().fstat(inFd, &info) == 0 && S_ISREG(info.st_mode);
}

// True when the descriptor's file is still the one the path names; outHeld
// receives the descriptor's status. A file deleted (and perhaps made anew)
// between our open and our lock would otherwise take scans under a name
// nobody can find.
bool IsStillNamed(int inFd, const char* inPath, struct stat& outHeld)
{
    struct stat named = {};
    if (Calls().fstat(inFd, &outHeld) != 0 || outHeld.st_nlink == 0)
        return false;
    if (Calls().stat(inPath, &named) != 0)
        return false;
    return outHeld.st_dev == named.st_dev && outHeld.st_ino == named.st_ino;
}

bool LockExclusive(int inFd)
{
    return RetryOnInterrupt([&] { return Calls().flock(inFd, LOCK_EX | LOCK_NB); }) == 0;
}

// Read-only, and O_NONBLOCK only so that a pipe under the name cannot hang
// the open; -1 when it fails.
int OpenReadOnly(const char* inPath)
{
    return RetryOnInterrupt(
        [&] { return Calls().open(inPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0); });
}

// Makes a new name durable: the folder that holds it is synced too.
// Returns 0, or -1 when the folder could not be synced.
int SyncContainingFolder(const char* inPath)
{
    char folder[kPathSize] = {};
    std::snprintf(folder, sizeof folder, "%s", inPath);
    char* lastSeparator = std::strrchr(folder, '/');
    if (lastSeparator == nullptr)
        std::snprintf(folder, sizeof folder, ".");
    else if (lastSeparator == folder)
        folder[1] = '\0';
    else
        *lastSeparator = '\0';

    const int folderFd = RetryOnInterrupt(
        [&] { return Calls().open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
    // A folder we may write but not read cannot be opened to sync; the new
    // name is then as safe as the file system keeps it.
    if (folderFd == -1)
        return 0;
    int result = RetryOnInterrupt([&] { return Calls().fsync(folderFd); });
    // some file systems cannot sync a folder at all
    if (result != 0 && errno == EINVAL)
        result = 0;
    Calls().close(folderFd);
    return result;
}
} // namespace

CFSCFile::CFSCFile(const char* inPath, bool inFollowsLink)
    : mFileHandle(kNotOpen), mIsReadOnly(false), mFollowsLink(inFollowsLink), mFailureReason{},
      mContentsLimit(-1)
{
    std::memset(mFileName, 0, sizeof mFileName);
    if (inPath != nullptr)
        std::snprintf(mFileName, sizeof mFileName, "%s", inPath);
}

CFSCFile::~CFSCFile()
{
    Close();
}

bool CFSCFile::Exists()
{
    struct stat info = {};
    return Calls().stat(mFileName, &info) == 0;
}

bool CFSCFile::Create(unsigned int inPermissions)
{
    const bool isFileAlreadyOpen = IsOpen();
    FSC_ASSERT_FALSE(isFileAlreadyOpen);
    if (Exists())
        return false;

    // O_EXCL: a file that appeared since the test above is never truncated.
    mFileHandle = RetryOnInterrupt(
        [&]
        {
            return Calls().open(mFileName, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                                static_cast<mode_t>(inPermissions));
        });
    if (mFileHandle == kNotOpen && errno == EEXIST)
        return false;
    if (mFileHandle == kNotOpen)
        NoteFailure(std::strerror(errno));
    FSC_ASSERT_FALSE(mFileHandle == kNotOpen);
    mIsReadOnly = false;

    const std::int32_t nResult = SyncContainingFolder(mFileName);
    Close();
    FSC_ASSERT_ZERO(nResult);
    return true;
}

void CFSCFile::Open()
{
    const bool isFileAlreadyOpen = IsOpen();
    FSC_ASSERT_FALSE(isFileAlreadyOpen);

    const int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | (mFollowsLink ? 0 : O_NOFOLLOW);
    int fd = RetryOnInterrupt([&] { return Calls().open(mFileName, flags, 0); });
    // The lock keeps every other writer, this program included, out while
    // readers still read.
    struct stat held = {};
    if (fd == -1)
        NoteFailure(errno == ELOOP && !mFollowsLink ? "the name is a symbolic link"
                                                    : std::strerror(errno));
    else if (!IsRegularFile(fd))
        NoteFailure("not a plain file");
    else if (!LockExclusive(fd))
        NoteFailure("in use by another program");
    else if (!IsStillNamed(fd, mFileName, held))
        NoteFailure("removed or replaced while it was being opened");
    else
    {
        mFileHandle = fd;
        mIsReadOnly = false;
        return;
    }
    if (fd != -1)
        Calls().close(fd);
    mFileHandle = kNotOpen;
    FSC_ASSERT_FALSE(mFileHandle == kNotOpen);
}

void CFSCFile::OpenForReading()
{
    const bool isFileAlreadyOpen = IsOpen();
    FSC_ASSERT_FALSE(isFileAlreadyOpen);

    int fd = OpenReadOnly(mFileName);
    if (fd != -1 && !IsRegularFile(fd))
    {
        Calls().close(fd);
        fd = -1;
    }
    mFileHandle = fd;
    FSC_ASSERT_FALSE(mFileHandle == kNotOpen);
    mIsReadOnly = true;
}

bool CFSCFile::IsOpen() const
{
    return mFileHandle != kNotOpen;
}

void CFSCFile::Close()
{
    if (!IsOpen())
        return;
    try
    {
        if (!mIsReadOnly)
            Flush();
    }
    catch (...)
    {
        // The descriptor goes all the same: kept, it would hold the lock
        // and shut this program out of its own file.
    }
    Calls().close(mFileHandle);
    mFileHandle = kNotOpen;
    mIsReadOnly = false;
}

void CFSCFile::Delete()
{
    const bool isFileOpen = IsOpen();
    FSC_ASSERT_FALSE(isFileOpen);

    // A file another object or program holds is not removed under it: its
    // scans would go on into a file without a name. The lock is kept until
    // the name is gone, so nobody takes the file in between.
    const int fd = OpenReadOnly(mFileName);
    const bool isHeldElsewhere = fd != -1 && !LockExclusive(fd);
    const bool isFileDeleted = !isHeldElsewhere && Calls().unlink(mFileName) == 0;
    if (fd != -1)
        Calls().close(fd);
    FSC_ASSERT_TRUE(isFileDeleted);
}

bool CFSCFile::IsHeldElsewhere()
{
    const int fd = OpenReadOnly(mFileName);
    if (fd == -1)
        return false;
    const bool isHeld = !LockExclusive(fd);
    Calls().close(fd);
    return isHeld;
}

bool CFSCFile::IsInPlace()
{
    if (!IsOpen() || mIsReadOnly)
        return false;
    // Only what the file system shows counts against the file: a call that
    // fails for another reason leaves the judgement to the append.
    struct stat held = {};
    struct stat named = {};
    if (Calls().fstat(mFileHandle, &held) != 0)
        return true;
    if (Calls().stat(mFileName, &named) != 0)
        return errno != ENOENT && errno != ENOTDIR;
    const off_t position = Calls().lseek(mFileHandle, 0, SEEK_CUR);
    return held.st_nlink > 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino &&
           (position == -1 || position == held.st_size);
}

void CFSCFile::NoteFailure(const char* inReason)
{
    std::snprintf(mFailureReason, sizeof mFailureReason, "%s", inReason);
}

void CFSCFile::Flush()
{
    const bool isFileOpen = IsOpen();
    FSC_ASSERT_TRUE(isFileOpen);
    const std::int32_t nResult = SyncData(mFileHandle);
    FSC_ASSERT_ZERO(nResult);
}

void CFSCFile::Seek(std::uint16_t inPosition)
{
    const bool isOpen = IsOpen();
    FSC_ASSERT_TRUE(isOpen);
    FSC_ASSERT_IN_RANGE(inPosition, 0, 1);

    off_t nResult = -1;
    switch (inPosition)
    {
    case kPositionStart:
        nResult = Calls().lseek(mFileHandle, 0, SEEK_SET);
        break;
    case kPositionEnd:
        nResult = Calls().lseek(mFileHandle, 0, SEEK_END);
        break;
    default:
        FSC_FAIL(unhandledPosition);
        return;
    }
    FSC_ASSERT_FALSE(nResult == -1);
}

std::int32_t CFSCFile::StartReadingContents()
{
    const bool isOpen = IsOpen();
    FSC_ASSERT_TRUE(isOpen);

    struct stat info = {};
    std::int64_t fileLength = -1;
    if (Calls().fstat(mFileHandle, &info) == 0)
        fileLength = info.st_size;
    FSC_ASSERT_FALSE(fileLength < 0);
    if (mContentsLimit >= 0 && fileLength > mContentsLimit)
        fileLength = mContentsLimit;
    const bool isFileTooLarge = fileLength > kMaxContentsLength;
    FSC_ASSERT_FALSE(isFileTooLarge);

    Seek(kPositionStart);
    return static_cast<std::int32_t>(fileLength);
}

void CFSCFile::ReadContents(char* outBuffer, std::uint32_t inCount)
{
    const std::uint64_t numBytesRead = ReadFully(mFileHandle, outBuffer, inCount);
    const bool wereAllContentsRead = numBytesRead == inCount;
    FSC_ASSERT_TRUE(wereAllContentsRead);
}

char* CFSCFile::ReadAllContents(std::int32_t& outLength)
{
    outLength = 0;
    const std::int32_t fileLength = StartReadingContents();

    std::unique_ptr<char[]> fileContents(
        new (std::nothrow) char[static_cast<std::size_t>(fileLength) + 1]);
    FSC_ASSERT_NOT_NULL(fileContents.get());
    // The read fills every byte before the terminator, or raises below and
    // the buffer goes: only the terminator needs zeroing.
    fileContents[static_cast<std::size_t>(fileLength)] = '\0';
    if (fileLength == 0)
        return fileContents.release();

    ReadContents(fileContents.get(), static_cast<std::uint32_t>(fileLength));
    outLength = fileLength;
    return fileContents.release();
}

void CFSCFile::Read(void* outBuffer, std::uint32_t inBufferSize)
{
    FSC_ASSERT_NOT_NULL(outBuffer);
    FSC_ASSERT_NOT_ZERO(inBufferSize);
    const bool isOpen = IsOpen();
    FSC_ASSERT_TRUE(isOpen);

    std::memset(outBuffer, 0, inBufferSize);
    Seek(kPositionStart);
    const std::uint64_t numBytesRead =
        ReadFully(mFileHandle, static_cast<char*>(outBuffer), inBufferSize);
    FSC_ASSERT_TRUE(numBytesRead == inBufferSize);
}

void CFSCFile::Write(const void* inBuffer, std::uint32_t inBufferSize)
{
    FSC_ASSERT_NOT_NULL(inBuffer);
    FSC_ASSERT_NOT_ZERO(inBufferSize);
    const bool isOpen = IsOpen();
    FSC_ASSERT_TRUE(isOpen);

    Seek(kPositionStart);
    const std::uint64_t numBytesWritten =
        WriteFully(mFileHandle, static_cast<const char*>(inBuffer), inBufferSize);
    FSC_ASSERT_TRUE(numBytesWritten == inBufferSize);
    Flush();
}

void CFSCFile::Replace(const void* inBuffer, std::uint32_t inBufferSize)
{
    FSC_ASSERT_NOT_NULL(inBuffer);
    FSC_ASSERT_NOT_ZERO(inBufferSize);
    const bool isOpen = IsOpen();
    FSC_ASSERT_TRUE(isOpen);

    // What lies beyond the new bytes stays.
    std::int32_t length = 0;
    const std::unique_ptr<char[]> contents(ReadAllContents(length));
    const char* const buffer = static_cast<const char*>(inBuffer);
    std::vector<char> bytes(buffer, buffer + inBufferSize);
    if (static_cast<std::uint32_t>(length) > inBufferSize)
        bytes.insert(bytes.end(), contents.get() + inBufferSize, contents.get() + length);

    char newName[kPathSize] = {};
    const int nameLength = std::snprintf(newName, sizeof newName, "%s.new", mFileName);
    const bool isNameTooLong = nameLength < 0 || nameLength >= static_cast<int>(kPathSize);
    FSC_ASSERT_FALSE(isNameTooLong);

    // The new file gets the old one's permissions. One left behind by a save
    // that did not finish is written over.
    struct stat info = {};
    const mode_t mode = Calls().fstat(mFileHandle, &info) == 0 ? (info.st_mode & 0777) : 0666;
    const int newFileHandle = RetryOnInterrupt(
        [&]
        {
            return Calls().open(
                newName, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        });
    FSC_ASSERT_FALSE(newFileHandle == kNotOpen);

    // On the device before it takes the name; locked before anybody can
    // open it by that name.
    const bool isReplaced =
        LockExclusive(newFileHandle) &&
        WriteFully(newFileHandle, bytes.data(), bytes.size()) == bytes.size() &&
        SyncData(newFileHandle) == 0 &&
        RetryOnInterrupt([&] { return Calls().rename(newName, mFileName); }) == 0;
    if (!isReplaced)
    {
        Calls().close(newFileHandle);
        Calls().unlink(newName);
        FSC_ASSERT_TRUE(isReplaced);
    }
    Calls().close(mFileHandle);
    mFileHandle = newFileHandle;
    // The new name itself is on the device once its folder is.
    const std::int32_t nResult = SyncContainingFolder(mFileName);
    FSC_ASSERT_ZERO(nResult);
}

void CFSCFile::Truncate(std::int64_t inLength)
{
    const bool isOpen = IsOpen() && !mIsReadOnly;
    FSC_ASSERT_TRUE(isOpen);
    struct stat info = {};
    const bool isShortening =
        Calls().fstat(mFileHandle, &info) == 0 && inLength >= 0 && inLength <= info.st_size;
    FSC_ASSERT_TRUE(isShortening);

    const bool isCut =
        RetryOnInterrupt([&] { return Calls().ftruncate(mFileHandle, inLength); }) == 0;
    if (!isCut)
        NoteFailure(std::strerror(errno));
    FSC_ASSERT_TRUE(isCut);
    // the length is metadata: fsync, not fdatasync
    std::int32_t nResult = RetryOnInterrupt([&] { return Calls().fsync(mFileHandle); });
    if (nResult != 0)
        NoteFailure(std::strerror(errno));
    FSC_ASSERT_ZERO(nResult);
    nResult = SyncContainingFolder(mFileName);
    if (nResult != 0)
        NoteFailure(std::strerror(errno));
    FSC_ASSERT_ZERO(nResult);
    Seek(kPositionEnd);
}

unsigned int CFSCFile::GetPermissions()
{
    const bool isOpen = IsOpen();
    FSC_ASSERT_TRUE(isOpen);
    struct stat info = {};
    const bool isKnown = Calls().fstat(mFileHandle, &info) == 0;
    FSC_ASSERT_TRUE(isKnown);
    return static_cast<unsigned int>(info.st_mode & 0777);
}

bool CFSCFile::CreateFolder(const char* inPath, unsigned int inPermissions)
{
    FSC_ASSERT_NOT_NULL(inPath);
    if (Calls().mkdir(inPath, static_cast<mode_t>(inPermissions)) != 0)
        return false;
    SyncContainingFolder(inPath);
    return true;
}

void CFSCFile::Append(const void* inBuffer, std::uint32_t inBufferSize)
{
    FSC_ASSERT_NOT_NULL(inBuffer);
    FSC_ASSERT_NOT_ZERO(inBufferSize);
    const bool isOpen = IsOpen();
    FSC_ASSERT_TRUE(isOpen);

    // Where the file stood, so that a failed append can be taken back.
    struct stat info = {};
    const bool isLengthKnown = Calls().fstat(mFileHandle, &info) == 0;
    const off_t oldLength = info.st_size;
    const off_t oldPosition = Calls().lseek(mFileHandle, 0, SEEK_CUR);
    if (!isLengthKnown || oldPosition == -1)
    {
        // nothing written: a line that could not be taken back is not begun
        const bool wereAllBytesWritten = false;
        FSC_ASSERT_TRUE(wereAllBytesWritten);
    }

    const std::uint64_t written =
        WriteFully(mFileHandle, static_cast<const char*>(inBuffer), inBufferSize);
    const bool wereAllBytesWritten = written == inBufferSize;
    const std::int32_t nResult = wereAllBytesWritten ? SyncData(mFileHandle) : 0;

    // A refused first write changed nothing (a read-only object ends here);
    // anything else may have left part of the line behind.
    if (!wereAllBytesWritten || nResult != 0)
    {
        if (written > 0 || nResult != 0)
        {
            const bool isTakenBack = Calls().ftruncate(mFileHandle, oldLength) == 0 &&
                                     SyncData(mFileHandle) == 0 &&
                                     Calls().lseek(mFileHandle, oldPosition, SEEK_SET) != -1;
            // A file that may end in part of a line takes no further scans.
            if (!isTakenBack)
                Close();
        }
        FSC_ASSERT_TRUE(wereAllBytesWritten);
        FSC_ASSERT_ZERO(nResult);
    }
}
