/*
 * Implements the check verb. Each FILE operand is reread through CFileRereading, under inFunction
 * or the function its name gives, and one line is printed for it: plain text or a JSON object
 * saying it is ok with its counters or corrupt with the window's message. An unreadable file is
 * named on mErr instead and gets no line on mOut. Perform returns the largest of the per-file
 * statuses, so, with the help's codes 0, 1 and 2, one unreadable file outranks any number of
 * corrupt ones.
 */
#include "CommandLine/CCheckVerb.h"

#include <ostream>
#include <string_view>

#include "CommandLine/CFileRereading.h"
#include "CommandLine/CJsonWriter.h"
#include "CommandLine/CRecordFormat.h"
#include "CommandLine/CScansTool.h"
#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

// Only --json is listed here; the function reaches Perform as inFunction.
const CArgumentParser::Option kOptions[] = {
    {"--json", false},
};

constexpr const char* kHelp =
    "check   Re-reads each scan file exactly as Corvale Remote does when its\n"
    "        function is chosen, and reports whether it is sound. It writes\n"
    "        nothing and takes no lock, so it works while the window holds the\n"
    "        file. The function comes from the file's name (for example\n"
    "        LibraryCirculation2007-03-05.txt) or from --function NAME.\n"
    "        One line per file:\n"
    "          FILE: ok: COUNTERS          the counters as the window shows them,\n"
    "                                      e.g. \"ok: Checkins: 1, Checkouts: 2\"\n"
    "          FILE: corrupt: MESSAGE      the message the window would show\n"
    "        --json writes one JSON object per line instead, with the members\n"
    "        file, function, status (\"ok\" or \"corrupt\"), primary and secondary\n"
    "        (the two counters, 0 when corrupt), message (empty when ok) and\n"
    "        scans (the thirteen previous scans, newest first, \"\" when unused).\n"
    "        Exit status: 0 every file ok, 1 some file corrupt, 2 usage error or\n"
    "        a file that cannot be read (named on standard error).\n";

} // namespace

const CVerb::Info CCheckVerb::kInfo = {
    .mName = "check",
    .mOptions = kOptions,
    .mUsage = "check [--function NAME] [--json] FILE...",
    .mHelp = kHelp,
    .mExample = "corvale-scans check --json \"$HOME/Corvale "
                "Remote/LibraryCirculation2007-03-05.txt\"",
    .mCreate = &CVerb::Create<CCheckVerb>,
};

int CCheckVerb::Perform(const Arguments& inArguments, std::uint16_t inFunction)
{
    // A call with no operand is a usage error before any file is touched.
    if (inArguments.GetOperands().empty())
        return UsageError("check needs at least one FILE");

    int status = CScansTool::kExitOk;
    // Every file is checked even after one fails, so that each problem gets reported.
    for (const std::string& path : inArguments.GetOperands())
    {
        const int fileStatus = CheckFile(path, inFunction, inArguments.Has("--json"));
        // The status only ever rises. For example, files that are ok (0), corrupt (1) and
        // unreadable (2) in any order give 2.
        if (fileStatus > status)
            status = fileStatus;
    }
    return status;
}

int CCheckVerb::CheckFile(const std::string& inPath, std::uint16_t inFunction, bool inJson)
{
    CFileRereading rereading(inPath, inFunction);
    const CFileRereading::Outcome outcome = rereading.Read();
    // An unreadable file writes nothing to mOut, so mOut has one line per readable file.
    if (outcome == CFileRereading::kUnreadable)
    {
        mErr << kToolName << ": " << inPath << ": " << rereading.GetProblem() << '\n';
        return CScansTool::kExitFailure;
    }
    // The function is taken from the rereading rather than from inFunction, because, as the help
    // says, it may come from the file's name.
    const std::uint16_t function = rereading.GetFunction();
    const CController& controller = rereading.GetController();
    const bool clean = outcome == CFileRereading::kClean;
    const std::string& message = rereading.GetProblem();

    if (inJson)
    {
        CJsonWriter json;
        // The members come in the order the help lists them, and they are written whether the file
        // is clean or corrupt.
        json.BeginObject()
            .Member("file", inPath)
            .Member("function", CFunctionTable::Get(function).mName)
            .Member("status", clean ? "ok" : "corrupt")
            .Member("primary", controller.mPrimaryCount)
            .Member("secondary", controller.mSecondaryCount)
            .Member("message", message)
            .Key("scans")
            .BeginArray();
        // The thirteen previous scans go out as JSON strings in the controller's order, which the
        // help gives as newest first with unused ones as "".
        for (std::string_view scan : controller.GetPreviousScans())
            json.String(scan);
        json.EndArray().EndObject();
        mOut << json.GetText() << '\n';
    }
    else if (clean)
        mOut << inPath << ": ok: " << CRecordFormat::Counters(function, controller) << '\n';
    else
        mOut << inPath << ": corrupt: " << message << '\n';
    // A corrupt file yields kExitSomeRefused, which Perform's comparison ranks below kExitFailure.
    return clean ? CScansTool::kExitOk : CScansTool::kExitSomeRefused;
}
