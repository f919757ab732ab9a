#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QKeyEvent;
class QWidget;

// Keeps scans out of a modal box, dialog or chooser, and out of every window
// it opens on top of itself (the chooser's own "Directory not found" box):
// while it is up the operator may scan the next copy into it, eyes on the
// books. A scan's keys answer nothing, choose nothing and reach no field;
// each scan (a run of keys at scanner speed ended by Enter or a pause) sounds
// the warning. Enter, Escape, Tab, the arrows, clicks and the Alt mnemonics
// work as usual. Only the guard of the window on top acts.
//
// To guard a dialog, run it through CMessageBoxes::Run, or make one of these
// on the stack before its exec().
class CModalScanGuard : public QObject
{
public:
    enum class ETyping
    {
        kNone,         // nothing is typed here: every printable key is a scan's
        kOperatorOnly, // the operator's own keys type; keys at scanner speed do not
        kScans,        // its field is there to be scanned into: every key goes through
    };

    // inSounds counts the warnings while it is up; it must outlive the guard.
    CModalScanGuard(QWidget& inWindow, ETyping inTyping, int& ioSounds);
    ~CModalScanGuard() override;
    CModalScanGuard(const CModalScanGuard&) = delete;
    CModalScanGuard& operator=(const CModalScanGuard&) = delete;

    // The warning sound, counted.
    void Sound();

protected:
    bool eventFilter(QObject* inWatched, QEvent* inEvent) override;

private:
    bool Covers(const QWidget* inWidget) const;
    bool OnKey(const QKeyEvent& inKey, QWidget* inReceiver);
    void StartRun();
    void EndRun();
    void ReplayHeld();

    QWidget& mWindow;
    ETyping mTyping;
    int& mSounds;
    QTimer mPause; // ends a run without its Enter
    QTimer mHold;  // a key kept back this long with none after it is the operator's
    bool mInRun = false;
    bool mReplaying = false;
    QPointer<QWidget> mHeldReceiver;
    int mHeldKey = 0;
    QString mHeldText;
};
