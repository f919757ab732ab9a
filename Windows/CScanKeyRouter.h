#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class CTavorinRemoteDlg;
class QKeyEvent;
class QWidget;

// Keys of a scan that land outside the scan fields of the main window: in an
// open menu, on the menu bar, on a button, in a popup that is closing. They
// are never half-delivered: the whole scan goes to the active scan field, or
// when some of it may have gone elsewhere, the scan is refused out loud. A
// Return that belongs to a scan never picks a menu item. A single key in a
// menu, with a pause after it, is the operator's own and reaches the menu.
// Also presses a button of the window at once when its Alt mnemonic is used.
class CScanKeyRouter : public QObject
{
    Q_OBJECT

public:
    // Keys closer together than this are typed by a scanner.
    static constexpr int kScanKeyGapMilliseconds = 80;

    explicit CScanKeyRouter(CTavorinRemoteDlg& inWindow);
    ~CScanKeyRouter() override;

protected:
    bool eventFilter(QObject* inWatched, QEvent* inEvent) override;

private:
    enum class EState
    {
        kIdle,
        kHolding,     // one key kept back from a menu
        kRedirecting, // the scan goes to the active field
        kRefusing,    // some of the scan may be lost: it is refused at its end
    };

    bool Owns(const QWidget* inWidget) const;
    bool OnTyping(const QKeyEvent& inKey, QWidget* inReceiver, bool inInField);
    bool OnEnter(bool inInField);
    void Hold(const QKeyEvent& inKey, QWidget* inReceiver);
    void ReplayHeld();
    void StartRedirecting();
    void Redirect(const QString& inText);
    void Refuse();
    // Closes any open menu and gives the active field the focus.
    void CloseMenus();
    void OnTimer();
    void Wait(EState inState, int inMilliseconds);

    CTavorinRemoteDlg& mWindow;
    EState mState = EState::kIdle;
    QTimer mTimer;
    QElapsedTimer mSinceTyping;
    QElapsedTimer mSinceReplay;
    bool mReplaying = false;
    QPointer<QWidget> mHeldReceiver;
    int mHeldKey = 0;
    QString mHeldText;
};
