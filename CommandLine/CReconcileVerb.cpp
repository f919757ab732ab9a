#include "CommandLine/CReconcileVerb.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <string_view>

#include "CommandLine/CFileRereading.h"
#include "CommandLine/CHoldingsList.h"
#include "CommandLine/CReconciliation.h"
#include "CommandLine/CRecordFormat.h"
#include "CommandLine/CScansTool.h"
#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CReadObserver.h"

namespace
{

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
    const auto scanMembers = [&](std::size_t inScan)
    {
        const CScan& scan = inReport.mScans[inScan];
        return "{\"barcode\":" + CRecordFormat::JsonString(scan.mBarcode) +
               ",\"file\":" + CRecordFormat::JsonString(inReport.mFiles[scan.mFile]) +
               ",\"line\":" + std::to_string(scan.mLineNumber);
    };
    std::string report = "{\"expected\":" + std::to_string(result.mExpectedCount) +
                         ",\"found\":" + std::to_string(result.mFoundCount) + ",\"missing\":[";
    for (std::size_t i = 0; i < result.mMissing.size(); ++i)
    {
        const CHoldingsList::Holding& holding = inReport.mHoldings[result.mMissing[i]];
        report += (i == 0 ? "{\"barcode\":" : ",{\"barcode\":") +
                  CRecordFormat::JsonString(holding.mBarcode);
        for (std::size_t column = 0; column < inReport.mColumns.size(); ++column)
            report += "," + CRecordFormat::JsonString(inReport.mColumns[column]) + ":" +
                      CRecordFormat::JsonString(holding.mColumns[column]);
        report += "}";
    }
    report += "],\"unexpected\":[";
    for (std::size_t i = 0; i < result.mUnexpected.size(); ++i)
        report += (i == 0 ? "" : ",") + scanMembers(result.mUnexpected[i]) + "}";
    report += "],\"duplicates\":[";
    for (std::size_t i = 0; i < result.mDuplicates.size(); ++i)
    {
        const CReconciliation::Duplicate& duplicate = result.mDuplicates[i];
        report += (i == 0 ? "{\"barcode\":" : ",{\"barcode\":") +
                  CRecordFormat::JsonString(inReport.mScans[duplicate.mScan].mBarcode) +
                  ",\"count\":" + std::to_string(duplicate.mCount) + "}";
    }
    report += "],\"out_of_order\":[";
    for (std::size_t i = 0; i < result.mOutOfOrder.size(); ++i)
        report += (i == 0 ? "" : ",") + scanMembers(result.mOutOfOrder[i]) + "}";
    report += "]}\n";
    return report;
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

CReconcileVerb::CReconcileVerb(std::ostream& outReport, std::ostream& outErrors)
    : mReport(outReport), mErrors(outErrors)
{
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
    mErrors << kToolName << ": " << inPath << ": " << why << '\n';
    return false;
}

int CReconcileVerb::Run(const std::string& inListPath, const std::vector<std::string>& inFiles,
                        std::uint16_t inFunction, bool inJson)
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
            mErrors << kToolName << ": " << inFiles[file] << ": a day's file of "
                    << CFunctionTable::Get(rereading.GetFunction()).mName
                    << "; reconcile reads those of the inventory, copies and items functions\n";
            isComplete = false;
            continue;
        }
        CScanCollector collector(scans, file);
        if (!rereading.ReadCleanly(&collector, mErrors))
            isComplete = false;
    }
    if (!isComplete)
        return CScansTool::kExitFailure;

    for (const std::string& warning : list.GetWarnings())
        mErrors << kToolName << ": " << inListPath << ": " << warning << '\n';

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
        mErrors << kToolName << ": " << inListPath << ": line "
                << holdings[repeat.mHolding].mLineNumber << ": "
                << holdings[repeat.mHolding].mBarcode << " is listed before, on line "
                << holdings[repeat.mFirst].mLineNumber << ", and counts there\n";

    const CReportParts report{holdings, list.GetColumnNames(), scans, inFiles, result};
    if (!CRecordFormat::WriteAll(mReport, inJson ? JsonReport(report) : TextReport(report),
                                 mErrors))
        return CScansTool::kExitFailure;

    const bool isAmiss = !result.mMissing.empty() || !result.mUnexpected.empty() ||
                         !result.mDuplicates.empty() || !result.mOutOfOrder.empty();
    return isAmiss ? CScansTool::kExitSomeRefused : CScansTool::kExitOk;
}
