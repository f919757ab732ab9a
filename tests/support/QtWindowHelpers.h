#pragma once

#include <memory>
#include <string>

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include "Windows/CTavorinRemoteDlg.h"

#include "support/CTempFolder.h"

class QWidget;

// Helpers for tests of the desktop window: a window started as the program
// starts it, typing as a scanner types, and reading back what it shows.

// The date that the window tests pin; the day's files carry it.
constexpr int kTestYear = 2024;
constexpr int kTestMonth = 3;
constexpr int kTestDay = 5;

// Makes inFolder HOME and the current directory, pins the date and lets the
// tests answer every message box.
void PrepareWindowTest(CTempFolder& inFolder);

// A window initialised from the preferences in the current directory, shown
// and active, so that focus and painting are real.
std::unique_ptr<CTavorinRemoteDlg> StartWindow();

// Writes a preferences file with the defaults and the given function and
// mode, the first-run flag cleared.
void StorePreferences(std::uint16_t inFunction, std::uint16_t inMode);

template <class T> T* Control(const CTavorinRemoteDlg& inWindow, std::uint16_t inId)
{
    return qobject_cast<T*>(inWindow.GetControl(inId));
}

// Types inScan into the widget with the keyboard focus, then Enter.
void TypeScan(const QString& inScan);

// Path and bytes of the day's file of a function's name base in the default
// data folder.
std::string DayFilePath(const char* inFileNameBase);
std::string DayFileBytes(const char* inFileNameBase);
// Lines joined with CR LF, each ended by it.
std::string FileLines(const QStringList& inLines);

// The 13 previous-scan lines, newest first.
QStringList PreviousScans(const CTavorinRemoteDlg& inWindow);

// The colour that a widget paints at inX, inY of its own area.
QColor PaintedColor(QWidget* inWidget, int inX = 1, int inY = 1);

// The last message box or dialog recorded; empty fields when there is none.
QString LastShownText();

// A test case of the window: each test function runs in a temporary folder
// of its own (prepared by PrepareWindowTest) with a window of its own, both
// gone after it.
class CWindowTest : public QObject
{
    Q_OBJECT

protected:
    // Stores inFunction and inMode, then starts the window in them; true when
    // it started without a failure and became active.
    bool Start(std::uint16_t inFunction, std::uint16_t inMode);

    std::unique_ptr<CTempFolder> mFolder;
    std::unique_ptr<CTavorinRemoteDlg> mWindow;

private slots:
    void init();
    void cleanup();
};
