// One running copy per user: the built corvale-remote started while another
// copy runs asks that one to come forward and ends; a copy killed without
// cleaning up does not keep the next start out. Each test has a runtime
// folder of its own (CTest gives one), so copies on the desk or in other
// builds are never met.

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "Windows/CSingleInstance.h"
#include "Windows/CTavorinRemoteApp.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{
constexpr int kStartMilliseconds = 60000;

// The built program, started with inHome as HOME and current directory on the
// offscreen platform; the runtime folder is the test's.
std::unique_ptr<QProcess> StartProgram(const CTempFolder& inHome)
{
    const QString program = QCoreApplication::applicationDirPath() + "/../corvale-remote";
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(inHome.Path()));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(QString::fromStdString(inHome.Path()));
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, {});
    return process;
}

// True once a started copy has opened its day's file (it reads the clock,
// so the name is not the tests' pinned date).
bool HasDayFile(const CTempFolder& inHome)
{
    const QDir folder(QString::fromStdString(inHome.File("Corvale Remote")));
    return !folder.entryList({QStringLiteral("LibraryInventory*.txt")}, QDir::Files).isEmpty();
}

// Stored function and first run done, so that a started copy opens its
// window without the welcome.
void PrepareHome(CTempFolder& inHome)
{
    inHome.BecomeHomeAndCurrentDirectory();
    StorePreferences(kFunctionLibraryInventory, kModeCheckIn);
}
} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CTempFolder> mHome;
    std::unique_ptr<QProcess> mFirst;

    void EndFirst()
    {
        if (mFirst && mFirst->state() != QProcess::NotRunning)
        {
            mFirst->terminate();
            if (!mFirst->waitForFinished(10000))
                mFirst->kill();
            mFirst->waitForFinished(10000);
        }
    }

private slots:
    void init()
    {
        mHome = std::make_unique<CTempFolder>();
        PrepareHome(*mHome);
        QFile::remove(CSingleInstance::SocketPath());
    }

    void cleanup()
    {
        EndFirst();
        if (QTest::currentTestFailed() && mFirst)
            qWarning("the program said: %s", mFirst->readAll().constData());
        mFirst.reset();
        mHome.reset();
    }

    void theSocketAndLockLieInTheUsersRuntimeFolder()
    {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QVERIFY2(!runtime.isEmpty(), "the test runs with a runtime folder of its own");
        QCOMPARE(QFileInfo(CSingleInstance::SocketPath()).absolutePath(), runtime);
        QCOMPARE(QFileInfo(CSingleInstance::LockPath()).absolutePath(), runtime);
    }

    void aSecondStartBringsTheRunningWindowForwardAndEnds()
    {
        CSingleInstance running;
        QVERIFY(running.Claim());
        QWidget window;
        window.showMinimized();
        running.SetWindow(&window);
        QSignalSpy requested(&running, &CSingleInstance::Requested);

        std::unique_ptr<QProcess> second = StartProgram(*mHome);
        QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, kStartMilliseconds);
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(requested.count(), 1);
        QVERIFY(!window.isMinimized());
        // it ended before it opened anything: no day's file was made
        QVERIFY(!HasDayFile(*mHome));
    }

    void aStartWhileTheProgramRunsEndsAndLeavesItRunning()
    {
        mFirst = StartProgram(*mHome);
        // the first copy is up once it holds its day's file
        QTRY_VERIFY_WITH_TIMEOUT(HasDayFile(*mHome) &&
                                     QFileInfo::exists(CSingleInstance::SocketPath()),
                                 kStartMilliseconds);

        std::unique_ptr<QProcess> second = StartProgram(*mHome);
        QVERIFY(second->waitForFinished(kStartMilliseconds));
        QCOMPARE(second->exitCode(), 0);
        QVERIFY2(second->readAll().indexOf("did not answer") == -1, "the running copy answered");
        QCOMPARE(mFirst->state(), QProcess::Running);

        // and this process, a start of its own, finds it just as well
        CSingleInstance third;
        QVERIFY(!third.Claim());
        QCOMPARE(mFirst->state(), QProcess::Running);
    }

    void aCopyKilledWithoutCleaningUpDoesNotKeepTheNextOut()
    {
        mFirst = StartProgram(*mHome);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(CSingleInstance::SocketPath()),
                                 kStartMilliseconds);
        mFirst->kill();
        QVERIFY(mFirst->waitForFinished(10000));
        QVERIFY2(QFileInfo::exists(CSingleInstance::SocketPath()),
                 "the killed copy left its socket");

        CSingleInstance next;
        QVERIFY(next.Claim());
        QSignalSpy requested(&next, &CSingleInstance::Requested);
        // and it is the one a later start finds
        std::unique_ptr<QProcess> later = StartProgram(*mHome);
        QTRY_VERIFY_WITH_TIMEOUT(later->state() == QProcess::NotRunning, kStartMilliseconds);
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(requested.count(), 1);
    }

    void aLeftoverFileWhereTheSocketBelongsDoesNotKeepTheProgramOut()
    {
        CTempFolder::WriteFile(CSingleInstance::SocketPath().toStdString(), "left over");
        CSingleInstance first;
        QVERIFY(first.Claim());
        QSignalSpy requested(&first, &CSingleInstance::Requested);
        std::unique_ptr<QProcess> second = StartProgram(*mHome);
        QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, kStartMilliseconds);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(requested.count(), 1);
    }
};

int main(int argc, char** argv)
{
    CTavorinRemoteApp application(argc, argv);
    SingleInstanceTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "SingleInstance.moc"
