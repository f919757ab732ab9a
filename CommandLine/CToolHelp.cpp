/*
 * Writes the tool's help and version: full help lists every verb's usage line, then each verb's
 * section, the names --function takes, each verb's example and the shared options, all in the
 * order of the verbs given. A verb's own help repeats that shape for one verb.
 */
#include "CommandLine/CToolHelp.h"

#include <ostream>

#include "CommandLine/FSCToolTexts.h"

namespace
{

// As wide as "Usage: ", so later usage lines line up under the first.
constexpr const char* kUsageIndent = "       ";

constexpr const char* kFunctionNamesText =
    "NAME is one of library-circulation, library-inventory, library-copies,\n"
    "textbook-circulation, textbook-inventory, textbook-copies, patrons,\n"
    "asset-circulation, asset-inventory, asset-items, media-circulation,\n"
    "media-inventory, media-copies.\n";

constexpr const char* kCommonOptionsText = "  --help      show this text\n"
                                           "  --version   show the version\n";

} // namespace

void CToolHelp::WriteHelp(std::ostream& outText, std::span<const CVerb::Info* const> inVerbs)
{
    const char* lead = "Usage: ";
    for (const CVerb::Info* verb : inVerbs)
    {
        outText << lead << kToolName << ' ' << verb->mUsage << '\n';
        // Only the first usage line gets the "Usage: " lead.
        lead = kUsageIndent;
    }
    outText << kUsageIndent << kToolName << " --help | --version\n\n";
    for (const CVerb::Info* verb : inVerbs)
        outText << verb->mHelp << '\n';
    outText << kFunctionNamesText << "\nExamples:\n";
    for (const CVerb::Info* verb : inVerbs)
        outText << "  " << verb->mExample << '\n';
    outText << '\n' << kCommonOptionsText;
}

void CToolHelp::WriteVerbHelp(std::ostream& outText, const CVerb::Info& inVerb)
{
    outText << "Usage: " << kToolName << ' ' << inVerb.mUsage << "\n\n"
            << inVerb.mHelp << '\n'
            << kFunctionNamesText << "\nExample:\n  " << inVerb.mExample << '\n';
}

void CToolHelp::WriteVersion(std::ostream& outText)
{
    outText << kToolName << ' ' << kToolVersion << '\n';
}
