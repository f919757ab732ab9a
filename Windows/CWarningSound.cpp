/*
 * Plays the warning sound through a plug-in, loaded at most once. Loading happens shortly after
 * the watched window's first paint, or at the first Play if that comes sooner. When no plug-in
 * gives an output, the bell rings instead. The event filter removes itself at that first paint and
 * queues Load two event-loop turns later. After its first attempt, Load only reports whether an
 * output exists. GetBellCount adds the bells rung here to the output's own count.
 */
#include "Windows/CWarningSound.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLibrary>
#include <QTimer>
#include <QWidget>

#include "Sound/CWarningSoundOutput.h"

namespace
{
// Set by SetPluginFolders. While it is empty, GetPluginFolders returns the two default folders.
QStringList gPluginFolders;
} // namespace

CWarningSound::CWarningSound(QWidget* inWindow) : QObject(inWindow), mWindow(inWindow)
{
    if (mWindow != nullptr)
        mWindow->installEventFilter(this);
}

CWarningSound::~CWarningSound() = default;

bool CWarningSound::eventFilter(QObject* inWatched, QEvent* inEvent)
{
    if (inWatched == mWindow && inEvent->type() == QEvent::Paint)
    {
        mWindow->removeEventFilter(this);
        // Once the events that show and paint the window have been handled,
        // and those they bring about in turn: the window is on the screen.
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { Load(); }); });
    }
    // Returning false lets the paint reach the window as usual.
    return false;
}

void CWarningSound::Play()
{
    if (Load())
    {
        mOutput->Play();
        return;
    }
    ++mBellCount;
    QApplication::beep();
}

bool CWarningSound::Load()
{
    // A failed load stays failed, so no folder is searched a second time.
    if (mLoadTried)
        return mOutput != nullptr;
    mLoadTried = true;
    for (const QString& folder : GetPluginFolders())
    {
        // never unloaded: the sound's code must outlive it
        QLibrary library(QDir(folder).filePath(QString::fromLatin1(kPluginName)));
        // The next folder is tried when the library will not load, lacks the factory symbol, or
        // its factory returns null.
        if (!library.load())
            continue;
        const auto make =
            reinterpret_cast<WarningSoundFactory>(library.resolve(kWarningSoundFactory));
        if (make == nullptr)
            continue;
        mOutput.reset(make());
        if (mOutput != nullptr)
            return true;
    }
    return false;
}

int CWarningSound::GetSoundCount() const
{
    return mOutput != nullptr ? mOutput->GetSoundCount() : 0;
}

int CWarningSound::GetBellCount() const
{
    return mBellCount + (mOutput != nullptr ? mOutput->GetBellCount() : 0);
}

QStringList CWarningSound::GetPluginFolders()
{
    // An empty list falls back to the defaults, so SetPluginFolders with an empty list restores
    // them.
    if (!gPluginFolders.isEmpty())
        return gPluginFolders;
    const QDir program(QCoreApplication::applicationDirPath());
    return {program.path(),
            QDir::cleanPath(program.filePath(QStringLiteral(CORVALE_SOUND_FOLDER)))};
}

void CWarningSound::SetPluginFolders(const QStringList& inFolders)
{
    gPluginFolders = inFolders;
}
