// Two writers on one day's file. A running corvale-remote (a child process on
// the offscreen platform, HOME and current directory in a temporary folder)
// holds the day's file of library circulation. A second window choosing the
// same function, at its start or from the menu, and corvale-scans import
// into it are refused with "File not opened" and the message that the file
// cannot be opened, and write nothing; corvale-scans check still reads it.

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/FSCTexts.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CScanEntryEdit.h"
#include "support/CProcess.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{

const QString kNotOpened = QString::fromLatin1(kFileWarningTexts[kFileWarningNotOpened]);
const QString kCannotOpen = QString::fromLatin1(kMessageTexts[kMessageCannotOpen]);

// The built programs lie one folder above the tests.
std::string Program(const char* inName)
{
    return (QCoreApplication::applicationDirPath() + "/../" + inName).toStdString();
}

// True when some other open file holds the writer's lock on inPath.
bool IsHeldElsewhere(const std::string& inPath)
{
    const int fd = open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool isHeld = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return isHeld;
}

std::pair<dev_t, ino_t> FileIdentity(const std::string& inPath)
{
    struct stat status = {};
    if (stat(inPath.c_str(), &status) != 0)
        return {0, 0};
    return {status.st_dev, status.st_ino};
}

int CountShown(const QString& inText)
{
    int count = 0;
    for (const CMessageBoxes::Shown& shown : CMessageBoxes::GetShown())
        count +=
            shown.mKind == CMessageBoxes::kKindWarning && shown.mText.startsWith(inText) ? 1 : 0;
    return count;
}

} // namespace

class TwoWritersTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CTempFolder> mFolder;
    std::unique_ptr<CProcess> mFirst;
    std::unique_ptr<CTavorinRemoteDlg> mWindow;
    std::string mDayFile;

    CProcess::Result RunScans(const std::vector<std::string>& inArguments,
                              const std::string& inInput = "")
    {
        std::vector<std::string> arguments = {Program("corvale-scans")};
        arguments.insert(arguments.end(), inArguments.begin(), inArguments.end());
        return CProcess::Run(arguments, inInput, mFolder->Path(), {{"HOME", mFolder->Path()}});
    }

private slots:
    void init()
    {
        mFolder = std::make_unique<CTempFolder>();
        PrepareWindowTest(*mFolder);
        // The first program reads the clock: both take today's file.
        CFSCPlatform::UnpinDate();
        StorePreferences(kFunctionLibraryCirculation, kModeCheckOut);
        const std::pair<dev_t, ino_t> storedPreferences = FileIdentity(mFolder->PreferencesFile());
        char folder[kPathSize];
        CFSCPlatform::GetDefaultDataFolder(folder, sizeof folder);
        char name[kFileNameSize];
        CController::MakeFileName("LibraryCirculation", name);
        mDayFile = std::string(folder) + name;

        const std::string program = Program("corvale-remote");
        QVERIFY2(QFileInfo::exists(QString::fromStdString(program)),
                 "corvale-remote is built beside the tests");
        mFirst = std::make_unique<CProcess>(std::vector<std::string>{program});
        mFirst->SetWorkingDirectory(mFolder->Path());
        mFirst->SetEnvironment("HOME", mFolder->Path());
        mFirst->SetEnvironment("QT_QPA_PLATFORM", "offscreen");
        mFirst->Start();
        // Opened and held, with the mode's command written.
        QTRY_VERIFY_WITH_TIMEOUT(
            IsHeldElsewhere(mDayFile) && CTempFolder::ReadFile(mDayFile) == "%C123H\r\n", 60000);
        // Its start ends by saving the preferences (a new file put in place of
        // the one stored above); preferences a test stores before then would
        // be written over.
        QTRY_VERIFY_WITH_TIMEOUT(FileIdentity(mFolder->PreferencesFile()) != storedPreferences,
                                 60000);
    }

    void cleanup()
    {
        mWindow.reset();
        if (mFirst)
        {
            mFirst->Signal(SIGTERM);
            const CProcess::Result first = mFirst->Wait();
            if (QTest::currentTestFailed())
                qWarning("the first program said: %s%s", first.mOut.c_str(), first.mErr.c_str());
        }
        mFirst.reset();
        mFolder.reset();
        CMessageBoxes::Reset();
    }

    void aSecondWindowIsRefused_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("at its start") << false;
        QTest::newRow("chosen from the menu") << true;
    }

    void aSecondWindowIsRefused()
    {
        QFETCH(bool, fromMenu);
        if (fromMenu)
            StorePreferences(kFunctionLibraryInventory, kModeCheckIn);
        mWindow = StartWindow();
        QVERIFY(!mWindow->GetFailure());
        if (fromMenu)
        {
            QCOMPARE(CountShown(kCannotOpen), 0);
            auto* action = mWindow->findChild<QAction*>(QStringLiteral("actionLibraryCirculation"));
            QVERIFY(action != nullptr);
            action->trigger();
        }
        QCOMPARE(CountShown(kCannotOpen), 1);
        QCOMPARE(Control<QLabel>(*mWindow, kIdFileWarningText)->text(), kNotOpened);
        QCOMPARE(CTempFolder::ReadFile(mDayFile), std::string("%C123H\r\n"));

        // Each scan tries again, is refused again and stays in its field.
        TypeScan("100");
        QCOMPARE(CountShown(kCannotOpen), 2);
        QCOMPARE(mWindow->GetActiveEntryField()->text(), QStringLiteral("100"));
        QCOMPARE(CTempFolder::ReadFile(mDayFile), std::string("%C123H\r\n"));
        QVERIFY(IsHeldElsewhere(mDayFile));
    }

    void anImportIsRefusedAndACheckReads()
    {
        const CProcess::Result import = RunScans(
            {"import", "--function", "library-circulation", "--mode", "check-out"}, "P2\n100\n");
        QCOMPARE(import.mExitCode, 2);
        QVERIFY2(QString::fromStdString(import.mErr).contains(kCannotOpen), import.mErr.c_str());
        QVERIFY(import.mOut.empty());
        QCOMPARE(CTempFolder::ReadFile(mDayFile), std::string("%C123H\r\n"));

        const CProcess::Result check = RunScans({"check", mDayFile});
        QCOMPARE(check.mExitCode, 0);
        QCOMPARE(check.mOut, mDayFile + ": ok: Checkins: 0, Checkouts: 0\n");
        QVERIFY(IsHeldElsewhere(mDayFile));
    }
};

QTEST_MAIN(TwoWritersTest)
#include "TwoWriters.moc"
