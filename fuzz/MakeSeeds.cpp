// Writes the fuzzers' seed inputs:
//   corvale-fuzz-seeds SOURCE_DIR SEEDS_DIR
// SEEDS_DIR/<fuzzer>/ receives the day's files of SOURCE_DIR/tests/data (as
// they are, or behind the function and mode bytes that the re-reading and
// scanning fuzzers read first) and a few small inputs made here.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"
#include "CrossPlatform/FSCTypes.h"
#include "Windows/CPreferencesManager.h"
#include "fuzz/CFuzzStation.h"

namespace
{

namespace fs = std::filesystem;

// Scanning actions: "\0N" New, "\0M" and a byte a mode button, "\0C" choose again.
const std::string kNew = std::string(1, '\0') + "N\n";
const std::string kChooseAgain = std::string(1, '\0') + "C\n";

// The mode travels as one character, '0' plus the mode, so mode 2 gives the four bytes zero, 'M',
// '2' and LF.
std::string ModeButton(std::uint16_t inMode)
{
    return std::string(1, '\0') + "M" + static_cast<char>('0' + inMode) + "\n";
}

// inIndex must be below kCommandCount, as ScanningSeeds keeps; the LF makes the command one line
// of its own.
std::string Command(std::uint16_t inIndex)
{
    return std::string(kCommandStrings[inIndex]) + "\n";
}

// The folder and its parents are created first. trunc replaces a seed of the same name, and binary
// mode writes zero bytes and CRs unchanged.
void WriteSeed(const fs::path& inFolder, const std::string& inName, const std::string& inBytes)
{
    fs::create_directories(inFolder);
    std::ofstream out(inFolder / inName, std::ios::binary | std::ios::trunc);
    out << inBytes;
}

std::string ReadWhole(const fs::path& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each value is cut to one byte by the char conversion, and FunctionFrom and ModeFrom then reduce
// it modulo the counts; function 1 in mode 0 gives the bytes 0x01, 0x00, then the file.
std::string Prefixed(std::uint16_t inFunction, std::uint16_t inMode, const std::string& inBytes)
{
    return std::string(1, static_cast<char>(inFunction)) + static_cast<char>(inMode) + inBytes;
}

// Each case folder holding input.txt gives one line-reader seed named "function-case", plus a
// re-reading and a scanning seed per mode; a function with three modes gives seven seeds per case.
void DataFolderSeeds(const fs::path& inData, const fs::path& inSeeds)
{
    for (const fs::directory_entry& functionFolder : fs::directory_iterator(inData))
    {
        std::uint16_t function = kNone16;
        // Plain files and folders whose names FindByName does not resolve to a function are
        // skipped.
        if (!functionFolder.is_directory() ||
            !CFunctionTable::FindByName(functionFolder.path().filename().c_str(), function))
            continue;
        for (const fs::directory_entry& caseFolder : fs::directory_iterator(functionFolder))
        {
            const fs::path input = caseFolder.path() / "input.txt";
            if (!fs::is_regular_file(input))
                continue;
            const std::string bytes = ReadWhole(input);
            const std::string name = functionFolder.path().filename().string() + "-" +
                                     caseFolder.path().filename().string();
            WriteSeed(inSeeds / "line-reader", name, bytes);
            for (std::uint16_t mode = 0; mode < CFunctionTable::Get(function).GetModeCount();
                 ++mode)
            {
                const std::string modeName = name + "-mode" + std::to_string(mode);
                WriteSeed(inSeeds / "re-reading", modeName, Prefixed(function, mode, bytes));
                WriteSeed(inSeeds / "scanning", modeName, Prefixed(function, mode, bytes));
            }
        }
    }
}

void LineReaderSeeds(const fs::path& inSeeds)
{
    const fs::path folder = inSeeds / "line-reader";
    // fifty is the longest line the rules allow, and fifty-one passes it by one character. The
    // other seeds cover an empty file, a missing last line end, a control character, a byte above
    // 0x7E and every mix of CR and LF line ends.
    const std::string fifty(kMaxEntryLength, 'A');
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"empty", ""},
        {"one-line", "ABC\r\n"},
        {"no-line-end", "ABC"},
        {"fifty", fifty + "\n"},
        {"fifty-one", fifty + "A\n"},
        {"tab", "A\tB\r\n"},
        {"high-byte", "P1\r\nP2\r\n\xE9\r\n"},
        {"line-ends", "A\rB\nC\r\nD\n\rE\r\r\n"},
    };
    for (const auto& [name, bytes] : seeds)
        WriteSeed(folder, name, bytes);
}

void PreferencesSeeds(const fs::path& inSeeds)
{
    const fs::path folder = inSeeds / "preferences";
    WriteSeed(folder, "empty", "");
    // Only 100 zero bytes, shorter than a whole record.
    WriteSeed(folder, "short", std::string(100, '\0'));

    Preferences record;
    CPreferencesManager::SetDefaults(&record);
    WriteSeed(folder, "defaults", CFuzzStation::PreferencesLayout(record));

    struct Stored
    {
        const char* mName;
        std::uint8_t mFirstRun;
        std::uint16_t mFunction;
        std::uint16_t mMode;
    };
    const Stored stored[] = {
        {"out-of-range", 2, 13, 3},
        {"library-third-mode", 0, kFunctionLibraryCirculation, kModeCheckOutAlternate},
        {"media-check-out", 0, kFunctionMediaCirculation, kModeCheckOut},
        {"textbook-to-teacher", 0, kFunctionTextbookCirculation, kModeCheckOutAlternate},
    };
    for (const Stored& values : stored)
    {
        // Defaults are restored before each row so that one row's function, mode and first-run
        // flag never carry into the next.
        CPreferencesManager::SetDefaults(&record);
        record.isFirstRun = values.mFirstRun;
        record.lastFunction = values.mFunction;
        record.lastMode = values.mMode;
        WriteSeed(folder, values.mName, CFuzzStation::PreferencesLayout(record));
    }

    CPreferencesManager::SetDefaults(&record);
    std::string unended = CFuzzStation::PreferencesLayout(record);
    // This overwrites all kPathSize bytes of the data folder field, which starts at offset 20,
    // with 'A', leaving no terminating zero inside it. longer-file then adds 'Z' bytes so that the
    // file totals 20000 bytes.
    unended.replace(20, kPathSize, kPathSize, 'A');
    WriteSeed(folder, "folder-without-end", unended);
    WriteSeed(folder, "longer-file", unended + std::string(20000 - kPreferencesSize, 'Z'));
}

void ScanningSeeds(const fs::path& inSeeds)
{
    const fs::path folder = inSeeds / "scanning";
    // Each function gets one seed with mode byte 0. It holds plain entry lines, an empty line and
    // a 51-character line, then each command followed by entries and New, then each mode button
    // followed by entries and choose again, and finally lines with a lowercase letter and a
    // leading space.
    for (std::uint16_t function = 0; function < kFunctionCount; ++function)
    {
        const CFunctionInfo& info = CFunctionTable::Get(function);
        std::string actions = "P123\nT45\nX678\n1001\n\n" + std::string(51, '9') + "\n";
        for (std::uint16_t command = 0; command < kCommandCount; ++command)
            actions += Command(command) + "P9\n2002\n2003\n" + kNew;
        for (std::uint16_t mode = 0; mode < info.GetModeCount(); ++mode)
            actions += ModeButton(mode) + "P77\n3003\n" + kChooseAgain + "3004\n";
        actions += "%c123h\n p5\n4004\n";
        WriteSeed(folder, std::string(info.mName) + "-actions", Prefixed(function, 0, actions));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly two arguments are required; exit status 2 marks a usage error.
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: corvale-fuzz-seeds SOURCE_DIR SEEDS_DIR\n");
        return 2;
    }
    const fs::path seeds = argv[2];
    // Seeds taken from the test data are written before the seeds made here, into the same fuzzer
    // folders.
    DataFolderSeeds(fs::path(argv[1]) / "tests" / "data", seeds);
    LineReaderSeeds(seeds);
    PreferencesSeeds(seeds);
    ScanningSeeds(seeds);
    return 0;
}
