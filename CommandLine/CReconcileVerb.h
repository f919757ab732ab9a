#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CommandLine/CVerb.h"

class CHoldingsList;

/// `corvale-scans reconcile`: the day's files of a stock-taking (inventory,
/// copies and items functions), in the order they were scanned, set against
/// the holdings expected on those shelves.
class CReconcileVerb : public CVerb
{
public:
    static const Info kInfo;

    using CVerb::CVerb;

    /// Whether inFunction's files are a stock-taking's: inventory, copies
    /// and items.
    static bool IsStockTaking(std::uint16_t inFunction);

private:
    int Perform(const Arguments& inArguments, std::uint16_t inFunction) override;
    /// inFunction kNone16: each file's function from its name. Returns the
    /// exit status: nothing amiss, something amiss, or no report (a list or
    /// a file that cannot be read, or is corrupt: each is named).
    int Reconcile(const std::string& inListPath, const std::vector<std::string>& inFiles,
                  std::uint16_t inFunction, bool inJson);
    /// False when the list cannot be read or is no list; it is named.
    bool ReadList(const std::string& inPath, CHoldingsList& outList);
};
