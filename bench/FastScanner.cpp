// A fast scanner through the real window on Qt's offscreen platform: SCANS
// scans of 13 characters typed as key events into the window, one scan every
// INTERVAL microseconds (default 1,000 scans, one a millisecond), Enter after
// each. The keys come from a thread of their own, as a scanner types whatever
// the program is doing. Timed from the first key until the last scan is
// durable (its Enter handled: HandleEntry returns once the line is on the
// device).
//
// The floor, once before and once after: the same lines written with
// write(2) and made durable with fdatasync(2) in a file of the same folder,
// each as soon as the scanner has sent it. Where the disk is slower than the
// scanner this is SCANS times the recording floor; where it is faster, the
// scanner's own pace.
//
//   corvale-bench-scanner [SCANS [INTERVAL]]
//
// Prints "window_ms=W floor_ms=F recordings_ms=R ratio=W/F" (R: SCANS times
// the mean single recording) and exits 0, or names what went wrong and exits
// 1: every scan must be in the day's file once, in order, unmerged, and
// nothing may have been refused, beeped or shown.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "Windows/CMessageBoxes.h"
#include "Windows/CPreferencesManager.h"
#include "Windows/CTavorinRemoteDlg.h"
#include "bench/CDayFileMaker.h"
#include "support/CTempFolder.h"

namespace
{

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point inStart, Clock::time_point inEnd)
{
    return std::chrono::duration<double, std::milli>(inEnd - inStart).count();
}

struct CFloor
{
    double mMilliseconds = -1; // first arrival to the last line durable
    double mRecordings = 0;    // the single recordings' times added up
};

// The floor: the same lines, each written and made durable on its own as
// soon as it has arrived.
CFloor RecordingFloor(const std::string& inPath, const std::vector<std::string>& inLines,
                      std::chrono::microseconds inInterval)
{
    CFloor floor;
    const int fd = open(inPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd == -1)
        return floor;
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < inLines.size(); ++i)
    {
        std::this_thread::sleep_until(start + inInterval * static_cast<long>(i));
        const Clock::time_point recordingStart = Clock::now();
        const std::string& line = inLines[i];
        if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
            fdatasync(fd) != 0)
        {
            close(fd);
            return floor;
        }
        floor.mRecordings += MillisecondsBetween(recordingStart, Clock::now());
    }
    floor.mMilliseconds = MillisecondsBetween(start, Clock::now());
    close(fd);
    return floor;
}

// One keystroke as the scanner sends it: pressed and released.
void PostKey(QWindow* inWindow, int inKey, const QString& inText)
{
    QCoreApplication::postEvent(inWindow,
                                new QKeyEvent(QEvent::KeyPress, inKey, Qt::NoModifier, inText));
    QCoreApplication::postEvent(inWindow,
                                new QKeyEvent(QEvent::KeyRelease, inKey, Qt::NoModifier, inText));
}

int Fail(const std::string& inWhat)
{
    std::fprintf(stderr, "corvale-bench-scanner: %s\n", inWhat.c_str());
    return 1;
}

std::string ReadFile(const std::string& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

int main(int argc, char** argv)
{
    const long scanCount = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    const long intervalMicros = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1000;
    if (scanCount <= 0 || intervalMicros < 0)
        return Fail("usage: corvale-bench-scanner [SCANS [INTERVAL]]");

    // A station of its own: HOME and the current directory in a new folder,
    // started in library inventory, the first-run welcome already given.
    CTempFolder folder;
    folder.BecomeHomeAndCurrentDirectory();
    const std::string dataFolder = CDayFileMaker::DefaultDataFolder();
    Preferences preferences;
    CPreferencesManager::SetDefaults(&preferences);
    preferences.isFirstRun = 0;
    preferences.lastFunction = kFunctionLibraryInventory;
    preferences.lastMode = kModeCheckIn;
    CPreferencesManager::Save(&preferences);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // A box would wait for an answer nobody gives; any box shown fails the run.
    CMessageBoxes::SetTesting(true);

    std::vector<std::string> barcodes;
    std::vector<std::string> lines;
    std::string expected;
    for (long i = 0; i < scanCount; ++i)
    {
        barcodes.push_back(CDayFileMaker::Barcode(static_cast<std::size_t>(i) + 1));
        lines.push_back(barcodes.back() + "\r\n");
        expected += lines.back();
    }

    const std::chrono::microseconds interval(intervalMicros);
    const CFloor floorBefore = RecordingFloor(dataFolder + "floor-before.txt", lines, interval);

    CTavorinRemoteDlg window;
    window.RunGuarded([&window] { window.Initialise(); });
    if (window.GetFailure())
        return Fail("the window did not start");
    window.show();
    window.activateWindow();
    for (int wait = 0; wait < 500 && !window.isActiveWindow(); ++wait)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QWindow* handle = window.windowHandle();
    if (handle == nullptr || !window.isActiveWindow())
        return Fail("the window did not become active");

    // The scanner: each scan's keys at its moment, then the end of the run,
    // which the event queue delivers after the last Enter has been handled.
    Clock::time_point firstKey;
    std::thread scanner(
        [&]
        {
            firstKey = Clock::now();
            for (long i = 0; i < scanCount; ++i)
            {
                std::this_thread::sleep_until(firstKey + interval * i);
                for (const char character : barcodes[static_cast<std::size_t>(i)])
                    PostKey(handle, Qt::Key_0 + (character - '0'), QString(QChar(character)));
                PostKey(handle, Qt::Key_Return, QStringLiteral("\r"));
            }
            QCoreApplication::postEvent(&application, new QEvent(QEvent::Quit));
        });
    // Far beyond any sound run; a hung window ends the run, which then fails.
    QTimer::singleShot(std::chrono::minutes(5), &application, &QCoreApplication::quit);
    QApplication::exec();
    const Clock::time_point lastDurable = Clock::now();
    scanner.join();
    const double windowMilliseconds = MillisecondsBetween(firstKey, lastDurable);

    const CFloor floorAfter = RecordingFloor(dataFolder + "floor-after.txt", lines, interval);
    if (floorBefore.mMilliseconds < 0 || floorAfter.mMilliseconds < 0)
        return Fail("the floor's file could not be written");

    char name[kFileNameSize];
    CController::MakeFileName(CFunctionTable::Get(kFunctionLibraryInventory).mFileNameBase, name);
    if (ReadFile(dataFolder + name) != expected)
        return Fail("the day's file does not hold every scan once, in order");
    if (window.GetController()->mPrimaryCount != scanCount || window.GetBeepCount() != 0 ||
        !CMessageBoxes::GetShown().empty())
        return Fail("a scan was refused, a beep sounded or a box was shown");

    const double floorMilliseconds = (floorBefore.mMilliseconds + floorAfter.mMilliseconds) / 2;
    const double recordingsMilliseconds = (floorBefore.mRecordings + floorAfter.mRecordings) / 2;
    std::printf("window_ms=%.3f floor_ms=%.3f recordings_ms=%.3f ratio=%.4f\n", windowMilliseconds,
                floorMilliseconds, recordingsMilliseconds, windowMilliseconds / floorMilliseconds);
    return 0;
}
