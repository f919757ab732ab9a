/*
 * Tests for CScanEntryEdit, placed in a window beside a plain QLineEdit under a parent that
 * records every key passed up to it. init builds a fresh window before each test function and data
 * row, and gives the edit the focus; cleanup deletes it. Keys, pastes by shortcut and by context
 * menu, input-method commits and direct inserts are each expected to keep only the characters from
 * space to tilde, at most 50 in all. Tab, Up and Down must stay in the edit, and Return and Enter
 * must reach the parent.
 */
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include "Windows/CScanEntryEdit.h"

namespace
{
// A parent that records the keys its children let through, modifier keys
// pressed on their own left out.
class CKeyRecorder : public QWidget
{
public:
    // Key codes in the order they reached the parent. An empty list means the edit consumed every
    // key.
    QList<int> mKeys;

protected:
    // Qt hands a key event to the parent only when the child left it ignored, so every code
    // recorded here is one the edit did not take.
    void keyPressEvent(QKeyEvent* inEvent) override
    {
        // A click with modifiers can arrive as separate presses of the modifier keys. Leaving them
        // out keeps Shift+Tab and Ctrl+V from counting as keys passed up.
        static const QList<int> kModifierKeys = {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt,
                                                 Qt::Key_Meta};
        if (!kModifierKeys.contains(inEvent->key()))
            mKeys << inEvent->key();
    }
};

// One key as a data row gives it, carrying the text that the edit is expected to filter on. The
// key code and the text may disagree, as with Key_unknown carrying a euro sign.
struct KeyPress
{
    int mKey;
    Qt::KeyboardModifiers mModifiers;
    QString mText;
};

// Builds the events by hand and sends them straight to the widget, so the text arrives exactly as
// given. Control characters and characters above 126 can therefore be tried under any key code.
void Press(QWidget* inWidget, const KeyPress& inPress)
{
    QKeyEvent press(QEvent::KeyPress, inPress.mKey, inPress.mModifiers, inPress.mText);
    QApplication::sendEvent(inWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, inPress.mKey, inPress.mModifiers, inPress.mText);
    QApplication::sendEvent(inWidget, &release);
}
} // namespace

// Needed so QTest data columns and QFETCH can hold a list of KeyPress.
Q_DECLARE_METATYPE(QList<KeyPress>)

class ScanEntryEditTest : public QObject
{
    Q_OBJECT

private:
    // Owns the edit and mOther through Qt parenting, so deleting it in cleanup deletes both.
    CKeyRecorder* mParent = nullptr;
    CScanEntryEdit* mEdit = nullptr;
    // A second field gives Tab somewhere to move the focus, so a focus that stays put proves the
    // edit kept it.
    QLineEdit* mOther = nullptr;

private slots:
    void init()
    {
        mParent = new CKeyRecorder;
        auto* layout = new QVBoxLayout(mParent);
        mEdit = new CScanEntryEdit(mParent);
        mOther = new QLineEdit(mParent);
        layout->addWidget(mEdit);
        layout->addWidget(mOther);
        mParent->show();
        mParent->activateWindow();
        // hasFocus is only reliable once the window is active, so the wait comes before setFocus.
        QVERIFY(QTest::qWaitForWindowActive(mParent));
        mEdit->setFocus();
        QVERIFY(mEdit->hasFocus());
    }

    void cleanup()
    {
        delete mParent;
        mParent = nullptr;
    }

    void typedKeys_data()
    {
        QTest::addColumn<QList<KeyPress>>("presses");
        QTest::addColumn<QString>("expected");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        QTest::newRow("printable ends") << QList<KeyPress>{{Qt::Key_Space, none, " "},
                                                           {Qt::Key_AsciiTilde, none, "~"},
                                                           {Qt::Key_A, none, "a"},
                                                           {Qt::Key_Percent, none, "%"}}
                                        << " ~a%";
        QTest::newRow("backspace") << QList<KeyPress>{{Qt::Key_A, none, "a"},
                                                      {Qt::Key_B, none, "b"},
                                                      {Qt::Key_Backspace, none, "\b"}}
                                   << "a";
        // é, the euro sign and DEL (0x7f) all lie above 126 and are dropped, leaving only "a".
        QTest::newRow("above 126") << QList<KeyPress>{{Qt::Key_A, none, "a"},
                                                      {Qt::Key_Eacute, none, "\u00e9"},
                                                      {Qt::Key_unknown, none, "\u20ac"},
                                                      {Qt::Key_unknown, none, "\u007f"}}
                                   << "a";
        // Escape, Ctrl+B (text 0x02) and 0x1f carry control text and are dropped. Only the digits
        // on either side stay.
        QTest::newRow("control characters")
            << QList<KeyPress>{{Qt::Key_1, none, "1"},
                               {Qt::Key_Escape, none, "\x1b"},
                               {Qt::Key_B, Qt::ControlModifier, "\x02"},
                               {Qt::Key_unknown, none, "\x1f"},
                               {Qt::Key_2, none, "2"}}
            << "12";
        // Return and Enter put nothing into the text; enterGoesOnToTheParent checks where they go
        // instead.
        QTest::newRow("Enter is not taken") << QList<KeyPress>{{Qt::Key_X, none, "x"},
                                                               {Qt::Key_Return, none, "\r"},
                                                               {Qt::Key_Enter, none, "\r"}}
                                            << "x";
    }

    void typedKeys()
    {
        QFETCH(QList<KeyPress>, presses);
        QFETCH(QString, expected);
        for (const KeyPress& press : presses)
            Press(mEdit, press);
        QCOMPARE(mEdit->text(), expected);
    }

    // 60 typed sevens leave 50, and the limit is also the one maxLength reports.
    void fiftyCharactersAtMost()
    {
        QTest::keyClicks(mEdit, QString(60, QLatin1Char('7')));
        QCOMPARE(mEdit->text(), QString(50, QLatin1Char('7')));
        QCOMPARE(mEdit->maxLength(), 50);
    }

    // Key and modifiers are kept as int columns and cast back when the key is clicked.
    void tabUpDownKeepTheFocus_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
        QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier);
        QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier);
    }

    void tabUpDownKeepTheFocus()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QTest::keyClicks(mEdit, "12");
        QTest::keyClick(mEdit, static_cast<Qt::Key>(key),
                        static_cast<Qt::KeyboardModifiers>(modifiers));
        QVERIFY(mEdit->hasFocus());
        QCOMPARE(mEdit->text(), QStringLiteral("12"));
        // Nothing reached the parent, so the edit consumed the key instead of ignoring it.
        QCOMPARE(mParent->mKeys, QList<int>());
    }

    void enterGoesOnToTheParent()
    {
        QTest::keyClick(mEdit, Qt::Key_Return);
        QTest::keyClick(mEdit, Qt::Key_Enter, Qt::KeypadModifier);
        // Both the main Return and the keypad Enter arrive, in the order they were pressed.
        QCOMPARE(mParent->mKeys, (QList<int>{Qt::Key_Return, Qt::Key_Enter}));
    }

    void pastedTextIsFiltered_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tab and control characters")
            << "" << QStringLiteral("ab\tc\x01") + QStringLiteral("d\r\n") << "abcd";
        QTest::newRow("characters above 126")
            << "" << QStringLiteral("\u00e91\u00e92\u20ac") << "12";
        QTest::newRow("cut to 50")
            << "" << QString(60, QLatin1Char('x')) << QString(50, QLatin1Char('x'));
        // 50 good characters among 30 bad ones all arrive: dropped, then cut
        QTest::newRow("dropped before the cut")
            << "" << QString(30, QLatin1Char('\t')) + QString(50, QLatin1Char('y'))
            << QString(50, QLatin1Char('y'));
        // With 45 characters already in the field there is room for 5, so "2345678" becomes
        // "23456".
        QTest::newRow("cut to the room left") << QString(45, QLatin1Char('1')) << "2345678"
                                              << QString(45, QLatin1Char('1')) + "23456";
    }

    void pastedTextIsFiltered()
    {
        QFETCH(QString, before);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        // Each row is pasted twice, first by Ctrl+V and then through the context menu, with the
        // text reset before each pass.
        for (bool byMenu : {false, true})
        {
            mEdit->setText(before);
            // Moves the cursor to the end without selecting, so the paste appends after the text
            // already there.
            mEdit->end(false);
            QGuiApplication::clipboard()->setText(clipboard);
            if (byMenu)
            {
                QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                        mEdit->mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(mEdit, &event);
                // The menu is looked up among the edit's children after the event returns. This
                // only works if the event shows the menu without blocking.
                const QList<QMenu*> menus = mEdit->findChildren<QMenu*>();
                QVERIFY(!menus.isEmpty());
                QMenu* menu = menus.last();
                QAction* paste = nullptr;
                for (QAction* action : menu->actions())
                {
                    // The standard Paste entry's text carries a tab and its shortcut after the
                    // name, so only the start is compared.
                    if (action->text().startsWith(QLatin1String("&Paste")))
                        paste = action;
                }
                QVERIFY(paste != nullptr);
                paste->trigger();
                // Closes the menu so it does not stay open past this pass.
                menu->close();
            }
            else
                QTest::keyClick(mEdit, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(mEdit->text(), expected);
        }
    }

    void pasteReplacesTheSelection()
    {
        QTest::keyClicks(mEdit, "old");
        mEdit->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("n\u00e9w"));
        QTest::keyClick(mEdit, Qt::Key_V, Qt::ControlModifier);
        // The whole selection is replaced and é is dropped from the pasted text, leaving "nw".
        QCOMPARE(mEdit->text(), QStringLiteral("nw"));
    }

    void inputMethodCommitsAreFiltered()
    {
        QTest::keyClicks(mEdit, "a");
        QInputMethodEvent event;
        // The commit goes through the input-method path. Both é and 0x01 are dropped, and "a"
        // typed before it stays.
        event.setCommitString(QStringLiteral("b\u00e9c\x01") + QStringLiteral("d"));
        QApplication::sendEvent(mEdit, &event);
        QCOMPARE(mEdit->text(), QStringLiteral("abcd"));
    }

    void anyOtherInsertIsFiltered()
    {
        // whatever way text takes into the field, what stays is filtered
        mEdit->insert(QStringLiteral("x\ty\u00e9z"));
        QCOMPARE(mEdit->text(), QStringLiteral("xyz"));
        mEdit->insert(QString(60, QLatin1Char('0')));
        // "xyz" leaves room for 47 of the 60 zeros: 3 + 47 = 50.
        QCOMPARE(mEdit->text(), QStringLiteral("xyz") + QString(47, QLatin1Char('0')));
        // Drops are refused outright, so dragged text never reaches the field.
        QVERIFY(!mEdit->acceptDrops());
    }
};

// Creates the application and runs every test function above.
QTEST_MAIN(ScanEntryEditTest)
#include "ScanEntryEdit.moc"
