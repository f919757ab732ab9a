#pragma once

#include <streambuf>
#include <string>
#include <sys/stat.h>

/// A batch named on the command line, read through CFSCSystemCalls so that
/// a read that fails is told apart from the batch's end.
class CBatchFile : public std::streambuf
{
public:
    CBatchFile() = default;
    ~CBatchFile() override;
    CBatchFile(const CBatchFile&) = delete;
    CBatchFile& operator=(const CBatchFile&) = delete;

    /// Empty when the file at inPath is open for reading, with its status
    /// in outStatus, else why not.
    std::string Open(const std::string& inPath, struct stat& outStatus);
    /// Empty unless a read failed, then why; the batch ended there.
    const std::string& GetFailure() const { return mFailure; }

protected:
    int_type underflow() override;

private:
    int mDescriptor = -1;
    std::string mFailure;
    char mBuffer[4096];
};
