#include "CrossPlatform/CFSCSystemCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
// open and stat are variadic or may be macros in the C library; the thin
// wrappers give every entry a plain function of the table's type.
int RealOpen(const char* inPath, int inFlags, mode_t inMode)
{
    return ::open(inPath, inFlags, inMode);
}

int RealStat(const char* inPath, struct stat* outStat)
{
    return ::stat(inPath, outStat);
}

int RealFstat(int inFd, struct stat* outStat)
{
    return ::fstat(inFd, outStat);
}

int RealMkdir(const char* inPath, mode_t inMode)
{
    return ::mkdir(inPath, inMode);
}

const CFSCSystemCalls kRealCalls = {
    RealOpen,    ::close,   ::read,   ::write,  ::lseek, ::fdatasync, ::fsync,
    ::ftruncate, RealFstat, RealStat, ::unlink, ::flock, RealMkdir,   ::rename,
};
} // namespace

CFSCSystemCalls& CFSCSystemCalls::Current()
{
    static CFSCSystemCalls sCurrent = kRealCalls;
    return sCurrent;
}

const CFSCSystemCalls& CFSCSystemCalls::Real()
{
    return kRealCalls;
}

void CFSCSystemCalls::Reset()
{
    Current() = kRealCalls;
}
