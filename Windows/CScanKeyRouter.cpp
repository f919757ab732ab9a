#include "Windows/CScanKeyRouter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

#include "Windows/CScanEntryEdit.h"

namespace
{
bool IsEnter(const QKeyEvent& inKey)
{
    return inKey.key() == Qt::Key_Return || inKey.key() == Qt::Key_Enter;
}

// Where a letter can be the operator's choice of an entry. A menu that has
// closed is none: the keys that still reach it were on their way to it.
bool IsMenu(const QWidget* inWidget)
{
    const auto* menu = qobject_cast<const QMenu*>(inWidget);
    return (menu != nullptr && menu->isVisible()) ||
           qobject_cast<const QMenuBar*>(inWidget) != nullptr;
}

// A key the operator gives as a command, never one of a scan
bool IsCommand(const QKeyEvent& inKey)
{
    return (inKey.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0 ||
           inKey.key() == Qt::Key_Escape;
}
} // namespace

CScanKeyRouter::CScanKeyRouter(QWidget& inWindow, CScanKeyPort& inPort)
    : QObject(&inWindow), mWindow(inWindow), mPort(inPort)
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
    if (mReplaying || (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
                       type != QEvent::Shortcut && type != QEvent::MouseButtonPress))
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
    if (type == QEvent::MouseButtonPress)
    {
        // the operator's hand: a key kept back was the operator's, and a
        // scan without its Return has ended
        if (mState == EState::kHolding)
            ReplayHeld();
        else if (mState == EState::kRefusing)
            EndScan(true);
        mTimer.stop();
        mState = EState::kIdle;
        return false;
    }

    const auto& key = *static_cast<QKeyEvent*>(inEvent);
    if (type == QEvent::KeyRelease)
        return qobject_cast<CScanEntryEdit*>(widget) == nullptr && mState != EState::kIdle &&
               (CScanEntryEdit::IsTyping(key) || IsEnter(key));
    return OnKeyPress(key, widget);
}

bool CScanKeyRouter::OnKeyPress(const QKeyEvent& inKey, QWidget* inReceiver)
{
    const bool inField = qobject_cast<CScanEntryEdit*>(inReceiver) != nullptr;
    if (CScanEntryEdit::IsTyping(inKey))
        return OnTyping(inKey, inReceiver, inField);
    if (IsEnter(inKey))
        return OnEnter(inField);

    switch (mState)
    {
    case EState::kHolding:
        if (CScanEntryEdit::LosesCharacter(inKey))
        {
            // a dead key at scanner speed: the held key began a scan, damaged
            StartScan();
            Redirect(mHeldText);
            break;
        }
        // the key held back was the operator's: it goes first
        ReplayHeld();
        return false;
    default:
        break;
    }
    switch (mState)
    {
    case EState::kHolding:
        return false;
    case EState::kInScan:
    case EState::kAfterScan:
        if (IsCommand(inKey))
        {
            mTimer.stop();
            mState = EState::kIdle;
            return false;
        }
        if (inField)
            return false;
        // Another key of the scan (Shift, Tab, a dead key) goes where its
        // characters go: the field takes what it can of it.
        if (mState == EState::kAfterScan)
            StartScan();
        if (CScanEntryEdit* field = mPort.GetActiveEntryField();
            field != nullptr && mState == EState::kInScan)
        {
            QKeyEvent copy(inKey.type(), inKey.key(), inKey.modifiers(), inKey.nativeScanCode(),
                           inKey.nativeVirtualKey(), inKey.nativeModifiers(), inKey.text(),
                           inKey.isAutoRepeat(), static_cast<quint16>(inKey.count()));
            mReplaying = true;
            QApplication::sendEvent(field, &copy);
            mReplaying = false;
        }
        return true;
    case EState::kRefusing:
        if (IsCommand(inKey))
        {
            EndScan(true);
            return false;
        }
        return !inField;
    case EState::kIdle:
        break;
    }
    return false;
}

bool CScanKeyRouter::OnTyping(const QKeyEvent& inKey, QWidget* inReceiver, bool inInField)
{
    const bool quick = mSinceTyping.isValid() && mSinceTyping.elapsed() <= kScanKeyGapMilliseconds;
    mSinceTyping.restart();
    if (inInField)
    {
        switch (mState)
        {
        case EState::kHolding:
            // the scan began where its first key was kept back: it is not whole here
            Wait(EState::kRefusing, kScanPauseMilliseconds);
            return true;
        case EState::kRefusing:
            Wait(EState::kRefusing, kScanPauseMilliseconds);
            return true;
        case EState::kAfterScan:
            // the keyboard has left the menu
            CloseMenus();
            [[fallthrough]];
        default:
            mTimer.stop();
            mState = EState::kInScan;
            return false;
        }
    }

    switch (mState)
    {
    case EState::kIdle:
        // a key handed to a menu a moment ago may have begun this scan
        if (mSinceReplay.isValid() && mSinceReplay.elapsed() <= kScanPauseMilliseconds)
            Wait(EState::kRefusing, kScanPauseMilliseconds);
        else if (IsMenu(inReceiver) && !quick)
            Hold(inKey, inReceiver);
        else
        {
            StartScan();
            Redirect(inKey.text());
        }
        break;
    case EState::kHolding:
        StartScan();
        Redirect(mHeldText);
        Redirect(inKey.text());
        break;
    case EState::kAfterScan:
        // the menu was the scanner's: the next scan's first key is no choice
        StartScan();
        Redirect(inKey.text());
        break;
    case EState::kInScan:
        Redirect(inKey.text());
        break;
    case EState::kRefusing:
        Wait(EState::kRefusing, kScanPauseMilliseconds);
        break;
    }
    return true;
}

bool CScanKeyRouter::OnEnter(bool inInField)
{
    const bool quick = mSinceTyping.isValid() && mSinceTyping.elapsed() <= kScanKeyGapMilliseconds;
    if (mState == EState::kRefusing || (inInField && mState == EState::kHolding))
    {
        EndScan(true);
        return true;
    }
    if (inInField)
    {
        // the field's Enter goes the usual way
        mTimer.stop();
        if (mState == EState::kAfterScan)
            CloseMenus();
        mState = EState::kIdle;
        return false;
    }
    if (mState == EState::kIdle && !quick)
        return false; // the operator picks a menu entry or presses a button
    if (mState == EState::kHolding)
    {
        StartScan();
        Redirect(mHeldText);
        if (mState == EState::kRefusing)
        {
            EndScan(true);
            return true;
        }
    }
    EndScan(false);
    return true;
}

void CScanKeyRouter::EndScan(bool inRefused)
{
    mTimer.stop();
    mState = EState::kIdle;
    if (inRefused)
        mPort.RunGuarded([this] { mPort.RefuseDamagedEntry(); });
    else
        mPort.RunGuarded([this] { mPort.OnEnter(); });
    // The next scan may be on its way to the menu already: it stays open,
    // and takes no choice, until the keyboard is quiet.
    if (QApplication::activePopupWidget() != nullptr)
        Wait(EState::kAfterScan, kScanPauseMilliseconds);
    else
        CloseMenus();
}

void CScanKeyRouter::CloseMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // the keys that follow go to the field, not to the menu bar
    if (CScanEntryEdit* field = mPort.GetActiveEntryField())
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

void CScanKeyRouter::StartScan()
{
    CScanEntryEdit* field = mPort.GetActiveEntryField();
    if (field == nullptr || !field->isEnabled() || !field->isVisible())
    {
        Wait(EState::kRefusing, kScanPauseMilliseconds);
        return;
    }
    // An open menu stays open until the keyboard is quiet: closing it now
    // would move the keyboard to another window while the scan's keys
    // arrive, and keys are lost on the way. The menu bar leaves its keyboard
    // mode as the field takes the focus.
    if (QApplication::activePopupWidget() == nullptr)
        field->setFocus(Qt::OtherFocusReason);
    Wait(EState::kInScan, kScanPauseMilliseconds);
}

void CScanKeyRouter::Redirect(const QString& inText)
{
    if (mState != EState::kInScan)
        return;
    mPort.GetActiveEntryField()->Type(inText);
    // the menu waits for the keyboard to be quiet
    Wait(EState::kInScan, kScanPauseMilliseconds);
}

void CScanKeyRouter::OnTimer()
{
    switch (mState)
    {
    case EState::kHolding:
        ReplayHeld();
        break;
    case EState::kRefusing:
        // a run without its Return, in the menu or after one
        EndScan(true);
        CloseMenus();
        mTimer.stop();
        mState = EState::kIdle;
        break;
    case EState::kInScan:
        // the scan goes on in the field up to its Return
        CloseMenus();
        break;
    default:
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
