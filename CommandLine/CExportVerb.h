#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

/// `corvale-scans export`: one flat record per scan of day's files of any
/// function, as CSV or as JSON Lines, for loading into other systems.
class CExportVerb
{
public:
    enum Format
    {
        kCsv,
        kJsonLines,
    };

    CExportVerb(std::ostream& outRecords, std::ostream& outErrors);

    /// inFunction kNone16: each file's function from its name. Returns the
    /// exit status. All files or none: when one cannot be read or is corrupt
    /// (each is named), no record is written, so that a run loaded
    /// elsewhere never needs to be told apart from a later, complete one.
    int Run(const std::vector<std::string>& inFiles, std::uint16_t inFunction, Format inFormat);

private:
    std::ostream& mRecords;
    std::ostream& mErrors;
};
