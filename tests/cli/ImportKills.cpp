// corvale-scans import fed slowly through a pipe and killed (SIGKILL) at a
// random moment, many times, into the same day's file. The tool says nothing
// per entry, so what is checked is what the file holds: the scans sent, in
// order, none twice, none cut, and a file that `corvale-scans check` finds
// sound; the next import continues it.
//
// CORVALE_KILL_SEED replaces the seed of the random moments.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <strings.h>
#include <thread>
#include <vector>

#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"
#include "support/CProcess.h"
#include "support/CTempFolder.h"

namespace
{

constexpr int kKillsPerFunction = 25;
constexpr int kEntriesPerImport = 30;
constexpr std::uint32_t kDefaultSeed = 20070305;

struct ImportCase
{
    const char* mName; // the function's command-line name
    const char* mMode;
};

void PrintTo(const ImportCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

bool IsCommandLine(const std::string& inLine)
{
    return std::any_of(std::begin(kCommandStrings), std::end(kCommandStrings),
                       [&](const char* inCommand)
                       { return strcasecmp(inLine.c_str(), inCommand) == 0; });
}

// The scans of a file, its command lines left out; false when a line lacks
// its CR LF.
bool ScanLines(const std::string& inBytes, std::vector<std::string>& outScans)
{
    outScans.clear();
    std::size_t start = 0;
    while (start < inBytes.size())
    {
        const std::size_t end = inBytes.find("\r\n", start);
        if (end == std::string::npos)
            return false;
        const std::string line = inBytes.substr(start, end - start);
        if (!IsCommandLine(line))
            outScans.push_back(line);
        start = end + 2;
    }
    return true;
}

// Entries the function takes: unique numbers, and in library circulation
// check-outs to a patron around a run of check-ins.
std::vector<std::string> Entries(const ImportCase& inCase, int inImport)
{
    const bool isCirculation = std::string(inCase.mName) == "library-circulation";
    std::vector<std::string> entries;
    for (int i = 0; i < kEntriesPerImport; ++i)
    {
        const std::string number = std::to_string(100000 + inImport * 100 + i);
        if (isCirculation && (i == 0 || i == 20))
            entries.push_back("%C123H");
        else if (isCirculation && (i == 1 || i == 21))
            entries.push_back("P" + number.substr(1));
        else if (isCirculation && i == 10)
            entries.push_back("%C127L");
        else
            entries.push_back(number);
    }
    return entries;
}

class ImportKills : public testing::TestWithParam<ImportCase>
{
protected:
    std::unique_ptr<CProcess> Tool(const std::vector<std::string>& inArguments) const
    {
        std::vector<std::string> arguments = {CORVALE_SCANS_BINARY};
        arguments.insert(arguments.end(), inArguments.begin(), inArguments.end());
        auto process = std::make_unique<CProcess>(arguments);
        process->SetWorkingDirectory(mHome.Path());
        process->SetEnvironment("HOME", mHome.Path());
        process->Start();
        return process;
    }
    std::vector<std::string> ImportArguments() const
    {
        return {"import",         "--function", GetParam().mName, "--mode",
                GetParam().mMode, "--folder",   mHome.Path()};
    }
    std::string DayFilePath() const
    {
        std::uint16_t function = 0;
        EXPECT_TRUE(CFunctionTable::FindByName(GetParam().mName, function));
        const CFSCPlatform::Date date = CFSCPlatform::GetLocalDate();
        char name[kFileNameSize];
        std::snprintf(name, sizeof name, "%s%04d-%02d-%02d.txt",
                      CFunctionTable::Get(function).mFileNameBase, date.mYear, date.mMonth,
                      date.mDay);
        return mHome.File(name);
    }
    CProcess::Result Check() const { return Tool({"check", DayFilePath()})->Wait(); }

    CTempFolder mHome;
};

TEST_P(ImportKills, TheFileKeepsTheScansInOrderAndGoesOn)
{
    std::uint32_t seed = kDefaultSeed;
    if (const char* text = std::getenv("CORVALE_KILL_SEED"))
        seed = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    std::vector<std::string> scansSoFar;
    int killsAmongScans = 0;
    for (int import = 0; import < kKillsPerFunction; ++import)
    {
        SCOPED_TRACE("import " + std::to_string(import));
        const std::vector<std::string> entries = Entries(GetParam(), import);
        const std::unique_ptr<CProcess> tool = Tool(ImportArguments());
        // Lines one by one, a fraction of a millisecond apart, then the rest
        // at once; the kill after a random pause.
        const std::size_t slowly = random() % (entries.size() + 1);
        std::string rest;
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            if (i >= slowly)
            {
                rest += entries[i] + "\n";
                continue;
            }
            tool->WriteInput(entries[i] + "\n");
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 500));
        }
        tool->WriteInput(rest);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        tool->Signal(SIGKILL);
        const CProcess::Result killed = tool->Wait();
        EXPECT_TRUE(killed.mSignal == SIGKILL || killed.mExitCode == 0) << killed.mErr;

        if (!CTempFolder::Exists(DayFilePath()))
            continue; // killed before it made the day's file
        std::vector<std::string> scans;
        const std::string bytes = CTempFolder::ReadFile(DayFilePath());
        ASSERT_TRUE(ScanLines(bytes, scans)) << "a line was cut:\n" << bytes;
        ASSERT_GE(scans.size(), scansSoFar.size());
        ASSERT_TRUE(std::equal(scansSoFar.begin(), scansSoFar.end(), scans.begin()))
            << "scans of earlier imports changed";
        std::vector<std::string> sent;
        for (const std::string& entry : entries)
            if (!IsCommandLine(entry))
                sent.push_back(entry);
        const std::vector<std::string> gained(scans.begin() + scansSoFar.size(), scans.end());
        ASSERT_LE(gained.size(), sent.size()) << bytes;
        EXPECT_TRUE(std::equal(gained.begin(), gained.end(), sent.begin()))
            << "the file holds scans that were not sent in this order:\n"
            << bytes;
        killsAmongScans += !gained.empty() && gained.size() < sent.size() ? 1 : 0;
        scansSoFar = scans;

        const CProcess::Result check = Check();
        EXPECT_EQ(check.mExitCode, 0) << check.mOut << check.mErr;
        if (HasFailure())
            return;
    }

    // An import that is not killed continues the file and takes every entry.
    const std::unique_ptr<CProcess> last = Tool(ImportArguments());
    last->WriteInput("777001\n777002\n");
    const CProcess::Result finished = last->Wait();
    EXPECT_EQ(finished.mExitCode, 0) << finished.mErr;
    EXPECT_EQ(finished.mOut.compare(0, 22, "accepted 2, refused 0:"), 0) << finished.mOut;
    std::vector<std::string> scans;
    ASSERT_TRUE(ScanLines(CTempFolder::ReadFile(DayFilePath()), scans));
    scansSoFar.push_back("777001");
    scansSoFar.push_back("777002");
    EXPECT_EQ(scans, scansSoFar);
    const CProcess::Result check = Check();
    EXPECT_EQ(check.mExitCode, 0) << check.mOut << check.mErr;
    std::printf("[ kills    ] %d kills (%d among the scans), %zu scans in the file\n",
                kKillsPerFunction, killsAmongScans, scansSoFar.size());
}

INSTANTIATE_TEST_SUITE_P(Imports, ImportKills,
                         testing::Values(ImportCase{"library-circulation", "check-out"},
                                         ImportCase{"library-inventory", "check-in"}),
                         [](const testing::TestParamInfo<ImportCase>& inInfo)
                         {
                             std::string name = inInfo.param.mName;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

} // namespace
