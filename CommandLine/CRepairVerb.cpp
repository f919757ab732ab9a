/*
 * Carries out the repair verb: it takes exactly one FILE and an optional --dry-run, finds the
 * file's function as check does, and runs that function's controller's RepairFile under a headless
 * window. The CTornLineRepair outcome and report then become one line, on standard error only for
 * a failure, and an exit status: 0 for sound, would repair or repaired, kExitSomeRefused for
 * refused, kExitFailure otherwise.
 */
#include "CommandLine/CRepairVerb.h"

#include <memory>
#include <ostream>
#include <string>

#include "CommandLine/CFileRereading.h"
#include "CommandLine/CHeadlessWindow.h"
#include "CommandLine/CScansTool.h"
#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CTornLineRepair.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

// --dry-run takes no value; --function and --help come from CVerb::kCommonOptions.
const CArgumentParser::Option kOptions[] = {
    {"--dry-run", false},
};

constexpr const char* kHelp =
    "repair  Removes a last line cut short from a day's file: the line a power\n"
    "        failure leaves while a scan is being written (no line end, or a CR\n"
    "        without its LF, perhaps followed by zeros). Such a line was never\n"
    "        recorded as a scan. Only when every line before it re-reads cleanly\n"
    "        under the file's function (from its name or --function NAME): the\n"
    "        file as it was is kept beside it as FILE.before-repair (.2, .3, ...\n"
    "        when taken), then the file is cut back to its last line end and\n"
    "        that is made durable. Any other damage, and a file that Corvale\n"
    "        Remote or an import holds, is refused and nothing is changed.\n"
    "        --dry-run says what would be done and changes nothing.\n"
    "          FILE: repaired: removed \"TEXT\"; kept N scans...\n"
    "          FILE: sound: nothing to repair\n"
    "          FILE: not repaired: PROBLEM\n"
    "        Exit status: 0 repaired (or would be) or sound, 1 refused, 2 usage\n"
    "        error, or a file that cannot be read or repaired (named on standard\n"
    "        error).\n";

// The count and the word, the word given an s unless the count is 1: Plural(1, "scan") is "1
// scan", Plural(0, "byte") is "0 bytes".
std::string Plural(std::int32_t inCount, const char* inWord)
{
    return std::to_string(inCount) + " " + inWord + (inCount == 1 ? "" : "s");
}

} // namespace

const CVerb::Info CRepairVerb::kInfo = {
    .mName = "repair",
    .mOptions = kOptions,
    .mUsage = "repair [--function NAME] [--dry-run] FILE",
    .mHelp = kHelp,
    .mExample = "corvale-scans repair --dry-run \"$HOME/Corvale "
                "Remote/LibraryCirculation2007-03-05.txt\"",
    .mCreate = &CVerb::Create<CRepairVerb>,
};

int CRepairVerb::Perform(const Arguments& inArguments, std::uint16_t inFunction)
{
    // No FILE or more than one is a usage error (exit 2), told before any file is read.
    if (inArguments.GetOperands().size() != 1)
        return UsageError("repair needs one FILE");
    const std::string& path = inArguments.GetOperands().front();
    const bool isDryRun = inArguments.Has("--dry-run");

    // The function as check finds it, from the name alone.
    CFileRereading rereading(path, inFunction);
    // kNone16 means neither the name nor --function gave a function; Read runs only so that
    // GetProblem holds the reason to name.
    if (rereading.GetFunction() == kNone16)
    {
        rereading.Read();
        mErr << kToolName << ": " << path << ": " << rereading.GetProblem() << '\n';
        return CScansTool::kExitFailure;
    }

    // The controller is on the window only while RepairFile runs; it is cleared afterwards because
    // controller, declared after window, is destroyed first.
    CHeadlessWindow window(rereading.GetFunction(), kModeCheckIn);
    const std::unique_ptr<CController> controller =
        CFunctionTable::CreateController(rereading.GetFunction(), window.GetGlue());
    window.SetController(controller.get());
    CTornLineRepair::Report report;
    const CTornLineRepair::Outcome outcome = controller->RepairFile(path.c_str(), isDryRun, report);
    window.SetController(nullptr);

    // With 12 scans and 1 command line kept this reads "12 scans and 1 command line before it";
    // with no command lines that clause is left out.
    const std::string kept =
        Plural(report.mScansKept, "scan") +
        (report.mCommandsKept > 0 ? " and " + Plural(report.mCommandsKept, "command line")
                                  : std::string()) +
        " before it";
    // The byte count is of report.mRemoved itself, so 5 removed bytes read "(5 bytes)" however
    // Shown renders them.
    const std::string removed =
        "the last line cut short, \"" + CTornLineRepair::Shown(report.mRemoved) + "\" (" +
        Plural(static_cast<std::int32_t>(report.mRemoved.size()), "byte") + ")";
    switch (outcome)
    {
    case CTornLineRepair::kSound:
        mOut << path << ": sound: nothing to repair\n";
        return CScansTool::kExitOk;
    case CTornLineRepair::kWouldRepair:
        mOut << path << ": would repair: would remove " << removed << "; would keep " << kept
             << "; would keep the file as it was in " << report.mCopyPath << '\n';
        return CScansTool::kExitOk;
    case CTornLineRepair::kRepaired:
        mOut << path << ": repaired: removed " << removed << "; kept " << kept
             << "; the file as it was is in " << report.mCopyPath << '\n';
        return CScansTool::kExitOk;
    case CTornLineRepair::kRefused:
        mOut << path << ": not repaired: " << report.mProblem << '\n';
        return CScansTool::kExitSomeRefused;
    // Any outcome not listed is taken as a failure and told on standard error.
    case CTornLineRepair::kFailed:
    default:
        mErr << kToolName << ": " << path << ": not repaired: " << report.mProblem << '\n';
        return CScansTool::kExitFailure;
    }
}
