#include "CommandLine/CVerb.h"

#include "CommandLine/CScansTool.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTypes.h"

CVerb::CVerb(const Streams& inStreams)
    : mIn(inStreams.mIn), mOut(inStreams.mOut), mErr(inStreams.mErr)
{
}

int CVerb::UsageError(const std::string& inReason) const
{
    CArgumentParser::TellUsageError(mErr, inReason);
    return CScansTool::kExitFailure;
}

bool CVerb::FindFunction(const Arguments& inArguments, std::uint16_t& outFunction) const
{
    outFunction = kNone16;
    const std::string& name = inArguments.GetValue("--function");
    if (!inArguments.Has("--function") || CFunctionTable::FindByName(name.c_str(), outFunction))
        return true;
    UsageError("unknown function \"" + name + "\"");
    return false;
}
