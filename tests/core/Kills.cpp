// A scanning station killed (SIGKILL) at random moments, many times, on the
// same day's file. The station is a child process on the core: it opens the
// function's day's file, says "opened", then takes entries from a pipe and
// answers "ok N" for each entry N that HandleEntry acknowledged. After each
// kill: every acknowledged scan is in the file exactly once, the scans in the
// file are those sent, in order, at most one more than acknowledged, and the
// file re-reads cleanly; the next station continues the same file.
//
// CORVALE_KILL_SEED replaces the seed of the random moments.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <strings.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"
#include "support/CRecordingWindow.h"
#include "support/CScanSession.h"
#include "support/CTempFolder.h"

namespace
{

constexpr int kKillsPerFunction = 25;
constexpr int kEntriesPerStation = 40;
constexpr std::uint32_t kDefaultSeed = 20070305;

struct KillCase
{
    const char* mName;
    std::uint16_t mFunction;
    std::uint16_t mMode;
};

void PrintTo(const KillCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

bool WriteAll(int inFd, const std::string& inText)
{
    std::size_t written = 0;
    while (written < inText.size())
    {
        const ssize_t put = write(inFd, inText.data() + written, inText.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// The child: the function chosen on the session's folder, then one entry per
// line from inInput until it ends. Never returns.
[[noreturn]] void RunStation(const CScanSession& inSession, std::uint16_t inFunction,
                             std::uint16_t inMode, int inInput, int inOutput)
{
    CRecordingWindow window;
    window.SetFunction(inFunction, inMode);
    std::unique_ptr<CController> controller =
        CFunctionTable::CreateController(inFunction, window.GetGlue());
    controller->SetDataFolder(inSession.Folder().c_str());
    window.SetController(controller.get());
    controller->OpenFile();
    WriteAll(inOutput, controller->IsFileOpen() ? "opened\n" : "not opened\n");

    std::string entry;
    int number = 0;
    char character = 0;
    for (;;)
    {
        const ssize_t got = read(inInput, &character, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (character != '\n')
        {
            entry += character;
            continue;
        }
        if (controller->HandleEntry(entry.c_str()))
            WriteAll(inOutput, "ok " + std::to_string(number) + "\n");
        ++number;
        entry.clear();
    }
    window.SetController(nullptr);
    controller.reset();
    _exit(0);
}

// One station started, fed, killed; what it said before it died.
struct StationRun
{
    bool mOpened = false;
    std::vector<int> mAcknowledged; // entry numbers
    int mSignal = 0;
};

StationRun RunAndKill(const CScanSession& inSession, const KillCase& inCase,
                      const std::vector<std::string>& inEntries, bool inWhileOpening,
                      int inDelayMicroseconds)
{
    int toChild[2];
    int fromChild[2];
    EXPECT_EQ(pipe(toChild), 0);
    EXPECT_EQ(pipe(fromChild), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(toChild[1]);
        close(fromChild[0]);
        RunStation(inSession, inCase.mFunction, inCase.mMode, toChild[0], fromChild[1]);
    }
    close(toChild[0]);
    close(fromChild[1]);

    StationRun run;
    // Unless the kill is to fall into the opening, it waits for it, so that
    // it falls among the scans.
    std::string said;
    char character = 0;
    while (!inWhileOpening && read(fromChild[0], &character, 1) == 1 && character != '\n')
        said += character;
    run.mOpened = said == "opened";

    std::string batch;
    for (const std::string& entry : inEntries)
        batch += entry + "\n";
    signal(SIGPIPE, SIG_IGN);
    WriteAll(toChild[1], batch);
    std::this_thread::sleep_for(std::chrono::microseconds(inDelayMicroseconds));
    kill(pid, SIGKILL);
    close(toChild[1]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    run.mSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;

    said.clear();
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(fromChild[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        said.append(buffer, static_cast<std::size_t>(got));
    }
    close(fromChild[0]);
    std::size_t start = 0;
    while (start < said.size())
    {
        const std::size_t end = said.find('\n', start);
        if (end == std::string::npos)
            break; // the last answer cut short by the kill
        const std::string line = said.substr(start, end - start);
        if (line.compare(0, 3, "ok ") == 0)
            run.mAcknowledged.push_back(std::stoi(line.substr(3)));
        else if (line == "opened")
            run.mOpened = true;
        start = end + 1;
    }
    return run;
}

bool IsCommandLine(const std::string& inLine)
{
    return std::find_if(std::begin(kCommandStrings), std::end(kCommandStrings),
                        [&](const char* inCommand) {
                            return strcasecmp(inLine.c_str(), inCommand) == 0;
                        }) != std::end(kCommandStrings);
}

// The scans of a file, its command lines left out.
std::vector<std::string> ScanLines(const std::string& inBytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < inBytes.size())
    {
        std::size_t end = inBytes.find("\r\n", start);
        if (end == std::string::npos)
            end = inBytes.size();
        const std::string line = inBytes.substr(start, end - start);
        if (!IsCommandLine(line))
            lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// Entries of one station, each one the function takes: unique scans and, in
// library circulation, check-outs to two patrons around a run of check-ins.
std::vector<std::string> Entries(const KillCase& inCase, int inStation)
{
    std::vector<std::string> entries;
    for (int i = 0; i < kEntriesPerStation; ++i)
    {
        const std::string number = std::to_string(100000 + inStation * 100 + i);
        const bool isCirculation = inCase.mFunction == kFunctionLibraryCirculation;
        if (isCirculation && (i == 0 || i == 30))
            entries.push_back("%C123H");
        else if (isCirculation && (i == 1 || i == 31))
            entries.push_back("P" + number.substr(1));
        else if (isCirculation && i == 20)
            entries.push_back("%c127l");
        else
            entries.push_back(number);
    }
    return entries;
}

class Kills : public testing::TestWithParam<KillCase>
{
};

TEST_P(Kills, EveryAcknowledgedScanSurvivesAndTheFileGoesOn)
{
    std::uint32_t seed = kDefaultSeed;
    if (const char* text = std::getenv("CORVALE_KILL_SEED"))
        seed = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    CScanSession session(GetParam().mFunction, GetParam().mMode);
    std::vector<std::string> scansSoFar; // what the file must hold, in order
    int acknowledgedTotal = 0;
    int killsAmongScans = 0;
    for (int station = 0; station < kKillsPerFunction; ++station)
    {
        SCOPED_TRACE("station " + std::to_string(station));
        const std::vector<std::string> entries = Entries(GetParam(), station);
        // One kill in four falls into the opening (the re-reading, the
        // mode's command line), the others among the scans.
        const bool whileOpening = random() % 4 == 0;
        const int delay = static_cast<int>(random() % (whileOpening ? 3000 : 30000));
        const StationRun run = RunAndKill(session, GetParam(), entries, whileOpening, delay);
        if (!whileOpening)
        {
            ASSERT_TRUE(run.mOpened) << "the file the last station left did not open:\n"
                                     << session.DayFileBytes();
        }
        EXPECT_EQ(run.mSignal, SIGKILL);

        // The scans the file gained: the first ones sent, in order.
        const std::vector<std::string> scans = ScanLines(session.DayFileBytes());
        ASSERT_GE(scans.size(), scansSoFar.size());
        ASSERT_TRUE(std::equal(scansSoFar.begin(), scansSoFar.end(), scans.begin()))
            << "scans of earlier stations changed";
        const std::vector<std::string> gained(scans.begin() + scansSoFar.size(), scans.end());
        std::vector<std::string> sentScans;
        std::vector<std::string> acknowledgedScans;
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            if (IsCommandLine(entries[i]))
                continue;
            sentScans.push_back(entries[i]);
            if (std::find(run.mAcknowledged.begin(), run.mAcknowledged.end(),
                          static_cast<int>(i)) != run.mAcknowledged.end())
                acknowledgedScans.push_back(entries[i]);
        }
        ASSERT_LE(gained.size(), sentScans.size());
        EXPECT_TRUE(std::equal(gained.begin(), gained.end(), sentScans.begin()))
            << "the file holds scans that were not sent in this order";
        // Acknowledged: in the file. At most one more, written when the kill came.
        EXPECT_GE(gained.size(), acknowledgedScans.size());
        EXPECT_LE(gained.size(), acknowledgedScans.size() + 1);
        EXPECT_TRUE(std::equal(acknowledgedScans.begin(), acknowledgedScans.end(), gained.begin()));
        acknowledgedTotal += static_cast<int>(acknowledgedScans.size());
        killsAmongScans += gained.size() < sentScans.size() && !gained.empty() ? 1 : 0;
        scansSoFar = scans;

        // A station killed before it made the day's file leaves none to check.
        const bool isMissing = scansSoFar.empty() && !CTempFolder::Exists(session.DayFilePath());
        EXPECT_TRUE(isMissing || session.ChooseToCheck())
            << session.Window().EventsText() << "the file:\n"
            << session.DayFileBytes();
        session.Leave();
        if (HasFailure())
            break;
    }
    std::printf("[ kills    ] %d kills (%d among the scans), %d scans acknowledged, %zu in the "
                "file\n",
                kKillsPerFunction, killsAmongScans, acknowledgedTotal, scansSoFar.size());
}

INSTANTIATE_TEST_SUITE_P(
    Stations, Kills,
    testing::Values(KillCase{"LibraryCheckOut", kFunctionLibraryCirculation, kModeCheckOut},
                    KillCase{"LibraryInventory", kFunctionLibraryInventory, kModeCheckIn}),
    [](const testing::TestParamInfo<KillCase>& inInfo) { return std::string(inInfo.param.mName); });

} // namespace
