#include "Windows/CScanKeyRouter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

#include "Windows/CMessageBoxes.h"
#include "Windows/CScanEntryEdit.h"
#include "Windows/CTavorinRemoteDlg.h"

namespace
{
bool IsEnter(const QKeyEvent& inKey)
{
    return inKey.key() == Qt::Key_Return || inKey.key() == Qt::Key_Enter;
}

// Where a letter can be the operator's choice of an entry
bool IsMenu(const QWidget* inWidget)
{
    return qobject_cast<const QMenu*>(inWidget) != nullptr ||
           qobject_cast<const QMenuBar*>(inWidget) != nullptr;
}
} // namespace

CScanKeyRouter::CScanKeyRouter(CTavorinRemoteDlg& inWindow) : QObject(&inWindow), mWindow(inWindow)
{
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    qApp->installEventFilter(this);
}

CScanKeyRouter::~CScanKeyRouter()
{
    qApp->removeEventFilter(this);
}

bool CScanKeyRouter::Owns(const QWidget* inWidget) const
{
    // the window's widgets, and its menus, which are windows of their own
    for (const QWidget* widget = inWidget; widget != nullptr; widget = widget->parentWidget())
    {
        if (widget == &mWindow)
            return true;
    }
    return false;
}

bool CScanKeyRouter::eventFilter(QObject* inWatched, QEvent* inEvent)
{
    const QEvent::Type type = inEvent->type();
    if (mReplaying ||
        (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Shortcut))
        return false;
    auto* widget = qobject_cast<QWidget*>(inWatched);
    if (widget == nullptr || !Owns(widget))
        return false;
    // a box or dialog on top keeps its own keys
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != &mWindow)
        return false;

    if (type == QEvent::Shortcut)
    {
        // At once: a scan that follows the mnemonic at once then finds the
        // window as the button leaves it.
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (button == nullptr || static_cast<QShortcutEvent*>(inEvent)->isAmbiguous())
            return false;
        if (button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }

    const auto& key = *static_cast<QKeyEvent*>(inEvent);
    const bool inField = qobject_cast<CScanEntryEdit*>(widget) != nullptr;
    if (type == QEvent::KeyRelease)
        return !inField && mState != EState::kIdle &&
               (CScanEntryEdit::IsTyping(key) || IsEnter(key));
    if (CScanEntryEdit::IsTyping(key))
        return OnTyping(key, widget, inField);
    if (IsEnter(key))
        return OnEnter(inField);
    // any other key: the key held back was the operator's own
    if (mState == EState::kHolding)
        ReplayHeld();
    return false;
}

bool CScanKeyRouter::OnTyping(const QKeyEvent& inKey, QWidget* inReceiver, bool inInField)
{
    const bool quick = mSinceTyping.isValid() && mSinceTyping.elapsed() <= kScanKeyGapMilliseconds;
    mSinceTyping.restart();
    if (inInField)
    {
        // the scan began where its first key was kept back: it is not whole here
        if (mState == EState::kHolding)
            mState = EState::kRefusing;
        if (mState == EState::kRefusing)
        {
            Wait(EState::kRefusing, CMessageBoxes::kScanPauseMilliseconds);
            return true;
        }
        if (mState == EState::kRedirecting)
            Wait(EState::kRedirecting, CMessageBoxes::kScanPauseMilliseconds);
        return false;
    }

    switch (mState)
    {
    case EState::kIdle:
        // a key handed to a menu a moment ago may have begun this scan
        if (mSinceReplay.isValid() &&
            mSinceReplay.elapsed() <= CMessageBoxes::kScanPauseMilliseconds)
            Wait(EState::kRefusing, CMessageBoxes::kScanPauseMilliseconds);
        else if (IsMenu(inReceiver) && !quick)
            Hold(inKey, inReceiver);
        else
        {
            StartRedirecting();
            Redirect(inKey.text());
        }
        break;
    case EState::kHolding:
        StartRedirecting();
        Redirect(mHeldText);
        Redirect(inKey.text());
        break;
    case EState::kRedirecting:
        Redirect(inKey.text());
        Wait(mState, CMessageBoxes::kScanPauseMilliseconds);
        break;
    case EState::kRefusing:
        Wait(EState::kRefusing, CMessageBoxes::kScanPauseMilliseconds);
        break;
    }
    return true;
}

bool CScanKeyRouter::OnEnter(bool inInField)
{
    const bool quick = mSinceTyping.isValid() && mSinceTyping.elapsed() <= kScanKeyGapMilliseconds;
    if (mState == EState::kRefusing || (inInField && mState == EState::kHolding))
    {
        Refuse();
        return true;
    }
    if (inInField)
    {
        // the field's Enter goes the usual way
        mTimer.stop();
        mState = EState::kIdle;
        return false;
    }
    if (mState == EState::kIdle && !quick)
        return false; // the operator picks a menu entry or presses a button
    if (mState == EState::kHolding)
    {
        StartRedirecting();
        Redirect(mHeldText);
    }
    if (mState == EState::kRefusing)
    {
        Refuse();
        return true;
    }
    CloseMenus();
    mTimer.stop();
    mState = EState::kIdle;
    mWindow.RunGuarded([this] { mWindow.OnEnter(); });
    return true;
}

void CScanKeyRouter::CloseMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // the keys that follow go to the field, not to the menu bar
    if (CScanEntryEdit* field = mWindow.GetActiveEntryField())
        field->setFocus(Qt::OtherFocusReason);
}

void CScanKeyRouter::Hold(const QKeyEvent& inKey, QWidget* inReceiver)
{
    mHeldReceiver = inReceiver;
    mHeldKey = inKey.key();
    mHeldText = inKey.text();
    Wait(EState::kHolding, kScanKeyGapMilliseconds);
}

void CScanKeyRouter::ReplayHeld()
{
    mTimer.stop();
    mState = EState::kIdle;
    QPointer<QWidget> receiver = mHeldReceiver;
    mHeldReceiver = nullptr;
    if (receiver.isNull() || !receiver->isVisible())
        return;
    mSinceReplay.restart();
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

void CScanKeyRouter::StartRedirecting()
{
    // An open menu stays open until the scan has ended: closing it now would
    // move the keyboard to another window while the scan's keys arrive, and
    // keys can be lost on the way.
    mState = EState::kRedirecting;
    CScanEntryEdit* field = mWindow.GetActiveEntryField();
    if (field == nullptr || !field->isEnabled() || !field->isVisible())
    {
        Wait(EState::kRefusing, CMessageBoxes::kScanPauseMilliseconds);
        return;
    }
    // the menu bar leaves its keyboard mode as the field takes the focus
    if (QApplication::activePopupWidget() == nullptr)
        field->setFocus(Qt::OtherFocusReason);
    Wait(EState::kRedirecting, CMessageBoxes::kScanPauseMilliseconds);
}

void CScanKeyRouter::Redirect(const QString& inText)
{
    if (mState != EState::kRedirecting)
        return;
    mWindow.GetActiveEntryField()->Type(inText);
}

void CScanKeyRouter::Refuse()
{
    mTimer.stop();
    mState = EState::kIdle;
    CloseMenus();
    mWindow.RunGuarded([this] { mWindow.RefuseDamagedEntry(); });
}

void CScanKeyRouter::OnTimer()
{
    switch (mState)
    {
    case EState::kHolding:
        ReplayHeld();
        break;
    case EState::kRefusing:
        Refuse();
        break;
    default:
        // the scan, whole, waits in the field for its Enter
        mState = EState::kIdle;
        CloseMenus();
        break;
    }
}

void CScanKeyRouter::Wait(EState inState, int inMilliseconds)
{
    mState = inState;
    mTimer.start(inMilliseconds);
}
