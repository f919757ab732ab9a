/*
 * Builds the bytes of benchmark day's files and holdings lists, and writes files to disk synced.
 * MakeLines and MakeHoldings both name copies through Barcode by line number, so holdings row n
 * names the copy scanned on line n of an inventory file of the same length, apart from the planned
 * gaps and swaps. MakeLines resets and fills Counts as it writes, giving the counters a re-read
 * should show.
 */
#include "bench/CDayFileMaker.h"

#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/FSCTexts.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

// Library circulation's commands in the command table.
constexpr std::uint16_t kCheckOutCommand = 0; // "%C123H"
constexpr std::uint16_t kCheckInCommand = 4;  // "%C127L"

// The kinds of line a circulation file holds; kCirculationCycle picks one for each line.
enum class LineKind
{
    CheckOutCommand,
    CheckInCommand,
    Patron,
    CheckedOut,
    CheckedIn,
};

// Twenty lines of a circulation desk: two patrons borrow copies (the second
// patron ends the first one's check-out with the command), then returns.
const LineKind kCirculationCycle[] = {
    LineKind::CheckOutCommand, LineKind::Patron,         LineKind::CheckedOut,
    LineKind::CheckedOut,      LineKind::CheckedOut,     LineKind::CheckedOut,
    LineKind::CheckOutCommand, LineKind::Patron,         LineKind::CheckedOut,
    LineKind::CheckedOut,      LineKind::CheckInCommand, LineKind::CheckedIn,
    LineKind::CheckedIn,       LineKind::CheckedIn,      LineKind::CheckedIn,
    LineKind::CheckedIn,       LineKind::CheckedIn,      LineKind::CheckedIn,
    LineKind::CheckedIn,       LineKind::CheckedIn,
};

} // namespace

std::string CDayFileMaker::Barcode(std::size_t inNumber)
{
    char barcode[kEntryFieldSize] = {};
    // A 3, then the number modulo 10^12 padded to 12 digits: Barcode(42) gives 3000000000042.
    std::snprintf(barcode, sizeof barcode, "3%012zu", inNumber % 1000000000000u);
    return barcode;
}

std::string CDayFileMaker::MakeLines(std::uint16_t inFunction, std::size_t inLineCount,
                                     Counts& outCounts)
{
    outCounts = Counts();
    std::string bytes;
    // A 13-character barcode and CR LF make 15 bytes per inventory line.
    bytes.reserve(inLineCount * 15);

    if (inFunction == kFunctionLibraryInventory)
    {
        for (std::size_t line = 0; line < inLineCount; ++line)
            bytes += Barcode(line) + "\r\n";
        outCounts.mPrimary = static_cast<std::int32_t>(inLineCount);
        return bytes;
    }
    if (inFunction != kFunctionLibraryCirculation)
        throw std::invalid_argument("library circulation or library inventory only");

    std::size_t patrons = 0;
    for (std::size_t line = 0; line < inLineCount; ++line)
    {
        switch (kCirculationCycle[line % std::size(kCirculationCycle)])
        {
        case LineKind::CheckOutCommand:
            bytes += kCommandStrings[kCheckOutCommand];
            break;
        case LineKind::CheckInCommand:
            bytes += kCommandStrings[kCheckInCommand];
            break;
        case LineKind::Patron:
        {
            char patron[kEntryFieldSize] = {};
            // Patron numbers count from 1 in seven digits: the first is P0000001.
            std::snprintf(patron, sizeof patron, "P%07zu", ++patrons % 10000000u);
            bytes += patron;
            break;
        }
        case LineKind::CheckedOut:
            // Copy barcodes follow the line number, so no two lines share one.
            bytes += Barcode(line);
            ++outCounts.mSecondary;
            break;
        case LineKind::CheckedIn:
            bytes += Barcode(line);
            ++outCounts.mPrimary;
            break;
        }
        bytes += "\r\n";
    }
    return bytes;
}

std::string CDayFileMaker::MakeHoldings(std::size_t inLineCount)
{
    std::string bytes = "barcode,title,call number\r\n";
    bytes.reserve(inLineCount * 48);
    for (std::size_t line = 0; line < inLineCount; ++line)
    {
        std::size_t number = line;
        // Within each thousand, rows 500 and 501 swap numbers; the guard keeps a list ending at
        // row 500 from naming copy 501, which its file never scanned.
        if (line % 1000 == 500 && line + 1 < inLineCount)
            number = line + 1;
        else if (line % 1000 == 501)
            number = line - 1;
        // Numbers ending in 99 move past the scanned range: with 1000 lines, row 99 names copy
        // 1099 and copy 99 goes unlisted.
        if (number % 100 == 99)
            number += inLineCount;
        char row[128];
        // The title is quoted because it holds a comma; number 7 gives 3000000000007,"Title 7,
        // volume 1",823 X7.
        std::snprintf(row, sizeof row, "%s,\"Title %zu, volume 1\",823 X%zu\r\n",
                      Barcode(number).c_str(), number, number % 1000);
        bytes += row;
    }
    return bytes;
}

void CDayFileMaker::WriteFile(const std::string& inPath, const std::string& inBytes)
{
    // Synced as the program leaves its files: the first fdatasync of a
    // re-read file must not be the one that writes the whole file out.
    const int fd = open(inPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    std::size_t written = 0;
    // Loops over short writes; a zero or failed write stops it with the count short.
    while (fd != -1 && written < inBytes.size())
    {
        const ssize_t put = write(fd, inBytes.data() + written, inBytes.size() - written);
        if (put <= 0)
            break;
        written += static_cast<std::size_t>(put);
    }
    // fsync runs only once every byte is written, and the descriptor is closed before any throw.
    const bool isWritten = fd != -1 && written == inBytes.size() && fsync(fd) == 0;
    if (fd != -1)
        close(fd);
    if (!isWritten)
        throw std::runtime_error("cannot write " + inPath);
}

std::string CDayFileMaker::DefaultDataFolder()
{
    // The folder is created before its path is read into the buffer.
    CFSCPlatform::CreateDefaultDataFolder();
    char folder[kPathSize];
    CFSCPlatform::GetDefaultDataFolder(folder, sizeof folder);
    return folder;
}
