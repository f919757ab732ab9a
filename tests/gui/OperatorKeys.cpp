// What the operator's keyboard and scanner do at the real window, down to
// the day's file: a scan is recorded as scanned, once, or refused with the
// warning. Undo, Alt letters, scans typed into boxes, menus and buttons, the
// keys of the erase question and of File Locations, and what shows behind
// the box of a newly chosen function.

#include <memory>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/FSCTexts.h"
#include "Windows/CFileLocationsDlg.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CPreferencesManager.h"
#include "Windows/CScanEntryEdit.h"
#include "Windows/CScanKeyRouter.h"
#include "Windows/CWindowResources.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{
const QString kDamaged = QString::fromLatin1(kDamagedEntryWarning);

// Types as a scanner does, into whatever receives inWidget's keys.
void Scan(QWidget* inWidget, const QString& inScan)
{
    QTest::keyClicks(inWidget, inScan);
    QTest::keyClick(inWidget, Qt::Key_Return);
}

// A pause longer than any within a scan
void Pause()
{
    QTest::qWait(CScanKeyRouter::kScanPauseMilliseconds + 150);
}

// Types as the operator does, a key at a time
void TypeSlowly(QWidget* inWidget, const QString& inText)
{
    for (QChar character : inText)
    {
        QTest::keyClicks(inWidget, QString(character));
        QTest::qWait(CScanKeyRouter::kScanKeyGapMilliseconds + 60);
    }
}
} // namespace

class OperatorKeysTest : public CWindowTest
{
    Q_OBJECT

private:
    CScanEntryEdit* Field() const { return mWindow->GetActiveEntryField(); }
    QString Text(std::uint16_t inId) const { return Control<QLabel>(*mWindow, inId)->text(); }
    QMenu* Menu(const char* inName) const
    {
        return mWindow->findChild<QMenu*>(QString::fromLatin1(inName));
    }

private slots:
    void undoAndRedoBringNothingBack_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("undo") << QKeySequence(QKeySequence::Undo);
        QTest::newRow("redo") << QKeySequence(QKeySequence::Redo);
        QTest::newRow("ctrl+shift+z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    }

    void undoAndRedoBringNothingBack()
    {
        QFETCH(QKeySequence, keys);
        QVERIFY(Start(kFunctionLibraryInventory, kModeCheckIn));
        Scan(Field(), QStringLiteral("1001"));
        Scan(Field(), QStringLiteral("1002"));
        QTest::keyClicks(Field(), QStringLiteral("77"));
        QTest::keyClick(Field(), Qt::Key_Backspace);
        QTest::keyClick(Field(), Qt::Key_Backspace);
        for (int i = 0; i < 3; ++i)
            QTest::keySequence(Field(), keys);
        QCOMPARE(Field()->text(), QString());
        QTest::keyClick(Field(), Qt::Key_Return);
        QCOMPARE(DayFileBytes("LibraryInventory"), FileLines({"1001", "1002"}));
        QCOMPARE(mWindow->GetController()->mPrimaryCount, 2);

        // nor does the field's context menu offer them
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                    Field()->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(Field(), &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (const QAction* action : menu->actions())
        {
            QVERIFY2(!action->text().startsWith(QLatin1String("&Undo")) &&
                         !action->text().startsWith(QLatin1String("&Redo")),
                     qPrintable(action->text()));
        }
        menu->close();
    }

    void altLettersPressButtonsAndNeverType()
    {
        QVERIFY(Start(kFunctionLibraryCirculation, kModeCheckOut));
        auto* first = Control<CScanEntryEdit>(*mWindow, kIdFirstEntry);
        auto* second = Control<CScanEntryEdit>(*mWindow, kIdSecondEntry);
        // New is disabled while the patron is awaited: Alt+N types nothing
        QTest::keyClick(first, Qt::Key_N, Qt::AltModifier);
        QCOMPARE(first->text(), QString());
        Scan(first, QStringLiteral("P123"));
        QVERIFY(second->hasFocus());
        // no button has Q: nothing happens at all
        QTest::keyClick(second, Qt::Key_Q, Qt::AltModifier);
        Scan(second, QStringLiteral("31000005"));
        // Alt+N presses New at once; the next patron follows straight away
        QTest::keyClick(second, Qt::Key_N, Qt::AltModifier);
        QCOMPARE(mWindow->GetEntryState(), kEntryStateTarget);
        QVERIFY(first->hasFocus());
        Scan(first, QStringLiteral("P124"));
        QCOMPARE(mWindow->GetEntryState(), kEntryStateMaterial);
        // Alt+I, the Check In button
        QTest::keyClick(second, Qt::Key_I, Qt::AltModifier);
        QCOMPARE(mWindow->GetMode(), kModeCheckIn);
        const std::string bytes = DayFileBytes("LibraryCirculation");
        QVERIFY2(bytes.find("P123\r\n31000005\r\n") != std::string::npos, bytes.c_str());
        QVERIFY2(bytes.find('n') == std::string::npos && bytes.find('q') == std::string::npos,
                 bytes.c_str());
        QVERIFY(bytes.ends_with("P124\r\n%C127L\r\n"));
    }

    void scansTypedIntoABoxAreRefusedOutLoud()
    {
        QVERIFY(Start(kFunctionLibraryInventory, kModeCheckIn));
        const std::string before = DayFileBytes("LibraryInventory");
        bool stillUp = false;
        QPoint centre;
        CMessageBoxes::SetNextBoxHandler(
            [&](QMessageBox& inBox)
            {
                centre = inBox.frameGeometry().center();
                // a Space that would press OK, an Enter that would close it
                Scan(&inBox, QStringLiteral("T 777"));
                // a run ended by a pause; letters of no button either
                QTest::keyClicks(&inBox, QStringLiteral("o1k"));
                Pause();
                stillUp = inBox.isVisible();
                QTest::keyClick(&inBox, Qt::Key_Return); // the operator's own Enter
            });
        mWindow->ShowMessage(kMessageCannotOpen);
        QVERIFY(stillUp);
        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].mAnswer, CMessageBoxes::kAnswerOk);
        // as it appeared, and once for each scan typed into it
        QCOMPARE(shown[0].mSounds, 3);
        QVERIFY((centre - mWindow->frameGeometry().center()).manhattanLength() <= 2);
        QTest::qWait(50);
        QCOMPARE(Field()->text(), QString());
        QCOMPARE(DayFileBytes("LibraryInventory"), before);

        // without a window to be seen, the box sits in the middle of the screen
        mWindow->hide();
        CMessageBoxes::SetNextBoxHandler(
            [&](QMessageBox& inBox)
            {
                centre = inBox.frameGeometry().center();
                inBox.reject();
            });
        CMessageBoxes::Warning(mWindow.get(), QStringLiteral("Alone"));
        const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY((centre - screen).manhattanLength() <= 2);
    }

    void eraseQuestionKeys_data()
    {
        QTest::addColumn<QString>("typed");    // into the box first, then a pause
        QTest::addColumn<QStringList>("keys"); // then these
        QTest::addColumn<bool>("erased");
        QTest::newRow("letters, digits, Space, then Enter")
            << "y Y1n" << QStringList{"Return"} << false;
        QTest::newRow("a scan's Enter, then Escape") << "y\n" << QStringList{"Escape"} << false;
        QTest::newRow("Alt+Y") << "" << QStringList{"Alt+Y"} << true;
        QTest::newRow("Enter on Yes with the focus") << "" << QStringList{"Tab", "Return"} << true;
    }

    void eraseQuestionKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, keys);
        QFETCH(bool, erased);
        QVERIFY(Start(kFunctionLibraryInventory, kModeCheckIn));
        Scan(Field(), QStringLiteral("1001"));
        CMessageBoxes::SetNextBoxHandler(
            [&](QMessageBox& inBox)
            {
                for (QChar character : typed)
                {
                    if (character == QLatin1Char('\n'))
                        QTest::keyClick(&inBox, Qt::Key_Return);
                    else
                        QTest::keyClicks(&inBox, QString(character));
                }
                Pause();
                QVERIFY(inBox.isVisible());
                for (const QString& key : keys)
                    QTest::keySequence(QApplication::focusWidget(), QKeySequence(key));
                QTest::qWait(200); // a mnemonic presses its button after a moment
                if (inBox.isVisible())
                    inBox.reject();
            });
        mWindow->findChild<QAction*>(QStringLiteral("actionEraseScans"))->trigger();
        QCOMPARE(DayFileBytes("LibraryInventory").empty(), erased);
        QCOMPARE(CMessageBoxes::GetShown().at(0).mSounds, typed.isEmpty() ? 1 : 2);
    }

    void fileLocationsEnterPressesTheFocusedButton()
    {
        QVERIFY(Start(kFunctionLibraryInventory, kModeCheckIn));
        const std::string elsewhere = mFolder->Path() + "/elsewhere/";
        QVERIFY(QDir().mkpath(QString::fromStdString(elsewhere)));
        Preferences preferences;
        CPreferencesManager::Load(&preferences);
        std::snprintf(preferences.dataFolder[kFolderKindCirculation], kPathSize, "%s",
                      elsewhere.c_str());
        CPreferencesManager::Save(&preferences);
        int result = -1;
        CMessageBoxes::SetNextDialogHandler(
            [&](QDialog& inDialog)
            {
                auto& dialog = static_cast<CFileLocationsDlg&>(inDialog);
                dialog.show();
                QPushButton* change = dialog.GetChangeButton(kFolderKindCirculation);
                change->setFocus();
                QTest::keyClick(change, Qt::Key_Return);
                dialog.GetCancelButton()->setFocus();
                QTest::keyClick(dialog.GetCancelButton(), Qt::Key_Return);
                result = dialog.result();
                return result;
            });
        mWindow->findChild<QAction*>(QStringLiteral("actionFileLocations"))->trigger();
        QCOMPARE(result, int(QDialog::Rejected));
        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t{2});
        QCOMPARE(shown[0].mKind, CMessageBoxes::kKindFolder);
        // the chooser opens at the row's folder
        QCOMPARE(QDir::cleanPath(shown[0].mText),
                 QDir::cleanPath(QString::fromStdString(elsewhere)));
    }

    // A scan into the folder chooser chooses nothing, whether it names a
    // folder or none (no "Directory not found" box comes up), and a scan
    // into a box the chooser opens answers nothing; each sounds the warning.
    // The operator's own keys choose.
    void theFolderChooserTakesNoScans()
    {
        QVERIFY(Start(kFunctionLibraryInventory, kModeCheckIn));
        const QString start = QString::fromStdString(mFolder->Path());
        QVERIFY(QDir(start).mkpath(QStringLiteral("1034567")));
        bool stillUp = false;
        bool boxUp = false;
        bool boxStillUp = false;
        CMessageBoxes::SetNextFolderHandler(
            [&](QFileDialog& inChooser)
            {
                QWidget* name = inChooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name != nullptr);
                Scan(name, QStringLiteral("1034567"));
                Scan(name, QStringLiteral("2045678"));
                Pause();
                stillUp = QApplication::activeModalWidget() == &inChooser;
                TypeSlowly(name, QStringLiteral("zz"));
                // the operator's own name of no folder brings Qt's box, and a scan into it
                QTimer::singleShot(0,
                                   [&]
                                   {
                                       QWidget* box = QApplication::activeModalWidget();
                                       boxUp = box != nullptr && box != &inChooser;
                                       Scan(box, QStringLiteral("3056789"));
                                       Pause();
                                       boxStillUp = box->isVisible();
                                       QTest::keyClick(box, Qt::Key_Escape);
                                   });
                QTest::keyClick(name, Qt::Key_Return);
                inChooser.reject();
            });
        char chosen[kPathSize] = {};
        QVERIFY(!CFileLocationsDlg::BrowseForFolder(mWindow.get(), QStringLiteral("Choose"), chosen,
                                                    mFolder->Path().c_str()));
        QVERIFY(stillUp);
        QVERIFY(boxUp);
        QVERIFY(boxStillUp);
        QCOMPARE(CMessageBoxes::GetShown().back().mSounds, 3);

        // the operator types the name and presses Enter
        CMessageBoxes::SetNextFolderHandler(
            [&](QFileDialog& inChooser)
            {
                QWidget* name = inChooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name != nullptr);
                TypeSlowly(name, QStringLiteral("1034567"));
                QTest::qWait(CScanKeyRouter::kScanKeyGapMilliseconds + 60);
                QTest::keyClick(name, Qt::Key_Return);
                if (inChooser.isVisible())
                    QTest::keyClick(name, Qt::Key_Return);
            });
        QVERIFY(CFileLocationsDlg::BrowseForFolder(mWindow.get(), QStringLiteral("Choose"), chosen,
                                                   mFolder->Path().c_str()));
        QCOMPARE(QString::fromLocal8Bit(chosen), start + QStringLiteral("/1034567/"));
        QCOMPARE(CMessageBoxes::GetShown().back().mSounds, 0);
    }

    void keysOutsideTheFieldBringTheWholeScan_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("function menu") << "menuFunction";
        QTest::newRow("menu bar") << "menuBar";
        QTest::newRow("button") << "newButton";
    }

    void keysOutsideTheFieldBringTheWholeScan()
    {
        QFETCH(QString, where);
        QVERIFY(Start(kFunctionLibraryInventory, kModeCheckIn));
        QWidget* target = mWindow->findChild<QWidget*>(where);
        QVERIFY(target != nullptr);
        if (auto* menu = qobject_cast<QMenu*>(target))
            menu->popup(mWindow->mapToGlobal(QPoint(10, 10)));
        Scan(target, QStringLiteral("3456789"));
        Scan(Field(), QStringLiteral("3456790"));
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(mWindow->GetFunction(), kFunctionLibraryInventory);
        QCOMPARE(DayFileBytes("LibraryInventory"), FileLines({"3456789", "3456790"}));
        QCOMPARE(mWindow->GetBeepCount(), 0);
    }

    // A batch scanner empties its memory into an open menu: every key of the
    // burst is on its way to the menu's window before the program sees the
    // first, as the X server sends them while the menu holds the keyboard.
    void burstsIntoAnOpenMenuArriveWhole_data()
    {
        QTest::addColumn<int>("stall"); // the program held up before each later scan's keys
        QTest::newRow("at full speed") << 0;
        QTest::newRow("held up past the scanner's key gap")
            << CScanKeyRouter::kScanKeyGapMilliseconds + 40;
        QTest::newRow("held up past a pause") << CScanKeyRouter::kScanPauseMilliseconds + 100;
    }

    void burstsIntoAnOpenMenuArriveWhole()
    {
        QFETCH(int, stall);
        QVERIFY(Start(kFunctionLibraryInventory, kModeCheckIn));
        QMenu* menu = Menu("menuFunction");
        const QStringList burst{"1034567", "2045678", "3056789"};
        QStringList expected;
        for (int round = 0; round < 2; ++round)
        {
            menu->popup(mWindow->mapToGlobal(QPoint(10, 10)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QWindow* keyboard = menu->windowHandle();
            for (qsizetype scan = 0; scan < burst.size(); ++scan)
            {
                for (qsizetype at = 0; at < burst[scan].size(); ++at)
                {
                    // held up between the scans and after a scan's first key
                    if (scan > 0 && at < 2 && stall > 0)
                        QTest::qWait(stall);
                    QTest::keyClick(keyboard, burst[scan].at(at).toLatin1());
                }
                QTest::keyClick(keyboard, Qt::Key_Return);
            }
            expected << burst;
            // Still open, or keys on their way to it would be lost; closed
            // once the keyboard is quiet.
            QCOMPARE(menu->isVisible(), stall < CScanKeyRouter::kScanPauseMilliseconds);
            Pause();
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
        }
        QCOMPARE(DayFileBytes("LibraryInventory"), FileLines(expected));
        QCOMPARE(mWindow->GetBeepCount(), 0);
        QCOMPARE(mWindow->GetFunction(), kFunctionLibraryInventory);
        QCOMPARE(Field()->text(), QString());
    }

    // Once a scan's key went to the field, the rest of it follows, wherever
    // the keys land meanwhile; its Return is its own.
    void aScanFollowsItsFirstKeyIntoTheField()
    {
        QVERIFY(Start(kFunctionLibraryInventory, kModeCheckIn));
        QMenu* menu = Menu("menuFunction");
        QTest::keyClicks(Field(), QStringLiteral("P4"));
        menu->popup(mWindow->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Scan Patrons has P: the menu takes neither it nor the Return, even
        // with the program held up between the keys
        QTest::qWait(CScanKeyRouter::kScanKeyGapMilliseconds + 40);
        QTest::keyClicks(menu, QStringLiteral("P"));
        QTest::qWait(CScanKeyRouter::kScanKeyGapMilliseconds + 40);
        Scan(menu, QStringLiteral("5"));
        Pause();
        QCOMPARE(mWindow->GetFunction(), kFunctionLibraryInventory);
        QCOMPARE(DayFileBytes("LibraryInventory"), FileLines({"P4P5"}));
        QCOMPARE(mWindow->GetBeepCount(), 0);
    }

    void aMenuKeepsTheOperatorsOwnKeys()
    {
        QVERIFY(Start(kFunctionLibraryInventory, kModeCheckIn));
        QMenu* menu = Menu("menuFunction");
        menu->popup(mWindow->mapToGlobal(QPoint(10, 10)));
        QTest::keyClick(menu, Qt::Key_P); // Scan &Patrons
        Pause();
        QCOMPARE(mWindow->GetFunction(), kFunctionScanPatrons);

        // a scan that follows a key the menu took cannot be whole: refused
        menu->popup(mWindow->mapToGlobal(QPoint(10, 10)));
        QTest::keyClick(menu, Qt::Key_3);
        QTest::qWait(CScanKeyRouter::kScanKeyGapMilliseconds + 40);
        Scan(menu, QStringLiteral("456789"));
        QCOMPARE(Text(kIdEntryWarningText), kDamaged);
        QCOMPARE(mWindow->GetBeepCount(), 1);
        QCOMPARE(Field()->text(), QString());
        QCOMPARE(DayFileBytes("Patrons"), std::string());
    }

    void nothingOfTheOldFunctionBehindTheNewOnesBox()
    {
        QVERIFY(Start(kFunctionLibraryInventory, kModeCheckIn));
        Scan(Field(), QStringLiteral("1001"));
        Scan(Field(), QStringLiteral("1002"));
        // a library circulation file that does not begin with a mode
        CTempFolder::WriteFile(DayFilePath("LibraryCirculation"), FileLines({"100"}));
        QStringList counters;
        QStringList lines;
        CMessageBoxes::SetNextBoxHandler(
            [&](QMessageBox& inBox)
            {
                counters << Text(kIdPrimaryCounter) << Text(kIdSecondaryCounter);
                lines = PreviousScans(*mWindow);
                inBox.accept();
            });
        mWindow->findChild<QAction*>(QStringLiteral("actionLibraryCirculation"))->trigger();
        QCOMPARE(counters, (QStringList{"Checkins: 0", "Checkouts: 0"}));
        QCOMPARE(lines, QStringList(kPreviousScanCount, QString()));
        QCOMPARE(Text(kIdFileWarningText), QStringLiteral("File is corrupt"));
    }
};

QTEST_MAIN(OperatorKeysTest)
#include "OperatorKeys.moc"
