/*
 * Wraps a file descriptor opened through CFSCSystemCalls::Current() in a std::streambuf, so a
 * std::istream can read a batch while a failed read is kept apart from the batch's end. Open must
 * succeed before reading. underflow refills a fixed buffer, and once a read has failed it keeps
 * reporting end, with the reason held in mFailure.
 */
#include "CommandLine/CBatchFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

#include "CrossPlatform/CFSCSystemCalls.h"

CBatchFile::~CBatchFile()
{
    if (mDescriptor >= 0)
        CFSCSystemCalls::Current().close(mDescriptor);
}

std::string CBatchFile::Open(const std::string& inPath, struct stat& outStatus)
{
    CFSCSystemCalls& calls = CFSCSystemCalls::Current();
    const int descriptor =
        RetryOnInterrupt([&] { return calls.open(inPath.c_str(), O_RDONLY | O_CLOEXEC, 0); });
    // mDescriptor stays -1 here, so a later underflow reports end at once.
    if (descriptor < 0)
        return std::strerror(errno);
    // The status of what was opened, not of what the name names by now.
    if (calls.fstat(descriptor, &outStatus) != 0)
    {
        const std::string why = std::strerror(errno);
        // The descriptor is closed before returning so that a failed fstat does not leak it;
        // mDescriptor is never set.
        calls.close(descriptor);
        return why;
    }
    mDescriptor = descriptor;
    return std::string();
}

CBatchFile::int_type CBatchFile::underflow()
{
    // A failure is sticky: after one, no read is tried again.
    if (mDescriptor < 0 || !mFailure.empty())
        return traits_type::eof();
    CFSCSystemCalls& calls = CFSCSystemCalls::Current();
    const ssize_t count =
        RetryOnInterrupt([&] { return calls.read(mDescriptor, mBuffer, sizeof mBuffer); });
    if (count < 0)
    {
        const int error = errno;
        // errno is copied at once, before anything else can change it; an errno of 0 gets a fixed
        // text instead.
        mFailure = error != 0 ? std::strerror(error) : "reading it failed";
        return traits_type::eof();
    }
    if (count == 0)
        return traits_type::eof();
    // The get area spans only the count bytes read, which is at most the 4096 of mBuffer.
    setg(mBuffer, mBuffer, mBuffer + count);
    return traits_type::to_int_type(mBuffer[0]);
}
