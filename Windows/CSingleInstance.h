#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;
class QWidget;

// One running copy per user. The first start holds a lock in the user's
// runtime folder and listens on a local socket beside it; a later start asks
// it to bring its window forward and ends, instead of opening a second window
// whose day's file the first one holds. The lock goes with the process that
// held it, so a copy that was killed never keeps the next one out.
// Plain POSIX sockets watched by the event loop: no network library has to
// be loaded before the window can show.
class CSingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit CSingleInstance(QObject* inParent = nullptr);
    ~CSingleInstance() override;

    // True: this is the running copy now (or no runtime folder could tell,
    // and it runs as well). False: another copy runs and was asked to come
    // forward; this one should end.
    bool Claim();
    // The window the running copy brings forward when asked.
    void SetWindow(QWidget* inWindow);

    // The socket and the lock file in the user's runtime folder.
    static QString SocketPath();
    static QString LockPath();

signals:
    // Another start asked for the window.
    void Requested();

private:
    bool AskRunningCopy();
    void Listen();
    void OnConnection();
    void Serve(int inFd);
    void BringForward();

    int mLockFd = -1;
    int mListenFd = -1;
    QByteArray mSocketName;
    QSocketNotifier* mListenNotifier = nullptr;
    QPointer<QWidget> mWindow;
};
