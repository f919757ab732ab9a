#include "Windows/CModalScanGuard.h"

#include <vector>

#include <QApplication>
#include <QKeyEvent>

#include "Windows/CMessageBoxes.h"
#include "Windows/CScanEntryEdit.h"
#include "Windows/CScanKeyRouter.h"

namespace
{
// The guards up, the last one on top
std::vector<const CModalScanGuard*> gGuards;

bool IsEnter(const QKeyEvent& inKey)
{
    return inKey.key() == Qt::Key_Return || inKey.key() == Qt::Key_Enter;
}
} // namespace

CModalScanGuard::CModalScanGuard(QWidget& inWindow, ETyping inTyping, int& ioSounds)
    : mWindow(inWindow), mTyping(inTyping), mSounds(ioSounds)
{
    mPause.setSingleShot(true);
    mPause.setInterval(CScanKeyRouter::kScanPauseMilliseconds);
    connect(&mPause, &QTimer::timeout, this, [this] { EndRun(); });
    mHold.setSingleShot(true);
    mHold.setInterval(CScanKeyRouter::kScanKeyGapMilliseconds);
    connect(&mHold, &QTimer::timeout, this, [this] { ReplayHeld(); });
    gGuards.push_back(this);
    qApp->installEventFilter(this);
}

CModalScanGuard::~CModalScanGuard()
{
    qApp->removeEventFilter(this);
    std::erase(gGuards, this);
}

void CModalScanGuard::Sound()
{
    ++mSounds;
    CMessageBoxes::SoundWarning();
}

bool CModalScanGuard::Covers(const QWidget* inWidget) const
{
    // its own widgets, and the windows it opened on top of itself
    for (const QWidget* widget = inWidget; widget != nullptr; widget = widget->parentWidget())
    {
        if (widget == &mWindow)
            return true;
    }
    return false;
}

bool CModalScanGuard::eventFilter(QObject* inWatched, QEvent* inEvent)
{
    const QEvent::Type type = inEvent->type();
    if (mReplaying || gGuards.empty() || gGuards.back() != this ||
        (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
         type != QEvent::MouseButtonPress))
        return false;
    auto* widget = qobject_cast<QWidget*>(inWatched);
    if (widget == nullptr || !Covers(widget))
        return false;
    if (type == QEvent::MouseButtonPress)
    {
        // the operator's hand: a key kept back was the operator's, and goes first
        ReplayHeld();
        return false;
    }
    return OnKey(*static_cast<QKeyEvent*>(inEvent), widget);
}

bool CModalScanGuard::OnKey(const QKeyEvent& inKey, QWidget* inReceiver)
{
    if (mTyping == ETyping::kScans)
        return false;
    const bool press = inKey.type() == QEvent::KeyPress;
    if (CScanEntryEdit::IsTyping(inKey))
    {
        // a key kept back is given back with its release
        if (!press)
            return true;
        if (mInRun || mTyping == ETyping::kNone)
            StartRun();
        else if (!mHeldReceiver.isNull())
        {
            // two keys at scanner speed: the one kept back began a scan
            mHeldReceiver = nullptr;
            mHold.stop();
            StartRun();
        }
        else
        {
            mHeldReceiver = inReceiver;
            mHeldKey = inKey.key();
            mHeldText = inKey.text();
            mHold.start();
        }
        return true;
    }
    if (IsEnter(inKey))
    {
        // a key and Enter at scanner speed is a scan too
        if (press && !mHeldReceiver.isNull())
        {
            mHeldReceiver = nullptr;
            mHold.stop();
            mInRun = true;
        }
        if (!mInRun)
            return false;
        if (press)
            EndRun();
        return true;
    }
    // any other key: the key kept back was the operator's, and goes first
    if (press)
        ReplayHeld();
    return false;
}

void CModalScanGuard::StartRun()
{
    mInRun = true;
    mPause.start();
}

void CModalScanGuard::EndRun()
{
    mPause.stop();
    if (!mInRun)
        return;
    mInRun = false;
    Sound();
}

void CModalScanGuard::ReplayHeld()
{
    mHold.stop();
    QPointer<QWidget> receiver = mHeldReceiver;
    mHeldReceiver = nullptr;
    if (receiver.isNull() || !receiver->isVisible())
        return;
    mReplaying = true;
    QKeyEvent press(QEvent::KeyPress, mHeldKey, Qt::NoModifier, mHeldText);
    QApplication::sendEvent(receiver, &press);
    if (!receiver.isNull())
    {
        QKeyEvent release(QEvent::KeyRelease, mHeldKey, Qt::NoModifier, mHeldText);
        QApplication::sendEvent(receiver, &release);
    }
    mReplaying = false;
}
