// The window on a day's file whose last line a power failure cut short: the
// corrupt-file report as before, then the question; No (also Escape, and
// Enter on the default) leaves everything as the report left it, Yes removes
// the line and goes on with the scans before it.

#include <memory>
#include <string>

#include <QLabel>
#include <QTest>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/FSCTexts.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CTavorinRemoteDlg.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{
QString LabelText(const CTavorinRemoteDlg& inWindow, std::uint16_t inId)
{
    return Control<QLabel>(inWindow, inId)->text();
}

const std::string kInventory = "1001\r\n1002\r\n";
const std::string kCirculation = "%C127L\r\n200\r\n%C123H\r\nP12\r\n";
} // namespace

class CutShortLine : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        mTemp = std::make_unique<CTempFolder>();
        PrepareWindowTest(*mTemp);
    }

    void cleanup()
    {
        CMessageBoxes::Reset();
        mTemp.reset();
    }

    void theReportThenTheQuestionAndNoLeavesEverything()
    {
        StorePreferences(kFunctionLibraryInventory, kModeCheckIn);
        const std::string torn = kInventory + "3100000";
        CTempFolder::WriteFile(DayFilePath("LibraryInventory"), torn);

        auto window = StartWindow(); // nothing queued: OK, then No, the default

        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t{2});
        // the corrupt-file report, exactly as before
        QCOMPARE(shown[0].mKind, CMessageBoxes::kKindWarning);
        QCOMPARE(shown[0].mText,
                 QString::fromStdString("End of file reached prematurely. (Line 3).\n\n" +
                                        DayFilePath("LibraryInventory")));
        // then the question
        QCOMPARE(shown[1].mKind, CMessageBoxes::kKindQuestion);
        QCOMPARE(shown[1].mCaption, QStringLiteral("Corvale Remote"));
        QCOMPARE(shown[1].mText, QString::fromStdString(CutShortLineQuestion("3100000", 2)));
        QCOMPARE(shown[1].mIcon, QMessageBox::Warning);
        QCOMPARE(shown[1].mDefaultAnswer, CMessageBoxes::kAnswerNo);
        QCOMPARE(shown[1].mAnswer, CMessageBoxes::kAnswerNo);

        QCOMPARE(DayFileBytes("LibraryInventory"), torn);
        QVERIFY(!CTempFolder::Exists(DayFilePath("LibraryInventory") + ".before-repair"));
        QVERIFY(!window->GetController()->IsFileOpen());
        QCOMPARE(LabelText(*window, kIdFileWarningText), QStringLiteral("File is corrupt"));
        QCOMPARE(window->GetController()->mPrimaryCount, 0);
        // the lines read before the damage stay on screen
        QCOMPARE(PreviousScans(*window).value(0), QStringLiteral("Copy 1002 scanned"));

        // A scan is not written; the report and the question come again.
        CMessageBoxes::Reset();
        TypeScan(QStringLiteral("1003"));
        QCOMPARE(CMessageBoxes::GetShown().size(), std::size_t{2});
        QCOMPARE(DayFileBytes("LibraryInventory"), torn);
    }

    void escapeAnswersNo()
    {
        StorePreferences(kFunctionLibraryInventory, kModeCheckIn);
        const std::string torn = kInventory + "31";
        CTempFolder::WriteFile(DayFilePath("LibraryInventory"), torn);
        bool wasUp = false;
        CMessageBoxes::SetNextAnswers({CMessageBoxes::kAnswerOk});
        CMessageBoxes::SetNextBoxHandler(
            [&](QMessageBox& inBox)
            {
                wasUp = inBox.isVisible();
                QTest::keyClick(&inBox, Qt::Key_Escape);
            });

        auto window = StartWindow();

        QVERIFY(wasUp);
        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t{2});
        QCOMPARE(shown[1].mAnswer, CMessageBoxes::kAnswerNo);
        QCOMPARE(DayFileBytes("LibraryInventory"), torn);
        QVERIFY(!window->GetController()->IsFileOpen());
    }

    void yesRemovesTheLineAndGoesOnWithTheScansBeforeIt()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckOut);
        const std::string torn = kCirculation + "3100000";
        CTempFolder::WriteFile(DayFilePath("LibraryCirculation"), torn);
        CMessageBoxes::SetNextAnswers({CMessageBoxes::kAnswerOk, CMessageBoxes::kAnswerYes});

        auto window = StartWindow();

        QCOMPARE(CMessageBoxes::GetShown().size(), std::size_t{2});
        QCOMPARE(CMessageBoxes::GetShown()[1].mText,
                 QString::fromStdString(CutShortLineQuestion("3100000", 2)));
        // the file as it was beside it; the day's file cut back and opened
        // as choosing the function opens it: the mode's command added
        QCOMPARE(CTempFolder::ReadFile(DayFilePath("LibraryCirculation") + ".before-repair"), torn);
        QCOMPARE(DayFileBytes("LibraryCirculation"), kCirculation + "%C123H\r\n");
        QVERIFY(window->GetController()->IsFileOpen());
        QCOMPARE(LabelText(*window, kIdFileWarningText), QString());
        QCOMPARE(LabelText(*window, kIdPrimaryCounter), QStringLiteral("Checkins: 1"));
        QCOMPARE(LabelText(*window, kIdSecondaryCounter), QStringLiteral("Checkouts: 0"));
        const QStringList lines = PreviousScans(*window);
        QCOMPARE(lines.value(0), QStringLiteral("Ready to check out"));
        QCOMPARE(lines.value(1), QStringLiteral("Patron P12 scanned"));
        QCOMPARE(lines.value(3), QStringLiteral("Copy 200 checked in"));

        // and the station goes on
        TypeScan(QStringLiteral("P77"));
        TypeScan(QStringLiteral("1001"));
        QCOMPARE(DayFileBytes("LibraryCirculation"), kCirculation + "%C123H\r\nP77\r\n1001\r\n");
        QCOMPARE(LabelText(*window, kIdSecondaryCounter), QStringLiteral("Checkouts: 1"));
    }

private:
    std::unique_ptr<CTempFolder> mTemp;
};

QTEST_MAIN(CutShortLine)
#include "CutShortLine.moc"
