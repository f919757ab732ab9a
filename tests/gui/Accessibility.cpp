// What a screen reader finds in the window, through Qt's accessibility
// interfaces: every control named by what it shows, the previous scans read as
// their text, the mode buttons with their checked state, and the entry and
// data-file warnings as alerts named by what they say.

#include <memory>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "CrossPlatform/FSCTexts.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CTavorinRemoteApp.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{
// Looks up the widget's accessibility interface from Qt, the same object a screen reader queries,
// so every check below sees what assistive tools see.
QAccessibleInterface* Interface(QWidget* inWidget)
{
    return QAccessible::queryAccessibleInterface(inWidget);
}

// The accessible name, which is the text a screen reader announces for the widget.
QString Name(QWidget* inWidget)
{
    return Interface(inWidget)->text(QAccessible::Name);
}

} // namespace

// Each slot stores the function and mode before StartWindow, so the window opens in a known state.
// mWindow is inherited from CWindowTest and holds the started window.
class AccessibilityTest : public CWindowTest
{
    Q_OBJECT

private:
    // Finds the control with the given id in the current window, typed as T. It is usable only
    // after a slot has set mWindow.
    template <class T> T* Get(std::uint16_t inId) const { return Control<T>(*mWindow, inId); }

private slots:

    // Both warnings are shown first so that their icons and texts are on screen. The entry fields
    // carry their prompt's name, so a reader announces the prompt when focus lands in the field.
    void everyShownControlSaysWhatItIs()
    {
        StorePreferences(kFunctionTextbookCirculation, kModeCheckOut);
        mWindow = StartWindow();
        QVERIFY(mWindow);
        mWindow->ShowEntryWarning(kEntryWarningPatron);
        mWindow->ShowFileWarning(kFileWarningCorrupt);
        // One row per control: its id, the role Qt must report and the name a reader must say.
        struct Expected
        {
            std::uint16_t mId;
            QAccessible::Role mRole;
            QString mName;
        };
        // The picture's name joins the function with the selected mode, so a reader hears both
        // without looking at the buttons.
        const Expected expected[] = {
            {kIdPicture, QAccessible::Graphic, QStringLiteral("Textbook: Check Out to Patron")},
            {kIdCheckInButton, QAccessible::CheckBox, QStringLiteral("Check In")},
            {kIdCheckOutButton, QAccessible::CheckBox, QStringLiteral("Check Out to Patron")},
            {kIdCheckOutAlternateButton, QAccessible::CheckBox,
             QStringLiteral("Check Out to Teacher")},
            {kIdFirstPrompt, QAccessible::StaticText, QStringLiteral("Scan patron:")},
            {kIdFirstEntry, QAccessible::EditableText, QStringLiteral("Scan patron:")},
            {kIdSecondPrompt, QAccessible::StaticText, QStringLiteral("Scan copy:")},
            {kIdSecondEntry, QAccessible::EditableText, QStringLiteral("Scan copy:")},
            {kIdNewButton, QAccessible::Button, QStringLiteral("New Patron")},
            {kIdEntryWarningIcon, QAccessible::Graphic, QStringLiteral("Warning")},
            {kIdEntryWarningText, QAccessible::AlertMessage,
             QString::fromLatin1(kEntryWarningTexts[kEntryWarningPatron])},
            {kIdDataFileGroup, QAccessible::Grouping, QStringLiteral("Data File")},
            {kIdDataFileName, QAccessible::StaticText,
             QStringLiteral("TextbookCirculation2024-03-05.txt")},
            {kIdFileWarningIcon, QAccessible::Graphic, QStringLiteral("Warning")},
            {kIdFileWarningText, QAccessible::AlertMessage, QStringLiteral("File is corrupt")},
            {kIdPrimaryCounter, QAccessible::StaticText, QStringLiteral("Checkins: 0")},
            {kIdSecondaryCounter, QAccessible::StaticText, QStringLiteral("Checkouts: 0")},
        };
        // Visibility is checked before role and name, and the widget's object name is the failure
        // message, so a failing row points at its control.
        for (const Expected& control : expected)
        {
            QWidget* widget = mWindow->GetControl(control.mId);
            QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
            QAccessibleInterface* iface = Interface(widget);
            QVERIFY2(iface != nullptr, qPrintable(widget->objectName()));
            QCOMPARE(iface->role(), control.mRole);
            QCOMPARE(iface->text(QAccessible::Name), control.mName);
        }
    }

    // Scans a patron and then an item, so the previous-scan lines hold text and the checkout
    // counter moves.
    void previousScansAreReadAsTheirText()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckOut);
        mWindow = StartWindow();
        QVERIFY(mWindow);
        TypeScan(QStringLiteral("P5"));
        TypeScan(QStringLiteral("1001"));
        const QStringList shown = PreviousScans(*mWindow);
        // At least the first shown line must hold text, so the comparison of each line below
        // cannot pass on an all-empty list.
        QVERIFY(!shown.first().isEmpty());
        for (int line = 0; line < int(kPreviousScanCount); ++line)
        {
            QWidget* widget = mWindow->GetControl(kIdFirstPreviousScan + line);
            QCOMPARE(Name(widget), shown[line]);
            QCOMPARE(Interface(widget)->text(QAccessible::Description),
                     QStringLiteral("Previous scan %1").arg(line + 1));
        }
        // Only the checkout counter rises: one accepted patron and item in Check Out mode make one
        // checkout.
        QCOMPARE(Name(mWindow->GetControl(kIdPrimaryCounter)), QStringLiteral("Checkins: 0"));
        QCOMPARE(Name(mWindow->GetControl(kIdSecondaryCounter)), QStringLiteral("Checkouts: 1"));
    }

    // Qt tells a button that stays down as a check box with its state.
    void modeButtonsAreToggleButtonsWithTheirState()
    {
        StorePreferences(kFunctionAssetCirculation, kModeCheckIn);
        mWindow = StartWindow();
        QVERIFY(mWindow);
        // The clicks run in an order other than the ids, so every button both gains and loses its
        // checked state. Button ids follow kIdCheckInButton by the mode value, and the click
        // relies on that.
        for (std::uint16_t mode : {kModeCheckOutAlternate, kModeCheckOut, kModeCheckIn})
        {
            QTest::mouseClick(Get<QPushButton>(kIdCheckInButton + mode), Qt::LeftButton);
            QCOMPARE(mWindow->GetMode(), mode);
            // All three buttons stay checkable, and only the clicked one reports checked, so the
            // state is exclusive.
            for (std::uint16_t button = 0; button < 3; ++button)
            {
                const QAccessible::State state =
                    Interface(Get<QPushButton>(kIdCheckInButton + button))->state();
                QVERIFY(state.checkable);
                QCOMPARE(bool(state.checked), button == mode);
            }
        }
    }

    // The alerts keep their role while empty. Their name follows the label text as it appears and
    // clears, and a fixed description tells the two warnings apart.
    void aWarningIsAnAlertNamedByWhatItSays()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckOut);
        mWindow = StartWindow();
        QVERIFY(mWindow);
        QAccessibleInterface* entryWarning = Interface(Get<QLabel>(kIdEntryWarningText));
        QAccessibleInterface* fileWarning = Interface(Get<QLabel>(kIdFileWarningText));
        QCOMPARE(entryWarning->role(), QAccessible::AlertMessage);
        QCOMPARE(fileWarning->role(), QAccessible::AlertMessage);
        // No warning has been shown yet, so the alert's name must be empty.
        QCOMPARE(entryWarning->text(QAccessible::Name), QString());

        TypeScan(QStringLiteral("T5")); // a textbook where the patron is expected
        const QString refused = Get<QLabel>(kIdEntryWarningText)->text();
        QVERIFY(!refused.isEmpty());
        // The name follows the label's current text, whatever wording the refusal uses.
        QCOMPARE(entryWarning->text(QAccessible::Name), refused);
        QCOMPARE(entryWarning->text(QAccessible::Description), QStringLiteral("Entry warning"));
        TypeScan(QStringLiteral("P5")); // accepted: the warning is gone
        QCOMPARE(entryWarning->text(QAccessible::Name), QString());

        // Showing the file warning directly fills the second alert, and its wording for
        // kFileWarningNotOpened is checked literally.
        mWindow->ShowFileWarning(kFileWarningNotOpened);
        QCOMPARE(fileWarning->text(QAccessible::Name), QStringLiteral("File not opened"));
        QCOMPARE(fileWarning->text(QAccessible::Description), QStringLiteral("Data file warning"));
    }
};

// The slots run under the program's own application object rather than a plain QApplication, so
// the window starts as it does in a real run.
int main(int argc, char** argv)
{
    CTavorinRemoteApp application(argc, argv);
    AccessibilityTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "Accessibility.moc"
