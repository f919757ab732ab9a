#pragma once

#include <cstdint>

class CFSCFile;

/// Reads an open scan file whole and hands it out one line at a time,
/// enforcing the rules every scan line keeps: a line end after every line,
/// at most inLineBufferLength - 1 characters, printable ASCII only.
class CFSCLineReader
{
public:
    explicit CFSCLineReader(CFSCFile* inFile);
    ~CFSCLineReader();
    CFSCLineReader(const CFSCLineReader&) = delete;
    CFSCLineReader& operator=(const CFSCLineReader&) = delete;

    /// True with the line in outLineBuffer, false when the contents are used up.
    bool ReadLine(char* outLineBuffer, std::uint32_t inLineBufferLength);

    std::uint32_t mLineNumber;

private:
    char* mFileContent;
    std::int32_t mContentLength;
    std::uint32_t mPosition;
    const char* mCursor;
};
