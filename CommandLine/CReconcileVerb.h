#pragma once

#include <cstdint>

#include "CommandLine/CVerb.h"

/// `corvale-scans reconcile`: the day's files of a stock-taking (inventory,
/// copies and items functions), in the order they were scanned, set against
/// the holdings expected on those shelves (Reports/CStockTaking).
class CReconcileVerb : public CVerb
{
public:
    static const Info kInfo;

    using CVerb::CVerb;

private:
    /// Returns the exit status: nothing amiss, something amiss, or no report
    /// (a list or a file that cannot be read, or is corrupt: each is named).
    int Perform(const Arguments& inArguments, std::uint16_t inFunction) override;
};
