/*
 * Drives the main window through a first run. AnswerWelcome queues an OK for the welcome message
 * box and a handler for the File Locations dialog, then StartWindow shows both before the window
 * opens its day file. Each test gets its own CTempFolder from init, prepared by PrepareWindowTest,
 * and cleanup resets the queued answers before the folder is dropped. The handler records whether
 * the first-run flag was already saved as cleared when the dialog ran. It can also pick a
 * circulation folder, which the queued folder answer supplies.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <QPushButton>
#include <QTest>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "Windows/CFileLocationsDlg.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CPreferencesManager.h"
#include "Windows/CTavorinRemoteDlg.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{
// Compared exactly with the recorded caption, here and in WelcomeWasShown, so any change to the
// window's caption must be made here too.
const QString kWelcomeCaption = QStringLiteral("Welcome to Corvale Remote");
const QString kWelcomeText = QStringLiteral(
    "Please take this time to set up the initial locations to use for your data files.");

// Reads the preferences from the file through the manager the window uses, so a check sees what
// the next start would load.
Preferences LoadPreferences()
{
    Preferences preferences;
    CPreferencesManager::Load(&preferences);
    return preferences;
}

// Where the running window keeps its preferences.
std::string PreferencesFile()
{
    // GetFilePath fills a kPathSize buffer; the text is copied into a std::string before the array
    // goes out of scope.
    char path[kPathSize];
    CPreferencesManager::GetFilePath(path);
    return path;
}

// Queues the operator's part of a first run: OK on the welcome, then in File
// Locations optionally a Change of the circulation row to inFolder, then Save.
// inFlagClearedFirst tells whether the flag was already saved as cleared
// when the dialog ran.
void AnswerWelcome(bool& outFlagClearedFirst, const QString& inFolder = QString())
{
    // One answer is queued, for the welcome box alone; File Locations is handled by the dialog
    // handler below.
    CMessageBoxes::SetNextAnswers({CMessageBoxes::kAnswerOk});
    CMessageBoxes::SetNextDialogHandler(
        [&outFlagClearedFirst, inFolder](QDialog& inDialog)
        {
            // QVERIFY cannot be used inside this handler, because it returns from the enclosing
            // function and this lambda must return an int; qFatal ends the run instead.
            auto* dialog = qobject_cast<CFileLocationsDlg*>(&inDialog);
            if (dialog == nullptr)
                qFatal("File Locations did not run");
            // Both must hold: the file has its full kPreferencesSize and its flag reads 0. A
            // missing or short file counts as not cleared.
            outFlagClearedFirst =
                CTempFolder::ReadFile(PreferencesFile()).size() == kPreferencesSize &&
                LoadPreferences().isFirstRun == 0;
            if (!inFolder.isEmpty())
                dialog->GetChangeButton(kFolderKindCirculation)->click();
            dialog->GetSaveButton()->click();
            // The dialog's own result after Save is what gets recorded as this dialog's answer;
            // the first test expects it to be OK.
            return dialog->result();
        });
    if (!inFolder.isEmpty())
        CMessageBoxes::SetNextFolder(inFolder);
}

// Matches on the caption alone, so other recorded boxes do not affect the answer.
bool WelcomeWasShown()
{
    for (const CMessageBoxes::Shown& shown : CMessageBoxes::GetShown())
    {
        if (shown.mCaption == kWelcomeCaption)
            return true;
    }
    return false;
}
} // namespace

class FirstRun : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        mTemp = std::make_unique<CTempFolder>();
        PrepareWindowTest(*mTemp);
    }

    // Answers and handlers are reset before the folder goes, so nothing queued in one test reaches
    // the next.
    void cleanup()
    {
        CMessageBoxes::Reset();
        mTemp.reset();
    }

    // First-run preferences give the welcome, then File Locations, with the flag cleared and saved
    // before the dialog runs. The window then opens library circulation in check-in, in a default
    // folder created along the way.
    void welcomeThenFileLocationsThenTheDefaultFunction()
    {
        bool flagClearedFirst = false;
        AnswerWelcome(flagClearedFirst);
        auto window = StartWindow();

        const auto& shown = CMessageBoxes::GetShown();
        QCOMPARE(shown.size(), std::size_t{2});
        QCOMPARE(shown[0].mKind, CMessageBoxes::kKindInformation);
        QCOMPARE(shown[0].mCaption, kWelcomeCaption);
        QCOMPARE(shown[0].mText, kWelcomeText);
        QCOMPARE(shown[0].mIcon, QMessageBox::Information);
        QCOMPARE(shown[1].mKind, CMessageBoxes::kKindDialog);
        QCOMPARE(shown[1].mCaption, QStringLiteral("File Locations"));
        QCOMPARE(shown[1].mAnswer, CMessageBoxes::kAnswerOk);
        QVERIFY(flagClearedFirst);

        // Library circulation, check in, in the default folder made on the way.
        QVERIFY(!window->GetFailure());
        QCOMPARE(window->GetFunction(), kFunctionLibraryCirculation);
        QCOMPARE(window->GetMode(), kModeCheckIn);
        QVERIFY(window->GetController()->IsFileOpen());
        // A fresh day file holds only the command line the window writes on opening this function
        // and mode.
        QCOMPARE(DayFileBytes("LibraryCirculation"), FileLines({"%C127L"}));
        const Preferences preferences = LoadPreferences();
        QCOMPARE(preferences.isFirstRun, std::uint8_t{0});
        QCOMPARE(CTempFolder::ReadFile(mTemp->PreferencesFile()).size(), kPreferencesSize);
    }

    // Each row starts a new window in the same folder. The first start finds first run and clears
    // it, and the next two find it cleared. Deleting the preferences file makes the fourth start a
    // first run again.
    void welcomeOnlyWhileThePreferencesSayFirstRun()
    {
        struct Start
        {
            bool mDeletePreferences;
            bool mWelcome;
        };
        const Start starts[] = {{false, true}, {false, false}, {false, false}, {true, true}};
        for (const Start& start : starts)
        {
            if (start.mDeletePreferences)
                std::filesystem::remove(mTemp->PreferencesFile());
            // Cleared for each start, so the counts below belong to this window alone.
            CMessageBoxes::Reset();
            bool flagClearedFirst = false;
            if (start.mWelcome)
                AnswerWelcome(flagClearedFirst);
            auto window = StartWindow();
            QCOMPARE(WelcomeWasShown(), start.mWelcome);
            // Two boxes, the welcome and File Locations, on a first run; none otherwise.
            QCOMPARE(CMessageBoxes::GetShown().size(), std::size_t{start.mWelcome ? 2u : 0u});
            QVERIFY(window->GetController()->IsFileOpen());
        }
    }

    void folderChosenAtTheWelcomeIsUsedAtOnce()
    {
        const std::string folder = mTemp->File("circulation");
        std::filesystem::create_directory(folder);
        bool flagClearedFirst = false;
        AnswerWelcome(flagClearedFirst, QString::fromStdString(folder));
        auto window = StartWindow();

        // No file was open yet: nothing to report as changed.
        for (const CMessageBoxes::Shown& shown : CMessageBoxes::GetShown())
            QVERIFY(shown.mKind != CMessageBoxes::kKindWarning);
        // The chosen folder is stored with a trailing slash: ".../circulation" is saved as
        // ".../circulation/".
        QCOMPARE(std::string(LoadPreferences().dataFolder[kFolderKindCirculation]), folder + "/");
        QVERIFY(window->GetController()->IsFileOpen());
        // The day file is opened in the chosen folder straight away, and none is created in the
        // default folder.
        QCOMPARE(CTempFolder::ReadFile(folder + "/LibraryCirculation2024-03-05.txt"),
                 FileLines({"%C127L"}));
        QVERIFY(!CTempFolder::Exists(DayFilePath("LibraryCirculation")));
    }

private:
    std::unique_ptr<CTempFolder> mTemp;
};

QTEST_MAIN(FirstRun)
#include "FirstRun.moc"
