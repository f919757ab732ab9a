/*
 * Checks the reconcile options, then hands the expected list, the day's files, the function and
 * the --not-on-shelf marks to CStockTaking, which reads and compares them. The stock-taking's
 * problems go to standard error before its result is checked, and its notes go there only when it
 * succeeded. CStockTakingReport then renders the result in the chosen format, and the exit status
 * says whether anything was amiss.
 */
#include "CommandLine/CReconcileVerb.h"

#include <ostream>
#include <string>
#include <vector>

#include "CommandLine/CRecordFormat.h"
#include "CommandLine/CScansTool.h"
#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/FSCTypes.h"
#include "Reports/CStockTaking.h"
#include "Reports/CStockTakingReport.h"

namespace
{

// The second field tells whether an option takes a value. --not-on-shelf, with a third field set,
// is read through GetValues, so each of its values is used.
const CArgumentParser::Option kOptions[] = {
    {"--json", false},
    {"--format", true},
    {"--expected", true},
    {"--not-on-shelf", true, true},
};

constexpr const char* kHelp =
    "reconcile\n"
    "        Sets the day's files of a stock-taking (inventory, copies and items\n"
    "        functions), given in the order they were scanned and re-read as\n"
    "        check reads them, against LIST: the holdings expected on those\n"
    "        shelves, in shelf order, either a plain text file of one barcode a\n"
    "        line or a list separated by commas, semicolons or tabs (quoted as\n"
    "        CSV) whose header row names a column \"barcode\" (in any case), its\n"
    "        other columns carried into every group of the report. Blank lines\n"
    "        and the spaces around a barcode, listed or scanned, do not count;\n"
    "        barcodes compare exactly otherwise. The first line of the report:\n"
    "          expected E, found F, missing M, unexpected U, duplicates D, out of order O\n"
    "        then a section for each group that is not empty, one barcode a line:\n"
    "          missing:       never scanned, in list order\n"
    "          unexpected:    not in the list, in scan order, with FILE:LINE\n"
    "          duplicates:    scanned more than once: the first FILE:LINE, the count\n"
    "          out of order:  the fewest scans that, moved, would leave the rest\n"
    "                         in list order, with FILE:LINE and the barcode it\n"
    "                         belongs after: the nearest before it in the list\n"
    "                         that was found in order\n"
    "        --not-on-shelf COLUMN=VALUE[,VALUE...]  (repeatable) the rows whose\n"
    "                      COLUMN holds one of the values (in any case) are not\n"
    "                      expected on the shelf (checked out, lost...): never\n"
    "                      missing nor counted as expected or found; scanned,\n"
    "                      they form the group \"marked but found\", and the\n"
    "                      first line ends \", marked but found K\".\n"
    "        --format FORMAT  text (the default), json, csv or html:\n"
    "                      json: one object with the members expected and found\n"
    "                      (numbers), missing, unexpected, duplicates,\n"
    "                      out_of_order and, with --not-on-shelf, marked_found:\n"
    "                      arrays of objects with barcode, file and line where\n"
    "                      scanned, count (duplicates), belongs_after (out of\n"
    "                      order, empty at the start of the list) and the list's\n"
    "                      columns by their names;\n"
    "                      csv: one row per finding: problem (missing,\n"
    "                      unexpected, duplicate, out-of-order, marked-but-found),\n"
    "                      barcode, file, line and the list's columns;\n"
    "                      html: a page to read and print, with the date.\n"
    "        --json        the same as --format json.\n"
    "        Exit status: 0 nothing missing, unexpected, duplicated, out of\n"
    "        order or marked but found, 1 otherwise, 2 usage error, or a list\n"
    "        or file that cannot be read or is corrupt (each named on standard\n"
    "        error; no report).\n";

} // namespace

const CVerb::Info CReconcileVerb::kInfo = {
    .mName = "reconcile",
    .mOptions = kOptions,
    .mUsage = "reconcile --expected LIST [--function NAME] [--not-on-shelf COLUMN=VALUE]... "
              "[--format FORMAT] FILE...",
    .mHelp = kHelp,
    .mExample = "corvale-scans reconcile --expected shelf-list.csv LibraryInventory2007-03-05.txt",
    .mCreate = &CVerb::Create<CReconcileVerb>,
};

int CReconcileVerb::Perform(const Arguments& inArguments, std::uint16_t inFunction)
{
    // Each check returns on failure, so only the first usage error is told.
    if (!inArguments.Has("--expected"))
        return UsageError("reconcile needs --expected LIST");
    if (inArguments.GetOperands().empty())
        return UsageError("reconcile needs at least one FILE");
    // kNone16 means no --function was given; any function is then passed on to Take unchecked.
    if (inFunction != kNone16 && !CStockTaking::IsStockTaking(inFunction))
        return UsageError("reconcile reads the day's files of the inventory, copies and items "
                          "functions, not " +
                          inArguments.GetValue("--function"));
    std::uint16_t format = CStockTakingReport::kFormatText;
    const std::string& formatName = inArguments.GetValue("--format");
    if (inArguments.Has("--format") && !CStockTakingReport::FindFormat(formatName, format))
        return UsageError("unknown format \"" + formatName + "\"; text, json, csv or html");
    // --json alone selects json, and --json with --format json is allowed. --json with --format
    // csv, for example, is a usage error.
    if (inArguments.Has("--json"))
    {
        if (inArguments.Has("--format") && format != CStockTakingReport::kFormatJson)
            return UsageError("--json and --format " + formatName + " contradict each other");
        format = CStockTakingReport::kFormatJson;
    }
    std::vector<CStockTaking::Mark> marks;
    // Each value gets its own mark, filled in place by ParseMark; the first one that fails to
    // parse ends the verb with a usage error.
    for (const std::string& text : inArguments.GetValues("--not-on-shelf"))
    {
        std::string why;
        marks.emplace_back();
        if (!CStockTaking::ParseMark(text, marks.back(), why))
            return UsageError("--not-on-shelf " + why);
    }

    CStockTaking stockTaking;
    const bool isTaken = stockTaking.Take(inArguments.GetValue("--expected"),
                                          inArguments.GetOperands(), inFunction, marks);
    // Problems are told even when the stock-taking was taken, but notes only after a success.
    for (const std::string& problem : stockTaking.GetProblems())
        mErr << kToolName << ": " << problem << '\n';
    if (!isTaken)
        return CScansTool::kExitFailure;
    for (const std::string& note : stockTaking.GetNotes())
        mErr << kToolName << ": " << note << '\n';

    // A report that cannot be fully written to standard output, e.g. a closed pipe, gives
    // kExitFailure instead of the amiss status.
    if (!CRecordFormat::WriteAll(mOut, CStockTakingReport::Write(stockTaking, format)))
        return CScansTool::kExitFailure;
    return stockTaking.IsAmiss() ? CScansTool::kExitSomeRefused : CScansTool::kExitOk;
}
