// Hostile input through the real window, down to the day's file: empty
// entries, 50 and 51 characters, control characters, characters above 126
// typed or from an input method, dead keys and compositions left unfinished,
// pasted text with line ends and tabs, a scanner that sends its Enter twice. Each gives what it
// should, and after each the day's file re-reads cleanly: nothing the line reader would refuse gets
// in. A scan that lost a character on its way is refused whole, never recorded altered, and the
// rescan after it starts clean.

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <memory>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CScanEntryEdit.h"
#include "Windows/CWindowResources.h"
#include "support/CRecordingWindow.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{

// One thing the operator's keyboard, scanner, clipboard or input method does.
struct Input
{
    enum Kind
    {
        kType,    // keys typed, one per character
        kKey,     // one key press (mKey) carrying this text
        kCommit,  // an input method's commit string
        kCompose, // an input method's composing text (empty: composing given up)
        kPaste,   // the clipboard set to the text, then Ctrl+V
        kEnter,
    };
    Kind mKind;
    QString mText;
    int mKey = Qt::Key_unknown;
};

const QString kBlank = QString::fromLatin1(kEntryWarningTexts[kEntryWarningBlank]);
const QString kDamaged = QString::fromLatin1(kDamagedEntryWarning);

} // namespace

Q_DECLARE_METATYPE(QList<Input>)

class HostileInputTest : public CWindowTest
{
    Q_OBJECT

private:
    void Give(const Input& inInput)
    {
        QWidget* field = QApplication::focusWidget();
        QVERIFY(field != nullptr);
        switch (inInput.mKind)
        {
        case Input::kType:
            QTest::keyClicks(field, inInput.mText);
            break;
        case Input::kKey:
        {
            QKeyEvent press(QEvent::KeyPress, inInput.mKey, Qt::NoModifier, inInput.mText);
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, inInput.mKey, Qt::NoModifier, inInput.mText);
            QApplication::sendEvent(field, &release);
            break;
        }
        case Input::kCompose:
        {
            QInputMethodEvent event(inInput.mText, {});
            QApplication::sendEvent(field, &event);
            break;
        }
        case Input::kCommit:
        {
            QInputMethodEvent event;
            event.setCommitString(inInput.mText);
            QApplication::sendEvent(field, &event);
            break;
        }
        case Input::kPaste:
            QGuiApplication::clipboard()->setText(inInput.mText);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            break;
        case Input::kEnter:
            QTest::keyClick(field, Qt::Key_Return);
            break;
        }
    }

    // The day's file as the function's own re-reading finds it.
    bool ReReadsCleanly(std::uint16_t inFunction, QString& outReport) const
    {
        CRecordingWindow window;
        window.SetFunction(inFunction, kModeCheckIn);
        std::unique_ptr<CController> reader =
            CFunctionTable::CreateController(inFunction, window.GetGlue());
        window.SetController(reader.get());
        const bool isClean =
            reader->CheckFile(DayFilePath(CFunctionTable::Get(inFunction).mFileNameBase).c_str());
        window.SetController(nullptr);
        outReport = QString::fromStdString(window.EventsText());
        return isClean;
    }

private slots:
    void hostileInput_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<Input>>("inputs");
        QTest::addColumn<QStringList>("lines"); // the scans the file gained
        QTest::addColumn<QString>("warning");   // the entry warning at the end
        QTest::addColumn<int>("beeps");

        const int inventory = kFunctionLibraryInventory;
        const int circulation = kFunctionLibraryCirculation;
        const QString fifty(50, QLatin1Char('7'));
        const Input enter{Input::kEnter, {}};

        QTest::newRow("empty entry")
            << inventory << 0 << QList<Input>{enter} << QStringList() << kBlank << 1;
        QTest::newRow("50 characters")
            << inventory << 0 << QList<Input>{{Input::kType, fifty}, enter} << QStringList{fifty}
            << "" << 0;
        // the 51st character cannot be typed, and the 50 are not the scan
        QTest::newRow("51 characters")
            << inventory << 0 << QList<Input>{{Input::kType, fifty + "8"}, enter} << QStringList()
            << kDamaged << 1;
        QTest::newRow("the rescan after a damaged scan starts clean")
            << inventory << 0
            << QList<Input>{{Input::kType, fifty + "8"}, enter, {Input::kType, "123"}, enter}
            << QStringList{"123"} << "" << 1;
        // what a scanner set to another keyboard layout sends
        QTest::newRow("typed above 126")
            << circulation << 1
            << QList<Input>{{Input::kType, "P1"}, enter,
                            {Input::kType, "31"}, {Input::kKey, QStringLiteral("\u00fc")},
                            {Input::kType, "5"},  {Input::kKey, QStringLiteral("\u00e9")},
                            {Input::kType, "7"},  enter}
            << QStringList{"P1"} << kDamaged << 1;
        // as a character of another layout can come, with no name and no text
        QTest::newRow("a key without a name") << inventory << 0
                                              << QList<Input>{{Input::kType, "31"},
                                                              {Input::kKey, QString()},
                                                              {Input::kType, "7"},
                                                              enter}
                                              << QStringList() << kDamaged << 1;
        // A dead key of the US international layout, the compose key: a key
        // that types no character of its own has lost one.
        QTest::newRow("a dead key")
            << inventory << 0
            << QList<Input>{{Input::kType, "1"},    {Input::kKey, QString(), Qt::Key_Dead_Acute},
                            {Input::kType, "23"},   enter,
                            {Input::kType, "4567"}, enter}
            << QStringList{"4567"} << "" << 1;
        QTest::newRow("a dead key, then Enter")
            << inventory << 0
            << QList<Input>{{Input::kType, "1"},
                            {Input::kKey, QString(), Qt::Key_Dead_Grave},
                            enter}
            << QStringList() << kDamaged << 1;
        QTest::newRow("the compose key")
            << inventory << 0
            << QList<Input>{{Input::kType, "1"},
                            {Input::kKey, QString(), Qt::Key_Multi_key},
                            {Input::kType, "98"},
                            enter}
            << QStringList() << kDamaged << 1;
        QTest::newRow("a composition given up")
            << inventory << 0
            << QList<Input>{{Input::kType, "1"},
                            {Input::kCompose, QStringLiteral("\u00b4")},
                            {Input::kCompose, QString()},
                            {Input::kType, "23"},
                            enter}
            << QStringList() << kDamaged << 1;
        QTest::newRow("a composition left unfinished")
            << inventory << 0
            << QList<Input>{{Input::kType, "1"}, {Input::kCompose, QStringLiteral("`")}, enter}
            << QStringList() << kDamaged << 1;
        QTest::newRow("control characters")
            << inventory << 0
            << QList<Input>{{Input::kType, "1"},   {Input::kKey, "\t"},
                            {Input::kKey, "\x01"}, {Input::kKey, "\x1b"},
                            {Input::kKey, "\x7f"}, {Input::kKey, QString(QChar(0))},
                            {Input::kType, "2"},   enter}
            << QStringList() << kDamaged << 1;
        // a scanner whose suffix is a line feed: each scan ends at it, none joins the next
        QTest::newRow("a line feed ends a scan") << inventory << 0
                                                 << QList<Input>{{Input::kType, "1003"},
                                                                 {Input::kKey, "\n"},
                                                                 {Input::kType, "1004"},
                                                                 {Input::kKey, "\n"}}
                                                 << QStringList{"1003", "1004"} << "" << 0;
        QTest::newRow("a line end as text in check-out") << circulation << 1
                                                         << QList<Input>{{Input::kType, "P1"},
                                                                         {Input::kKey, "\n"},
                                                                         {Input::kType, "100"},
                                                                         {Input::kKey, "\r"}}
                                                         << QStringList{"P1", "100"} << "" << 0;
        QTest::newRow("above 126 through an input method")
            << inventory << 0
            << QList<Input>{{Input::kCommit, QStringLiteral("1\u00e92\u20ac3\u00a0")},
                            {Input::kCommit, QStringLiteral("\u4e2d\U0001F600")},
                            enter}
            << QStringList() << kDamaged << 1;
        QTest::newRow("only characters above 126")
            << inventory << 0
            << QList<Input>{{Input::kCommit, QStringLiteral("\u00e9\u00fc")}, enter}
            << QStringList() << kDamaged << 1;
        // a paste brings its first line only: two scans are never merged into one
        QTest::newRow("pasted lines")
            << inventory << 0 << QList<Input>{{Input::kPaste, "45\r\n67\r\n"}, enter}
            << QStringList{"45"} << "" << 0;
        QTest::newRow("pasted line ends of any kind")
            << inventory << 0
            << QList<Input>{{Input::kPaste, "8\n9"}, enter, {Input::kPaste, "10\r11"}, enter}
            << QStringList{"8", "10"} << "" << 0;
        QTest::newRow("pasted tab and control characters")
            << inventory << 0
            << QList<Input>{{Input::kPaste, "\t1\t2\x01"
                                            "3\r\n"},
                            enter}
            << QStringList() << kDamaged << 1;
        QTest::newRow("pasted line end first")
            << inventory << 0 << QList<Input>{{Input::kPaste, "\r\n55"}, enter} << QStringList()
            << kBlank << 1;
        QTest::newRow("pasted beyond 50")
            << inventory << 0 << QList<Input>{{Input::kPaste, fifty + "99"}, enter} << QStringList()
            << kDamaged << 1;
        QTest::newRow("a scanner's Enter twice")
            << inventory << 0 << QList<Input>{{Input::kType, "123"}, enter, enter,
                                              {Input::kType, "124"}, enter, enter}
            << QStringList{"123", "124"} << kBlank << 2;
        // in check-out the second Enter lands in the copy field, then the patron field
        QTest::newRow("a scanner's Enter twice in check-out")
            << circulation << 1
            << QList<Input>{{Input::kType, "P1"}, enter, enter, {Input::kType, "100"}, enter, enter}
            << QStringList{"P1", "100"} << kBlank << 2;
    }

    void hostileInput()
    {
        QFETCH(int, function);
        QFETCH(int, mode);
        QFETCH(QList<Input>, inputs);
        QFETCH(QStringList, lines);
        QFETCH(QString, warning);
        QFETCH(int, beeps);
        QVERIFY(Start(static_cast<std::uint16_t>(function), static_cast<std::uint16_t>(mode)));
        const char* base = CFunctionTable::Get(static_cast<std::uint16_t>(function)).mFileNameBase;
        const std::string before = DayFileBytes(base);

        for (const Input& input : inputs)
        {
            Give(input);
            QString report;
            QVERIFY2(ReReadsCleanly(static_cast<std::uint16_t>(function), report),
                     qPrintable(report + QString::fromStdString(DayFileBytes(base))));
        }

        // the file gained exactly these scans, after the commands the window wrote
        std::string gained = DayFileBytes(base).substr(before.size());
        std::string expected = FileLines(lines);
        for (const char* command : {"%C123H\r\n", "%C127L\r\n"})
        {
            for (std::size_t at = gained.find(command); at != std::string::npos;
                 at = gained.find(command))
                gained.erase(at, std::strlen(command));
        }
        QCOMPARE(QString::fromStdString(gained), QString::fromStdString(expected));
        QCOMPARE(Control<QLabel>(*mWindow, kIdEntryWarningText)->text(), warning);
        QCOMPARE(mWindow->GetBeepCount(), beeps);
        QVERIFY(Control<QLabel>(*mWindow, kIdFileWarningText)->text().isEmpty());
    }
};

QTEST_MAIN(HostileInputTest)
#include "HostileInput.moc"
