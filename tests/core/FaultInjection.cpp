// The file system failing under every operation that touches it: recording
// scans, choosing a function (creating, opening and re-reading its day's
// file), checking a file read-only, erasing the scans, loading and saving the
// preferences, and the command-line tool's checking, exporting and importing. For each operation
// the n-th call through CFSCSystemCalls fails, for n = 1, 2, ... until the operation runs without
// reaching call n, in four ways:
//   fails once      call n fails (EIO; a refused lock for flock), the rest work
//   short once      call n, a read or write, moves half of its bytes
//   disk full       from call n on nothing may grow: a write stops at the
//                   file's end (ENOSPC once nothing went), no file is created
//   device gone     from call n on every call fails
// Each time: nothing escapes, no descriptor stays open, what the operator is
// told matches what happened, every scan acknowledged is in the day's file
// exactly once, and the file re-reads cleanly afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "CommandLine/CScansTool.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CTornLineRepair.h"
#include "CrossPlatform/FSCTexts.h"
#include "Windows/CPreferencesManager.h"
#include "support/CRecordingWindow.h"
#include "support/CScanSession.h"
#include "support/CTempFolder.h"

namespace
{

// ---------------------------------------------------------------------------
// The failing file system

enum FaultKind : std::uint16_t
{
    kFailsOnce,
    kShortOnce,
    kDiskFull,
    kDeviceGone,
};

const char* const kFaultNames[] = {"FailsOnce", "ShortOnce", "DiskFull", "DeviceGone"};

// Plain functions stand in for the calls, so their state is global.
struct FaultState
{
    std::uint16_t mKind = kFailsOnce;
    long mAt = 0;         // the call that fails first, from 1; 0 while disarmed
    long mCalls = 0;      // calls since arming
    long mInjected = 0;   // calls that were made to fail or fall short
    std::set<int> mOpen;  // descriptors opened through the table, not yet closed
    std::string mCallAt;  // the name of call n, for failure messages
    std::string mCallLog; // the calls since arming, for failure messages
};
FaultState gFault;
long gFaultsInjected = 0; // over the whole test, for its summary line

const CFSCSystemCalls& Real()
{
    return CFSCSystemCalls::Real();
}

// Counts the call; true when it falls at or after call n as the kind says.
bool Strikes(const char* inCall)
{
    if (gFault.mAt == 0)
        return false;
    ++gFault.mCalls;
    gFault.mCallLog += std::to_string(gFault.mCalls) + ":" + inCall + " ";
    if (gFault.mCalls == gFault.mAt)
        gFault.mCallAt = inCall;
    if (gFault.mKind == kFailsOnce || gFault.mKind == kShortOnce)
        return gFault.mCalls == gFault.mAt;
    return gFault.mCalls >= gFault.mAt;
}

// A plain failure, for the kinds that fail every sort of call.
bool Fails(bool inStruck, int inErrno)
{
    if (!inStruck || (gFault.mKind != kFailsOnce && gFault.mKind != kDeviceGone))
        return false;
    ++gFault.mInjected;
    errno = inErrno;
    return true;
}

int FaultyOpen(const char* inPath, int inFlags, mode_t inMode)
{
    const bool struck = Strikes("open");
    if (Fails(struck, EIO))
        return -1;
    struct stat info;
    if (struck && gFault.mKind == kDiskFull && (inFlags & O_CREAT) != 0 &&
        Real().stat(inPath, &info) != 0)
    {
        ++gFault.mInjected;
        errno = ENOSPC;
        return -1;
    }
    const int fd = Real().open(inPath, inFlags, inMode);
    if (fd != -1)
        gFault.mOpen.insert(fd);
    return fd;
}

int FaultyClose(int inFd)
{
    // A failing close still releases the descriptor, as on Linux.
    const bool struck = Strikes("close");
    gFault.mOpen.erase(inFd);
    const int result = Real().close(inFd);
    return Fails(struck, EIO) ? -1 : result;
}

ssize_t FaultyRead(int inFd, void* outBuffer, size_t inCount)
{
    const bool struck = Strikes("read");
    if (Fails(struck, EIO))
        return -1;
    if (struck && gFault.mKind == kShortOnce && inCount > 1)
    {
        ++gFault.mInjected;
        return Real().read(inFd, outBuffer, inCount / 2);
    }
    return Real().read(inFd, outBuffer, inCount);
}

ssize_t FaultyWrite(int inFd, const void* inBuffer, size_t inCount)
{
    const bool struck = Strikes("write");
    if (Fails(struck, EIO))
        return -1;
    if (struck && gFault.mKind == kShortOnce && inCount > 1)
    {
        ++gFault.mInjected;
        return Real().write(inFd, inBuffer, inCount / 2);
    }
    if (struck && gFault.mKind == kDiskFull)
    {
        // Overwriting what the file holds needs no room; growing it does.
        struct stat info = {};
        const off_t position = Real().lseek(inFd, 0, SEEK_CUR);
        if (Real().fstat(inFd, &info) != 0 || position == -1)
            return -1;
        const off_t room = info.st_size > position ? info.st_size - position : 0;
        if (static_cast<off_t>(inCount) > room)
        {
            ++gFault.mInjected;
            if (room == 0)
            {
                errno = ENOSPC;
                return -1;
            }
            return Real().write(inFd, inBuffer, static_cast<size_t>(room));
        }
    }
    return Real().write(inFd, inBuffer, inCount);
}

off_t FaultyLseek(int inFd, off_t inOffset, int inWhence)
{
    return Fails(Strikes("lseek"), EIO) ? -1 : Real().lseek(inFd, inOffset, inWhence);
}

int FaultyFdatasync(int inFd)
{
    return Fails(Strikes("fdatasync"), EIO) ? -1 : Real().fdatasync(inFd);
}

int FaultyFsync(int inFd)
{
    return Fails(Strikes("fsync"), EIO) ? -1 : Real().fsync(inFd);
}

int FaultyFtruncate(int inFd, off_t inLength)
{
    const bool struck = Strikes("ftruncate");
    if (Fails(struck, EIO))
        return -1;
    struct stat info = {};
    if (struck && gFault.mKind == kDiskFull && Real().fstat(inFd, &info) == 0 &&
        inLength > info.st_size)
    {
        ++gFault.mInjected;
        errno = ENOSPC;
        return -1;
    }
    return Real().ftruncate(inFd, inLength);
}

int FaultyFstat(int inFd, struct stat* outInfo)
{
    return Fails(Strikes("fstat"), EIO) ? -1 : Real().fstat(inFd, outInfo);
}

int FaultyStat(const char* inPath, struct stat* outInfo)
{
    return Fails(Strikes("stat"), EIO) ? -1 : Real().stat(inPath, outInfo);
}

int FaultyUnlink(const char* inPath)
{
    return Fails(Strikes("unlink"), EIO) ? -1 : Real().unlink(inPath);
}

int FaultyFlock(int inFd, int inOperation)
{
    return Fails(Strikes("flock"), EWOULDBLOCK) ? -1 : Real().flock(inFd, inOperation);
}

int FaultyMkdir(const char* inPath, mode_t inMode)
{
    const bool struck = Strikes("mkdir");
    if (Fails(struck, EIO))
        return -1;
    if (struck && gFault.mKind == kDiskFull)
    {
        ++gFault.mInjected;
        errno = ENOSPC;
        return -1;
    }
    return Real().mkdir(inPath, inMode);
}

int FaultyRename(const char* inFrom, const char* inTo)
{
    return Fails(Strikes("rename"), EIO) ? -1 : Real().rename(inFrom, inTo);
}

const CFSCSystemCalls kFaultyCalls = {
    FaultyOpen,      FaultyClose, FaultyRead,      FaultyWrite,  FaultyLseek,
    FaultyFdatasync, FaultyFsync, FaultyFtruncate, FaultyFstat,  FaultyStat,
    FaultyUnlink,    FaultyFlock, FaultyMkdir,     FaultyRename,
};

// From construction the calls go through the faulty table, disarmed, and
// every descriptor is counted; Arm and Disarm bracket the operation under test.
class CFaultyFileSystem
{
public:
    explicit CFaultyFileSystem(std::uint16_t inKind)
    {
        gFault = FaultState();
        gFault.mKind = inKind;
        CFSCSystemCalls::Current() = kFaultyCalls;
    }
    ~CFaultyFileSystem() { CFSCSystemCalls::Reset(); }
    CFaultyFileSystem(const CFaultyFileSystem&) = delete;
    CFaultyFileSystem& operator=(const CFaultyFileSystem&) = delete;

    void Arm(long inAt)
    {
        gFault.mAt = inAt;
        gFault.mCalls = 0;
    }
    void Disarm()
    {
        mReached = gFault.mCalls >= gFault.mAt;
        gFaultsInjected += gFault.mInjected;
        gFault.mAt = 0;
    }
    // Whether the armed operation came as far as the failing call.
    bool Reached() const { return mReached; }
    const std::set<int>& OpenDescriptors() const { return gFault.mOpen; }

private:
    bool mReached = false;
};

std::size_t CountProcessDescriptors()
{
    std::size_t count = 0;
    if (DIR* folder = opendir("/proc/self/fd"))
    {
        while (readdir(folder) != nullptr)
            ++count;
        closedir(folder);
    }
    return count;
}

// Runs inAttempt(n) for n = 1, 2, ... until it no longer reaches call n or a
// check failed; inAttempt returns whether it reached it.
template <class Attempt> void ForEveryCall(Attempt inAttempt)
{
    const long injectedBefore = gFaultsInjected;
    long n = 1;
    for (;; ++n)
    {
        SCOPED_TRACE("failing from call " + std::to_string(n));
        const std::size_t descriptorsBefore = CountProcessDescriptors();
        const bool reached = inAttempt(n);
        if (testing::Test::HasFailure())
            std::printf("call %ld was %s; the calls: %s\n", n, gFault.mCallAt.c_str(),
                        gFault.mCallLog.c_str());
        EXPECT_EQ(CountProcessDescriptors(), descriptorsBefore) << "a descriptor was left open";
        if (!reached || testing::Test::HasFailure())
            break;
        ASSERT_LT(n, 5000) << "the operation never completes";
    }
    std::printf("[ faults   ] %ld runs failing from another call, %ld calls failed or fell short\n",
                n - 1, gFaultsInjected - injectedBefore);
}

// ---------------------------------------------------------------------------
// The station: a folder as HOME and current directory, the preferences
// naming the default data folder for every kind, the date pinned.

constexpr const char* kCirculationScans = "%C123H\r\nP100\r\n1001\r\n%C127L\r\n1002\r\n";
constexpr const char* kInventoryScans = "1001\r\n1002\r\n";

std::vector<std::string> SplitLines(const std::string& inBytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < inBytes.size())
    {
        std::size_t end = inBytes.find("\r\n", start);
        if (end == std::string::npos)
            end = inBytes.size();
        lines.push_back(inBytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool IsCommandLine(const std::string& inLine)
{
    for (const char* command : kCommandStrings)
        if (inLine == command)
            return true;
    return false;
}

// What the window shows, and what a reading of the file gives.
struct Shown
{
    std::int32_t mPrimary = 0;
    std::int32_t mSecondary = 0;
    std::vector<std::string> mLines;
    std::string mTarget;

    bool operator==(const Shown& inOther) const = default;
};

void PrintTo(const Shown& inShown, std::ostream* outStream)
{
    *outStream << "counters " << inShown.mPrimary << ", " << inShown.mSecondary << ", target \""
               << inShown.mTarget << "\", lines:";
    for (const std::string& line : inShown.mLines)
        *outStream << " \"" << line << "\"";
}

Shown ShownBy(const CController& inController)
{
    return Shown{inController.mPrimaryCount, inController.mSecondaryCount,
                 CScanSession::DisplayLines(inController), CScanSession::Target(inController)};
}

class CStation
{
public:
    CStation(std::uint16_t inFunction, std::uint16_t inMode) : mFunction(inFunction)
    {
        mFolder.BecomeHomeAndCurrentDirectory();
        CFSCPlatform::PinDate(2007, 3, 5);
        CFSCPlatform::CreateDefaultDataFolder();
        char folder[kPathSize];
        CFSCPlatform::GetDefaultDataFolder(folder, sizeof folder);
        mDataFolder = folder;
        StorePreferences(kFunctionTextbookCirculation, kModeCheckOutAlternate);
        mWindow.SetFunction(inFunction, inMode);
    }
    ~CStation()
    {
        Leave();
        CFSCPlatform::UnpinDate();
    }
    CStation(const CStation&) = delete;
    CStation& operator=(const CStation&) = delete;

    // The record every test starts from: not the first run, every folder the default.
    static Preferences Stored(std::uint16_t inFunction, std::uint16_t inMode)
    {
        Preferences record;
        CPreferencesManager::SetDefaults(&record);
        record.isFirstRun = 0;
        record.lastFunction = inFunction;
        record.lastMode = inMode;
        return record;
    }
    void StorePreferences(std::uint16_t inFunction, std::uint16_t inMode)
    {
        Preferences record = Stored(inFunction, inMode);
        CPreferencesManager::Save(&record);
    }

    // The function chosen in the window: a new controller opens its file.
    void Choose()
    {
        Leave();
        mWindow.SetFunction(mFunction, mWindow.GetMode());
        mController = CFunctionTable::CreateController(mFunction, mWindow.GetGlue());
        mWindow.SetController(mController.get());
        mController->OpenFile();
    }
    void Leave()
    {
        mWindow.SetController(nullptr);
        mController.reset();
    }

    // The file as a fresh controller reads it, read-only, with the real calls.
    bool ReRead(Shown& outShown, std::uint16_t inMode) const
    {
        CRecordingWindow window;
        window.SetFunction(mFunction, inMode);
        std::unique_ptr<CController> reader =
            CFunctionTable::CreateController(mFunction, window.GetGlue());
        window.SetController(reader.get());
        const bool isClean = reader->CheckFile(DayFilePath().c_str());
        outShown = ShownBy(*reader);
        window.SetController(nullptr);
        return isClean;
    }

    std::string DayFilePath() const
    {
        char name[kFileNameSize];
        CController::MakeFileName(CFunctionTable::Get(mFunction).mFileNameBase, name);
        return mDataFolder + name;
    }
    bool HasDayFile() const { return CTempFolder::Exists(DayFilePath()); }
    std::string DayFileBytes() const { return CTempFolder::ReadFile(DayFilePath()); }
    void WriteDayFile(const std::string& inBytes) const
    {
        CTempFolder::WriteFile(DayFilePath(), inBytes);
    }
    std::string PreferencesFile() const { return mFolder.PreferencesFile(); }
    std::string PreferencesBytes() const { return CTempFolder::ReadFile(PreferencesFile()); }

    CController& Controller() { return *mController; }
    CRecordingWindow& Window() { return mWindow; }
    std::uint16_t Function() const { return mFunction; }

    // The command line a circulation function writes for a mode; empty for the others.
    std::string ModeCommandLine(std::uint16_t inMode)
    {
        if (CFunctionTable::Get(mFunction).mFolderKind != kFolderKindCirculation)
            return "";
        CommandEntry command;
        mController->GetCommand(inMode, command);
        char text[kEntryFieldSize];
        CController::GetCommandString(command.mCommand, text);
        return std::string(text) + "\r\n";
    }

private:
    CTempFolder mFolder;
    std::string mDataFolder;
    std::uint16_t mFunction;
    CRecordingWindow mWindow;
    std::unique_ptr<CController> mController;
};

bool HasEvent(const CRecordingWindow& inWindow, const std::string& inPrefix)
{
    for (const std::string& event : inWindow.Events())
        if (event.compare(0, inPrefix.size(), inPrefix) == 0)
            return true;
    return false;
}

// The window was told why the file is not open: a warning line and a box.
bool ReportsFileTrouble(const CRecordingWindow& inWindow)
{
    return HasEvent(inWindow, "FileWarning ") &&
           (HasEvent(inWindow, "Message ") || HasEvent(inWindow, "ParseError "));
}

// A scan once the device works again. A circulation function whose target
// could not be ended asks for the target again (an entry warning); the
// operator scans once more.
bool ScanAgainIfRefused(CStation& ioStation, const std::string& inEntry)
{
    ioStation.Window().ClearEvents();
    if (ioStation.Controller().HandleEntry(inEntry.c_str()))
        return true;
    return ioStation.Window().GetEntryWarning() != kNone16 &&
           ioStation.Controller().HandleEntry(inEntry.c_str());
}

// ---------------------------------------------------------------------------
// Cases

struct FunctionCase
{
    const char* mName;
    std::uint16_t mFunction;
    std::uint16_t mMode;
    const char* mScans;                // the day's file before the operation
    std::vector<std::string> mEntries; // scanned during the operation, barcodes unique
};

const FunctionCase kFunctionCases[] = {
    {"LibraryCheckOut",
     kFunctionLibraryCirculation,
     kModeCheckOut,
     kCirculationScans,
     {"P200", "2001", "2002", "%C127L", "2003", "%C123H", "P300", "3001"}},
    {"LibraryInventory",
     kFunctionLibraryInventory,
     kModeCheckIn,
     kInventoryScans,
     {"2001", "2002", "2003", "2004"}},
};

void PrintTo(const FunctionCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

std::string Name(std::uint16_t inKind, const FunctionCase& inCase)
{
    return std::string(kFaultNames[inKind]) + "_" + inCase.mName;
}

class FaultInjection : public testing::TestWithParam<std::tuple<std::uint16_t, FunctionCase>>
{
protected:
    std::uint16_t Kind() const { return std::get<0>(GetParam()); }
    const FunctionCase& Case() const { return std::get<1>(GetParam()); }
    // Only when the device stays gone may a failure be beyond taking back.
    bool MayLeaveUnacknowledgedScan() const { return Kind() == kDeviceGone; }
};

// ---------------------------------------------------------------------------
// Recording

TEST_P(FaultInjection, RecordingKeepsEveryAcknowledgedScanOnceAndNothingElse)
{
    ForEveryCall(
        [&](long inAt)
        {
            CFaultyFileSystem fileSystem(Kind());
            CStation station(Case().mFunction, Case().mMode);
            station.WriteDayFile(Case().mScans);
            station.Choose();
            const std::string before = station.DayFileBytes();

            std::vector<std::string> acknowledged;
            std::vector<std::string> unacknowledged;
            fileSystem.Arm(inAt);
            for (const std::string& entry : Case().mEntries)
            {
                // As the window does: a scan it could not write stays in the
                // field and the operator presses Enter once more.
                bool consumed = false;
                for (int attempt = 0; attempt < 2 && !consumed; ++attempt)
                {
                    station.Window().ClearEvents();
                    EXPECT_NO_THROW(consumed = station.Controller().HandleEntry(entry.c_str()));
                    if (!consumed)
                    {
                        // A check-out target that could not be written is
                        // due first: the copies meanwhile are refused out
                        // loud, never checked out to the patron before.
                        if (station.Window().GetEntryWarning() != kNone16)
                        {
                            EXPECT_TRUE(station.Controller().IsTargetDue())
                                << entry << " is a scan the function takes";
                            continue;
                        }
                        EXPECT_TRUE(station.Window().Count("Beep") > 0 ||
                                    ReportsFileTrouble(station.Window()))
                            << entry << " was not written and nobody was told\n"
                            << station.Window().EventsText();
                    }
                }
                if (IsCommandLine(entry))
                    continue;
                (consumed ? acknowledged : unacknowledged).push_back(entry);
            }
            fileSystem.Disarm();

            const bool isOpenAtEnd = station.Controller().IsFileOpen();
            const Shown live = ShownBy(station.Controller());
            const std::uint16_t mode = station.Window().GetMode();
            station.Leave();
            EXPECT_TRUE(fileSystem.OpenDescriptors().empty());

            const std::string after = station.DayFileBytes();
            EXPECT_EQ(after.compare(0, before.size(), before), 0)
                << "the scans before the fault stay as they were:\n"
                << after;
            const std::vector<std::string> added = SplitLines(after.substr(before.size()));
            std::multiset<std::string> written(added.begin(), added.end());
            for (const std::string& line : added)
                EXPECT_TRUE(IsCommandLine(line) ||
                            std::find(Case().mEntries.begin(), Case().mEntries.end(), line) !=
                                Case().mEntries.end())
                    << "\"" << line << "\" was never scanned";
            for (const std::string& entry : acknowledged)
                EXPECT_EQ(written.count(entry), 1u) << entry << " was acknowledged";
            for (const std::string& entry : unacknowledged)
                EXPECT_LE(written.count(entry), MayLeaveUnacknowledgedScan() ? 1u : 0u)
                    << entry << " was not acknowledged";

            Shown read;
            EXPECT_TRUE(station.ReRead(read, mode)) << after;
            // A file still open shows what the file holds.
            if (isOpenAtEnd)
            {
                EXPECT_EQ(read, live) << after;
            }
            return fileSystem.Reached();
        });
}

// ---------------------------------------------------------------------------
// Choosing the function: opening and re-reading a day's file, or creating it

TEST_P(FaultInjection, ChoosingTheFunctionOpensRereadsOrReports)
{
    for (const bool hasFile : {true, false})
    {
        SCOPED_TRACE(hasFile ? "the day's file exists" : "no day's file yet");
        ForEveryCall(
            [&](long inAt)
            {
                CFaultyFileSystem fileSystem(Kind());
                CStation station(Case().mFunction, Case().mMode);
                if (hasFile)
                    station.WriteDayFile(Case().mScans);
                Shown expected;
                if (hasFile)
                {
                    EXPECT_TRUE(station.ReRead(expected, Case().mMode));
                }

                fileSystem.Arm(inAt);
                EXPECT_NO_THROW(station.Choose());
                fileSystem.Disarm();

                CRecordingWindow& window = station.Window();
                const std::string bytes = station.HasDayFile() ? station.DayFileBytes() : "";
                const std::string original = hasFile ? Case().mScans : "";
                const std::string command = station.ModeCommandLine(Case().mMode);
                if (station.Controller().IsFileOpen())
                {
                    EXPECT_EQ(window.GetFileWarning(), kNone16) << window.EventsText();
                    EXPECT_EQ(station.Controller().mPrimaryCount, expected.mPrimary);
                    EXPECT_EQ(station.Controller().mSecondaryCount, expected.mSecondary);
                    // the mode's command line, or a beep for it
                    if (!command.empty() && bytes != original + command)
                    {
                        EXPECT_EQ(bytes, original);
                        EXPECT_GT(window.Count("Beep"), 0) << window.EventsText();
                    }
                    else
                    {
                        EXPECT_EQ(bytes, original + command);
                    }
                }
                else if (ReportsFileTrouble(window))
                {
                    EXPECT_EQ(bytes, original) << "a file not opened is not written";
                }
                else
                {
                    // Opened and read, but the mode's command could not be
                    // written nor taken back: the file was closed with a beep.
                    EXPECT_GT(window.Count("Beep"), 0) << window.EventsText();
                    EXPECT_TRUE(bytes == original || bytes == original + command) << bytes;
                }

                // The next scan, on a sound device, retries and is written
                // once, after all that the file held.
                const std::string entry = Case().mEntries.back();
                EXPECT_TRUE(ScanAgainIfRefused(station, entry)) << station.Window().EventsText();
                station.Leave();
                EXPECT_TRUE(fileSystem.OpenDescriptors().empty());
                EXPECT_EQ(station.DayFileBytes().compare(0, original.size(), original), 0)
                    << station.DayFileBytes();
                const std::vector<std::string> lines = SplitLines(station.DayFileBytes());
                EXPECT_EQ(std::count(lines.begin(), lines.end(), entry), 1);
                Shown read;
                EXPECT_TRUE(station.ReRead(read, Case().mMode)) << station.DayFileBytes();
                return fileSystem.Reached();
            });
        if (HasFailure())
            return;
    }
}

// ---------------------------------------------------------------------------
// Checking a file read-only, as corvale-scans check does

TEST_P(FaultInjection, CheckingReadsTheFileOrReportsAndNeverWrites)
{
    ForEveryCall(
        [&](long inAt)
        {
            CFaultyFileSystem fileSystem(Kind());
            CStation station(Case().mFunction, Case().mMode);
            station.WriteDayFile(Case().mScans);
            Shown expected;
            EXPECT_TRUE(station.ReRead(expected, Case().mMode));

            CRecordingWindow window;
            window.SetFunction(Case().mFunction, Case().mMode);
            std::unique_ptr<CController> checker =
                CFunctionTable::CreateController(Case().mFunction, window.GetGlue());
            window.SetController(checker.get());
            bool isClean = false;
            fileSystem.Arm(inAt);
            EXPECT_NO_THROW(isClean = checker->CheckFile(station.DayFilePath().c_str()));
            fileSystem.Disarm();
            window.SetController(nullptr);

            if (isClean)
            {
                EXPECT_EQ(ShownBy(*checker), expected);
            }
            else
            {
                EXPECT_TRUE(ReportsFileTrouble(window)) << window.EventsText();
            }
            checker.reset();
            EXPECT_TRUE(fileSystem.OpenDescriptors().empty());
            EXPECT_EQ(station.DayFileBytes(), Case().mScans);
            return fileSystem.Reached();
        });
}

// ---------------------------------------------------------------------------
// The command-line tool, run in this process so that its calls go through
// the failing file system: `check` and `export` of a sound day's file, and
// `import` of a batch file. A call that fails leaves the file unreadable,
// never corrupt, and a batch that could not be read to its end is never
// taken for a whole one.

struct ToolRun
{
    int mStatus = 0;
    std::string mOut;
    std::string mErr;
};

ToolRun RunTool(const std::vector<std::string>& inArguments)
{
    std::vector<std::string> arguments = {"corvale-scans"};
    arguments.insert(arguments.end(), inArguments.begin(), inArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    CScansTool tool;
    ToolRun run;
    run.mStatus = tool.Run(static_cast<int>(argv.size()), argv.data(), in, out, err);
    run.mOut = out.str();
    run.mErr = err.str();
    return run;
}

void PrintTo(const ToolRun& inRun, std::ostream* outStream)
{
    *outStream << "status " << inRun.mStatus << ", out \"" << inRun.mOut << "\", err \""
               << inRun.mErr << "\"";
}

TEST_P(FaultInjection, TheToolCallsASoundFileUnreadableNeverCorrupt)
{
    for (const char* verb : {"check", "export"})
    {
        SCOPED_TRACE(verb);
        ForEveryCall(
            [&](long inAt)
            {
                CFaultyFileSystem fileSystem(Kind());
                CStation station(Case().mFunction, Case().mMode);
                station.WriteDayFile(Case().mScans);
                const std::vector<std::string> arguments = {verb, station.DayFilePath()};
                const ToolRun sound = RunTool(arguments);
                EXPECT_EQ(sound.mStatus, CScansTool::kExitOk) << testing::PrintToString(sound);

                fileSystem.Arm(inAt);
                const ToolRun run = RunTool(arguments);
                fileSystem.Disarm();

                EXPECT_EQ((run.mOut + run.mErr).find("corrupt"), std::string::npos)
                    << testing::PrintToString(run);
                if (run.mStatus == CScansTool::kExitOk)
                {
                    EXPECT_EQ(run.mOut, sound.mOut);
                    EXPECT_EQ(run.mErr, "");
                }
                else
                {
                    // Named as unreadable, or for export, as a file that
                    // read differently the second time.
                    EXPECT_EQ(run.mStatus, CScansTool::kExitFailure);
                    EXPECT_TRUE(
                        run.mErr.find(station.DayFilePath() + ": cannot be read: ") !=
                            std::string::npos ||
                        run.mErr.find(station.DayFilePath() + ": changed while it was exported") !=
                            std::string::npos)
                        << testing::PrintToString(run);
                }
                EXPECT_TRUE(fileSystem.OpenDescriptors().empty());
                EXPECT_EQ(station.DayFileBytes(), Case().mScans);
                return fileSystem.Reached();
            });
        if (HasFailure())
            return;
    }
}

TEST_P(FaultInjection, TheToolImportsAWholeBatchOrSaysItDidNot)
{
    ForEveryCall(
        [&](long inAt)
        {
            CFaultyFileSystem fileSystem(Kind());
            CStation station(Case().mFunction, Case().mMode);
            std::string batch;
            for (const std::string& entry : Case().mEntries)
                batch += entry + "\n";
            const std::string folder =
                station.DayFilePath().substr(0, station.DayFilePath().find_last_of('/') + 1);
            const std::string batchPath = folder + "batch.txt";
            CTempFolder::WriteFile(batchPath, batch);
            const std::vector<std::string> arguments = {"import",
                                                        "--function",
                                                        CFunctionTable::Get(Case().mFunction).mName,
                                                        "--mode",
                                                        Case().mMode == kModeCheckOut ? "check-out"
                                                                                      : "check-in",
                                                        "--folder",
                                                        folder,
                                                        batchPath};
            station.WriteDayFile(Case().mScans);
            const ToolRun sound = RunTool(arguments);
            EXPECT_EQ(sound.mStatus, CScansTool::kExitOk) << testing::PrintToString(sound);
            const std::string imported = station.DayFileBytes();

            station.WriteDayFile(Case().mScans);
            fileSystem.Arm(inAt);
            const ToolRun run = RunTool(arguments);
            fileSystem.Disarm();

            if (run.mStatus == CScansTool::kExitOk)
            {
                EXPECT_EQ(station.DayFileBytes(), imported);
                EXPECT_EQ(run.mOut, sound.mOut);
            }
            else
            {
                EXPECT_NE(run.mErr, "") << testing::PrintToString(run);
            }
            EXPECT_EQ(CTempFolder::ReadFile(batchPath), batch);
            EXPECT_TRUE(fileSystem.OpenDescriptors().empty());
            return fileSystem.Reached();
        });
}

// ---------------------------------------------------------------------------
// Erasing the scans

TEST_P(FaultInjection, ErasingEndsWithTheOldFileOrANewOneAndSaysWhich)
{
    ForEveryCall(
        [&](long inAt)
        {
            CFaultyFileSystem fileSystem(Kind());
            CStation station(Case().mFunction, Case().mMode);
            station.WriteDayFile(Case().mScans);
            station.Choose();
            // a target scanned, so that ending it writes into the file that goes
            station.Controller().HandleEntry(Case().mEntries.front().c_str());
            const std::string before = station.DayFileBytes();
            const std::string command = station.ModeCommandLine(Case().mMode);
            station.Window().ClearEvents();

            fileSystem.Arm(inAt);
            EXPECT_NO_THROW(station.Controller().EraseScans());
            fileSystem.Disarm();

            CRecordingWindow& window = station.Window();
            const bool hasFile = station.HasDayFile();
            const std::string bytes = hasFile ? station.DayFileBytes() : "";
            if (window.Count("StartOver") > 0)
            {
                // A data folder that seemed gone is the only thing to tell.
                for (std::uint16_t message = 0; message < kMessageCount; ++message)
                {
                    if (message != kMessageLocationMissing)
                    {
                        EXPECT_EQ(window.Count("Message " + std::to_string(message)), 0)
                            << window.EventsText();
                    }
                }
                EXPECT_EQ(station.Controller().mPrimaryCount, 0);
                EXPECT_EQ(station.Controller().mSecondaryCount, 0);
                EXPECT_TRUE(hasFile);
                // The mode's command line (again for a target ended late), or
                // a beep for it.
                for (const std::string& line : SplitLines(bytes))
                    EXPECT_EQ(line + "\r\n", command) << bytes;
                if (bytes.empty() && !command.empty())
                {
                    EXPECT_GT(window.Count("Beep"), 0) << window.EventsText();
                }
            }
            else
            {
                EXPECT_EQ(window.Count("Message " + std::to_string(kMessageEraseFailed)), 1)
                    << window.EventsText();
                EXPECT_EQ(window.GetFileWarning(), kFileWarningNotOpened);
                // The old scans all there, perhaps with the ended target's
                // command; or a new file begun; or none yet.
                const bool isOld = bytes.compare(0, before.size(), before) == 0;
                const bool isNew = bytes.empty() || bytes == command;
                EXPECT_TRUE(isOld || isNew) << bytes;
            }

            // On a sound device the next scan goes into whichever file is
            // there, after all that it held.
            const std::string entry = Case().mEntries.back();
            EXPECT_TRUE(ScanAgainIfRefused(station, entry)) << station.Window().EventsText();
            station.Leave();
            EXPECT_TRUE(fileSystem.OpenDescriptors().empty());
            EXPECT_EQ(station.DayFileBytes().compare(0, bytes.size(), bytes), 0)
                << station.DayFileBytes();
            const std::vector<std::string> lines = SplitLines(station.DayFileBytes());
            EXPECT_EQ(std::count(lines.begin(), lines.end(), entry), 1);
            Shown read;
            EXPECT_TRUE(station.ReRead(read, Case().mMode)) << station.DayFileBytes();
            return fileSystem.Reached();
        });
}

// ---------------------------------------------------------------------------
// Repairing a last line cut short, as corvale-scans repair and the window's
// question do

TEST_P(FaultInjection, RepairingLeavesTheFileAsItWasOrRepairedAndSaysWhich)
{
    ForEveryCall(
        [&](long inAt)
        {
            CFaultyFileSystem fileSystem(Kind());
            CStation station(Case().mFunction, Case().mMode);
            const std::string sound = Case().mScans;
            const std::string torn = sound + "31000";
            station.WriteDayFile(torn);
            const std::string path = station.DayFilePath();
            const std::string copy = path + CTornLineRepair::kCopySuffix;

            CRecordingWindow window;
            window.SetFunction(Case().mFunction, Case().mMode);
            std::unique_ptr<CController> repairer =
                CFunctionTable::CreateController(Case().mFunction, window.GetGlue());
            window.SetController(repairer.get());
            CTornLineRepair::Report report;
            CTornLineRepair::Outcome outcome = CTornLineRepair::kFailed;
            fileSystem.Arm(inAt);
            EXPECT_NO_THROW(outcome = repairer->RepairFile(path.c_str(), false, report));
            fileSystem.Disarm();
            window.SetController(nullptr);
            repairer.reset();
            EXPECT_TRUE(fileSystem.OpenDescriptors().empty());

            const std::string bytes = station.DayFileBytes();
            if (outcome == CTornLineRepair::kRepaired)
            {
                EXPECT_EQ(bytes, sound);
                EXPECT_EQ(report.mCopyPath, copy);
                EXPECT_EQ(CTempFolder::ReadFile(copy), torn);
            }
            else
            {
                // Said, and nothing else than the one line gone: a cut made but
                // not known to be on the device is reported too.
                EXPECT_EQ(outcome, CTornLineRepair::kFailed);
                EXPECT_FALSE(report.mProblem.empty());
                EXPECT_TRUE(bytes == torn || bytes == sound) << bytes;
                // The copy is whole, or gone; only a device gone for good may
                // keep one begun.
                if (bytes == sound || (CTempFolder::Exists(copy) && Kind() != kDeviceGone))
                {
                    EXPECT_EQ(CTempFolder::ReadFile(copy), torn) << report.mProblem;
                }
            }

            // On a sound device the repair is made, or was.
            CRecordingWindow again;
            again.SetFunction(Case().mFunction, Case().mMode);
            repairer = CFunctionTable::CreateController(Case().mFunction, again.GetGlue());
            const CTornLineRepair::Outcome second =
                repairer->RepairFile(path.c_str(), false, report);
            EXPECT_TRUE(second == CTornLineRepair::kRepaired || second == CTornLineRepair::kSound)
                << report.mProblem;
            EXPECT_EQ(station.DayFileBytes(), sound);
            Shown read;
            EXPECT_TRUE(station.ReRead(read, Case().mMode));
            return fileSystem.Reached();
        });
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultInjection,
    testing::Combine(testing::Values(kFailsOnce, kShortOnce, kDiskFull, kDeviceGone),
                     testing::ValuesIn(kFunctionCases)),
    [](const testing::TestParamInfo<std::tuple<std::uint16_t, FunctionCase>>& inInfo)
    { return Name(std::get<0>(inInfo.param), std::get<1>(inInfo.param)); });

// ---------------------------------------------------------------------------
// The preferences

class PreferencesFaults : public testing::TestWithParam<std::uint16_t>
{
};

bool SameRecord(const Preferences& inLeft, const Preferences& inRight)
{
    return std::memcmp(&inLeft, &inRight, sizeof inLeft) == 0;
}

TEST_P(PreferencesFaults, LoadGivesTheStoredRecordOrTheDefaults)
{
    ForEveryCall(
        [&](long inAt)
        {
            CFaultyFileSystem fileSystem(GetParam());
            CStation station(kFunctionLibraryInventory, kModeCheckIn);
            station.StorePreferences(kFunctionAssetCirculation, kModeCheckOutAlternate);
            const std::string bytes = station.PreferencesBytes();

            Preferences loaded;
            fileSystem.Arm(inAt);
            EXPECT_NO_THROW(CPreferencesManager::Load(&loaded));
            fileSystem.Disarm();

            Preferences defaults;
            CPreferencesManager::SetDefaults(&defaults);
            const Preferences stored =
                CStation::Stored(kFunctionAssetCirculation, kModeCheckOutAlternate);
            EXPECT_TRUE(SameRecord(loaded, stored) || SameRecord(loaded, defaults));
            EXPECT_TRUE(fileSystem.OpenDescriptors().empty());
            EXPECT_EQ(station.PreferencesBytes(), bytes);
            return fileSystem.Reached();
        });
}

TEST_P(PreferencesFaults, SaveLeavesTheOldRecordOrTheNewOne)
{
    for (const bool hasFile : {true, false})
    {
        SCOPED_TRACE(hasFile ? "over a stored record" : "the first record");
        ForEveryCall(
            [&](long inAt)
            {
                CFaultyFileSystem fileSystem(GetParam());
                CStation station(kFunctionLibraryInventory, kModeCheckIn);
                if (!hasFile)
                    unlink(station.PreferencesFile().c_str());

                Preferences changed = CStation::Stored(kFunctionMediaCopies, kModeCheckIn);
                std::snprintf(changed.dataFolder[kFolderKindCopies], kPathSize, "%s",
                              "/elsewhere/copies/");
                const Preferences wanted = changed;
                fileSystem.Arm(inAt);
                EXPECT_NO_THROW(CPreferencesManager::Save(&changed));
                fileSystem.Disarm();
                EXPECT_TRUE(fileSystem.OpenDescriptors().empty());

                // The file never loses its length, nor is it left between the two.
                Preferences loaded;
                CPreferencesManager::Load(&loaded);
                Preferences before;
                if (hasFile)
                    before = CStation::Stored(kFunctionTextbookCirculation, kModeCheckOutAlternate);
                else
                    CPreferencesManager::SetDefaults(&before);
                EXPECT_TRUE(SameRecord(loaded, wanted) || SameRecord(loaded, before));
                if (hasFile)
                {
                    EXPECT_EQ(station.PreferencesBytes().size(), kPreferencesSize);
                }
                return fileSystem.Reached();
            });
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, PreferencesFaults,
                         testing::Values(kFailsOnce, kShortOnce, kDiskFull, kDeviceGone),
                         [](const testing::TestParamInfo<std::uint16_t>& inInfo)
                         { return std::string(kFaultNames[inInfo.param]); });

} // namespace
