// Recording: one accepted barcode through HandleEntry, on the device when it
// returns, beside the floor: the same bytes written with write(2) and made
// durable with fdatasync(2) in a file of the same folder, timed in the same
// iteration. HandleEntry first makes sure that the day's file is still the
// one its name gives and ends where the line goes (a stat more per scan):
// that is timed too.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "CommandLine/CHeadlessWindow.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFunctionTable.h"
#include "bench/CDayFileMaker.h"
#include "support/CTempFolder.h"

namespace
{

constexpr std::size_t kBarcodeCount = 1024;

// Distinct 13-character barcodes, plain numbers: copies in both functions.
std::vector<std::string> MakeBarcodes()
{
    std::vector<std::string> barcodes;
    for (std::size_t i = 0; i < kBarcodeCount; ++i)
        barcodes.push_back(CDayFileMaker::Barcode(i + 1));
    return barcodes;
}

// The floor: a file of the same folder taking the same bytes with write(2)
// and fdatasync(2).
class CRecordingFloor
{
public:
    explicit CRecordingFloor(const std::string& inPath)
        : mFd(open(inPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666))
    {
    }
    ~CRecordingFloor()
    {
        if (mFd != -1)
            close(mFd);
    }
    CRecordingFloor(const CRecordingFloor&) = delete;
    CRecordingFloor& operator=(const CRecordingFloor&) = delete;

    bool IsOpen() const { return mFd != -1; }
    bool Record(const std::string& inEntry)
    {
        const std::string line = inEntry + "\r\n";
        return write(mFd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
               fdatasync(mFd) == 0;
    }

private:
    int mFd;
};

double SecondsSince(std::chrono::steady_clock::time_point inStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inStart).count();
}

// A controller of inFunction in inMode on a new day's file; the entries in
// inLeadingEntries are scanned before timing starts. Each iteration times one
// HandleEntry and, beside it, the floor with the same bytes, in turns first
// and second, so that both meet the disk in the same state; the floor's mean
// is the counter "floor" (seconds), the repetition's ratio the counter "ratio".
void RecordThroughHandleEntry(benchmark::State& ioState, std::uint16_t inFunction,
                              std::uint16_t inMode,
                              const std::vector<std::string>& inLeadingEntries)
{
    CFSCPlatform::PinDate(2024, 3, 5);
    CTempFolder folder;
    CHeadlessWindow window(inFunction, inMode);
    std::unique_ptr<CController> controller =
        CFunctionTable::CreateController(inFunction, window.GetGlue());
    window.SetController(controller.get());
    controller->SetDataFolder((folder.Path() + "/").c_str());
    controller->OpenFile();
    for (const std::string& entry : inLeadingEntries)
        controller->HandleEntry(entry.c_str());
    CRecordingFloor floor(folder.File("floor.txt"));
    if (!controller->IsFileOpen() || window.GetEntryWarning() != kNone16 || !floor.IsOpen())
    {
        ioState.SkipWithError("a file did not open or an entry was refused");
        return;
    }

    const std::vector<std::string> barcodes = MakeBarcodes();
    std::size_t next = 0;
    double seconds = 0;
    double floorSeconds = 0;
    bool isRecorded = true;
    for (auto _ : ioState)
    {
        const std::string& barcode = barcodes[next];
        const bool isFloorFirst = next % 2 == 1;
        if (isFloorFirst)
        {
            const auto floorStart = std::chrono::steady_clock::now();
            isRecorded = floor.Record(barcode) && isRecorded;
            floorSeconds += SecondsSince(floorStart);
        }
        const auto start = std::chrono::steady_clock::now();
        isRecorded = controller->HandleEntry(barcode.c_str()) && isRecorded;
        const double iterationSeconds = SecondsSince(start);
        ioState.SetIterationTime(iterationSeconds);
        seconds += iterationSeconds;
        if (!isFloorFirst)
        {
            const auto floorStart = std::chrono::steady_clock::now();
            isRecorded = floor.Record(barcode) && isRecorded;
            floorSeconds += SecondsSince(floorStart);
        }
        next = (next + 1) % barcodes.size();
    }
    if (!isRecorded || window.GetBeepCount() != 0)
        ioState.SkipWithError("a recording failed");
    ioState.counters["floor"] =
        benchmark::Counter(floorSeconds, benchmark::Counter::kAvgIterations);
    // Paired in each repetition: the median of these is steadier than the
    // ratio of two medians when the disk's pace wanders.
    ioState.counters["ratio"] = floorSeconds > 0 ? seconds / floorSeconds : 0;
}

void Recording_Inventory(benchmark::State& ioState)
{
    RecordThroughHandleEntry(ioState, kFunctionLibraryInventory, kModeCheckIn, {});
}

// Copies checked out to a patron: the material state of library check-out.
void Recording_CheckOut(benchmark::State& ioState)
{
    RecordThroughHandleEntry(ioState, kFunctionLibraryCirculation, kModeCheckOut, {"P0001234"});
}

} // namespace

// A fixed count per repetition keeps the run short.
constexpr int kRecordings = 400;
BENCHMARK(Recording_Inventory)
    ->Iterations(kRecordings)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Recording_CheckOut)
    ->Iterations(kRecordings)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
