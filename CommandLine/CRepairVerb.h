#pragma once

#include <cstdint>

#include "CommandLine/CVerb.h"

/// `corvale-scans repair`: removes a last line cut short (as a power failure
/// leaves it) from a day's file whose lines before it re-read cleanly, after
/// keeping the file as it was beside it; refuses every other damage and a
/// file another program holds. The repair is the window's own
/// (CController::RepairFile).
class CRepairVerb : public CVerb
{
public:
    static const Info kInfo;

    using CVerb::CVerb;

private:
    int Perform(const Arguments& inArguments, std::uint16_t inFunction) override;
};
