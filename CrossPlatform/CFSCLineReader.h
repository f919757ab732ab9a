#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CFSCFile;

/// Reads an open scan file from its start and hands it out one line at a
/// time, enforcing the rules every scan line keeps: a line end after every
/// line (a CR as the file's very last byte is a CR LF cut short), at most
/// inLineBufferLength - 1 characters, printable ASCII only. The file is read
/// in pieces of kPieceSize bytes: a day's file of a million lines needs no
/// buffer of its size.
class CFSCLineReader
{
public:
    static constexpr std::size_t kPieceSize = 64 * 1024;

    explicit CFSCLineReader(CFSCFile* inFile);
    ~CFSCLineReader();
    CFSCLineReader(const CFSCLineReader&) = delete;
    CFSCLineReader& operator=(const CFSCLineReader&) = delete;

    /// True with the line in outLineBuffer, false when the contents are used up.
    bool ReadLine(char* outLineBuffer, std::uint32_t inLineBufferLength);

    std::uint32_t mLineNumber;

private:
    void ReadPiece(std::size_t inWanted);

    CFSCFile* mFile;
    std::unique_ptr<char[]> mBuffer;
    std::size_t mCapacity;
    // bytes of the contents not yet read into the buffer
    std::uint32_t mUnread;
    const char* mCursor;
    const char* mEnd;
};
