/*
 * Exports day files as CSV, JSON Lines, a Koha offline circulation file or a bare list of
 * barcodes, reading each file twice through a CRecordMaker. Plan rereads a file without writing:
 * it stores how many lines it had, counts its Koha records per day, and refuses check-outs to
 * locations unless mLeaveOutLocations is set. CheckDays checks that each day's records fit one a
 * second before midnight and sets each day's clock to the start second. WriteHeader and Write
 * append to mBuffer, Flush hands the buffer to the output once it reaches kPieceSize, and Finish
 * writes the rest. After a failed write, mFailed stops all further output.
 */
#include "CommandLine/CExportWriter.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <ostream>
#include <string_view>

#include "CommandLine/CFileRereading.h"
#include "CommandLine/CModeNames.h"
#include "CommandLine/CRecordFormat.h"
#include "CommandLine/CScanDate.h"
#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CReadObserver.h"
#include "CrossPlatform/FSCAssert.h"

namespace
{

// Which functions' files a format takes; WhyNotTaken checks a file against it.
enum FilesTaken
{
    kAnyFiles,
    kCirculationFiles,
    kCollectingFiles, // stock-taking and patrons
};

struct FormatInfo
{
    CExportWriter::Format mFormat;
    const char* mName;
    bool mNeedsDay;
    FilesTaken mFilesTaken;
    const char* mHeader;
};

// A null mHeader marks koc, whose header WriteHeader builds; "" means no header. barcodes is the
// only format that needs no day.
const FormatInfo kFormats[] = {
    {CExportWriter::kCsv, "csv", true, kAnyFiles,
     "file,line,function,action,target,barcode,date\r\n"},
    {CExportWriter::kJsonLines, "json", true, kAnyFiles, ""},
    {CExportWriter::kKoc, "koc", true, kCirculationFiles, nullptr},
    {CExportWriter::kBarcodes, "barcodes", false, kCollectingFiles, ""},
};

// Every Format value is expected in kFormats; an unknown one fails the assertion and falls back to
// the first entry.
const FormatInfo& GetInfo(CExportWriter::Format inFormat)
{
    for (const FormatInfo& info : kFormats)
    {
        if (info.mFormat == inFormat)
            return info;
    }
    FSC_ASSERT_TRUE(false);
    return kFormats[0];
}

// What a Koha offline circulation file makes of each action. Teachers are
// borrowers there; a location is not, and has no place in the file.
struct KocOperation
{
    const char* mAction;
    const char* mOperation; // null: none
    bool mHasCard;
};

// Matched against actions by their text. A check-out to a location has neither an operation nor a
// card.
const KocOperation kKocOperations[] = {
    {"check-in", "return", false},
    {"check-out", "issue", true},
    {"check-out-to-teacher", "issue", true},
    {"check-out-to-location", nullptr, false},
};

// The file version whose reader, Koha's upload, this follows.
constexpr const char* kKocHeader = "Version=1.0\tGenerator=";

constexpr const char* kScanAction = "scan";
// The action of a line of the functions without modes, after the three modes.
constexpr std::uint16_t kScanIndex = kModeCheckOutAlternate + 1;
// The buffer size at which LineRead hands records to the output during the writing pass.
constexpr std::size_t kPieceSize = 64 * 1024;

void AppendNumber(std::string& outText, std::int32_t inNumber)
{
    // Sixteen characters hold any std::int32_t, sign included, so to_chars cannot run out of room.
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, inNumber);
    outText.append(digits, end.ptr);
}

// For example "a.txt" and 12 give "a.txt:12".
std::string Place(const std::string& inPath, std::int32_t inLine)
{
    return inPath + ":" + std::to_string(inLine);
}

} // namespace

// Told of each line of one file as its function's grammar reads it: plans
// (counts and refuses) or writes its records. Every scan of the functions
// without modes is a record; in circulation each line checked in or out,
// by the mode in force and to its target.
class CRecordMaker : public CReadObserver
{
public:
    // The constructor builds each mode's fixed text once, so each record only joins ready pieces
    // with its number, target and barcode.
    CRecordMaker(CExportWriter& inWriter, const CExportWriter::File& inFile, bool inIsWriting)
        : mWriter(inWriter), mFile(inFile), mIsWriting(inIsWriting),
          mFormat(inWriter.mSettings.mFormat),
          mIsCirculation(CFunctionTable::Get(inFile.mFunction).IsCirculation())
    {
        const std::string function = CFunctionTable::Get(inFile.mFunction).mName;
        // The loop runs to kScanIndex inclusive, so the last slot holds "scan" for the functions
        // without modes.
        for (std::uint16_t index = 0; index <= kScanIndex; ++index)
        {
            const char* action =
                index == kScanIndex ? kScanAction : CModeNames::GetName(inFile.mFunction, index);
            mActions[index] = action;
            // A mode this function does not name leaves its slots null and empty, and LineRead
            // asserts that no used slot is null.
            if (action == nullptr)
                continue;
            mCsvMiddle[index] = "," + function + "," + action + ",";
            mJsonMiddle[index] = ",\"function\":" + CRecordFormat::JsonString(function) +
                                 ",\"action\":" + CRecordFormat::JsonString(action) +
                                 ",\"target\":";
            for (const KocOperation& operation : kKocOperations)
            {
                // The action text picks the Koha operation: "check-out" gives "\tissue\t" with a
                // card. "check-out-to-location" gets an mKoc entry but no operation text.
                if (std::strcmp(operation.mAction, action) != 0)
                    continue;
                mKoc[index] = &operation;
                if (operation.mOperation != nullptr)
                    mKocOperation[index] = std::string("\t") + operation.mOperation + "\t";
            }
        }
        mCsvStart = CRecordFormat::CsvField(inFile.mPath) + ",";
        mCsvEnd = "," + inFile.mDay + "\r\n";
        mJsonStart = "{\"file\":" + CRecordFormat::JsonString(inFile.mPath) + ",\"line\":";
        mJsonEnd = ",\"date\":" + CRecordFormat::JsonString(inFile.mDay) + "}\n";
        mKocDay = inFile.mDay + " ";
        // Only the Koha writing pass takes a clock. The pointer into mClocks stays valid because
        // std::map never moves its elements on insertion.
        if (mIsWriting && mFormat == CExportWriter::kKoc)
            mClock = &mWriter.mClocks[inFile.mDay];
    }

    void LineRead(std::int32_t inLineNumber, std::uint16_t inMode, std::uint16_t inEntryState,
                  std::uint16_t inEntryType, const char* inEntry, const char* inTarget) override
    {
        // Set before any filtering, so it is the last line reported, command lines included; Plan
        // stores it as mLineCount.
        mLastLine = inLineNumber;
        // The second pass writes only what the first found sound: a station
        // may go on appending to the day's file in between.
        if (inEntryType != kEntryTypeBarcode || mWriter.mFailed ||
            (mIsWriting && inLineNumber > mFile.mLineCount))
            return;
        std::uint16_t index = kScanIndex;
        const char* target = "";
        if (mIsCirculation)
        {
            // A target line is only the start of a check-out.
            if (inMode != kModeCheckIn && inEntryState != kEntryStateMaterial)
                return;
            index = inMode;
            if (inMode != kModeCheckIn)
                target = inTarget;
        }
        FSC_ASSERT_NOT_NULL(mActions[index]);
        // Koc runs in both passes, counting and refusing while planning and writing later. The
        // other formats do nothing until the writing pass.
        if (mFormat == CExportWriter::kKoc)
            Koc(inLineNumber, index, target, inEntry);
        else if (mIsWriting)
            Write(inLineNumber, index, target, inEntry);
        // Flushing at kPieceSize keeps the buffer's memory bounded however large the files are.
        if (mIsWriting && mWriter.mBuffer.size() >= kPieceSize)
            mWriter.Flush(false);
    }

    std::int32_t GetLastLine() const { return mLastLine; }
    std::int32_t GetRecordCount() const { return mRecordCount; }
    bool HasRefused() const { return mHasRefused; }

private:
    void Write(std::int32_t inLineNumber, std::uint16_t inIndex, std::string_view inTarget,
               std::string_view inBarcode)
    {
        std::string& out = mWriter.mBuffer;
        switch (mFormat)
        {
        case CExportWriter::kCsv:
            out += mCsvStart;
            AppendNumber(out, inLineNumber);
            out += mCsvMiddle[inIndex];
            // Only the target and the barcode need escaping per record; the rest was prebuilt in
            // the constructor.
            CRecordFormat::AppendCsvField(out, inTarget);
            out += ',';
            CRecordFormat::AppendCsvField(out, inBarcode);
            out += mCsvEnd;
            break;
        case CExportWriter::kJsonLines:
            out += mJsonStart;
            AppendNumber(out, inLineNumber);
            out += mJsonMiddle[inIndex];
            CRecordFormat::AppendJsonString(out, inTarget);
            out += ",\"barcode\":";
            CRecordFormat::AppendJsonString(out, inBarcode);
            out += mJsonEnd;
            break;
        case CExportWriter::kBarcodes:
            // Barcodes are written raw, one a line, with no escaping.
            out += inBarcode;
            out += '\n';
            // Such tools split their lines at spaces unless told otherwise.
            if (inBarcode.find(' ') != std::string_view::npos)
                mWriter.mErr << kToolName << ": " << Place(mFile.mPath, inLineNumber)
                             << ": warning: the barcode \"" << inBarcode
                             << "\" holds a space; a tool that splits lines at spaces reads "
                                "two barcodes\n";
            break;
        // Koha records are written by Koc, never through here.
        case CExportWriter::kKoc:
            break;
        }
    }

    void Koc(std::int32_t inLineNumber, std::uint16_t inIndex, std::string_view inTarget,
             std::string_view inBarcode)
    {
        const KocOperation* operation = mKoc[inIndex];
        FSC_ASSERT_NOT_NULL(operation);
        if (operation->mOperation == nullptr)
        {
            const std::string place = Place(mFile.mPath, inLineNumber);
            const std::string what = std::string(inBarcode) + " to the location " +
                                     CRecordFormat::ReportText(std::string(inTarget));
            // While writing, a check-out to a location is only reported as left out. While
            // planning without mLeaveOutLocations it is refused, which makes Plan return false.
            if (mIsWriting)
                mWriter.mErr << kToolName << ": " << place << ": left out: " << what << '\n';
            else if (!mWriter.mSettings.mLeaveOutLocations)
            {
                mWriter.mErr << kToolName << ": " << place
                             << ": a Koha file has no check-outs to locations: " << what << '\n';
                mHasRefused = true;
                mWriter.mHasRefusedLocations = true;
            }
            // A location line breaks any run of repeated check-outs, so the check-out after it is
            // not flagged as a repeat.
            mWriter.mHasLastCheckOut = false;
            return;
        }
        // Planning only counts the record, for CheckDays.
        if (!mIsWriting)
        {
            ++mRecordCount;
            return;
        }
        std::string& out = mWriter.mBuffer;
        out += mKocDay;
        // The day's clock starts at mSettings.mStartSecond and rises by one per record, so
        // successive records of a day get successive seconds.
        CScanDate::AppendTimeOfDay(out, (*mClock)++);
        out += mKocOperation[inIndex];
        // An issue carries the card (patron or teacher) between the operation and the barcode; a
        // return has none.
        if (operation->mHasCard)
        {
            out += inTarget;
            out += '\t';
        }
        out += inBarcode;
        out += '\n';

        // A return ends any run of repeated check-outs.
        if (!operation->mHasCard)
        {
            mWriter.mHasLastCheckOut = false;
            return;
        }
        // Written twice, as scanned; Koha renews the loan at the second.
        if (mWriter.mHasLastCheckOut && mWriter.mLastCard == inTarget &&
            mWriter.mLastBarcode == inBarcode)
            mWriter.mErr << kToolName << ": "
                         << Place(*mWriter.mLastCheckOutPath, mWriter.mLastCheckOutLine) << " and "
                         << Place(mFile.mPath, inLineNumber) << ": warning: " << inBarcode
                         << " checked out to " << inTarget
                         << " twice in a row; Koha renews the loan at the second\n";
        mWriter.mHasLastCheckOut = true;
        mWriter.mLastCheckOutPath = &mFile.mPath;
        mWriter.mLastCheckOutLine = inLineNumber;
        mWriter.mLastCard = inTarget;
        mWriter.mLastBarcode = inBarcode;
    }

    CExportWriter& mWriter;
    const CExportWriter::File& mFile;
    bool mIsWriting;
    CExportWriter::Format mFormat;
    bool mIsCirculation;
    // by mode, then kScanIndex
    const char* mActions[kScanIndex + 1] = {};
    std::string mCsvMiddle[kScanIndex + 1];
    std::string mJsonMiddle[kScanIndex + 1];
    const KocOperation* mKoc[kScanIndex + 1] = {};
    std::string mKocOperation[kScanIndex + 1]; // "\tissue\t"
    std::string mKocDay;                       // "YYYY-MM-DD "
    std::string mCsvStart;
    std::string mCsvEnd;
    std::string mJsonStart;
    std::string mJsonEnd;
    std::int32_t* mClock = nullptr;
    std::int32_t mLastLine = 0;
    std::int32_t mRecordCount = 0;
    bool mHasRefused = false;
};

bool CExportWriter::FindFormat(const std::string& inName, Format& outFormat)
{
    for (const FormatInfo& info : kFormats)
    {
        if (inName == info.mName)
        {
            outFormat = info.mFormat;
            return true;
        }
    }
    return false;
}

std::string CExportWriter::GetFormatNames()
{
    std::string names;
    // With the four entries this gives "csv, json, koc or barcodes".
    const std::size_t count = std::size(kFormats);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i > 0)
            names += i + 1 < count ? ", " : " or ";
        names += kFormats[i].mName;
    }
    return names;
}

bool CExportWriter::NeedsDay(Format inFormat)
{
    return GetInfo(inFormat).mNeedsDay;
}

std::string CExportWriter::WhyNotTaken(Format inFormat, std::uint16_t inFunction)
{
    const FormatInfo& info = GetInfo(inFormat);
    const bool isCirculation = CFunctionTable::Get(inFunction).IsCirculation();
    const std::string lead = std::string("a day's file of ") +
                             CFunctionTable::Get(inFunction).mName + "; --format " + info.mName;
    // For example, koc with a non-circulation file gives "a day's file of NAME; --format koc takes
    // those of the circulation functions". A file the format takes gets an empty string.
    if (info.mFilesTaken == kCirculationFiles && !isCirculation)
        return lead + " takes those of the circulation functions";
    if (info.mFilesTaken == kCollectingFiles && isCirculation)
        return lead + " takes those of the inventory, copies, items and patrons functions";
    return std::string();
}

CExportWriter::CExportWriter(const Settings& inSettings, std::ostream& outRecords,
                             std::ostream& outErrors)
    : mSettings(inSettings), mOut(outRecords), mErr(outErrors)
{
    // The buffer is reserved a little above kPieceSize, since LineRead flushes only after the
    // buffer has reached that size.
    mBuffer.reserve(kPieceSize + 1024);
}

CExportWriter::~CExportWriter() = default;

bool CExportWriter::Plan(CFileRereading& inRereading, File& ioFile)
{
    CRecordMaker maker(*this, ioFile, false);
    const bool isClean = inRereading.ReadCleanly(&maker, mErr);
    // The line count and record count are stored even when the read was not clean. mLineCount
    // later bounds the writing pass.
    ioFile.mLineCount = maker.GetLastLine();
    mRecordsByDay[ioFile.mDay] += maker.GetRecordCount();
    return isClean && !maker.HasRefused();
}

bool CExportWriter::CheckDays()
{
    bool fits = true;
    for (const auto& [day, records] : mRecordsByDay)
    {
        // A day with start second s holds at most kSecondsPerDay - s records, one a second. One
        // more makes this error.
        if (records > CScanDate::kSecondsPerDay - mSettings.mStartSecond)
        {
            std::string start;
            CScanDate::AppendTimeOfDay(start, mSettings.mStartSecond);
            mErr << kToolName << ": " << day << ": " << records << " records from " << start
                 << ", one a second, would run past midnight; "
                 << CScanDate::kSecondsPerDay - mSettings.mStartSecond << " fit that day\n";
            fits = false;
        }
        // Every day's clock is set, including days that do not fit.
        mClocks[day] = mSettings.mStartSecond;
    }
    return fits;
}

bool CExportWriter::WriteHeader()
{
    const char* header = GetInfo(mSettings.mFormat).mHeader;
    // Null only for koc, whose header names the tool and its version.
    if (header != nullptr)
        mBuffer += header;
    else
    {
        mBuffer += kKocHeader;
        mBuffer += kToolName;
        mBuffer += "\tGeneratorVersion=";
        mBuffer += kToolVersion;
        mBuffer += '\n';
    }
    // The header is only buffered here, so this reports an earlier failure, not the header's own.
    return !mFailed;
}

bool CExportWriter::Write(const File& inFile)
{
    if (mFailed)
        return false;
    CFileRereading rereading(inFile.mPath, inFile.mFunction);
    CRecordMaker maker(*this, inFile, true);
    rereading.Read(&maker);
    // Fewer lines than Plan saw means the file changed. Some of its records may already have been
    // flushed to the output.
    if (maker.GetLastLine() < inFile.mLineCount)
    {
        mErr << kToolName << ": " << inFile.mPath
             << ": changed while it was exported: its records are not all written\n";
        return false;
    }
    return !mFailed;
}

bool CExportWriter::Finish()
{
    Flush(true);
    return !mFailed;
}

void CExportWriter::Flush(bool inAll)
{
    // Flush(true) calls WriteAll even with an empty buffer, while Flush(false) skips it. The
    // buffer is cleared either way, so it does not grow after a failure.
    if (!mFailed && (inAll || !mBuffer.empty()))
        mFailed = !CRecordFormat::WriteAll(mOut, mBuffer);
    mBuffer.clear();
}
