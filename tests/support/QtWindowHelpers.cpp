/*
 * Sets up and drives tests of the desktop dialog. PrepareWindowTest makes a temporary folder HOME
 * and the current directory, pins the date and puts message boxes in testing mode.
 * StorePreferences writes the preferences the window reads, and StartWindow then builds,
 * initialises and activates the window. TypeScan feeds keystrokes to the focused widget, and the
 * reader functions return the day's file, the previous-scan labels, painted colours and the last
 * shown message. CWindowTest runs init and cleanup around each Qt test function.
 */
#include "support/QtWindowHelpers.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>

#include "CrossPlatform/CFSCPlatform.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CPreferencesManager.h"
#include "support/CTempFolder.h"

void PrepareWindowTest(CTempFolder& inFolder)
{
    inFolder.BecomeHomeAndCurrentDirectory();
    CFSCPlatform::PinDate(kTestYear, kTestMonth, kTestDay);
    CMessageBoxes::SetTesting(true);
    CMessageBoxes::Reset();
}

std::unique_ptr<CTavorinRemoteDlg> StartWindow()
{
    auto window = std::make_unique<CTavorinRemoteDlg>();
    window->RunGuarded([&window] { window->Initialise(); });
    window->show();
    window->activateWindow();
    // A window that does not become active only draws a warning here; Start reports it through
    // isActiveWindow.
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    return window;
}

void StorePreferences(std::uint16_t inFunction, std::uint16_t inMode)
{
    Preferences preferences;
    CPreferencesManager::SetDefaults(&preferences);
    preferences.isFirstRun = 0;
    preferences.lastFunction = inFunction;
    preferences.lastMode = inMode;
    CPreferencesManager::Save(&preferences);
}

void TypeScan(const QString& inScan)
{
    QWidget* field = QApplication::focusWidget();
    // With no focus widget the scan is dropped after a warning, so the test sees no entry rather
    // than a crash.
    if (field == nullptr)
    {
        qWarning("no widget has the focus");
        return;
    }
    QTest::keyClicks(field, inScan);
    QTest::keyClick(field, Qt::Key_Return);
}

std::string DayFilePath(const char* inFileNameBase)
{
    char folder[kPathSize] = {};
    CFSCPlatform::GetDefaultDataFolder(folder, sizeof folder);
    char date[16] = {};
    std::snprintf(date, sizeof date, "%04d-%02d-%02d.txt", kTestYear, kTestMonth, kTestDay);
    // No separator is added between folder and base; for example, base TestCirculation gives the
    // folder followed by TestCirculation2024-03-05.txt.
    return std::string(folder) + inFileNameBase + date;
}

std::string DayFileBytes(const char* inFileNameBase)
{
    return CTempFolder::ReadFile(DayFilePath(inFileNameBase));
}

std::string FileLines(const QStringList& inLines)
{
    std::string bytes;
    for (const QString& line : inLines)
        bytes += line.toStdString() + "\r\n";
    return bytes;
}

QStringList PreviousScans(const CTavorinRemoteDlg& inWindow)
{
    QStringList lines;
    for (std::uint16_t id = kIdFirstPreviousScan; id < kIdFirstPreviousScan + kPreviousScanCount;
         ++id)
        lines << Control<QLabel>(inWindow, id)->text();
    return lines;
}

QColor PaintedColor(QWidget* inWidget, int inX, int inY)
{
    const QImage image = inWidget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // grab renders in device pixels, so the logical point is scaled by the ratio; at ratio 2,
    // point 1,1 reads pixel 2,2.
    return image.pixelColor(static_cast<int>(inX * ratio), static_cast<int>(inY * ratio));
}

QString LastShownText()
{
    const auto& shown = CMessageBoxes::GetShown();
    return shown.empty() ? QString() : shown.back().mText;
}

bool CWindowTest::Start(std::uint16_t inFunction, std::uint16_t inMode)
{
    // The preferences go into the current directory that init set, and they must be written before
    // the window starts and reads them.
    StorePreferences(inFunction, inMode);
    mWindow = StartWindow();
    return !mWindow->GetFailure() && mWindow->isActiveWindow();
}

void CWindowTest::init()
{
    mFolder = std::make_unique<CTempFolder>();
    PrepareWindowTest(*mFolder);
}

void CWindowTest::cleanup()
{
    // The window goes before its folder, and message boxes are reset after both so the next test
    // starts with none recorded.
    mWindow.reset();
    mFolder.reset();
    CMessageBoxes::Reset();
}
