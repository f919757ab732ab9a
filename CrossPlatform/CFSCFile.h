#pragma once

#include <cstdint>

#include "CrossPlatform/FSCTypes.h"

constexpr std::int32_t kNotOpen = -1;
constexpr std::uint16_t kPositionStart = 0;
constexpr std::uint16_t kPositionEnd = 1;

/// The one class through which the program touches a file. An open object
/// holds a non-blocking exclusive advisory lock, so a second writer (this
/// process or another) fails to Open while readers still read. Every failure
/// raises CFSCException through a named check; Close never raises.
class CFSCFile
{
public:
    /// Whether Open follows a symbolic link in the path's last part.
    static constexpr bool kFollowsLink = true;
    static constexpr bool kRefusesLink = false;

    /// A scan file is opened with kRefusesLink: a link in a shared folder
    /// could aim its scans at any file its owner may write.
    explicit CFSCFile(const char* inPath, bool inFollowsLink = kFollowsLink);
    virtual ~CFSCFile();
    CFSCFile(const CFSCFile&) = delete;
    CFSCFile& operator=(const CFSCFile&) = delete;

    bool Exists();
    /// Creates the file empty when it does not exist; inPermissions as for
    /// open(2), narrowed by the umask. True when this call made it, false
    /// when the name was taken: an existing file is never touched.
    bool Create(unsigned int inPermissions = 0666);
    void Open();
    /// Opens read-only and takes no lock: for checking a file another
    /// program may hold. Writes are then refused.
    void OpenForReading();
    bool IsOpen() const;
    void Close();
    void Delete();
    void Flush();
    void Seek(std::uint16_t inPosition);
    /// A new buffer of length + 1 bytes ending in NUL; the caller delete[]s it.
    char* ReadAllContents(std::int32_t& outLength);
    /// Reads from here on see only the first inLength bytes (StartReadingContents
    /// and ReadAllContents): what a repair keeps is re-read before the file
    /// is cut. The file itself is untouched.
    void LimitContents(std::int64_t inLength) { mContentsLimit = inLength; }
    /// The contents in pieces: returns their length, as ReadAllContents would
    /// read it, and goes to the start; ReadContents then reads them in order,
    /// raising unless all inCount bytes came.
    std::int32_t StartReadingContents();
    void ReadContents(char* outBuffer, std::uint32_t inCount);
    void Read(void* outBuffer, std::uint32_t inBufferSize);
    void Write(const void* inBuffer, std::uint32_t inBufferSize);
    /// Puts inBuffer in place of the file's first bytes, keeping what lies
    /// beyond them, by way of a new file that takes the name only once it is
    /// on the device: a power cut leaves the old contents or the new, never
    /// a mix of both. The object then holds the new file, locked.
    void Replace(const void* inBuffer, std::uint32_t inBufferSize);
    /// Writes at the current position and flushes. A failed or short write, or
    /// a failed flush, first takes the file back to its former length so that
    /// no partial line stays; if even that fails the file is closed.
    void Append(const void* inBuffer, std::uint32_t inBufferSize);

    /// Cuts the file back to inLength bytes and makes that durable (fsync,
    /// then the folder's sync). Only shortens; the position goes to the end.
    void Truncate(std::int64_t inLength);
    /// The permission bits of the open file (as for open(2)).
    unsigned int GetPermissions();

    /// True while the path still names the open file (same device and
    /// inode, still linked) and the file ends where the next append goes.
    /// False once another program removed, renamed, replaced or shortened
    /// it: appends would go to a file nobody finds, or after a gap.
    bool IsInPlace();
    /// True when another descriptor, in this or another program, holds the
    /// file's lock: an Open now fails for that reason and may work later.
    bool IsHeldElsewhere();
    /// Why the last Create, Open or Truncate failed, as the system says it;
    /// empty before any failure.
    const char* GetFailureReason() const { return mFailureReason; }

    const char* GetFileName() const { return mFileName; }

    /// Makes the folder inPath (inPermissions as for mkdir(2), narrowed by
    /// the umask) and then syncs the folder that holds it, so that the new
    /// name survives a power cut. False when nothing was made (the folder
    /// exists, or cannot be made).
    static bool CreateFolder(const char* inPath, unsigned int inPermissions = 0777);

protected:
    void NoteFailure(const char* inReason);

    std::int32_t mFileHandle;
    char mFileName[kPathSize];
    // Opened by OpenForReading: no lock held and nothing to flush.
    bool mIsReadOnly;
    bool mFollowsLink;
    char mFailureReason[128];
    // reads see no more than this many bytes; negative: no limit
    std::int64_t mContentsLimit;
};
