#pragma once

#include <cstdint>
#include <string>

#include "CommandLine/CVerb.h"

/// `corvale-scans check`: re-reads scan files as the window does when their
/// function is chosen, and says of each whether it is sound, with its
/// counters, or corrupt, with the window's message.
class CCheckVerb : public CVerb
{
public:
    static const Info kInfo;

    using CVerb::CVerb;

private:
    int Perform(const Arguments& inArguments, std::uint16_t inFunction) override;
    /// The file's exit status: ok, corrupt or unreadable (named).
    int CheckFile(const std::string& inPath, std::uint16_t inFunction, bool inJson);
};
