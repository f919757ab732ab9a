#include "CommandLine/CReconcileVerb.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <string_view>

#include "CommandLine/CFileRereading.h"
#include "CommandLine/CHoldingsList.h"
#include "CommandLine/CJsonWriter.h"
#include "CommandLine/CReconciliation.h"
#include "CommandLine/CRecordFormat.h"
#include "CommandLine/CScansTool.h"
#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CReadObserver.h"

namespace
{

const CArgumentParser::Option kOptions[] = {
    {"--json", false},
    {"--expected", true},
};

constexpr const char* kHelp =
    "reconcile\n"
    "        Sets the day's files of a stock-taking (inventory, copies and items\n"
    "        functions), given in the order they were scanned and re-read as\n"
    "        check reads them, against LIST: the holdings expected on those\n"
    "        shelves, in shelf order, either a plain text file of one barcode a\n"
    "        line or a CSV file whose header names a column \"barcode\" (in any\n"
    "        case), its other columns carried into the report. Blank lines and\n"
    "        the spaces around a barcode do not count; barcodes compare exactly.\n"
    "        The first line of the report:\n"
    "          expected E, found F, missing M, unexpected U, duplicates D, out of order O\n"
    "        then a section for each group that is not empty, one barcode a line:\n"
    "          missing:       never scanned, in list order, with the list's columns\n"
    "          unexpected:    not in the list, in scan order, with FILE:LINE\n"
    "          duplicates:    scanned more than once: the first FILE:LINE, the count\n"
    "          out of order:  the fewest scans that, moved, would leave the rest\n"
    "                         in list order, with FILE:LINE\n"
    "        --json writes one JSON object instead, with the members expected\n"
    "        and found (numbers), missing (objects: barcode and the list's\n"
    "        columns by their names), unexpected and out_of_order (objects:\n"
    "        barcode, file, line) and duplicates (objects: barcode, count).\n"
    "        Exit status: 0 nothing missing, unexpected, duplicated or out of\n"
    "        order, 1 otherwise, 2 usage error, or a list or file that cannot\n"
    "        be read or is corrupt (each named on standard error; no report).\n";

struct CScan
{
    std::size_t mFile; // index into the files
    std::int32_t mLineNumber;
    std::string mBarcode;
};

// Every line of a stock-taking file is one scan.
class CScanCollector : public CReadObserver
{
public:
    CScanCollector(std::vector<CScan>& outScans, std::size_t inFile)
        : mScans(outScans), mFile(inFile)
    {
    }

    void LineRead(std::int32_t inLineNumber, std::uint16_t /*inMode*/,
                  std::uint16_t /*inEntryState*/, std::uint16_t /*inEntryType*/,
                  const char* inEntry, const char* /*inTarget*/) override
    {
        mScans.push_back({mFile, inLineNumber, inEntry});
    }

private:
    std::vector<CScan>& mScans;
    std::size_t mFile;
};

bool ReadWhole(const std::string& inPath, std::string& outBytes)
{
    std::ifstream file(inPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    outBytes = bytes.str();
    return !file.bad() && !bytes.fail();
}

// What a report is made of.
struct CReportParts
{
    const std::vector<CHoldingsList::Holding>& mHoldings;
    const std::vector<std::string>& mColumns; // the carried columns' names
    const std::vector<CScan>& mScans;
    const std::vector<std::string>& mFiles;
    const CReconciliation& mResult;
};

std::string JsonReport(const CReportParts& inReport)
{
    const CReconciliation& result = inReport.mResult;
    CJsonWriter json;
    const auto writeScans = [&](std::string_view inName, const std::vector<std::size_t>& inScans)
    {
        json.Key(inName).BeginArray();
        for (const std::size_t index : inScans)
        {
            const CScan& scan = inReport.mScans[index];
            json.BeginObject()
                .Member("barcode", scan.mBarcode)
                .Member("file", inReport.mFiles[scan.mFile])
                .Member("line", scan.mLineNumber)
                .EndObject();
        }
        json.EndArray();
    };
    json.BeginObject()
        .Member("expected", result.mExpectedCount)
        .Member("found", result.mFoundCount)
        .Key("missing")
        .BeginArray();
    for (const std::size_t missing : result.mMissing)
    {
        const CHoldingsList::Holding& holding = inReport.mHoldings[missing];
        json.BeginObject().Member("barcode", holding.mBarcode);
        for (std::size_t column = 0; column < inReport.mColumns.size(); ++column)
            json.Member(inReport.mColumns[column], holding.mColumns[column]);
        json.EndObject();
    }
    json.EndArray();
    writeScans("unexpected", result.mUnexpected);
    json.Key("duplicates").BeginArray();
    for (const CReconciliation::Duplicate& duplicate : result.mDuplicates)
        json.BeginObject()
            .Member("barcode", inReport.mScans[duplicate.mScan].mBarcode)
            .Member("count", duplicate.mCount)
            .EndObject();
    json.EndArray();
    writeScans("out_of_order", result.mOutOfOrder);
    json.EndObject();
    return json.GetText() + "\n";
}

std::string TextReport(const CReportParts& inReport)
{
    const CReconciliation& result = inReport.mResult;
    const auto scanPlace = [&](std::size_t inScan)
    {
        const CScan& scan = inReport.mScans[inScan];
        return "  " + scan.mBarcode + "  " +
               CRecordFormat::ReportText(inReport.mFiles[scan.mFile]) + ":" +
               std::to_string(scan.mLineNumber);
    };
    std::string report = "expected " + std::to_string(result.mExpectedCount) + ", found " +
                         std::to_string(result.mFoundCount) + ", missing " +
                         std::to_string(result.mMissing.size()) + ", unexpected " +
                         std::to_string(result.mUnexpected.size()) + ", duplicates " +
                         std::to_string(result.mDuplicates.size()) + ", out of order " +
                         std::to_string(result.mOutOfOrder.size()) + "\n";
    if (!result.mMissing.empty())
        report += "missing:\n";
    for (const std::size_t missing : result.mMissing)
    {
        const CHoldingsList::Holding& holding = inReport.mHoldings[missing];
        report += "  " + holding.mBarcode;
        const char* separator = "  ";
        for (std::size_t column = 0; column < inReport.mColumns.size(); ++column)
        {
            if (holding.mColumns[column].empty())
                continue;
            report += separator + CRecordFormat::ReportText(inReport.mColumns[column]) + ": " +
                      CRecordFormat::ReportText(holding.mColumns[column]);
            separator = ", ";
        }
        report += "\n";
    }
    if (!result.mUnexpected.empty())
        report += "unexpected:\n";
    for (const std::size_t unexpected : result.mUnexpected)
        report += scanPlace(unexpected) + "\n";
    if (!result.mDuplicates.empty())
        report += "duplicates:\n";
    for (const CReconciliation::Duplicate& duplicate : result.mDuplicates)
        report += scanPlace(duplicate.mScan) + ", scanned " + std::to_string(duplicate.mCount) +
                  " times\n";
    if (!result.mOutOfOrder.empty())
        report += "out of order:\n";
    for (const std::size_t outOfOrder : result.mOutOfOrder)
        report += scanPlace(outOfOrder) + "\n";
    return report;
}

} // namespace

const CVerb::Info CReconcileVerb::kInfo = {
    .mName = "reconcile",
    .mOptions = kOptions,
    .mUsage = "reconcile --expected LIST [--function NAME] [--json] FILE...",
    .mHelp = kHelp,
    .mExample = "corvale-scans reconcile --expected shelf-list.csv LibraryInventory2007-03-05.txt",
    .mCreate = &CVerb::Create<CReconcileVerb>,
};

int CReconcileVerb::Perform(const Arguments& inArguments, std::uint16_t inFunction)
{
    if (!inArguments.Has("--expected"))
        return UsageError("reconcile needs --expected LIST");
    if (inArguments.GetOperands().empty())
        return UsageError("reconcile needs at least one FILE");
    if (inFunction != kNone16 && !IsStockTaking(inFunction))
        return UsageError("reconcile reads the day's files of the inventory, copies and items "
                          "functions, not " +
                          inArguments.GetValue("--function"));
    return Reconcile(inArguments.GetValue("--expected"), inArguments.GetOperands(), inFunction,
                     inArguments.Has("--json"));
}

bool CReconcileVerb::IsStockTaking(std::uint16_t inFunction)
{
    const std::uint16_t kind = CFunctionTable::Get(inFunction).mFolderKind;
    return kind == kFolderKindInventory || kind == kFolderKindCopies;
}

bool CReconcileVerb::ReadList(const std::string& inPath, CHoldingsList& outList)
{
    std::string why = CFileRereading::WhyUnreadable(inPath);
    std::string bytes;
    if (!why.empty())
        why = "cannot be read: " + why;
    else if (!ReadWhole(inPath, bytes))
        why = "cannot be read";
    else if (outList.Parse(bytes, why))
        return true;
    mErr << kToolName << ": " << inPath << ": " << why << '\n';
    return false;
}

int CReconcileVerb::Reconcile(const std::string& inListPath,
                              const std::vector<std::string>& inFiles, std::uint16_t inFunction,
                              bool inJson)
{
    // Every problem is named before giving up, so that one run shows them all.
    CHoldingsList list;
    bool isComplete = ReadList(inListPath, list);

    std::vector<CScan> scans;
    for (std::size_t file = 0; file < inFiles.size(); ++file)
    {
        CFileRereading rereading(inFiles[file], inFunction);
        if (rereading.GetFunction() != kNone16 && !IsStockTaking(rereading.GetFunction()))
        {
            mErr << kToolName << ": " << inFiles[file] << ": a day's file of "
                 << CFunctionTable::Get(rereading.GetFunction()).mName
                 << "; reconcile reads those of the inventory, copies and items functions\n";
            isComplete = false;
            continue;
        }
        CScanCollector collector(scans, file);
        if (!rereading.ReadCleanly(&collector, mErr))
            isComplete = false;
    }
    if (!isComplete)
        return CScansTool::kExitFailure;

    for (const std::string& warning : list.GetWarnings())
        mErr << kToolName << ": " << inListPath << ": " << warning << '\n';

    const std::vector<CHoldingsList::Holding>& holdings = list.GetHoldings();
    std::vector<std::string_view> expected;
    expected.reserve(holdings.size());
    for (const CHoldingsList::Holding& holding : holdings)
        expected.emplace_back(holding.mBarcode);
    std::vector<std::string_view> scanned;
    scanned.reserve(scans.size());
    for (const CScan& scan : scans)
        scanned.emplace_back(scan.mBarcode);
    CReconciliation result;
    result.Reconcile(expected, scanned);

    for (const CReconciliation::Repeat& repeat : result.mRepeats)
        mErr << kToolName << ": " << inListPath << ": line "
             << holdings[repeat.mHolding].mLineNumber << ": " << holdings[repeat.mHolding].mBarcode
             << " is listed before, on line " << holdings[repeat.mFirst].mLineNumber
             << ", and counts there\n";

    const CReportParts report{holdings, list.GetColumnNames(), scans, inFiles, result};
    if (!CRecordFormat::WriteAll(mOut, inJson ? JsonReport(report) : TextReport(report)))
        return CScansTool::kExitFailure;

    const bool isAmiss = !result.mMissing.empty() || !result.mUnexpected.empty() ||
                         !result.mDuplicates.empty() || !result.mOutOfOrder.empty();
    return isAmiss ? CScansTool::kExitSomeRefused : CScansTool::kExitOk;
}
