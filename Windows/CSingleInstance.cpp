#include "Windows/CSingleInstance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

namespace
{
constexpr const char* kSocketName = "corvale-remote.socket";
constexpr const char* kLockName = "corvale-remote.lock";
constexpr const char* kRequest = "show\n";
// The running copy listens moments after it took the lock; one busy with a
// modal box still answers at once, since the socket is served by its loop.
constexpr int kAnswerMilliseconds = 5000;
constexpr int kRetryMilliseconds = 50;

QString RuntimeFile(const char* inName)
{
    // XDG_RUNTIME_DIR, or a folder of the user's own that Qt makes under /tmp
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QString::fromLatin1(inName));
}
} // namespace

CSingleInstance::CSingleInstance(QObject* inParent) : QObject(inParent) {}

CSingleInstance::~CSingleInstance()
{
    if (mServer != nullptr)
        mServer->close(); // removes the socket while the lock is still held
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
    const QString socketPath = SocketPath();
    QDeadlineTimer deadline(kAnswerMilliseconds);
    while (!deadline.hasExpired())
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(kRetryMilliseconds * 4))
        {
            socket.write(kRequest);
            // the running copy closes the connection once it has read the request
            const bool sent = socket.waitForBytesWritten(kAnswerMilliseconds);
            if (sent && socket.state() == QLocalSocket::ConnectedState)
                socket.waitForDisconnected(kAnswerMilliseconds);
            return sent;
        }
        QThread::msleep(kRetryMilliseconds);
    }
    return false;
}

void CSingleInstance::Listen()
{
    const QString socketPath = SocketPath();
    mServer = new QLocalServer(this);
    mServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(mServer, &QLocalServer::newConnection, this, &CSingleInstance::OnConnection);
    // Holding the lock, this is the only copy: a socket left there belongs to
    // a copy that was killed.
    QLocalServer::removeServer(socketPath);
    if (!mServer->listen(socketPath))
        qWarning("Corvale Remote: a second start cannot find this one: %s",
                 qPrintable(mServer->errorString()));
}

void CSingleInstance::OnConnection()
{
    while (QLocalSocket* socket = mServer->nextPendingConnection())
    {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto serve = [this, socket]
        {
            if (!socket->canReadLine())
                return;
            socket->readAll();
            socket->disconnectFromServer();
            BringForward();
        };
        connect(socket, &QLocalSocket::readyRead, this, serve);
        serve();
    }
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
