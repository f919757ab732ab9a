#pragma once

#include <cstdint>
#include <string>

#include "CommandLine/CVerb.h"

/// `corvale-scans commands`: the sheet of command barcodes that the window's
/// Help > Command Barcodes shows, as SVG, PDF or PNG.
class CCommandsVerb : public CVerb
{
public:
    static const Info kInfo;

    using CVerb::CVerb;

private:
    int Perform(const Arguments& inArguments, std::uint16_t inFunction) override;
    /// Writes inBytes to inPath whole or not at all: a file beside it, flushed
    /// to the device, then renamed over inPath. Tells a failure.
    bool WriteFile(const std::string& inPath, const std::string& inBytes);
};
