/*
 * Tests the warning sound: CWarningTones makes two tones as 16-bit mono samples and plays them on
 * an audio output, or rings the bell, and CWarningSound loads a plug-in from the plug-in folders
 * and falls back to the bell. initTestCase starts a pulseaudio server of the test's own, with only
 * a null sink, and points PULSE_SERVER at its socket before any audio output is asked for. If the
 * server cannot start, mNoServer holds the reason and the tests that need an output skip with it.
 * QTest runs slots in the order declared, so the last test, which stops the server, must stay
 * last.
 */
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "Sound/CWarningTones.h"
#include "Windows/CWarningSound.h"
#include "support/CTempFolder.h"
#include "support/QtWindowHelpers.h"

namespace
{
// Samples in one tone. The product is taken before dividing, so no fraction is lost early: at 8000
// samples a second, 100 ms gives 800000 / 1000 = 800.
constexpr int kToneSamples = CWarningTones::kSampleRate * CWarningTones::kToneMilliseconds / 1000;

// Views the bytes as native 16-bit samples; the pointer holds only while inTones lives unchanged.
const std::int16_t* Samples(const QByteArray& inTones)
{
    return reinterpret_cast<const std::int16_t*>(inTones.constData());
}
} // namespace

// The tones as made, and the sound played on a sound server of the test's own
// whose only output is a null sink: nothing is heard, nothing needs hardware,
// and the server can be taken away while the tones play. The window plays them
// through the plug-in built beside the program; without one it rings the bell.
class WarningSoundTest : public QObject
{
    Q_OBJECT

private:
    // Holds the server's HOME, runtime and config folders and its socket; it must outlive the
    // server.
    std::unique_ptr<CTempFolder> mServerFolder;
    QProcess mServer;
    // Empty while the server runs.
    QString mNoServer; // why there is none

    void StartServer()
    {
        // findExecutable searches PATH. Without pulseaudio, PULSE_SERVER is left as it was.
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty())
        {
            mNoServer = QStringLiteral("pulseaudio is not installed");
            return;
        }
        mServerFolder = std::make_unique<CTempFolder>();
        const QString folder = QString::fromStdString(mServerFolder->Path());
        const QString socket = folder + QStringLiteral("/native");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Each of these names the temporary folder, so the server's config and runtime files go
        // there and not into the user's.
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            environment.insert(QString::fromLatin1(name), folder);
        mServer.setProcessEnvironment(environment);
        // Merged so that readAll below returns all the server printed when it fails.
        mServer.setProcessChannelMode(QProcess::MergedChannels);
        // -n: only the modules named here; a server left behind by a killed
        // test leaves by itself once nobody uses it
        mServer.start(program,
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--exit-idle-time=30"),
                       QStringLiteral("--load=module-null-sink"),
                       QStringLiteral("--load=module-native-protocol-unix socket=") + socket +
                           QStringLiteral(" auth-anonymous=1")});
        // Polls up to 100 times, 100 ms apart (about 10 s), for the socket to appear, and stops
        // early if the server exits; qWait keeps events running meanwhile.
        for (int wait = 0; wait < 100 && mServer.state() != QProcess::NotRunning; ++wait)
        {
            if (QFile::exists(socket))
                break;
            QTest::qWait(100);
        }
        // Either an exit or a socket that never appeared means no server; the reason carries the
        // server's own output.
        if (mServer.state() == QProcess::NotRunning || !QFile::exists(socket))
        {
            mNoServer = QStringLiteral("the sound server did not start: ") +
                        QString::fromLocal8Bit(mServer.readAll());
            return;
        }
        // before anything asks for the audio outputs
        qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    }

    void StopServer()
    {
        // The state check makes a second call a no-op: the last test stops the server, and
        // cleanupTestCase calls this again.
        if (mServer.state() != QProcess::NotRunning)
        {
            // kill, then wait, so the server is gone before the caller goes on.
            mServer.kill();
            mServer.waitForFinished();
        }
    }

private slots:
    void initTestCase()
    {
        StartServer();
        // The plug-in is looked for in the folder the environment names; one test swaps the
        // folders and restores them.
        CWarningSound::SetPluginFolders({qEnvironmentVariable("CORVALE_BINARY_DIR")});
    }

    void cleanupTestCase()
    {
        StopServer();
        // Removed only after the server has stopped, since the folder holds its socket.
        mServerFolder.reset();
    }

    void twoFallingTonesThatFadeInAndOut_data()
    {
        QTest::addColumn<int>("tone");
        QTest::addColumn<int>("hertz");
        QTest::newRow("first, high") << 0 << 880;
        QTest::newRow("second, lower") << 1 << 587;
    }

    void twoFallingTonesThatFadeInAndOut()
    {
        QFETCH(int, tone);
        QFETCH(int, hertz);
        const QAudioFormat format = CWarningTones::Format();
        QCOMPARE(format.sampleFormat(), QAudioFormat::Int16);
        QCOMPARE(format.channelCount(), 1);
        QCOMPARE(format.sampleRate(), CWarningTones::kSampleRate);
        const QByteArray tones = CWarningTones::MakeTones();
        // Two tones of kToneSamples samples each, at two bytes a sample.
        QCOMPARE(tones.size(), 2 * kToneSamples * 2);

        // Tone 0 starts at the first sample, tone 1 at sample kToneSamples.
        const std::int16_t* samples = Samples(tones) + tone * kToneSamples;
        // silent at both ends: no click between the tones or at their edges
        QCOMPARE(samples[0], 0);
        QCOMPARE(samples[kToneSamples - 1], 0);
        int peak = 0;
        int crossings = 0;
        for (int i = 0; i < kToneSamples; ++i)
        {
            // Cast to int before abs, so that -32768 does not overflow.
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
            // Counts a change of sign between neighbours; a zero counts as not negative.
            if (i > 0 && (samples[i - 1] < 0) != (samples[i] < 0))
                ++crossings;
        }
        // The fades must not cut the peak: it comes within 100 of the amplitude scaled to the
        // 16-bit range.
        QVERIFY2(std::abs(peak - static_cast<int>(CWarningTones::kAmplitude * INT16_MAX)) < 100,
                 qPrintable(QString::number(peak)));
        // a tone of hertz crosses zero twice a period
        const int expected = 2 * hertz * CWarningTones::kToneMilliseconds / 1000;
        // Two off is allowed for part-periods at the ends. At 880 Hz, a 250 ms tone would give 2 *
        // 880 * 250 / 1000 = 440.
        QVERIFY2(
            std::abs(crossings - expected) <= 2,
            qPrintable(QStringLiteral("%1 crossings, %2 expected").arg(crossings).arg(expected)));
    }

    void withoutAnOutputTheBellRings()
    {
        CWarningTones sound;
        // A null QAudioDevice is no output: each call rings the bell and no sink is made.
        sound.PlayOn(QAudioDevice());
        sound.PlayOn(QAudioDevice());
        QCOMPARE(sound.GetBellCount(), 2);
        QCOMPARE(sound.GetSoundCount(), 0);
        QVERIFY(sound.GetSink() == nullptr);
    }

    void withoutAPluginThatLoadsTheBellRings_data()
    {
        // QByteArray() is null, but QByteArray("") is only empty, so the last row writes a file of
        // zero bytes.
        QTest::addColumn<QByteArray>("plugin"); // the file's contents; null: no file
        QTest::newRow("no plug-in") << QByteArray();
        QTest::newRow("not a library") << QByteArray("not a library\n");
        QTest::newRow("empty file") << QByteArray("");
    }

    void withoutAPluginThatLoadsTheBellRings()
    {
        QFETCH(QByteArray, plugin);
        CTempFolder folder;
        const QString path = QString::fromStdString(folder.Path());
        if (!plugin.isNull())
        {
            // QFile closes the file when it leaves this scope, before the sound loads.
            QFile file(path + QStringLiteral("/corvale-sound.so"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(plugin);
        }
        // Saved and restored before the checks, so a failing check cannot leave later tests
        // without the plug-in folder.
        const QStringList folders = CWarningSound::GetPluginFolders();
        CWarningSound::SetPluginFolders({path});
        CWarningSound sound;
        sound.Play();
        sound.Play();
        CWarningSound::SetPluginFolders(folders);
        QVERIFY(!sound.HasOutput());
        QCOMPARE(sound.GetBellCount(), 2);
        QCOMPARE(sound.GetSoundCount(), 0);
    }

    void theWindowLoadsThePluginOnceShownAndItRingsWithoutAnOutput()
    {
        CTempFolder folder;
        PrepareWindowTest(folder);
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        const std::unique_ptr<CTavorinRemoteDlg> window = StartWindow();
        const CWarningSound* sound = window->GetWarningSound();
        // Waits until the plug-in has loaded after the window is shown; it reports an output even
        // when no server runs.
        QTRY_VERIFY(sound->HasOutput());
        // Only without a server. With one, the played sound is covered by the tests that follow.
        if (!mNoServer.isEmpty())
        {
            // the plug-in finds no output and rings the bell itself
            TypeScan(QStringLiteral("P12"));
            QCOMPARE(window->GetBeepCount(), 1);
            QCOMPARE(sound->GetBellCount(), 1);
            QCOMPARE(sound->GetSoundCount(), 0);
        }
    }

    void playsOnTheDefaultOutputAndLetsItGo()
    {
        if (!mNoServer.isEmpty())
            QSKIP(qPrintable(mNoServer));
        // With PULSE_SERVER set, the default output is the server's null sink.
        QVERIFY(!QMediaDevices::defaultAudioOutput().isNull());
        CWarningTones sound;
        sound.Play();
        QCOMPARE(sound.GetSoundCount(), 1);
        QCOMPARE(sound.GetBellCount(), 0);
        QAudioSink* sink = sound.GetSink();
        QVERIFY(sink != nullptr);
        QCOMPARE(sink->state(), QAudio::ActiveState);
        // processedUSecs grows once data flows to the sink.
        QTRY_VERIFY(sink->processedUSecs() > 0);

        // a second warning while the first plays starts the tones again
        sound.Play();
        QCOMPARE(sound.GetSoundCount(), 2);
        // The second warning reuses the same sink and makes no new one.
        QCOMPARE(sound.GetSink(), sink);
        QCOMPARE(sink->state(), QAudio::ActiveState);

        // let go once they have been heard, and not taken for a failure
        QTRY_COMPARE_WITH_TIMEOUT(sink->state(), QAudio::StoppedState,
                                  CWarningTones::kHoldMilliseconds + 5000);
        // Reaching the end of the tones stops the sink with no error, so no bell follows.
        QCOMPARE(sink->error(), QAudio::NoError);
        QCOMPARE(sound.GetBellCount(), 0);
    }

    void aRefusedEntrySoundsAndAnAcceptedOneDoesNot()
    {
        if (!mNoServer.isEmpty())
            QSKIP(qPrintable(mNoServer));
        CTempFolder folder;
        PrepareWindowTest(folder);
        StorePreferences(kFunctionLibraryCirculation, kModeCheckIn);
        const std::unique_ptr<CTavorinRemoteDlg> window = StartWindow();
        const CWarningSound* sound = window->GetWarningSound();

        TypeScan(QStringLiteral("P12")); // a patron while checking in
        QCOMPARE(window->GetBeepCount(), 1);
        QCOMPARE(sound->GetSoundCount(), 1);
        QCOMPARE(sound->GetBellCount(), 0);

        // An accepted item is written after the mode's command line and makes no new sound.
        TypeScan(QStringLiteral("200"));
        QCOMPARE(DayFileBytes("LibraryCirculation"), FileLines({"%C127L", "200"}));
        QCOMPARE(sound->GetSoundCount(), 1);
        QCOMPARE(sound->GetBellCount(), 0);
    }

    // Last: the server goes for good.
    void anOutputLostWhilePlayingRingsTheBell()
    {
        if (!mNoServer.isEmpty())
            QSKIP(qPrintable(mNoServer));
        CWarningTones sound;
        sound.Play();
        QCOMPARE(sound.GetSoundCount(), 1);
        // Killing the server while the tones play makes the sink fail; the sound stops its sink
        // and rings the bell instead.
        StopServer();
        QTRY_COMPARE(sound.GetBellCount(), 1);
        QCOMPARE(sound.GetSink()->state(), QAudio::StoppedState);

        // with the server gone, every warning still rings
        sound.Play();
        // No output remains, so this warning goes straight to the bell.
        QTRY_COMPARE(sound.GetBellCount(), 2);
    }
};

QTEST_MAIN(WarningSoundTest)
#include "WarningSound.moc"
