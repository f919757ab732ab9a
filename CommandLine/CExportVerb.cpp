/*
 * Implements a simple export. Each FILE is reread through CFileRereading, and a CRecordMaker
 * observer turns each barcode line reported to it into a CSV row or a JSON line, appended to one
 * shared string. Circulation files give one record per copy checked in or out, named by CModeNames
 * after the mode in force; the other functions give one "scan" record per barcode line. Nothing
 * reaches mOut until every file has read cleanly. Any failure returns kExitFailure and drops all
 * records.
 */
#include "CommandLine/CExportVerb.h"

#include <ostream>

#include "CommandLine/CFileRereading.h"
#include "CommandLine/CJsonWriter.h"
#include "CommandLine/CModeNames.h"
#include "CommandLine/CRecordFormat.h"
#include "CommandLine/CScansTool.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CReadObserver.h"
#include "CrossPlatform/FSCAssert.h"

namespace
{

// Only --format is listed here; the function reaches Perform as inFunction.
const CArgumentParser::Option kOptions[] = {
    {"--format", true},
};

constexpr const char* kHelp =
    "export  Writes one record per scan of the given day's files, of any\n"
    "        function, with the fields file, line (from 1), function (its\n"
    "        NAME), action, target and barcode. In the circulation functions\n"
    "        each copy checked in or out is a record, its action check-in,\n"
    "        check-out, check-out-to-teacher or check-out-to-location by the mode\n"
    "        in force and its target the patron, teacher or location it went to\n"
    "        (empty for check-ins); command and target lines make no record. In\n"
    "        the other functions each line is a record with the action scan and\n"
    "        an empty target.\n"
    "        --format csv   (the default) a header line, then a line per record,\n"
    "                       fields quoted where they need it (RFC 4180), lines\n"
    "                       ended by CR LF\n"
    "        --format json  one JSON object a line (JSON Lines)\n"
    "        Exit status: 0 every file exported, 2 usage error, or a file that\n"
    "        cannot be read or is corrupt (each named on standard error); then\n"
    "        no record at all is written.\n";

constexpr const char* kScanAction = "scan";
// The header names the six fields each CSV record writes and, like them, ends with CR LF.
constexpr const char* kCsvHeader = "file,line,function,action,target,barcode\r\n";

// Turns the lines of one file, as its function's grammar reads them, into
// records: every scan of the functions without modes; in circulation each
// checked-in or checked-out line, by the mode in force and to its target.
class CRecordMaker : public CReadObserver
{
public:
    // The folder kind and the quoted path are worked out once per file, not once per record.
    CRecordMaker(const std::string& inPath, std::uint16_t inFunction, CExportVerb::Format inFormat,
                 std::string& outRecords)
        : mPath(inPath), mCsvPath(CRecordFormat::CsvField(inPath)), mFunction(inFunction),
          mIsCirculation(CFunctionTable::Get(inFunction).mFolderKind == kFolderKindCirculation),
          mFormat(inFormat), mRecords(outRecords)
    {
    }

    void LineRead(std::int32_t inLineNumber, std::uint16_t inMode, std::uint16_t inEntryState,
                  std::uint16_t inEntryType, const char* inEntry, const char* inTarget) override
    {
        // Only barcode entries become records; per the help, command lines make none.
        if (inEntryType != kEntryTypeBarcode)
            return;
        const char* action = kScanAction;
        const char* target = "";
        if (mIsCirculation)
        {
            // A target line is only the start of a check-out.
            if (inMode != kModeCheckIn && inEntryState != kEntryStateMaterial)
                return;
            // The action is the mode's name, such as check-out. It is asserted because the record
            // would be wrong without it.
            action = CModeNames::GetName(mFunction, inMode);
            FSC_ASSERT_NOT_NULL(action);
            // A check-in has no target, so its target field stays empty.
            if (inMode != kModeCheckIn)
                target = inTarget;
        }
        const std::string function = CFunctionTable::Get(mFunction).mName;
        if (mFormat == CExportVerb::kCsv)
        {
            // Only the path, the target and the barcode go through CsvField. The line number, the
            // function name and the action are written as they are.
            mRecords += mCsvPath + "," + std::to_string(inLineNumber) + "," + function + "," +
                        action + "," + CRecordFormat::CsvField(target) + "," +
                        CRecordFormat::CsvField(inEntry) + "\r\n";
            return;
        }
        CJsonWriter json;
        // A fresh writer per record keeps each object on a line of its own, as JSON Lines wants.
        json.BeginObject()
            .Member("file", mPath)
            .Member("line", inLineNumber)
            .Member("function", function)
            .Member("action", action)
            .Member("target", target)
            .Member("barcode", inEntry)
            .EndObject();
        mRecords += json.GetText();
        mRecords += '\n';
    }

private:
    std::string mPath;
    std::string mCsvPath; // as a CSV field
    std::uint16_t mFunction;
    bool mIsCirculation;
    CExportVerb::Format mFormat;
    std::string& mRecords;
};

} // namespace

const CVerb::Info CExportVerb::kInfo = {
    .mName = "export",
    .mOptions = kOptions,
    .mUsage = "export [--format csv|json] [--function NAME] FILE...",
    .mHelp = kHelp,
    .mExample = "corvale-scans export --format json TextbookCirculation2007-03-05.txt",
    .mCreate = &CVerb::Create<CExportVerb>,
};

int CExportVerb::Perform(const Arguments& inArguments, std::uint16_t inFunction)
{
    const std::string& formatName = inArguments.GetValue("--format");
    Format format = kCsv;
    if (inArguments.Has("--format") && formatName == "json")
        format = kJsonLines;
    else if (inArguments.Has("--format") && formatName != "csv")
        return UsageError("unknown format \"" + formatName + "\": csv or json");
    if (inArguments.GetOperands().empty())
        return UsageError("export needs at least one FILE");
    return Export(inArguments.GetOperands(), inFunction, format);
}

int CExportVerb::Export(const std::vector<std::string>& inFiles, std::uint16_t inFunction,
                        Format inFormat)
{
    // CSV output starts with its header even when no file gives a record; JSON Lines starts empty.
    std::string records = inFormat == kCsv ? kCsvHeader : "";
    bool isComplete = true;
    for (const std::string& path : inFiles)
    {
        CFileRereading rereading(path, inFunction);
        // A file whose function is kNone16 is still read, with no observer, so that its problem is
        // reported on mErr and counts against the run.
        if (rereading.GetFunction() == kNone16)
        {
            // ReadCleanly comes before && isComplete, so every file is read even after an earlier
            // one failed.
            isComplete = rereading.ReadCleanly(nullptr, mErr) && isComplete;
            continue;
        }
        CRecordMaker maker(path, rereading.GetFunction(), inFormat, records);
        // The maker appends straight into records, so a file that turns out corrupt may already
        // have added some. That is why nothing is written until isComplete is known.
        isComplete = rereading.ReadCleanly(&maker, mErr) && isComplete;
    }
    // On any failure the collected records are discarded, so no partial export is written.
    if (!isComplete)
        return CScansTool::kExitFailure;
    // A failed write to mOut is also a failure.
    return CRecordFormat::WriteAll(mOut, records) ? CScansTool::kExitOk : CScansTool::kExitFailure;
}
