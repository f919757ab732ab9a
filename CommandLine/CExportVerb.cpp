#include "CommandLine/CExportVerb.h"

#include <ostream>

#include "CommandLine/CFileRereading.h"
#include "CommandLine/CModeNames.h"
#include "CommandLine/CRecordFormat.h"
#include "CommandLine/CScansTool.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CReadObserver.h"
#include "CrossPlatform/FSCAssert.h"

namespace
{

constexpr const char* kScanAction = "scan";
constexpr const char* kCsvHeader = "file,line,function,action,target,barcode\r\n";

// Turns the lines of one file, as its function's grammar reads them, into
// records: every scan of the functions without modes; in circulation each
// checked-in or checked-out line, by the mode in force and to its target.
class CRecordMaker : public CReadObserver
{
public:
    CRecordMaker(const std::string& inPath, std::uint16_t inFunction, CExportVerb::Format inFormat,
                 std::string& outRecords)
        : mFile(inFormat == CExportVerb::kCsv ? CRecordFormat::CsvField(inPath)
                                              : CRecordFormat::JsonString(inPath)),
          mFunction(inFunction),
          mIsCirculation(CFunctionTable::Get(inFunction).mFolderKind == kFolderKindCirculation),
          mFormat(inFormat), mRecords(outRecords)
    {
    }

    void LineRead(std::int32_t inLineNumber, std::uint16_t inMode, std::uint16_t inEntryState,
                  std::uint16_t inEntryType, const char* inEntry, const char* inTarget) override
    {
        if (inEntryType != kEntryTypeBarcode)
            return;
        const char* action = kScanAction;
        const char* target = "";
        if (mIsCirculation)
        {
            // A target line is only the start of a check-out.
            if (inMode != kModeCheckIn && inEntryState != kEntryStateMaterial)
                return;
            action = CModeNames::GetName(mFunction, inMode);
            FSC_ASSERT_NOT_NULL(action);
            if (inMode != kModeCheckIn)
                target = inTarget;
        }
        const std::string function = CFunctionTable::Get(mFunction).mName;
        if (mFormat == CExportVerb::kCsv)
            mRecords += mFile + "," + std::to_string(inLineNumber) + "," + function + "," + action +
                        "," + CRecordFormat::CsvField(target) + "," +
                        CRecordFormat::CsvField(inEntry) + "\r\n";
        else
            mRecords += "{\"file\":" + mFile + ",\"line\":" + std::to_string(inLineNumber) +
                        ",\"function\":\"" + function + "\",\"action\":\"" + action +
                        "\",\"target\":" + CRecordFormat::JsonString(target) +
                        ",\"barcode\":" + CRecordFormat::JsonString(inEntry) + "}\n";
    }

private:
    std::string mFile; // as the format writes it
    std::uint16_t mFunction;
    bool mIsCirculation;
    CExportVerb::Format mFormat;
    std::string& mRecords;
};

} // namespace

CExportVerb::CExportVerb(std::ostream& outRecords, std::ostream& outErrors)
    : mRecords(outRecords), mErrors(outErrors)
{
}

int CExportVerb::Run(const std::vector<std::string>& inFiles, std::uint16_t inFunction,
                     Format inFormat)
{
    std::string records = inFormat == kCsv ? kCsvHeader : "";
    bool isComplete = true;
    for (const std::string& path : inFiles)
    {
        CFileRereading rereading(path, inFunction);
        if (rereading.GetFunction() == kNone16)
        {
            isComplete = rereading.ReadCleanly(nullptr, mErrors) && isComplete;
            continue;
        }
        CRecordMaker maker(path, rereading.GetFunction(), inFormat, records);
        isComplete = rereading.ReadCleanly(&maker, mErrors) && isComplete;
    }
    if (!isComplete)
        return CScansTool::kExitFailure;
    return CRecordFormat::WriteAll(mRecords, records, mErrors) ? CScansTool::kExitOk
                                                               : CScansTool::kExitFailure;
}
