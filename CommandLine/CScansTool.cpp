#include "CommandLine/CScansTool.h"

#include <exception>
#include <iostream>
#include <iterator>
#include <new>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "CommandLine/CArgumentParser.h"
#include "CommandLine/CCheckVerb.h"
#include "CommandLine/CCommandsVerb.h"
#include "CommandLine/CExportVerb.h"
#include "CommandLine/CImportVerb.h"
#include "CommandLine/CReconcileVerb.h"
#include "CommandLine/CRepairVerb.h"
#include "CommandLine/CToolHelp.h"
#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFSCSystemCalls.h"

namespace
{

// The verbs, in the order --help describes them.
const CVerb::Info* const kVerbs[] = {
    &CCheckVerb::kInfo,  &CImportVerb::kInfo, &CReconcileVerb::kInfo,
    &CExportVerb::kInfo, &CRepairVerb::kInfo, &CCommandsVerb::kInfo,
};

// "check, import, reconcile or export"
std::string VerbNames()
{
    std::string names;
    const std::size_t count = std::size(kVerbs);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i > 0)
            names += i + 1 < count ? ", " : " or ";
        names += kVerbs[i]->mName;
    }
    return names;
}

int UsageError(std::ostream& outErrors, const std::string& inReason)
{
    CArgumentParser::TellUsageError(outErrors, inReason);
    return CScansTool::kExitFailure;
}

// A failure to write the output is the command's failure, whatever it did
// besides: what it wrote is not where it was to go.
int OutputFailure(std::ostream& outErrors)
{
    outErrors << kToolName << ": standard output: cannot be written\n";
    return CScansTool::kExitFailure;
}

} // namespace

int CScansTool::Run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err)
{
    int status = kExitFailure;
    try
    {
        status = RunCommand(argc, argv, in, out, err);
    }
    catch (const std::bad_alloc&)
    {
        // says nothing of the files read: never "corrupt"
        err << kToolName << ": memory ran out\n";
        status = kExitFailure;
    }
    catch (const std::exception& failure)
    {
        err << kToolName << ": " << failure.what() << '\n';
        status = kExitFailure;
    }
    // Every command's output, --help's and --version's too, is checked here
    // once it is all written.
    out.flush();
    if (!out)
        return OutputFailure(err);
    return status;
}

int CScansTool::Main(int argc, char** argv)
{
    // A closed standard output stays one that cannot be written.
    CFSCPlatform::OpenStandardDescriptors();
    const int status = Run(argc, argv, std::cin, std::cout, std::cerr);
    if (!std::cout)
        return status; // told already
    // Some file systems report a failed write only as the file closes.
    if (CFSCSystemCalls::Current().close(STDOUT_FILENO) != 0)
        return OutputFailure(std::cerr);
    return status;
}

int CScansTool::RunCommand(int argc, char** argv, std::istream& in, std::ostream& out,
                           std::ostream& err)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");

    if (arguments.empty())
        return UsageError(err, "a command is needed: " + VerbNames());
    const std::string command = arguments.front();
    if (command == "--help" || command == "-h")
    {
        CToolHelp::WriteHelp(out, kVerbs);
        return kExitOk;
    }
    if (command == "--version")
    {
        CToolHelp::WriteVersion(out);
        return kExitOk;
    }
    const CVerb::Info* verb = nullptr;
    for (const CVerb::Info* candidate : kVerbs)
    {
        if (command == candidate->mName)
            verb = candidate;
    }
    if (verb == nullptr)
        return UsageError(err, "unknown command \"" + command + "\"");

    arguments.erase(arguments.begin());
    CVerb::Arguments verbArguments;
    const std::string wrong =
        CArgumentParser(verb->mOptions, CVerb::kCommonOptions).Parse(arguments, verbArguments);
    if (!wrong.empty())
        return UsageError(err, wrong);
    if (verbArguments.Has("--help"))
    {
        CToolHelp::WriteVerbHelp(out, *verb);
        return kExitOk;
    }
    return verb->mCreate({in, out, err})->Run(verbArguments);
}
