/*
 * Holds what all verbs share: their three streams, the options every verb accepts, and Run, which
 * turns --function's name into a function number before handing over to Perform.
 */
#include "CommandLine/CVerb.h"

#include "CommandLine/CScansTool.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

const CArgumentParser::Option kCommonOptionList[] = {
    {"--function", true},
    {"--help", false},
};

} // namespace

const std::span<const CArgumentParser::Option> CVerb::kCommonOptions = kCommonOptionList;

CVerb::CVerb(const Streams& inStreams)
    : mIn(inStreams.mIn), mOut(inStreams.mOut), mErr(inStreams.mErr)
{
}

int CVerb::UsageError(const std::string& inReason) const
{
    CArgumentParser::TellUsageError(mErr, inReason);
    return CScansTool::kExitFailure;
}

int CVerb::Run(const Arguments& inArguments)
{
    std::uint16_t function = kNone16;
    const std::string& name = inArguments.GetValue("--function");
    // An unknown name is a usage error (exit 2) and Perform never runs; without --function,
    // Perform gets kNone16.
    if (inArguments.Has("--function") && !CFunctionTable::FindByName(name.c_str(), function))
        return UsageError("unknown function \"" + name + "\"");
    return Perform(inArguments, function);
}
