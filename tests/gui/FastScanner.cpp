#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include "Windows/CMessageBoxes.h"
#include "Windows/CScanEntryEdit.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{
// Queues a scan as a scanner's keystrokes: each character, then Enter. The
// window's event queue delivers them to whichever field has the focus then.
void PostScan(QWindow* inWindow, const QString& inScan)
{
    const auto post = [inWindow](int inKey, const QString& inText)
    {
        QCoreApplication::postEvent(inWindow,
                                    new QKeyEvent(QEvent::KeyPress, inKey, Qt::NoModifier, inText));
        QCoreApplication::postEvent(
            inWindow, new QKeyEvent(QEvent::KeyRelease, inKey, Qt::NoModifier, inText));
    };
    for (QChar character : inScan)
        post(character.toUpper().unicode(), QString(character));
    post(Qt::Key_Return, QStringLiteral("\r"));
}
} // namespace

class FastScannerTest : public QObject
{
    Q_OBJECT

private slots:
    void everyScanLandsOnceInOrder()
    {
        CTempFolder folder;
        PrepareWindowTest(folder);
        std::unique_ptr<CTavorinRemoteDlg> window = StartWindow();
        QVERIFY(!window->GetFailure());
        QWindow* handle = window->windowHandle();
        QVERIFY(handle != nullptr);

        // 200 scans queued before the first is handled: the check-out command,
        // then patrons each followed by copies, the fields changing on the way.
        QStringList scans{"%C123H"};
        QStringList lines{"%C127L", "%C123H"};
        int copies = 0;
        for (int i = 1; scans.size() < 200; ++i)
        {
            if (i % 25 == 1)
            {
                const QString patron = QStringLiteral("P%1").arg(i);
                scans << patron;
                if (i > 1)
                    lines << "%C123H"; // a new patron ends the one before
                lines << patron;
                continue;
            }
            const QString copy = QStringLiteral("4%1").arg(i, 9, 10, QLatin1Char('0'));
            scans << copy;
            lines << copy;
            ++copies;
        }
        for (const QString& scan : scans)
            PostScan(handle, scan);
        QCoreApplication::sendPostedEvents();

        QCOMPARE(DayFileBytes("LibraryCirculation"), FileLines(lines));
        QCOMPARE(Control<QLabel>(*window, kIdSecondaryCounter)->text(),
                 QStringLiteral("Checkouts: %1").arg(copies));
        QCOMPARE(window->GetBeepCount(), 0);
        QVERIFY(CMessageBoxes::GetShown().size() <= 2); // the first run's welcome only
        QVERIFY(window->GetActiveEntryField()->text().isEmpty());
    }
};

QTEST_MAIN(FastScannerTest)
#include "FastScanner.moc"
