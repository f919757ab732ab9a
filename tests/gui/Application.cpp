/*
 * Runs the whole program through CTavorinRemoteApp::RunMainWindow, with each test's steps queued
 * by Later into the window's event loop. Scan types into whichever entry field is active, and
 * IsReleased tries to open a day file to show that no writer still holds it. Each slot gets a
 * fresh temporary folder in init. Cleanup drops that folder, turns testing mode back on and clears
 * the record of shown boxes. Failures raised by FSC_FAIL must end the run with result 1 and a
 * warning that names the condition.
 */
#include <QAction>
#include <QTest>

#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/FSCAssert.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CPreferencesManager.h"
#include "Windows/CScanEntryEdit.h"
#include "Windows/CTavorinRemoteApp.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{
// Runs inAction inside the window's run, once it has started.
void Later(CTavorinRemoteDlg& inWindow, std::function<void()> inAction)
{
    // A queued call runs only when the event loop processes it, so the action waits until
    // RunMainWindow's loop is running rather than firing inside the setup callback.
    QMetaObject::invokeMethod(&inWindow, std::move(inAction), Qt::QueuedConnection);
}

// Enters one scan the way a scanner would: its characters, then Return, into the field that is
// active at that moment.
void Scan(CTavorinRemoteDlg& inWindow, const char* inScan)
{
    QTest::keyClicks(inWindow.GetActiveEntryField(), inScan);
    QTest::keyClick(inWindow.GetActiveEntryField(), Qt::Key_Return);
}

// True when no other writer holds the file.
bool IsReleased(const std::string& inPath)
{
    // A CFSCException from either the constructor or Open counts as still held.
    try
    {
        CFSCFile file(inPath.c_str());
        file.Open();
        return true;
    }
    catch (const CFSCException&)
    {
        return false;
    }
}
} // namespace

class ApplicationTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CTempFolder> mFolder;

    // Looks at the last box shown, since others may come before the failure. It must be a warning
    // with the warning icon, and its text must begin with the condition, then ' is true (' and a
    // quote.
    void CheckFailureShown(const char* inCondition)
    {
        const auto& shown = CMessageBoxes::GetShown();
        QVERIFY(!shown.empty());
        QCOMPARE(shown.back().mKind, CMessageBoxes::kKindWarning);
        QCOMPARE(shown.back().mCaption, QStringLiteral("Corvale Remote"));
        QCOMPARE(shown.back().mIcon, QMessageBox::Warning);
        QVERIFY2(shown.back().mText.startsWith(QString::fromLatin1(inCondition) + " is true (\""),
                 qPrintable(shown.back().mText));
    }

private slots:
    void init()
    {
        mFolder = std::make_unique<CTempFolder>();
        PrepareWindowTest(*mFolder);
    }

    void cleanup()
    {
        mFolder.reset();
        // A test can switch testing mode off, so it is set back before the record is cleared, and
        // no real box reaches the next test.
        CMessageBoxes::SetTesting(true);
        CMessageBoxes::Reset();
    }

    // The UI state is read in the setup callback, before any scan. After the two scans and Exit,
    // the day file holds its first line and both scans, no box was shown and the file is released.
    void startsInTheStoredFunctionAndEndsWithTheFileClosed()
    {
        StorePreferences(kFunctionTextbookCirculation, kModeCheckOutAlternate);
        std::uint16_t uiState = kNone16;
        const int result = CTavorinRemoteApp::RunMainWindow(
            [&uiState](CTavorinRemoteDlg& inWindow)
            {
                uiState = inWindow.GetUIState();
                Later(inWindow,
                      [&inWindow]
                      {
                          Scan(inWindow, "P5");
                          Scan(inWindow, "X12");
                          inWindow.findChild<QAction*>("actionExit")->trigger();
                      });
            });
        QCOMPARE(result, 0);
        QCOMPARE(int(uiState), 6);
        QVERIFY(CMessageBoxes::GetShown().empty());
        QCOMPARE(DayFileBytes("TextbookCirculation"), FileLines({"%C124I", "P5", "X12"}));
        QVERIFY(IsReleased(DayFilePath("TextbookCirculation")));
    }

    void theFirstRunClearsItsFlag()
    {
        QCOMPARE(CTavorinRemoteApp::RunMainWindow(
                     [](CTavorinRemoteDlg& inWindow)
                     { Later(inWindow, [&inWindow] { inWindow.close(); }); }),
                 0);
        Preferences preferences;
        CPreferencesManager::Load(&preferences);
        QCOMPARE(int(preferences.isFirstRun), 0);
        QCOMPARE(DayFileBytes("LibraryCirculation"), FileLines({"%C127L"}));
    }

    // RunGuarded turns the planted failure into the end of the run, so the second scan never
    // reaches the file, which keeps only its first line and P9.
    void aFailureInAnActionEndsTheProgram()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckOut);
        const int result = CTavorinRemoteApp::RunMainWindow(
            [](CTavorinRemoteDlg& inWindow)
            {
                Later(inWindow,
                      [&inWindow]
                      {
                          Scan(inWindow, "P9");
                          inWindow.RunGuarded([] { FSC_FAIL(plantedFailure); });
                          // nothing runs after the failure
                          Scan(inWindow, "100");
                      });
            });
        QCOMPARE(result, 1);
        CheckFailureShown("plantedFailure");
        QCOMPARE(DayFileBytes("LibraryCirculation"), FileLines({"%C123H", "P9"}));
        QVERIFY(IsReleased(DayFilePath("LibraryCirculation")));
    }

    // The failure comes straight from a queued event with no RunGuarded around it, and it must
    // still end the run with 1 and release the file.
    void aFailureEscapingAnEventHandlerEndsTheProgram()
    {
        StorePreferences(kFunctionLibraryInventory, kModeCheckIn);
        const int result = CTavorinRemoteApp::RunMainWindow(
            [](CTavorinRemoteDlg& inWindow)
            { Later(inWindow, [] { FSC_FAIL(unguardedFailure); }); });
        QCOMPARE(result, 1);
        CheckFailureShown("unguardedFailure");
        QVERIFY(IsReleased(DayFilePath("LibraryInventory")));
    }

    void aFailureUnderAnOpenBoxEndsTheProgram()
    {
        // a real box runs its own loop; the failure inside it closes it
        StorePreferences(kFunctionScanPatrons, kModeCheckIn);
        const int result = CTavorinRemoteApp::RunMainWindow(
            [](CTavorinRemoteDlg& inWindow)
            {
                // The first queued step switches testing mode off and opens a real box. That box's
                // own loop then runs the second step, which turns testing mode back on so the
                // failure's warning is recorded.
                Later(inWindow,
                      [&inWindow]
                      {
                          CMessageBoxes::SetTesting(false);
                          inWindow.RunGuarded([&inWindow]
                                              { inWindow.ShowMessage(kMessageCorrupt); });
                      });
                Later(inWindow,
                      [&inWindow]
                      {
                          CMessageBoxes::SetTesting(true);
                          inWindow.RunGuarded([] { FSC_FAIL(failureUnderABox); });
                      });
            });
        QCOMPARE(result, 1);
        CheckFailureShown("failureUnderABox");
    }
};

int main(int argc, char** argv)
{
    CTavorinRemoteApp application(argc, argv);
    ApplicationTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "Application.moc"
