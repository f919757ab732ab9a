#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class CScanEntryEdit;
class QKeyEvent;
class QWidget;

// What the router needs of the window whose keys it routes.
class CScanKeyPort
{
public:
    virtual ~CScanKeyPort() = default;

    virtual CScanEntryEdit* GetActiveEntryField() const = 0;
    // The scan's Return in the active field.
    virtual void OnEnter() = 0;
    // A scan that did not arrive whole is refused out loud.
    virtual void RefuseDamagedEntry() = 0;
    // Runs one operator action as the window runs its own.
    virtual void RunGuarded(const std::function<void()>& inAction) = 0;
};

// Keys of a scan that land outside the scan fields of the main window: in an
// open menu, on the menu bar, on a button, in a menu that has just closed.
// The rule is one of order: once a key of a scan has gone to a scan field,
// every key up to the scan's Return goes there too, wherever it lands and
// whatever opens or closes meanwhile; the Return is the scan's alone. When
// some of a scan may have gone elsewhere, the scan is refused out loud at its
// Return. Keys are never replayed out of their order. A menu that scans came
// into stays open until the keyboard is quiet: closing it while keys are on
// their way to it would lose them. A single key in a menu, with a pause after
// it, is the operator's own and reaches the menu. A mouse press or a key with
// Ctrl, Alt or Meta is the operator's and ends a scan without its Return.
// Also presses a button of the window at once when its Alt mnemonic is used.
class CScanKeyRouter : public QObject
{
    Q_OBJECT

public:
    // Keys closer together than this are typed by a scanner.
    static constexpr int kScanKeyGapMilliseconds = 80;
    // A run of typed keys ended by Enter or by this pause is one scan.
    static constexpr int kScanPauseMilliseconds = 300;

    // inWindow's widgets and menus are routed; inPort is the same window.
    CScanKeyRouter(QWidget& inWindow, CScanKeyPort& inPort);
    ~CScanKeyRouter() override;

protected:
    bool eventFilter(QObject* inWatched, QEvent* inEvent) override;

private:
    enum class EState
    {
        kIdle,
        kHolding,   // one key kept back from a menu
        kInScan,    // a scan's keys go to the active field until its Return
        kRefusing,  // some of the scan may be lost: it is refused at its Return
        kAfterScan, // a scan ended in an open menu, which waits for quiet
    };

    bool Owns(const QWidget* inWidget) const;
    bool OnKeyPress(const QKeyEvent& inKey, QWidget* inReceiver);
    bool OnTyping(const QKeyEvent& inKey, QWidget* inReceiver, bool inInField);
    bool OnEnter(bool inInField);
    // The scan's end, outside the field: its Return or its refusal.
    void EndScan(bool inRefused);
    void Hold(const QKeyEvent& inKey, QWidget* inReceiver);
    void ReplayHeld();
    void StartScan();
    void Redirect(const QString& inText);
    // Closes any open menu and gives the active field the focus.
    void CloseMenus();
    void OnTimer();
    void Wait(EState inState, int inMilliseconds);

    QWidget& mWindow;
    CScanKeyPort& mPort;
    EState mState = EState::kIdle;
    QTimer mTimer;
    QElapsedTimer mSinceTyping;
    QElapsedTimer mSinceReplay;
    bool mReplaying = false;
    QPointer<QWidget> mHeldReceiver;
    int mHeldKey = 0;
    QString mHeldText;
};
