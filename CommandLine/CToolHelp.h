#pragma once

#include <iosfwd>
#include <span>

#include "CommandLine/CVerb.h"

/// What `corvale-scans --help` and `--version` write: the usage of every
/// verb, each verb's own section and example, and what all verbs share.
class CToolHelp
{
public:
    static void WriteHelp(std::ostream& outText, std::span<const CVerb::Info* const> inVerbs);
    /// `corvale-scans VERB --help`: that verb's usage, section and example.
    static void WriteVerbHelp(std::ostream& outText, const CVerb::Info& inVerb);
    static void WriteVersion(std::ostream& outText);
};
