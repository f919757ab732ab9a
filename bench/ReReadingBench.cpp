// Re-reading: OpenFile of a day's file of library circulation and of library
// inventory, beside the floor: the same file read with read(2) and its line
// ends counted with memchr.

#include <benchmark/benchmark.h>

#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

#include "CommandLine/CHeadlessWindow.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFunctionTable.h"
#include "bench/CDayFileMaker.h"
#include "support/CTempFolder.h"

namespace
{

struct CDayFile
{
    int mDay; // of March 2024: each length of file is another day's
    std::string mPath;
    CDayFileMaker::Counts mCounts;
};

// One folder for the process, HOME and current directory, so that OpenFile
// finds the files through the preferences in the default data folder, as the
// window does. Each file is made once and shared by the subject and its floor.
const CDayFile& GetDayFile(std::uint16_t inFunction, std::size_t inLineCount)
{
    static CTempFolder sFolder;
    static std::map<std::pair<std::uint16_t, std::size_t>, CDayFile> sFiles;
    static std::map<std::size_t, int> sDays;
    static bool sIsPrepared = false;
    if (!sIsPrepared)
    {
        sFolder.BecomeHomeAndCurrentDirectory();
        sIsPrepared = true;
    }

    const auto key = std::make_pair(inFunction, inLineCount);
    auto found = sFiles.find(key);
    if (found != sFiles.end())
        return found->second;

    CDayFile file;
    file.mDay = sDays.emplace(inLineCount, static_cast<int>(sDays.size()) + 1).first->second;
    CFSCPlatform::PinDate(2024, 3, file.mDay);
    char name[kFileNameSize];
    CController::MakeFileName(CFunctionTable::Get(inFunction).mFileNameBase, name);
    file.mPath = CDayFileMaker::DefaultDataFolder() + name;
    CDayFileMaker::WriteFile(file.mPath,
                             CDayFileMaker::MakeLines(inFunction, inLineCount, file.mCounts));
    return sFiles.emplace(key, file).first->second;
}

void ReRead(benchmark::State& ioState, std::uint16_t inFunction)
{
    const std::size_t lineCount = static_cast<std::size_t>(ioState.range(0));
    const CDayFile& file = GetDayFile(inFunction, lineCount);
    CFSCPlatform::PinDate(2024, 3, file.mDay);

    CHeadlessWindow window(inFunction, kModeCheckIn);
    std::unique_ptr<CController> controller =
        CFunctionTable::CreateController(inFunction, window.GetGlue());
    window.SetController(controller.get());
    for (auto _ : ioState)
        controller->OpenFile();

    // Circulation files grow by the check-in command each opening writes;
    // those lines change no counter.
    if (!controller->IsFileOpen() || controller->mPrimaryCount != file.mCounts.mPrimary ||
        controller->mSecondaryCount != file.mCounts.mSecondary)
        ioState.SkipWithError("the file did not re-read to its counters");
    ioState.counters["lines"] = static_cast<double>(lineCount);
}

void ReReading_Circulation(benchmark::State& ioState)
{
    ReRead(ioState, kFunctionLibraryCirculation);
}

void ReReading_Inventory(benchmark::State& ioState)
{
    ReRead(ioState, kFunctionLibraryInventory);
}

// What any reader of the file must do: bring its bytes in and find its line
// ends, in pieces as wc does.
void CountLineEnds(benchmark::State& ioState, std::uint16_t inFunction)
{
    const std::size_t lineCount = static_cast<std::size_t>(ioState.range(0));
    const CDayFile& file = GetDayFile(inFunction, lineCount);
    static char sBuffer[64 * 1024];
    std::size_t lineEnds = 0;
    for (auto _ : ioState)
    {
        lineEnds = 0;
        const int fd = open(file.mPath.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = 0;
        while ((got = read(fd, sBuffer, sizeof sBuffer)) > 0)
        {
            const char* end = sBuffer + got;
            for (const char* p = sBuffer;
                 (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
                ++lineEnds;
        }
        close(fd);
        benchmark::DoNotOptimize(lineEnds);
    }
    if (lineEnds < lineCount)
        ioState.SkipWithError("fewer line ends than lines");
    ioState.counters["lines"] = static_cast<double>(lineCount);
}

void ReReading_Floor_Circulation(benchmark::State& ioState)
{
    CountLineEnds(ioState, kFunctionLibraryCirculation);
}

void ReReading_Floor_Inventory(benchmark::State& ioState)
{
    CountLineEnds(ioState, kFunctionLibraryInventory);
}

} // namespace

BENCHMARK(ReReading_Circulation)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ReReading_Inventory)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ReReading_Floor_Circulation)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ReReading_Floor_Inventory)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
