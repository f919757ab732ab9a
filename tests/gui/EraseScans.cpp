/*
 * Drives the Erase Scans menu command in the main window and checks the confirmation box, the
 * day's file and the screen afterwards. Each slot gets a fresh temporary folder from init and
 * starts the window itself. CMessageBoxes records the boxes shown and answers them from queued
 * answers, or from the box's default when none is queued, so tests call Reset just before the step
 * they inspect. No must leave every function's file and counters alone, Yes must start a file
 * holding only the mode's command, and a file that could not be opened draws a warning instead of
 * an erase.
 */
#include <memory>
#include <string>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CScanEntryEdit.h"
#include "Windows/CTavorinRemoteDlg.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{
// Fires the QAction the menu item uses, found by its object name, so the question and the erase
// run as an operator's choice would run them.
void Erase(CTavorinRemoteDlg& inWindow)
{
    inWindow.findChild<QAction*>(QStringLiteral("actionEraseScans"))->trigger();
}

QString FileWarning(const CTavorinRemoteDlg& inWindow)
{
    return Control<QLabel>(inWindow, kIdFileWarningText)->text();
}
} // namespace

class EraseScans : public QObject
{
    Q_OBJECT

private slots:
    // Each slot starts from its own prepared temporary folder, so no day's file or preference
    // carries over between slots.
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

    void noKeepsEverythingInEveryFunction()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        auto window = StartWindow();
        // Switches to each function in turn in check-in mode and scans one copy, so every function
        // has a non-empty file and a count of 1 that No must protect.
        for (std::uint16_t function = 0; function < kFunctionCount; ++function)
        {
            window->RunGuarded([&window, function]
                               { window->SetFunction(function, kModeCheckIn); });
            TypeScan(QStringLiteral("1001"));
            // The day's file is named from the function's table entry, so these are the bytes an
            // erase would clear.
            const char* base = CFunctionTable::Get(function).mFileNameBase;
            const std::string bytes = DayFileBytes(base);
            const QStringList lines = PreviousScans(*window);
            const std::int32_t count = window->GetController()->mPrimaryCount;
            QCOMPARE(count, 1);
            // From here on the record holds only the boxes the erase raises.
            CMessageBoxes::Reset();

            Erase(*window); // nothing queued: the box's default answers

            const auto& shown = CMessageBoxes::GetShown();
            QCOMPARE(shown.size(), std::size_t{1});
            QCOMPARE(shown[0].mKind, CMessageBoxes::kKindQuestion);
            QCOMPARE(shown[0].mCaption, QStringLiteral("Erase Scans"));
            // The confirmation texts sit in consecutive table slots, one per function, starting at
            // kMessageEraseConfirmFirst.
            QCOMPARE(shown[0].mText,
                     QString::fromLatin1(kMessageTexts[kMessageEraseConfirmFirst + function]));
            QCOMPARE(shown[0].mIcon, QMessageBox::Warning);
            QCOMPARE(shown[0].mDefaultAnswer, CMessageBoxes::kAnswerNo);
            QCOMPARE(DayFileBytes(base), bytes);
            QCOMPARE(PreviousScans(*window), lines);
            QCOMPARE(window->GetController()->mPrimaryCount, count);
            QVERIFY(window->GetController()->IsFileOpen());
        }
    }

    void confirmationTextOfLibraryInventory()
    {
        StorePreferences(kFunctionLibraryInventory, kModeCheckIn);
        auto window = StartWindow();
        // No is queued, so only the wording is checked and nothing is erased.
        CMessageBoxes::SetNextAnswers({CMessageBoxes::kAnswerNo});
        Erase(*window);
        QCOMPARE(LastShownText(), QStringLiteral("Are you sure you want to erase the current "
                                                 "library inventory scans?"));
    }

    void yesAfterATargetStartsAnEmptyFile_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("modeCommand");
        // Each row gives function and mode indices, a target scan, a material scan, and the mode's
        // command that must be the only line left after Yes.
        QTest::newRow("library, patron") << 0 << 1 << "P123"
                                         << "1001"
                                         << "%C123H";
        QTest::newRow("textbook, teacher") << 3 << 2 << "P77"
                                           << "X123"
                                           << "%C124I";
        QTest::newRow("asset, location") << 7 << 2 << "200"
                                         << "1001"
                                         << "%C122R";
    }

    void yesAfterATargetStartsAnEmptyFile()
    {
        QFETCH(int, function);
        QFETCH(int, mode);
        QFETCH(QString, target);
        QFETCH(QString, material);
        QFETCH(QString, modeCommand);
        StorePreferences(static_cast<std::uint16_t>(function), static_cast<std::uint16_t>(mode));
        auto window = StartWindow();
        const char* base = CFunctionTable::Get(static_cast<std::uint16_t>(function)).mFileNameBase;
        // A target followed by a material leaves one checkout counted and the window waiting for
        // more material, so the erase cuts into a transaction in progress.
        TypeScan(target);
        TypeScan(material);
        QCOMPARE(window->GetController()->mSecondaryCount, 1);
        QCOMPARE(window->GetEntryState(), kEntryStateMaterial);
        CMessageBoxes::Reset();
        CMessageBoxes::SetNextAnswers({CMessageBoxes::kAnswerYes});

        Erase(*window);

        QCOMPARE(CMessageBoxes::GetShown().size(), std::size_t{1}); // the question only
        QCOMPARE(DayFileBytes(base), FileLines({modeCommand}));
        CController* controller = window->GetController();
        QVERIFY(controller->IsFileOpen());
        QCOMPARE(controller->mPrimaryCount, 0);
        QCOMPARE(controller->mSecondaryCount, 0);
        QCOMPARE(Control<QLabel>(*window, kIdPrimaryCounter)->text(),
                 QStringLiteral("Checkins: 0"));
        QCOMPARE(Control<QLabel>(*window, kIdSecondaryCounter)->text(),
                 QStringLiteral("Checkouts: 0"));
        // Only the newest on-screen line may hold text after the erase; every older scan line is
        // blanked.
        const QStringList lines = PreviousScans(*window);
        QVERIFY(!lines[0].isEmpty());
        for (int i = 1; i < lines.size(); ++i)
            QVERIFY(lines[i].isEmpty());
        QVERIFY(FileWarning(*window).isEmpty());

        // The first field waits for a new target.
        QCOMPARE(window->GetEntryState(), kEntryStateTarget);
        // The first field must be enabled, focused and active, so the next scan is taken as a
        // target rather than as leftover material.
        auto* first = Control<CScanEntryEdit>(*window, kIdFirstEntry);
        QVERIFY(first->isEnabled());
        QVERIFY(first->hasFocus());
        QCOMPARE(window->GetActiveEntryField(), first);
        QVERIFY(!Control<CScanEntryEdit>(*window, kIdSecondEntry)->isEnabled());
        QVERIFY(!Control<QPushButton>(*window, kIdNewButton)->isEnabled());

        // Scanning goes on in the new file.
        TypeScan(target);
        TypeScan(material);
        QCOMPARE(DayFileBytes(base), FileLines({modeCommand, target, material}));
        QCOMPARE(window->GetController()->mSecondaryCount, 1);
    }

    void fileNotOpenShowsOnlyMessage3()
    {
        StorePreferences(kFunctionLibraryInventory, kModeCheckIn);
        // The data folder has to exist before the day's file is written into it.
        CFSCPlatform::CreateDefaultDataFolder();
        const std::string path = DayFilePath("LibraryInventory");
        CTempFolder::WriteFile(path, "1001\r\n");
        // Another writer holds the day's file, so the window cannot open it.
        CFSCFile holder(path.c_str());
        holder.Open();
        auto window = StartWindow();
        QVERIFY(!window->GetController()->IsFileOpen());
        QCOMPARE(FileWarning(*window), QStringLiteral("File not opened"));
        // after the message, the file and why it could not be opened
        QCOMPARE(LastShownText(), QString::fromLatin1(kMessageTexts[kMessageCannotOpen]) +
                                      QStringLiteral("\n\n") + QString::fromStdString(path) +
                                      QStringLiteral("\nin use by another program"));
        CMessageBoxes::Reset();
        CMessageBoxes::SetNextAnswers({CMessageBoxes::kAnswerYes});

        Erase(*window);

        const auto& shown = CMessageBoxes::GetShown();
        // Yes is still asked first; then, with no file open, a warning takes the place of the
        // erase and the file keeps its one line.
        QCOMPARE(shown.size(), std::size_t{2});
        QCOMPARE(shown[0].mKind, CMessageBoxes::kKindQuestion);
        QCOMPARE(shown[1].mKind, CMessageBoxes::kKindWarning);
        QCOMPARE(shown[1].mCaption, QStringLiteral("Corvale Remote"));
        QCOMPARE(shown[1].mText, QString::fromLatin1(kMessageTexts[kMessageEraseNotOpen]));
        QCOMPARE(CTempFolder::ReadFile(path), std::string("1001\r\n"));
        QCOMPARE(FileWarning(*window), QStringLiteral("File not opened"));
        // The refused erase is reported to the operator without marking the window as failed.
        QVERIFY(!window->GetFailure());
    }

private:
    std::unique_ptr<CTempFolder> mTemp;
};

QTEST_MAIN(EraseScans)
#include "EraseScans.moc"
