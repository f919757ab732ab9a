/*
 * Exercises the File Locations dialog, reached from the main window's menu, which shows one
 * read-only folder per kind of data file and picks a new one through a folder chooser when a row's
 * Change button is pressed. The helpers read and write the stored Preferences directly, so a test
 * can seed a folder before the window starts and then check what Save left behind.
 * RunFileLocations queues a handler that plays the operator inside the modal dialog, and
 * optionally a folder for the chooser, before it triggers the menu action. CMessageBoxes records
 * the chooser, each warning and the dialog itself, the dialog after the boxes raised inside it.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/FSCTexts.h"
#include "Windows/CFileLocationsDlg.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CPreferencesManager.h"
#include "Windows/CTavorinRemoteDlg.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{
std::string DefaultFolder()
{
    // The zeroed buffer keeps the result terminated even if the call writes nothing; the string
    // stops at the first NUL.
    char folder[kPathSize] = {};
    CFSCPlatform::GetDefaultDataFolder(folder, sizeof folder);
    return folder;
}

Preferences LoadPreferences()
{
    Preferences preferences;
    CPreferencesManager::Load(&preferences);
    return preferences;
}

void StoreFolder(std::uint16_t inFolderKind, const std::string& inFolder)
{
    // Read, change, write: every other preference keeps its stored value and only one folder slot
    // changes.
    Preferences preferences = LoadPreferences();
    // Clearing the whole slot first leaves no tail of a longer old path behind the new one;
    // snprintf cuts the path at kPathSize - 1 characters.
    std::memset(preferences.dataFolder[inFolderKind], 0, kPathSize);
    std::snprintf(preferences.dataFolder[inFolderKind], kPathSize, "%s", inFolder.c_str());
    CPreferencesManager::Save(&preferences);
}

// Opens File Locations from the menu; inHandler plays the operator in it and
// presses Save or Cancel. The folder chooser, if opened, picks inFolder or is
// cancelled.
void RunFileLocations(CTavorinRemoteDlg& inWindow,
                      const std::function<void(CFileLocationsDlg&)>& inHandler,
                      const std::optional<QString>& inFolder = std::nullopt)
{
    // The handler runs during the trigger call below, while inHandler is still alive, so capturing
    // it by reference is enough.
    CMessageBoxes::SetNextDialogHandler(
        [&inHandler](QDialog& inDialog)
        {
            auto* dialog = qobject_cast<CFileLocationsDlg*>(&inDialog);
            // Any other dialog means the menu opened something unexpected, so the run stops at
            // once.
            if (dialog == nullptr)
                qFatal("File Locations did not run");
            inHandler(*dialog);
            // The result left by the handler's Save or Cancel click becomes the dialog's recorded
            // answer.
            return dialog->result();
        });
    if (inFolder)
        CMessageBoxes::SetNextFolder(*inFolder);
    inWindow.findChild<QAction*>(QStringLiteral("actionFileLocations"))->trigger();
}

void ChangeAndSave(CFileLocationsDlg& inDialog, std::uint16_t inFolderKind)
{
    // Change opens the chooser, which takes whatever folder is queued; Save then stores and
    // closes.
    inDialog.GetChangeButton(inFolderKind)->click();
    inDialog.GetSaveButton()->click();
}

// A folder, made on disk, whose path with its separator has inLength characters.
std::string MakeFolderOfLength(const CTempFolder& inTemp, std::size_t inLength)
{
    // Example: a 30-character start and an inLength of 40 give a room of 9, so "/" and eight d's
    // are added, the size reaches 39 and the loop stops; the separator the dialog appends makes
    // the 40th character.
    std::string folder = inTemp.File("deep");
    while (folder.size() + 1 < inLength)
    {
        // Each step adds at most room characters, so the size never passes inLength - 1; a
        // component is capped at 200 characters, under the usual 255-byte limit on a name.
        const std::size_t room = inLength - 1 - folder.size();
        // A room of one cannot take "/" and a name, so the last name grows by one character
        // instead.
        if (room == 1)
            folder += "x";
        else
            folder += "/" + std::string(std::min<std::size_t>(room - 1, 200), 'd');
    }
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<CMessageBoxes::Shown> ShownOfKind(std::uint16_t inKind)
{
    // Copies only the boxes of one kind, in recorded order, so a test can index warnings or
    // choosers without counting the others.
    std::vector<CMessageBoxes::Shown> shown;
    for (const CMessageBoxes::Shown& box : CMessageBoxes::GetShown())
    {
        if (box.mKind == inKind)
            shown.push_back(box);
    }
    return shown;
}
} // namespace

class FileLocations : public QObject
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

    void showsTheStoredFoldersReadOnly()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        // The stored path already ends in a separator, so its row must show it unchanged.
        const std::string patrons = mTemp->File("patrons") + "/";
        std::filesystem::create_directory(patrons);
        StoreFolder(kFolderKindPatrons, patrons);
        auto window = StartWindow();

        // Built directly instead of through the menu, so its widgets can be inspected without
        // running it modally.
        CFileLocationsDlg dialog(window.get());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("File Locations"));
        QVERIFY(dialog.GetSaveButton()->isDefault());
        for (std::uint16_t kind = 0; kind < kFolderKindCount; ++kind)
        {
            QLineEdit* field = dialog.GetFolderField(kind);
            QVERIFY(field->isReadOnly());
            // Tab skips the read-only fields, while each Change button stays reachable from the
            // keyboard.
            QVERIFY(!(field->focusPolicy() & Qt::TabFocus));
            QVERIFY(dialog.GetChangeButton(kind)->focusPolicy() & Qt::TabFocus);
            const std::string expected = kind == kFolderKindPatrons ? patrons : DefaultFolder();
            QCOMPARE(field->text().toStdString(), expected);
        }

        // Typing into a field changes nothing.
        QLineEdit* field = dialog.GetFolderField(kFolderKindCirculation);
        // The keystrokes go to a read-only field, so its text stays the default folder and no box
        // is raised.
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("/tmp/typed"));
        QCOMPARE(field->text().toStdString(), DefaultFolder());
        QVERIFY(CMessageBoxes::GetShown().empty());
    }

    void changeCurrentRowCancelledThenSaveReopensTheFile()
    {
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        auto window = StartWindow();
        TypeScan(QStringLiteral("1001"));
        QCOMPARE(DayFileBytes("LibraryCirculation"), FileLines({"%C127L", "1001"}));
        CMessageBoxes::Reset();

        RunFileLocations(*window,
                         // no folder queued: the chooser is cancelled
                         [](CFileLocationsDlg& inDialog)
                         { ChangeAndSave(inDialog, kFolderKindCirculation); });

        const auto& shown = CMessageBoxes::GetShown();
        // A cancelled chooser on the current function's row still counts as a change: Save warns
        // that the location changed and reopens the file.
        QCOMPARE(shown.size(), std::size_t{3});
        QCOMPARE(shown[0].mKind, CMessageBoxes::kKindFolder);
        QCOMPARE(shown[0].mCaption, QStringLiteral("Choose the Circulation data folder..."));
        QCOMPARE(shown[0].mText.toStdString(), DefaultFolder()); // starts in the default
        QCOMPARE(shown[0].mAnswer, CMessageBoxes::kAnswerCancel);
        QCOMPARE(shown[1].mKind, CMessageBoxes::kKindWarning);
        QCOMPARE(shown[1].mCaption, QStringLiteral("Corvale Remote"));
        QCOMPARE(shown[1].mText, QString::fromLatin1(kMessageTexts[kMessageLocationChanged]));
        QCOMPARE(shown[2].mKind, CMessageBoxes::kKindDialog);
        QCOMPARE(shown[2].mAnswer, CMessageBoxes::kAnswerOk);

        // Reopened in the same folder: re-read, then the mode's command line.
        QVERIFY(window->GetController()->IsFileOpen());
        QCOMPARE(DayFileBytes("LibraryCirculation"), FileLines({"%C127L", "1001", "%C127L"}));
        // Reading the reopened file back restores the one check-in.
        QCOMPARE(window->GetController()->mPrimaryCount, 1);
        QCOMPARE(PreviousScans(*window).mid(0, 3),
                 QStringList({"Ready to check in", "Copy 1001 checked in", "Ready to check in"}));
        TypeScan(QStringLiteral("1002"));
        QCOMPARE(DayFileBytes("LibraryCirculation"),
                 FileLines({"%C127L", "1001", "%C127L", "1002"}));
    }

    void changeOtherRowStoresTheChosenFolder_data()
    {
        // "~" stands for the test's temporary folder
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        // The rows cover a chosen path without a separator, one with a separator, and the root,
        // which already ends in one.
        QTest::newRow("separator appended") << "~/inventory"
                                            << "~/inventory/";
        QTest::newRow("separator kept") << "~/inventory/"
                                        << "~/inventory/";
        QTest::newRow("root unchanged") << "/"
                                        << "/";
    }

    void changeOtherRowStoresTheChosenFolder()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        const QString temp = QString::fromStdString(mTemp->Path());
        // The temporary folder's path differs on each run, so it takes the place of "~" in both
        // columns.
        chosen.replace(QLatin1Char('~'), temp);
        stored.replace(QLatin1Char('~'), temp);
        std::filesystem::create_directories(mTemp->File("inventory"));
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        auto window = StartWindow();
        const std::string before = DayFileBytes("LibraryCirculation");
        CMessageBoxes::Reset();

        RunFileLocations(
            *window,
            [](CFileLocationsDlg& inDialog) { ChangeAndSave(inDialog, kFolderKindInventory); },
            chosen);

        // A row other than the current function's is stored without the changed-location warning
        // and without reopening the file.
        QCOMPARE(ShownOfKind(CMessageBoxes::kKindWarning).size(), std::size_t{0});
        QCOMPARE(ShownOfKind(CMessageBoxes::kKindFolder).at(0).mCaption,
                 QStringLiteral("Choose the Inventory data folder..."));
        const Preferences preferences = LoadPreferences();
        QCOMPARE(QString::fromUtf8(preferences.dataFolder[kFolderKindInventory]), stored);
        // Only the inventory slot changes; the other folder kinds and the last function keep their
        // values.
        for (std::uint16_t kind : {kFolderKindCirculation, kFolderKindCopies, kFolderKindPatrons})
            QCOMPARE(std::string(preferences.dataFolder[kind]), DefaultFolder());
        QCOMPARE(preferences.lastFunction, kFunctionLibraryCirculation);

        // The current file stays open and untouched.
        QVERIFY(window->GetController()->IsFileOpen());
        QCOMPARE(DayFileBytes("LibraryCirculation"), before);

        // The root row checks only what is stored; switching the function would put a day's file
        // in the filesystem root.
        if (stored != QStringLiteral("/"))
        {
            // The inventory functions use the new folder when next chosen.
            window->RunGuarded([&window]
                               { window->SetFunction(kFunctionLibraryInventory, kModeCheckIn); });
            QVERIFY(window->GetController()->IsFileOpen());
            QVERIFY(CTempFolder::Exists(stored.toStdString() + "LibraryInventory2024-03-05.txt"));
            // No day's file appears at the path DayFilePath gives.
            QVERIFY(!CTempFolder::Exists(DayFilePath("LibraryInventory")));
        }
    }

    void changedFolderShownInItsRow()
    {
        StorePreferences(kFunctionLibraryInventory, kModeCheckIn);
        const std::string chosen = mTemp->File("patrons");
        std::filesystem::create_directory(chosen);
        auto window = StartWindow();

        CFileLocationsDlg dialog(window.get());
        CMessageBoxes::SetNextFolder(QString::fromStdString(chosen));
        dialog.GetChangeButton(kFolderKindPatrons)->click();
        QCOMPARE(dialog.GetFolderField(kFolderKindPatrons)->text().toStdString(), chosen + "/");
        // A cancelled chooser leaves the row as it was.
        dialog.GetChangeButton(kFolderKindPatrons)->click();
        QCOMPARE(dialog.GetFolderField(kFolderKindPatrons)->text().toStdString(), chosen + "/");
        // Nothing is stored before Save.
        QCOMPARE(std::string(LoadPreferences().dataFolder[kFolderKindPatrons]), DefaultFolder());
    }

    void missingStoredFolderIsReportedFirst_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("cancel keeps the stored preferences") << false;
        QTest::newRow("save stores the default") << true;
    }

    void missingStoredFolderIsReportedFirst()
    {
        QFETCH(bool, save);
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        const std::string gone = mTemp->File("gone") + "/";
        // The folder exists while the window starts, so start-up runs as usual, and it is removed
        // just before File Locations opens.
        std::filesystem::create_directory(gone);
        StoreFolder(kFolderKindPatrons, gone);
        auto window = StartWindow();
        std::filesystem::remove(gone);
        CMessageBoxes::Reset();

        bool reportedBeforeDialog = false;
        // The report of the missing folder has to be answered before the dialog opens.
        CMessageBoxes::SetNextAnswers({CMessageBoxes::kAnswerOk}); // message 6
        RunFileLocations(
            *window,
            [&](CFileLocationsDlg& inDialog)
            {
                // Checked from inside the handler, while the dialog is up, which proves the report
                // came before it; the missing row already shows the default folder.
                const auto& shown = CMessageBoxes::GetShown();
                reportedBeforeDialog =
                    shown.size() == 1 &&
                    shown[0].mText ==
                        QString::fromLatin1(kMessageTexts[kMessageLocationsMissing]) &&
                    shown[0].mCaption == QStringLiteral("Corvale Remote");
                QCOMPARE(inDialog.GetFolderField(kFolderKindPatrons)->text().toStdString(),
                         DefaultFolder());
                (save ? inDialog.GetSaveButton() : inDialog.GetCancelButton())->click();
            });

        QVERIFY(reportedBeforeDialog);
        // No chooser is recorded, because Change is never pressed.
        QCOMPARE(CMessageBoxes::GetShown().size(), std::size_t{2}); // message 6, the dialog
        // Save stores the default that the row showed; Cancel leaves the removed folder stored.
        QCOMPARE(std::string(LoadPreferences().dataFolder[kFolderKindPatrons]),
                 save ? DefaultFolder() : gone);
    }

    void folderTooDeepForTheDayFilesIsRefused_data()
    {
        // extra is added to the longest allowed folder length: 0 must be stored and 1 refused.
        QTest::addColumn<int>("extra");
        QTest::addColumn<bool>("stored");
        QTest::newRow("longest that fits") << 0 << true;
        QTest::newRow("one character more") << 1 << false;
    }

    void folderTooDeepForTheDayFilesIsRefused()
    {
        QFETCH(int, extra);
        QFETCH(bool, stored);
        // Textbook circulation has the longest day's file name.
        QCOMPARE(CFileLocationsDlg::GetMaxFolderLength(),
                 kPathSize - 1 - std::strlen("TextbookCirculation2024-03-05.txt"));
        const std::string folder =
            MakeFolderOfLength(*mTemp, CFileLocationsDlg::GetMaxFolderLength() + extra);
        StorePreferences(kFunctionLibraryInventory, kModeCheckIn);
        auto window = StartWindow();
        CMessageBoxes::Reset();

        RunFileLocations(
            *window,
            [](CFileLocationsDlg& inDialog) { ChangeAndSave(inDialog, kFolderKindCirculation); },
            QString::fromStdString(folder));

        const auto warnings = ShownOfKind(CMessageBoxes::kKindWarning);
        const std::string storedFolder = LoadPreferences().dataFolder[kFolderKindCirculation];
        // Accepted: no warning, the folder stored with its separator, and the longest day's file
        // opening there.
        if (stored)
        {
            QCOMPARE(warnings.size(), std::size_t{0});
            QCOMPARE(storedFolder, folder + "/");
            // The longest day's file fits there: the full path is 1023 characters.
            window->RunGuarded(
                [&window] { window->SetFunction(kFunctionTextbookCirculation, kModeCheckIn); });
            QVERIFY(!window->GetFailure());
            QVERIFY(window->GetController()->IsFileOpen());
            const std::string path = folder + "/TextbookCirculation2024-03-05.txt";
            QCOMPARE(path.size(), kPathSize - 1);
            QVERIFY(CTempFolder::Exists(path));
            QCOMPARE(ShownOfKind(CMessageBoxes::kKindWarning).size(), std::size_t{0});
        }
        else
        {
            // Refused: a single warning that the path is too long, while the stored folder stays
            // the default.
            QCOMPARE(warnings.size(), std::size_t{1});
            QCOMPARE(warnings[0].mCaption, QStringLiteral("Corvale Remote"));
            QVERIFY(warnings[0].mText.contains(QStringLiteral("too long")));
            QCOMPARE(storedFolder, DefaultFolder());
        }
    }

private:
    std::unique_ptr<CTempFolder> mTemp;
};

QTEST_MAIN(FileLocations)
#include "FileLocations.moc"
