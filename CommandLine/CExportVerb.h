#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CommandLine/CVerb.h"

/// `corvale-scans export`: one flat record per scan of day's files of any
/// function, as CSV or as JSON Lines, for loading into other systems.
class CExportVerb : public CVerb
{
public:
    static const Info kInfo;

    enum Format
    {
        kCsv,
        kJsonLines,
    };

    using CVerb::CVerb;

private:
    int Perform(const Arguments& inArguments, std::uint16_t inFunction) override;
    /// inFunction kNone16: each file's function from its name. Returns the
    /// exit status. All files or none: when one cannot be read or is corrupt
    /// (each is named), no record is written, so that a run loaded
    /// elsewhere never needs to be told apart from a later, complete one.
    int Export(const std::vector<std::string>& inFiles, std::uint16_t inFunction, Format inFormat);
};
