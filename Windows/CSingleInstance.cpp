#include "Windows/CSingleInstance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace
{
constexpr const char* kSocketName = "corvale-remote.socket";
constexpr const char* kLockName = "corvale-remote.lock";
constexpr char kRequest[] = "show\n";
// The running copy listens moments after it took the lock; one busy with a
// modal box still answers at once, since the socket is served by its loop.
constexpr int kAnswerMilliseconds = 5000;
constexpr int kRetryMilliseconds = 50;
constexpr int kBacklog = 8;
// A caller that sends more than a request without its line end is not one
// of ours.
constexpr qsizetype kLongestRequest = 64;

QString RuntimeFile(const char* inName)
{
    // XDG_RUNTIME_DIR, or a folder of the user's own that Qt makes under /tmp
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QString::fromLatin1(inName));
}

// False when the path does not fit a socket address.
bool MakeAddress(const QByteArray& inPath, sockaddr_un& outAddress)
{
    outAddress = sockaddr_un{};
    outAddress.sun_family = AF_UNIX;
    if (inPath.isEmpty() || static_cast<size_t>(inPath.size()) >= sizeof(outAddress.sun_path))
        return false;
    std::memcpy(outAddress.sun_path, inPath.constData(), static_cast<size_t>(inPath.size()));
    return true;
}

const sockaddr* AsAddress(const sockaddr_un& inAddress)
{
    return reinterpret_cast<const sockaddr*>(&inAddress);
}

// A connection to the running copy's socket, or -1. Sending and waiting for
// the answer give up after kAnswerMilliseconds.
int Connect(const sockaddr_un& inAddress)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1)
        return -1;
    const timeval timeout{kAnswerMilliseconds / 1000, (kAnswerMilliseconds % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (connect(fd, AsAddress(inAddress), sizeof inAddress) == -1)
    {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int inFd, const char* inData, size_t inSize)
{
    while (inSize > 0)
    {
        const ssize_t sent = send(inFd, inData, inSize, MSG_NOSIGNAL);
        if (sent == -1 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        inData += sent;
        inSize -= static_cast<size_t>(sent);
    }
    return true;
}

// Waits until the other side has closed the connection (or gave no sign
// for the receive timeout).
void AwaitClose(int inFd)
{
    char ignored[64];
    for (;;)
    {
        const ssize_t got = read(inFd, ignored, sizeof ignored);
        if (got > 0 || (got == -1 && errno == EINTR))
            continue;
        return;
    }
}
} // namespace

CSingleInstance::CSingleInstance(QObject* inParent) : QObject(inParent) {}

CSingleInstance::~CSingleInstance()
{
    delete mListenNotifier;
    if (mListenFd != -1)
    {
        // removed while the lock is still held: no later copy's socket is touched
        unlink(mSocketName.constData());
        close(mListenFd);
    }
    if (mLockFd != -1)
        close(mLockFd);
}

QString CSingleInstance::SocketPath()
{
    return RuntimeFile(kSocketName);
}

QString CSingleInstance::LockPath()
{
    return RuntimeFile(kLockName);
}

bool CSingleInstance::Claim()
{
    const QString lockPath = LockPath();
    if (lockPath.isEmpty())
        return true;
    const QByteArray lockName = QFile::encodeName(lockPath);
    mLockFd = open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (mLockFd == -1)
        return true; // no runtime folder to agree in: run
    int locked = -1;
    do
        locked = flock(mLockFd, LOCK_EX | LOCK_NB);
    while (locked == -1 && errno == EINTR);
    if (locked == 0)
    {
        Listen();
        return true;
    }
    close(mLockFd);
    mLockFd = -1;
    if (errno != EWOULDBLOCK)
        return true;
    if (!AskRunningCopy())
        qWarning("Corvale Remote is already running, but did not answer.");
    return false;
}

void CSingleInstance::SetWindow(QWidget* inWindow)
{
    mWindow = inWindow;
}

bool CSingleInstance::AskRunningCopy()
{
    sockaddr_un address;
    if (!MakeAddress(QFile::encodeName(SocketPath()), address))
        return false;
    QDeadlineTimer deadline(kAnswerMilliseconds);
    while (!deadline.hasExpired())
    {
        const int fd = Connect(address);
        if (fd != -1)
        {
            // the running copy closes the connection once it has read the request
            const bool sent = SendAll(fd, kRequest, sizeof kRequest - 1);
            if (sent)
                AwaitClose(fd);
            close(fd);
            return sent;
        }
        QThread::msleep(kRetryMilliseconds);
    }
    return false;
}

void CSingleInstance::Listen()
{
    const QByteArray socketName = QFile::encodeName(SocketPath());
    sockaddr_un address;
    if (!MakeAddress(socketName, address))
    {
        qWarning("Corvale Remote: a second start cannot find this one: the path %s is too long",
                 socketName.constData());
        return;
    }
    // Holding the lock, this is the only copy: a socket left there belongs to
    // a copy that was killed.
    unlink(socketName.constData());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool bound = false;
    if (fd != -1 && bind(fd, AsAddress(address), sizeof address) == 0)
    {
        bound = true;
        // only the user's own programs may ask (the runtime folder is the
        // user's alone as well)
        if (chmod(socketName.constData(), S_IRUSR | S_IWUSR) == 0 && listen(fd, kBacklog) == 0)
        {
            mListenFd = fd;
            mSocketName = socketName;
            mListenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            connect(mListenNotifier, &QSocketNotifier::activated, this,
                    &CSingleInstance::OnConnection);
            return;
        }
    }
    const int error = errno;
    if (bound)
        unlink(socketName.constData());
    if (fd != -1)
        close(fd);
    qWarning("Corvale Remote: a second start cannot find this one: %s", std::strerror(error));
}

void CSingleInstance::OnConnection()
{
    for (;;)
    {
        const int fd = accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd != -1)
            Serve(fd);
        else if (errno != EINTR && errno != ECONNABORTED)
            return; // EAGAIN: no one else is waiting
    }
}

void CSingleInstance::Serve(int inFd)
{
    struct CCaller
    {
        int mFd;
        QByteArray mReceived;
    };
    const auto caller = std::make_shared<CCaller>(CCaller{inFd, {}});
    auto* notifier = new QSocketNotifier(inFd, QSocketNotifier::Read, this);
    // a caller still connected when this copy ends is let go with it
    connect(notifier, &QObject::destroyed,
            [caller]
            {
                if (caller->mFd != -1)
                    close(caller->mFd);
            });
    const auto hangUp = [caller, notifier]
    {
        notifier->setEnabled(false);
        close(caller->mFd);
        caller->mFd = -1;
        notifier->deleteLater();
    };
    connect(notifier, &QSocketNotifier::activated, this,
            [this, caller, hangUp]
            {
                char buffer[kLongestRequest];
                for (;;)
                {
                    const ssize_t got = read(caller->mFd, buffer, sizeof buffer);
                    if (got == -1 && errno == EINTR)
                        continue;
                    if (got == -1 && (errno == EAGAIN || errno == EWOULDBLOCK))
                        return; // the rest of the request is still on its way
                    if (got <= 0)
                        break; // gone without a whole request
                    caller->mReceived.append(buffer, got);
                    if (caller->mReceived.contains('\n'))
                    {
                        hangUp();
                        BringForward();
                        return;
                    }
                    if (caller->mReceived.size() > kLongestRequest)
                        break;
                }
                hangUp();
            });
}

void CSingleInstance::BringForward()
{
    if (mWindow != nullptr)
    {
        if (mWindow->isMinimized())
            mWindow->showNormal();
        mWindow->raise();
        mWindow->activateWindow();
    }
    // a box open over the window (the welcome at the first start, too) is
    // what the operator has to answer first
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != mWindow)
    {
        modal->raise();
        modal->activateWindow();
    }
    emit Requested();
}
