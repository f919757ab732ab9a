#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Day's files of any length for the benchmarks, as a busy desk would write
/// them: every line valid for its function and ended by CR LF.
class CDayFileMaker
{
public:
    /// The counters the window shows once the file is re-read.
    struct Counts
    {
        std::int32_t mPrimary = 0;
        std::int32_t mSecondary = 0;
    };

    /// The bytes of a file of inLineCount lines of library circulation
    /// (check-outs to patrons and check-ins) or library inventory (copies).
    static std::string MakeLines(std::uint16_t inFunction, std::size_t inLineCount,
                                 Counts& outCounts);
    /// A CSV list of the holdings expected where a library inventory file of
    /// inLineCount lines was scanned: in its order, but one in a hundred
    /// listed never scanned (and the scan not listed), one pair in a
    /// thousand swapped.
    static std::string MakeHoldings(std::size_t inLineCount);
    /// A 13-digit copy barcode, different for every inNumber below 10^12.
    static std::string Barcode(std::size_t inNumber);
    static void WriteFile(const std::string& inPath, const std::string& inBytes);
    /// "$HOME/Corvale Remote/", created: where the window keeps its files
    /// until other folders are chosen.
    static std::string DefaultDataFolder();
};
