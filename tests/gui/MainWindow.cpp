/*
 * Exercises the main window end to end through its real controls. Menu actions are triggered by
 * object name, mode buttons and the New button are clicked, and scans are typed with TypeScan.
 * Each result is checked against the window's controls, its previous-scans list, its beep count
 * and the bytes of the day's file. Every test gets a fresh CTempFolder from init, prepared by
 * PrepareWindowTest, and starts the window itself through Start; cleanup destroys the window
 * before the folder and then resets the recorded message boxes. Failing writes are staged by
 * replacing CFSCSystemCalls::Current().write and restored with Reset right after the scan meant to
 * fail.
 */
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/FSCTexts.h"
#include "Windows/CAboutDlg.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CPreferencesManager.h"
#include "Windows/CScanEntryEdit.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{
// File name base of the library circulation day file; the window starts in this function, so most
// tests read this file.
constexpr const char* kLibrary = "LibraryCirculation";

// Gives an empty name when nothing has focus, so a focus comparison fails as a mismatch instead of
// dereferencing null.
QString FocusName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus == nullptr ? QString() : focus->objectName();
}
} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    // Each test builds a new folder and window; cleanup resets the window first so it never
    // outlives its folder.
    std::unique_ptr<CTempFolder> mFolder;
    std::unique_ptr<CTavorinRemoteDlg> mWindow;

    // Succeeds only when the window reports no failure and is the active window; the focus checks
    // in these tests rely on the window being active.
    bool Start()
    {
        mWindow = StartWindow();
        return !mWindow->GetFailure() && mWindow->isActiveWindow();
    }

    template <class T> T* Get(std::uint16_t inId) const { return Control<T>(*mWindow, inId); }

    // Reads the text of a label or any button; a control of any other kind is taken to be a line
    // edit.
    QString Text(std::uint16_t inId) const
    {
        QWidget* control = mWindow->GetControl(inId);
        if (auto* label = qobject_cast<QLabel*>(control))
            return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            return button->text();
        return qobject_cast<QLineEdit*>(control)->text();
    }

    // Looks the action up by object name in the window's children and triggers it as the menu
    // would.
    void Choose(const char* inAction)
    {
        QAction* action = mWindow->findChild<QAction*>(QString::fromLatin1(inAction));
        QVERIFY2(action != nullptr, inAction);
        action->trigger();
    }

    // Mode buttons are reached by offset from kIdCheckInButton: mode 1 clicks kIdCheckInButton +
    // 1, the check-out button, and mode 2 the alternate one.
    void ClickMode(std::uint16_t inMode)
    {
        QTest::mouseClick(Get<QPushButton>(kIdCheckInButton + inMode), Qt::LeftButton);
    }

private slots:
    void init()
    {
        mFolder = std::make_unique<CTempFolder>();
        PrepareWindowTest(*mFolder);
    }

    // The window goes while its folder still exists; the recorded boxes are reset last, after the
    // window that could add to them is gone.
    void cleanup()
    {
        mWindow.reset();
        mFolder.reset();
        CMessageBoxes::Reset();
    }

    // Walks one check-out. The patron scan moves entry from the first field to the second and
    // enables New Patron, and each copy is written under that patron. New Patron then writes the
    // check-out command again and returns to the first field.
    void libraryCheckOut()
    {
        QVERIFY(Start());
        // State 0 is library circulation in check-in, as row "0" of interfaceStates_data lists.
        QCOMPARE(mWindow->GetUIState(), std::uint16_t(0));
        ClickMode(kModeCheckOut);
        auto* first = Get<CScanEntryEdit>(kIdFirstEntry);
        auto* second = Get<CScanEntryEdit>(kIdSecondEntry);
        QVERIFY(first->isEnabled());
        QVERIFY(!second->isEnabled());
        QVERIFY(!Get<QPushButton>(kIdNewButton)->isEnabled());
        QCOMPARE(FocusName(), QStringLiteral("firstEntry"));

        // The patron is accepted: its field empties and is disabled, and entry moves to the copy
        // field.
        TypeScan("P1234");
        QVERIFY(!first->isEnabled());
        QVERIFY(first->text().isEmpty());
        QVERIFY(second->isEnabled());
        QVERIFY(Get<QPushButton>(kIdNewButton)->isEnabled());
        QCOMPARE(FocusName(), QStringLiteral("secondEntry"));
        QCOMPARE(mWindow->GetEntryState(), kEntryStateMaterial);

        TypeScan("T1");
        TypeScan("31234567");
        QVERIFY(second->text().isEmpty());
        // Newest first: the last copy is on top. The sixth line is empty because only five
        // messages have been shown since the start.
        QCOMPARE(
            PreviousScans(*mWindow).mid(0, 6),
            (QStringList{"Copy 31234567 checked out to P1234", "Copy T1 checked out to P1234",
                         "Patron P1234 scanned", "Ready to check out", "Ready to check in", ""}));
        QCOMPARE(Text(kIdPrimaryCounter), QStringLiteral("Checkins: 0"));
        QCOMPARE(Text(kIdSecondaryCounter), QStringLiteral("Checkouts: 2"));
        QCOMPARE(Text(kIdDataFileName), QStringLiteral("LibraryCirculation2024-03-05.txt"));
        QVERIFY(Text(kIdFileWarningText).isEmpty());
        // Opening command, the check-out command written by the mode button, the patron, then the
        // copies in scan order.
        QCOMPARE(DayFileBytes(kLibrary),
                 FileLines({"%C127L", "%C123H", "P1234", "T1", "31234567"}));

        // New Patron ends the check-out and waits for the next patron
        QTest::mouseClick(Get<QPushButton>(kIdNewButton), Qt::LeftButton);
        QCOMPARE(mWindow->GetEntryState(), kEntryStateTarget);
        QCOMPARE(FocusName(), QStringLiteral("firstEntry"));
        QVERIFY(!Get<QPushButton>(kIdNewButton)->isEnabled());
        QCOMPARE(DayFileBytes(kLibrary),
                 FileLines({"%C127L", "%C123H", "P1234", "T1", "31234567", "%C123H"}));
        QCOMPARE(mWindow->GetBeepCount(), 0);
    }

    // A patron scan while copies are expected starts a new patron. The check-out command is
    // written again before it, the copy count stays at 1, and entry stays in the copy field.
    void secondPatronWhileCopiesAreExpected()
    {
        QVERIFY(Start());
        ClickMode(kModeCheckOut);
        TypeScan("P1");
        TypeScan("100");
        TypeScan("p 2");
        QCOMPARE(DayFileBytes(kLibrary),
                 FileLines({"%C127L", "%C123H", "P1", "100", "%C123H", "p 2"}));
        QCOMPARE(PreviousScans(*mWindow).mid(0, 4),
                 (QStringList{"Patron p 2 scanned", "Ready to check out",
                              "Copy 100 checked out to P1", "Patron P1 scanned"}));
        QCOMPARE(Text(kIdSecondaryCounter), QStringLiteral("Checkouts: 1"));
        QCOMPARE(mWindow->GetEntryState(), kEntryStateMaterial);
        QCOMPARE(FocusName(), QStringLiteral("secondEntry"));
        QVERIFY(Get<CScanEntryEdit>(kIdFirstEntry)->text().isEmpty());
    }

    // Rows give the mode to click, the scans made before, the refused entry, the warning expected
    // for it, and whether its text stays in the field.
    void refusedEntries_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("kept");
        QTest::newRow("blank") << 0 << QStringList() << ""
                               << "Entry cannot be blank" << true;
        QTest::newRow("patron while checking in") << 0 << QStringList() << "P12"
                                                  << "Entry must be a copy or command" << true;
        QTest::newRow("copy as the patron") << 1 << QStringList() << "T1"
                                            << "Entry must be a patron or command" << true;
        QTest::newRow("textbook as a copy") << 1 << QStringList{"P1"} << "X1"
                                            << "Entry must be a copy or command" << true;
        // a command is taken even when refused: the field empties
        QTest::newRow("another function's command") << 0 << QStringList() << "%C120P"
                                                    << "That command cannot be used here" << false;
    }

    // A refused entry beeps once and shows its warning. The same field keeps focus, the file and
    // the previous-scans list are unchanged, and kept text is left selected so the next scan
    // replaces it.
    void refusedEntries()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, before);
        QFETCH(QString, entry);
        QFETCH(QString, warning);
        QFETCH(bool, kept);
        QVERIFY(Start());
        if (mode != 0)
            ClickMode(static_cast<std::uint16_t>(mode));
        for (const QString& scan : before)
            TypeScan(scan);
        // Snapshots taken after the setup scans, so only the refused entry is measured against
        // them.
        const std::string bytes = DayFileBytes(kLibrary);
        const QStringList shown = PreviousScans(*mWindow);
        CScanEntryEdit* field = mWindow->GetActiveEntryField();

        TypeScan(entry);
        QCOMPARE(Text(kIdEntryWarningText), warning);
        QVERIFY(Get<QLabel>(kIdEntryWarningIcon)->isVisible());
        QCOMPARE(mWindow->GetBeepCount(), 1);
        QCOMPARE(mWindow->GetActiveEntryField(), field);
        QVERIFY(field->hasFocus());
        // Kept text stays whole and selected; a refused command leaves the field empty.
        QCOMPARE(field->text(), kept ? entry : QString());
        QCOMPARE(field->selectedText(), kept ? entry : QString());
        QCOMPARE(DayFileBytes(kLibrary), bytes);
        QCOMPARE(PreviousScans(*mWindow), shown);

        // the next entry clears the warning; a scan typed over the selection replaces it
        TypeScan(mode == 0 ? "200" : "300");
        QVERIFY(Text(kIdEntryWarningText).isEmpty());
        QVERIFY(!Get<QLabel>(kIdEntryWarningIcon)->isVisible());
        // In check-in "200" is a copy; in check-out "300" is written as a copy under the patron P1
        // scanned before it.
        QVERIFY(DayFileBytes(kLibrary).ends_with(mode == 0 ? "\r\n200\r\n" : "\r\n300\r\n"));
    }

    // A write that fails with ENOSPC leaves the scan in its field, selected, unwritten and
    // uncounted. Pressing Enter again retries it once writes succeed.
    void anUnwrittenScanStaysForAnotherTry()
    {
        QVERIFY(Start());
        Choose("actionLibraryInventory");
        TypeScan("100");
        const std::string bytes = DayFileBytes("LibraryInventory");
        // Every write through the system-call table now fails; Reset right after the scan restores
        // the real one before anything else is written or read.
        CFSCSystemCalls::Current().write = [](int, const void*, size_t) -> ssize_t
        {
            errno = ENOSPC;
            return -1;
        };
        TypeScan("123");
        CFSCSystemCalls::Reset();
        QCOMPARE(mWindow->GetBeepCount(), 1);
        auto* field = Get<CScanEntryEdit>(kIdFirstEntry);
        QCOMPARE(field->text(), QStringLiteral("123"));
        QCOMPARE(field->selectedText(), QStringLiteral("123"));
        QCOMPARE(DayFileBytes("LibraryInventory"), bytes);
        // The list and counter still show only the scan before the failure; the failed one is not
        // shown as scanned.
        QCOMPARE(PreviousScans(*mWindow)[0], QStringLiteral("Copy 100 scanned"));
        QCOMPARE(Text(kIdPrimaryCounter), QStringLiteral("Copies scanned: 1"));

        // Enter again writes it once the disk takes it
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(DayFileBytes("LibraryInventory"), FileLines({"100", "123"}));
        QVERIFY(field->text().isEmpty());
        QCOMPARE(Text(kIdPrimaryCounter), QStringLiteral("Copies scanned: 2"));
    }

    // After the day file is removed, the next scan reopens a file of the same name. That file gets
    // the opening command again and then only the new scan, without a warning or beep.
    void aRemovedDaysFileIsOpenedAgainByItsName()
    {
        QVERIFY(Start());
        TypeScan("100");
        TypeScan("101");
        // a job that collects the day's files takes this one away
        QCOMPARE(std::remove(DayFilePath(kLibrary).c_str()), 0);
        TypeScan("102");
        QCOMPARE(DayFileBytes(kLibrary), FileLines({"%C127L", "102"}));
        // The counter follows the new file, not the session: two check-ins were made before the
        // removal, yet it reads 1.
        QCOMPARE(Text(kIdPrimaryCounter), QStringLiteral("Checkins: 1"));
        // The list restarts too: the new check-in sits on top of "Ready to check in" and an empty
        // line.
        QCOMPARE(PreviousScans(*mWindow).mid(0, 3),
                 (QStringList{"Copy 102 checked in", "Ready to check in", ""}));
        QVERIFY(Get<CScanEntryEdit>(kIdFirstEntry)->text().isEmpty());
        QVERIFY(Text(kIdFileWarningText).isEmpty());
        QCOMPARE(mWindow->GetBeepCount(), 0);
    }

    // When a patron cannot be written, entry stays on the patron field with P2 selected. A copy
    // scanned then is refused with a warning and written nowhere, and rescanning P2 succeeds.
    void aPatronThatCouldNotBeWrittenStaysInItsField()
    {
        QVERIFY(Start());
        ClickMode(kModeCheckOut);
        TypeScan("P1");
        TypeScan("T1");
        const std::string bytes = DayFileBytes(kLibrary);
        CFSCSystemCalls::Current().write = [](int, const void*, size_t) -> ssize_t
        {
            errno = ENOSPC;
            return -1;
        };
        TypeScan("P2");
        CFSCSystemCalls::Reset();
        // The state stays on the patron, so a following copy cannot be recorded under the earlier
        // patron P1.
        QCOMPARE(mWindow->GetEntryState(), kEntryStateTarget);
        auto* first = Get<CScanEntryEdit>(kIdFirstEntry);
        QCOMPARE(FocusName(), QStringLiteral("firstEntry"));
        QCOMPARE(first->text(), QStringLiteral("P2"));
        QCOMPARE(first->selectedText(), QStringLiteral("P2"));

        // a copy now is refused out loud and goes to nobody
        TypeScan("100");
        QCOMPARE(Text(kIdEntryWarningText),
                 QString::fromLatin1(kEntryWarningTexts[kEntryWarningPatronOrCommand]));
        QCOMPARE(DayFileBytes(kLibrary), bytes);

        TypeScan("P2");
        TypeScan("100");
        // The retried patron gets its own check-out command, as any new patron does, then its
        // copy.
        QCOMPARE(DayFileBytes(kLibrary),
                 FileLines({"%C127L", "%C123H", "P1", "T1", "%C123H", "P2", "100"}));
        QCOMPARE(PreviousScans(*mWindow)[0], QStringLiteral("Copy 100 checked out to P2"));
    }

    // One row per UI state from 0 to 17: the menu action and mode that reach it, with the picture,
    // colours, mode buttons, prompts and counters that state shows. checked is -1 where no mode
    // button is shown, so no button index matches it.
    void interfaceStates_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("uiState");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QColor>("strong");
        QTest::addColumn<QColor>("pale");
        QTest::addColumn<QStringList>("modeButtons"); // "" where hidden
        QTest::addColumn<int>("checked");
        QTest::addColumn<QString>("firstPrompt");
        QTest::addColumn<QStringList>("secondRow"); // prompt, New button; empty when hidden
        QTest::addColumn<QStringList>("counters");  // "" where hidden

        // Each state pairs a strong colour with a pale one; circulation states take theirs by mode
        // and the other functions by kind.
        const QColor green(136, 255, 136), paleGreen(204, 255, 204);
        const QColor red(255, 153, 153), paleRed(255, 204, 204);
        const QColor blue(136, 204, 255), paleBlue(204, 238, 255);
        const QColor yellow(255, 255, 119), paleYellow(255, 255, 221);
        const QColor orange(255, 204, 153), paleOrange(255, 238, 221);
        const QColor purple(204, 153, 255), palePurple(255, 221, 255);
        // each button shows its Alt mnemonic
        const QStringList library{"Check &In", "Check &Out", ""};
        const QStringList textbook{"Check &In", "Check Out to &Patron", "Check Out to &Teacher"};
        const QStringList asset{"Check &In", "Check Out to &Patron", "Check Out to &Location"};
        const QStringList none{"", "", ""};
        const QStringList circulation{"Checkins: 0", "Checkouts: 0"};
        const QStringList copies{"Copies scanned: 0", ""};
        const QStringList items{"Items scanned: 0", ""};

        QTest::newRow("0") << "actionLibraryCirculation" << 0 << 0 << "Library: Check In" << green
                           << paleGreen << library << 0 << "Scan copy to check in:" << QStringList()
                           << circulation;
        QTest::newRow("1") << "actionLibraryCirculation" << 1 << 1 << "Library: Check Out" << red
                           << paleRed << library << 1
                           << "Scan patron:" << QStringList{"Scan copy:", "&New Patron"}
                           << circulation;
        QTest::newRow("2") << "actionLibraryInventory" << 0 << 2 << "Library: Inventory (Copies)"
                           << yellow << paleYellow << none << -1 << "Scan copy:" << QStringList()
                           << copies;
        QTest::newRow("3") << "actionLibraryCopies" << 0 << 3 << "Library: Scan Copies" << orange
                           << paleOrange << none << -1 << "Scan copy:" << QStringList() << copies;
        QTest::newRow("4") << "actionTextbookCirculation" << 0 << 4 << "Textbook: Check In" << green
                           << paleGreen << textbook << 0
                           << "Scan copy to check in:" << QStringList() << circulation;
        QTest::newRow("5") << "actionTextbookCirculation" << 1 << 5
                           << "Textbook: Check Out to Patron" << red << paleRed << textbook << 1
                           << "Scan patron:" << QStringList{"Scan copy:", "&New Patron"}
                           << circulation;
        QTest::newRow("6") << "actionTextbookCirculation" << 2 << 6
                           << "Textbook: Check Out to Teacher" << blue << paleBlue << textbook << 2
                           << "Scan teacher:" << QStringList{"Scan copy:", "&New Teacher"}
                           << circulation;
        QTest::newRow("7") << "actionTextbookInventory" << 0 << 7 << "Textbook: Inventory (Copies)"
                           << yellow << paleYellow << none << -1 << "Scan copy:" << QStringList()
                           << copies;
        QTest::newRow("8") << "actionTextbookCopies" << 0 << 8 << "Textbook: Scan Copies" << orange
                           << paleOrange << none << -1 << "Scan copy:" << QStringList() << copies;
        QTest::newRow("9") << "actionScanPatrons" << 0 << 9 << "Patrons: Scan Patrons" << purple
                           << palePurple << none << -1 << "Scan patron:" << QStringList()
                           << QStringList{"Patrons scanned: 0", ""};
        QTest::newRow("10") << "actionAssetCirculation" << 0 << 10 << "Asset: Check In" << green
                            << paleGreen << asset << 0 << "Scan item to check in:" << QStringList()
                            << circulation;
        QTest::newRow("11") << "actionAssetCirculation" << 1 << 11 << "Asset: Check Out to Patron"
                            << red << paleRed << asset << 1
                            << "Scan patron:" << QStringList{"Scan item:", "&New Patron"}
                            << circulation;
        QTest::newRow("12") << "actionAssetCirculation" << 2 << 12 << "Asset: Check Out to Location"
                            << blue << paleBlue << asset << 2
                            << "Scan location:" << QStringList{"Scan item:", "&New Location"}
                            << circulation;
        QTest::newRow("13") << "actionAssetInventory" << 0 << 13 << "Asset: Inventory (Items)"
                            << yellow << paleYellow << none << -1 << "Scan item:" << QStringList()
                            << items;
        QTest::newRow("14") << "actionAssetItems" << 0 << 14 << "Asset: Scan Items" << orange
                            << paleOrange << none << -1 << "Scan item:" << QStringList() << items;
        QTest::newRow("15") << "actionMediaCirculation" << 0 << 15 << "Media: Check In" << green
                            << paleGreen << none << -1 << "Scan copy to check in:" << QStringList()
                            << QStringList{"Checkins: 0", ""};
        QTest::newRow("16") << "actionMediaInventory" << 0 << 16 << "Media: Inventory (Copies)"
                            << yellow << paleYellow << none << -1 << "Scan copy:" << QStringList()
                            << copies;
        QTest::newRow("17") << "actionMediaCopies" << 0 << 17 << "Media: Scan Copies" << orange
                            << paleOrange << none << -1 << "Scan copy:" << QStringList() << copies;
    }

    void interfaceStates()
    {
        QFETCH(QString, action);
        QFETCH(int, mode);
        QFETCH(int, uiState);
        QFETCH(QString, picture);
        QFETCH(QColor, strong);
        QFETCH(QColor, pale);
        QFETCH(QStringList, modeButtons);
        QFETCH(int, checked);
        QFETCH(QString, firstPrompt);
        QFETCH(QStringList, secondRow);
        QFETCH(QStringList, counters);

        QVERIFY(Start());
        // The window starts in library circulation, so that action is not triggered again.
        if (action != QLatin1String("actionLibraryCirculation"))
            Choose(action.toLatin1().constData());
        if (mode != 0)
            ClickMode(static_cast<std::uint16_t>(mode));
        QCOMPARE(int(mWindow->GetUIState()), uiState);

        auto* pictureLabel = Get<QLabel>(kIdPicture);
        QVERIFY(pictureLabel->isVisible());
        QCOMPARE(pictureLabel->accessibleName(), picture);
        // Samples the picture's painted colour at pixel (4, 4), which must be the state's strong
        // colour.
        QCOMPARE(PaintedColor(pictureLabel, 4, 4), strong);

        for (std::uint16_t i = 0; i < 3; ++i)
        {
            auto* button = Get<QPushButton>(kIdCheckInButton + i);
            QCOMPARE(button->isVisible(), !modeButtons[i].isEmpty());
            if (modeButtons[i].isEmpty())
                continue;
            QCOMPARE(button->text(), modeButtons[i]);
            QVERIFY(button->isEnabled());
            // Only the button at the row's checked index is checked; -1 leaves all unchecked.
            QCOMPARE(button->isChecked(), i == checked);
        }

        QCOMPARE(Text(kIdFirstPrompt), firstPrompt);
        auto* first = Get<CScanEntryEdit>(kIdFirstEntry);
        QVERIFY(first->isVisible() && first->isEnabled() && first->hasFocus());
        QVERIFY(first->text().isEmpty());
        QCOMPARE(first->accessibleName(), firstPrompt);

        const bool twoFields = !secondRow.isEmpty();
        auto* second = Get<CScanEntryEdit>(kIdSecondEntry);
        // The prompt, second field and New button show together and stay disabled until a first
        // scan is accepted.
        for (std::uint16_t id : {kIdSecondPrompt, kIdSecondEntry, kIdNewButton})
        {
            QCOMPARE(mWindow->GetControl(id)->isVisible(), twoFields);
            if (twoFields)
                QVERIFY(!mWindow->GetControl(id)->isEnabled());
        }
        if (twoFields)
        {
            QCOMPARE(Text(kIdSecondPrompt), secondRow[0]);
            QCOMPARE(Text(kIdNewButton), secondRow[1]);
        }
        // the entry warning sits under the field in use
        const QRect icon = mWindow->GetControl(kIdEntryWarningIcon)->geometry();
        const QRect field = (twoFields ? second : first)->geometry();
        // The icon's top must lie below the field's bottom, with 2 pixels of slack, and less than
        // one field height under it.
        QVERIFY(icon.top() > field.bottom() - 2 && icon.top() < field.bottom() + field.height());

        QCOMPARE(Text(kIdPreviousScansLabel), QStringLiteral("Previous Scans:"));
        QCOMPARE(Text(kIdPrimaryCounter), counters[0]);
        QVERIFY(mWindow->GetControl(kIdPrimaryCounter)->isVisible());
        QCOMPARE(mWindow->GetControl(kIdSecondaryCounter)->isVisible(), !counters[1].isEmpty());
        if (!counters[1].isEmpty())
            QCOMPARE(Text(kIdSecondaryCounter), counters[1]);

        QCOMPARE(mWindow->GetStripeColor(), strong);
        QCOMPARE(mWindow->GetPaleStripeColor(), pale);
        // Previous-scan lines alternate, even lines in the strong colour and odd lines in the pale
        // one.
        for (std::uint16_t line = 0; line < kPreviousScanCount; ++line)
            QCOMPARE(PaintedColor(mWindow->GetControl(kIdFirstPreviousScan + line)),
                     line % 2 == 0 ? strong : pale);
    }

    // Choosing the current function again keeps the same controller object, mode, entry state and
    // day file bytes. Removing the preferences file first shows that the choice is written again.
    void theCurrentFunctionAgainKeepsItsModeAndFile()
    {
        QVERIFY(Start());
        Choose("actionTextbookCirculation");
        ClickMode(kModeCheckOutAlternate);
        TypeScan("P7");
        const std::string bytes = DayFileBytes("TextbookCirculation");
        const CController* controller = mWindow->GetController();
        QVERIFY(CTempFolder::Exists(mFolder->PreferencesFile()));
        std::remove(mFolder->PreferencesFile().c_str());

        Choose("actionTextbookCirculation");
        QCOMPARE(mWindow->GetController(), controller);
        QCOMPARE(mWindow->GetMode(), kModeCheckOutAlternate);
        QCOMPARE(mWindow->GetEntryState(), kEntryStateMaterial);
        QCOMPARE(int(mWindow->GetUIState()), 6);
        QCOMPARE(DayFileBytes("TextbookCirculation"), bytes);
        // the unchanged choice is stored again
        Preferences preferences;
        CPreferencesManager::Load(&preferences);
        QCOMPARE(preferences.lastFunction, kFunctionTextbookCirculation);
        QCOMPARE(preferences.lastMode, kModeCheckOutAlternate);
    }

    // Another function always starts in check-in. The asset day file gets its opening command,
    // while library inventory's file stays empty, and focus returns to the first field.
    void anotherFunctionStartsInCheckIn()
    {
        QVERIFY(Start());
        ClickMode(kModeCheckOut);
        Choose("actionAssetCirculation");
        QCOMPARE(mWindow->GetMode(), kModeCheckIn);
        QCOMPARE(int(mWindow->GetUIState()), 10);
        QCOMPARE(DayFileBytes("AssetCirculation"), FileLines({"%C120P"}));
        Choose("actionLibraryInventory");
        QCOMPARE(mWindow->GetMode(), kModeCheckIn);
        QCOMPARE(FocusName(), QStringLiteral("firstEntry"));
        QCOMPARE(DayFileBytes("LibraryInventory"), std::string());
    }

    // Rows give the function, its day file base, the mode button to click and the line it writes;
    // mode 0 writes nothing, since the window is already in check-in.
    void modeButtonsWriteTheirCommand_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("line"); // "" when nothing is written
        QTest::newRow("library check out")
            << "actionLibraryCirculation" << kLibrary << 1 << "%C123H";
        QTest::newRow("library check in again")
            << "actionLibraryCirculation" << kLibrary << 0 << "";
        QTest::newRow("textbook to patron") << "actionTextbookCirculation"
                                            << "TextbookCirculation" << 1 << "%C125J";
        QTest::newRow("textbook to teacher") << "actionTextbookCirculation"
                                             << "TextbookCirculation" << 2 << "%C124I";
        QTest::newRow("asset to patron") << "actionAssetCirculation"
                                         << "AssetCirculation" << 1 << "%C121Q";
        QTest::newRow("asset to location") << "actionAssetCirculation"
                                           << "AssetCirculation" << 2 << "%C122R";
    }

    // The file gains exactly the row's line. The mode is stored in the preferences as lastMode,
    // and focus returns to the first field.
    void modeButtonsWriteTheirCommand()
    {
        QFETCH(QString, action);
        QFETCH(QString, base);
        QFETCH(int, mode);
        QFETCH(QString, line);
        QVERIFY(Start());
        Choose(action.toLatin1().constData());
        const std::string before = DayFileBytes(base.toLatin1().constData());
        ClickMode(static_cast<std::uint16_t>(mode));
        const std::string written = line.isEmpty() ? std::string() : FileLines({line});
        QCOMPARE(DayFileBytes(base.toLatin1().constData()), before + written);
        QCOMPARE(int(mWindow->GetMode()), mode);
        QCOMPARE(PreviousScans(*mWindow)[0], line.isEmpty() ? QStringLiteral("Ready to check in")
                                                            : QStringLiteral("Ready to check out"));
        Preferences preferences;
        CPreferencesManager::Load(&preferences);
        QCOMPARE(int(preferences.lastMode), mode);
        QCOMPARE(FocusName(), QStringLiteral("firstEntry"));
    }

    // The list holds thirteen lines, newest first. After fourteen scans it shows 14 down to 2, and
    // copy 1 has dropped off.
    void previousScansShowTheNewestThirteen()
    {
        QVERIFY(Start());
        Choose("actionLibraryInventory");
        for (int i = 1; i <= 3; ++i)
            TypeScan(QString::number(i));
        QCOMPARE(PreviousScans(*mWindow).mid(0, 4),
                 (QStringList{"Copy 3 scanned", "Copy 2 scanned", "Copy 1 scanned", ""}));
        // Three filled lines plus ten empty ones make the thirteen.
        QCOMPARE(PreviousScans(*mWindow).mid(3), QStringList(10, QString()));
        for (int i = 4; i <= 14; ++i)
            TypeScan(QString::number(i));
        QStringList expected;
        for (int i = 14; i >= 2; --i)
            expected << QStringLiteral("Copy %1 scanned").arg(i);
        QCOMPARE(PreviousScans(*mWindow), expected);
        QCOMPARE(Text(kIdPrimaryCounter), QStringLiteral("Copies scanned: 14"));
        // long barcodes are shown by their end
        TypeScan("ABCDEFGHIJKLMNOP");
        // A 16-character barcode is shown as "*" followed by its last 13 characters,
        // "DEFGHIJKLMNOP".
        QCOMPARE(PreviousScans(*mWindow)[0], QStringLiteral("Copy *DEFGHIJKLMNOP scanned"));
    }

    // Previous-scan labels use plain text, so a scan containing markup is shown with its tags as
    // characters.
    void markupIsShownAsTyped()
    {
        QVERIFY(Start());
        Choose("actionAssetItems");
        TypeScan("<b>1</b>");
        QCOMPARE(Get<QLabel>(kIdFirstPreviousScan)->textFormat(), Qt::PlainText);
        QCOMPARE(PreviousScans(*mWindow)[0], QStringLiteral("Item <b>1</b> scanned"));
    }

    // Warnings 5, 6 and 7 beep and show the icon with no text. Warning 17 throws CFSCException
    // through the glue and the window alike, without beeping or showing the icon.
    void entryWarningsWithoutText()
    {
        QVERIFY(Start());
        CMainWindowGlue* glue = mWindow->GetGlue();
        for (std::uint16_t warning : {5, 6, 7})
        {
            // Cleared before each warning, so the icon check reflects that warning alone.
            mWindow->ClearEntryWarning();
            const int beeps = mWindow->GetBeepCount();
            glue->ShowEntryWarning(warning);
            QCOMPARE(mWindow->GetBeepCount(), beeps + 1);
            QVERIFY(Text(kIdEntryWarningText).isEmpty());
            QVERIFY(Get<QLabel>(kIdEntryWarningIcon)->isVisible());
        }
        mWindow->ClearEntryWarning();
        const int beeps = mWindow->GetBeepCount();
        QVERIFY_THROWS_EXCEPTION(CFSCException, glue->ShowEntryWarning(17));
        QVERIFY_THROWS_EXCEPTION(CFSCException, mWindow->ShowEntryWarning(17));
        QCOMPARE(mWindow->GetBeepCount(), beeps);
        QVERIFY(!Get<QLabel>(kIdEntryWarningIcon)->isVisible());
    }

    // File warnings show their table text and the icon, and clearing hides both; warning 2 throws.
    // A message through the glue is recorded as one warning box, and kMessageEraseConfirmFirst
    // sent to the window throws without adding a box.
    void fileWarningsAndMessages()
    {
        QVERIFY(Start());
        CMainWindowGlue* glue = mWindow->GetGlue();
        for (std::uint16_t warning : {kFileWarningNotOpened, kFileWarningCorrupt})
        {
            glue->ShowFileWarning(warning);
            QCOMPARE(Text(kIdFileWarningText), QString::fromLatin1(kFileWarningTexts[warning]));
            QVERIFY(Get<QLabel>(kIdFileWarningIcon)->isVisible());
        }
        glue->ClearFileWarning();
        QVERIFY(Text(kIdFileWarningText).isEmpty());
        QVERIFY(!Get<QLabel>(kIdFileWarningIcon)->isVisible());
        QVERIFY_THROWS_EXCEPTION(CFSCException, mWindow->ShowFileWarning(2));

        CMessageBoxes::Reset();
        glue->ShowMessage(kMessageCannotOpen);
        QVERIFY_THROWS_EXCEPTION(CFSCException, mWindow->ShowMessage(kMessageEraseConfirmFirst));
        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0].mKind, CMessageBoxes::kKindWarning);
        QCOMPARE(shown[0].mCaption, QStringLiteral("Corvale Remote"));
        QCOMPARE(shown[0].mIcon, QMessageBox::Warning);
        QCOMPARE(shown[0].mText, QString::fromLatin1(kMessageTexts[kMessageCannotOpen]));
    }

    // A day file whose first line is a barcode is reported as corrupt on start, with the reader's
    // message and the file's path. Later scans leave the file untouched and the warning in place.
    void aCorruptFileIsReportedAndNotExtended()
    {
        // The default data folder is made first so the corrupt file can be written where the
        // window will look for it.
        CFSCPlatform::CreateDefaultDataFolder();
        const std::string corrupt = FileLines({"100"});
        CTempFolder::WriteFile(DayFilePath(kLibrary), corrupt);
        QVERIFY(Start());
        QCOMPARE(Text(kIdFileWarningText), QStringLiteral("File is corrupt"));
        QVERIFY(Get<QLabel>(kIdFileWarningIcon)->isVisible());
        QCOMPARE(LastShownText(), QStringLiteral("Expected to find a Command, but found a "
                                                 "Barcode instead (Line 1).\n\n") +
                                      QString::fromStdString(DayFilePath(kLibrary)));
        TypeScan("200");
        QCOMPARE(DayFileBytes(kLibrary), corrupt);
        QCOMPARE(Text(kIdFileWarningText), QStringLiteral("File is corrupt"));
    }

    // Each out-of-range call throws CFSCException whose message starts with the range text and
    // names the window's source file, and the window's function and state stay as they were.
    void rangeChecksOfTheWindow()
    {
        QVERIFY(Start());
        const std::pair<const char*, std::function<void()>> checks[] = {
            {"inFunction (13) is NOT in [0..12]", [this] { mWindow->SetFunction(13, 0); }},
            {"inMode (3) is NOT in [0..2]", [this] { mWindow->SetFunction(1, 3); }},
            {"inMode (3) is NOT in [0..2]", [this] { mWindow->SetMode(3); }},
            {"inUIState (18) is NOT in [0..17]", [this] { mWindow->SetUIState(18); }},
            {"inEntryState (2) is NOT in [0..1]", [this] { mWindow->SetEntryState(2); }},
        };
        for (const auto& [message, check] : checks)
        {
            try
            {
                check();
                // Reached only if the call did not throw; the message names the check that let it
                // through.
                QFAIL(message);
            }
            catch (const CFSCException& failure)
            {
                QVERIFY2(QString::fromLatin1(failure.what()).startsWith(message), failure.what());
                QVERIFY2(std::strstr(failure.what(), "Windows/CTavorinRemoteDlg.cpp") != nullptr,
                         failure.what());
            }
        }
        QCOMPARE(mWindow->GetFunction(), kFunctionLibraryCirculation);
        QCOMPARE(int(mWindow->GetUIState()), 0);
        // a state above the table changes no colours
        mWindow->SelectColorSet(18);
        // SelectColorSet(18) is past the colour table, so the stripe keeps state 0's strong
        // colour.
        QCOMPARE(mWindow->GetStripeColor(), QColor(136, 255, 136));
    }

    // A one-field state ignores a request for the material entry state: the state stays target and
    // the first field keeps focus.
    void entryStateOnlyInTwoFieldStates()
    {
        QVERIFY(Start());
        Choose("actionLibraryInventory");
        mWindow->GetGlue()->SetEntryState(kEntryStateMaterial);
        QCOMPARE(mWindow->GetEntryState(), kEntryStateTarget);
        QVERIFY(Get<CScanEntryEdit>(kIdFirstEntry)->isEnabled());
        QCOMPARE(FocusName(), QStringLiteral("firstEntry"));
    }

    // Escape is sent to the focused field and to the window itself, and neither closes the window.
    void escapeNeverCloses()
    {
        QVERIFY(Start());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(mWindow.get(), Qt::Key_Escape);
        QVERIFY(mWindow->isVisible());
    }

    // Exit hides the window and sets kResultExit as its result.
    void exitEndsTheRun()
    {
        QVERIFY(Start());
        Choose("actionExit");
        QVERIFY(!mWindow->isVisible());
        QCOMPARE(mWindow->result(), CTavorinRemoteDlg::kResultExit);
    }

    // Checks the three menu titles, every action's name, text, enabled and not-checkable flags,
    // the four Function submenus, and that no menu has two entries with the same mnemonic.
    void theMenu()
    {
        QVERIFY(Start());
        QStringList titles;
        for (QAction* action : mWindow->GetMenuBar()->actions())
            titles << action->text();
        QCOMPARE(titles, (QStringList{"&File", "F&unction", "&Help"}));

        const std::pair<const char*, const char*> entries[] = {
            {"actionFileLocations", "File &Locations..."},
            {"actionStockTakingReport", "Stock-Taking &Report..."},
            {"actionOpenDataFolder", "Open Data &Folder"},
            {"actionEraseScans", "&Erase Scans"},
            {"actionExit", "E&xit"},
            {"actionLibraryCirculation", "Circulation"},
            {"actionLibraryInventory", "Inventory (copies)"},
            {"actionLibraryCopies", "Copies"},
            {"actionTextbookCirculation", "Circulation"},
            {"actionTextbookInventory", "Inventory (copies)"},
            {"actionTextbookCopies", "Copies"},
            {"actionAssetCirculation", "Circulation"},
            {"actionAssetInventory", "Inventory (items)"},
            {"actionAssetItems", "Items"},
            {"actionMediaCirculation", "Check In"},
            {"actionMediaInventory", "Inventory (Copies)"},
            {"actionMediaCopies", "Copies"},
            {"actionScanPatrons", "Scan &Patrons"},
            {"actionCommandBarcodes", "Command &Barcodes..."},
            {"actionCheckScanner", "Check &Scanner..."},
            {"actionAbout", "&About"},
        };
        for (const auto& [name, text] : entries)
        {
            auto* action = mWindow->findChild<QAction*>(QString::fromLatin1(name));
            QVERIFY2(action != nullptr, name);
            QCOMPARE(action->text(), QString::fromLatin1(text));
            QVERIFY(action->isEnabled() && !action->isCheckable());
        }
        QStringList submenus;
        for (QAction* action : mWindow->findChild<QMenu*>("menuFunction")->actions())
        {
            if (action->menu() != nullptr)
                submenus << action->text();
        }
        QCOMPARE(submenus, (QStringList{"Library", "Textbook", "Asset", "Media"}));
        // within a menu no two entries answer the same Alt key
        for (QMenu* menu : mWindow->GetMenuBar()->findChildren<QMenu*>())
        {
            QSet<QChar> mnemonics;
            for (QAction* action : menu->actions())
            {
                const qsizetype mark = action->text().indexOf(QLatin1Char('&'));
                // Skips entries with no ampersand, or with one as the last character and nothing
                // to mark.
                if (mark < 0 || mark + 1 >= action->text().size())
                    continue;
                // Lower-cased, so "&Exit" and "E&xit" would both claim x.
                const QChar key = action->text().at(mark + 1).toLower();
                QVERIFY2(!mnemonics.contains(key), qPrintable(action->text()));
                mnemonics.insert(key);
            }
        }
    }

    // The window has a fixed size laid out in dialog units. A larger application font gives a
    // larger window of the same proportions, capped by the screen's free area, with texts still
    // fitting their controls.
    void fixedSizeInDialogUnits()
    {
        QVERIFY(Start());
        QCOMPARE(mWindow->minimumSize(), mWindow->maximumSize());
        QCOMPARE(mWindow->windowTitle(), QStringLiteral("Corvale Remote"));
        // 421 by 242 dialog units is the whole client area, converted through the window's own
        // MapDialogRect.
        QCOMPARE(mWindow->findChild<QWidget*>("clientArea")->size(),
                 mWindow->MapDialogRect(0, 0, 421, 242).size());
        QCOMPARE(mWindow->GetControl(kIdFirstEntry)->geometry(),
                 mWindow->MapDialogRect(231, 41, 104, 14));
        QVERIFY(mWindow->GetControl(kIdHiddenButton)->isHidden());

        // a larger desktop font gives a larger window of the same layout, as
        // large as the screen's free area takes
        const QFont font = QApplication::font();
        const QSize small = mWindow->MapDialogRect(0, 0, 421, 242).size();
        const QSize available = mWindow->screen()->availableGeometry().size();
        for (const qreal factor : {1.25, 2.0, 3.0})
        {
            QFont larger = font;
            larger.setPointSizeF(font.pointSizeF() * factor);
            // The scaled window is built under the larger font, and the application font is put
            // back at once for everything after.
            QApplication::setFont(larger);
            CTavorinRemoteDlg scaled;
            QApplication::setFont(font);
            scaled.adjustSize();
            const QSize large = scaled.MapDialogRect(0, 0, 421, 242).size();
            const QString trace = QStringLiteral("font x%1: %2x%3 on %4x%5")
                                      .arg(factor)
                                      .arg(scaled.width())
                                      .arg(scaled.height())
                                      .arg(available.width())
                                      .arg(available.height());
            QVERIFY2(scaled.width() <= available.width() && scaled.height() <= available.height(),
                     qPrintable(trace));
            // the same proportions, at the font asked for or as large as fits
            QVERIFY2(qAbs(qreal(large.width()) / large.height() -
                          qreal(small.width()) / small.height()) < 0.12,
                     qPrintable(trace));
            // The window grows by at least 90% of the factor, unless it already fills more than
            // 80% of the free screen in width or height.
            QVERIFY2(large.width() >= small.width() * factor * 0.9 ||
                         scaled.width() > available.width() * 0.8 ||
                         scaled.height() > available.height() * 0.8,
                     qPrintable(trace));
            QCOMPARE(scaled.GetControl(kIdFirstEntry)->geometry(),
                     scaled.MapDialogRect(231, 41, 104, 14));
            // texts still fit their controls
            scaled.SetUIState(12);
            for (std::uint16_t id : {kIdCheckInButton, kIdCheckOutButton,
                                     kIdCheckOutAlternateButton, kIdFirstPrompt, kIdNewButton})
            {
                QWidget* control = scaled.GetControl(id);
                // a mnemonic's ampersand is not drawn
                const QString text = control->property("text").toString().remove(QLatin1Char('&'));
                QVERIFY2(control->fontMetrics().horizontalAdvance(text) <= control->width(),
                         qPrintable(trace + QStringLiteral(": ") + text));
            }
        }
    }

    // The About box is shown through CMessageBoxes, and the handler accepts it only if it is a
    // CAboutDlg with an icon, then clicks OK. The day file, state and focus are left as before.
    void theAboutBox()
    {
        QVERIFY(Start());
        CMessageBoxes::Reset();
        const std::string bytes = DayFileBytes(kLibrary);
        bool answered = false;
        CMessageBoxes::SetNextDialogHandler(
            [&answered](QDialog& inDialog)
            {
                auto* about = qobject_cast<CAboutDlg*>(&inDialog);
                // Stays false if another dialog was shown; it is then rejected without clicking
                // anything.
                answered = about != nullptr;
                if (about == nullptr)
                    return int(QDialog::Rejected);
                const QPixmap icon = about->findChild<QLabel*>("aboutIcon")->pixmap();
                // A missing icon also counts as not answered.
                answered = !icon.isNull();
                about->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                return about->result();
            });
        Choose("actionAbout");
        QVERIFY(answered);
        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0].mCaption, QStringLiteral("About Corvale Remote"));
        QCOMPARE(shown[0].mText, QStringLiteral("Corvale Remote Version 3.0"));
        QCOMPARE(shown[0].mAnswer, CMessageBoxes::kAnswerOk);
        QCOMPARE(DayFileBytes(kLibrary), bytes);
        QCOMPARE(int(mWindow->GetUIState()), 0);
        QCOMPARE(FocusName(), QStringLiteral("firstEntry"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindow.moc"
