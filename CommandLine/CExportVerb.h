#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CommandLine/CExportWriter.h"
#include "CommandLine/CVerb.h"

/// `corvale-scans export`: the scans of day's files as records for other
/// systems: flat records of any function as CSV or JSON Lines, a Koha
/// offline circulation file, or a list of barcodes.
class CExportVerb : public CVerb
{
public:
    static const Info kInfo;

    using CVerb::CVerb;

private:
    int Perform(const Arguments& inArguments, std::uint16_t inFunction) override;
    /// inFunction kNone16: each file's function from its name. Returns the
    /// exit status. All files or none: when one cannot be read, is corrupt,
    /// has no day or holds what the format refuses (each is named), no record
    /// is written, so that a run loaded elsewhere never needs to be told
    /// apart from a later, complete one. inDay: the day of files whose name
    /// has none, or empty.
    int Export(const std::vector<std::string>& inFiles, std::uint16_t inFunction,
               const CExportWriter::Settings& inSettings, const std::string& inDay);
};
