#pragma once

#include <cerrno>

#include <sys/stat.h>
#include <sys/types.h>

/// The POSIX calls through which CFSCFile and the platform layer touch the
/// file system. Tests replace entries to inject failures (a failing n-th call,
/// a short write, a full disk); Reset restores the real calls.
struct CFSCSystemCalls
{
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*read)(int fd, void* buffer, size_t count);
    ssize_t (*write)(int fd, const void* buffer, size_t count);
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*fdatasync)(int fd);
    int (*fsync)(int fd);
    int (*ftruncate)(int fd, off_t length);
    int (*fstat)(int fd, struct stat* out);
    int (*stat)(const char* path, struct stat* out);
    int (*unlink)(const char* path);
    int (*flock)(int fd, int operation);
    int (*mkdir)(const char* path, mode_t mode);
    int (*rename)(const char* from, const char* to);

    /// The table in use.
    static CFSCSystemCalls& Current();
    /// The real calls.
    static const CFSCSystemCalls& Real();
    static void Reset();
};

/// Runs a call again when a signal interrupted it. errno is cleared first so
/// that a stand-in call which fails without setting it is not taken for an
/// interruption.
template <typename Call> auto RetryOnInterrupt(Call inCall)
{
    for (;;)
    {
        errno = 0;
        auto result = inCall();
        if (result == -1 && errno == EINTR)
            continue;
        return result;
    }
}
