/*
 * Runs a stock-taking. The holdings list is streamed once into a CReconciliation as the expected
 * barcodes, while a row count, an order-dependent digest and the not-on-shelf flags are kept. Each
 * given day's file is then reread through CFileRereading, and each of its lines is added as a
 * scan. After Finish, the list is streamed again to keep only the rows the result refers to, and
 * its count, digest and column names must match the first pass. mFileStarts and mScanLines map a
 * scan back to its file and line. Any problem leaves the result, the scan lines and the named rows
 * empty.
 */
#include "Reports/CStockTaking.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

#include "CommandLine/CFileRereading.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CDayFileLocator.h"
#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CReadObserver.h"
#include "CrossPlatform/FSCTypes.h"
#include "Windows/CPreferencesManager.h"

namespace
{

// Every line of a stock-taking file is one scan.
class CScanCollector : public CReadObserver
{
public:
    // Both references must outlive the collector. outLines grows by one for each scan added, so a
    // scan's index is also its line's index.
    CScanCollector(CReconciliation& outResult, std::vector<std::int32_t>& outLines)
        : mResult(outResult), mLines(outLines)
    {
    }

    void LineRead(std::int32_t inLineNumber, std::uint16_t /*inMode*/,
                  std::uint16_t /*inEntryState*/, std::uint16_t /*inEntryType*/,
                  const char* inEntry, const char* /*inTarget*/) override
    {
        // At most kEntryFieldSize bytes are read, so an entry that fills its field without a
        // terminating NUL ends at the field's end.
        const std::string_view entry(inEntry, ::strnlen(inEntry, kEntryFieldSize));
        // The entry is trimmed the same way as the list's barcodes, so spaces or tabs around a
        // scanned entry do not make it differ.
        mResult.AddScan(CHoldingsList::TrimBarcodeView(entry));
        mLines.push_back(inLineNumber);
    }

private:
    CReconciliation& mResult;
    std::vector<std::int32_t>& mLines;
};

// A descriptor of the regular file at inPath open for reading; -1 with why
// in outWhy.
int OpenRegular(const std::string& inPath, std::string& outWhy)
{
    CFSCSystemCalls& calls = CFSCSystemCalls::Current();
    struct stat status = {};
    // Checking the file's kind before opening it refuses a directory or device with a readable
    // reason instead of reading from it.
    if (calls.stat(inPath.c_str(), &status) != 0)
    {
        outWhy = std::strerror(errno);
        return -1;
    }
    if (!S_ISREG(status.st_mode))
    {
        outWhy = "not a regular file";
        return -1;
    }
    // O_CLOEXEC keeps the descriptor from any program this process starts.
    const int descriptor = calls.open(inPath.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (descriptor < 0)
        outWhy = std::strerror(errno);
    return descriptor;
}

// The whole of a regular file; false with why in outWhy.
bool ReadWhole(const std::string& inPath, std::string& outBytes, std::string& outWhy)
{
    CFSCSystemCalls& calls = CFSCSystemCalls::Current();
    const int descriptor = OpenRegular(inPath, outWhy);
    if (descriptor < 0)
        return false;
    outBytes.clear();
    char buffer[65536];
    for (;;)
    {
        const ssize_t count = calls.read(descriptor, buffer, sizeof buffer);
        // A read interrupted by a signal is retried. Any other failure takes errno's text before
        // close can change errno.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
        {
            outWhy = std::strerror(errno);
            calls.close(descriptor);
            return false;
        }
        // A read of zero bytes is the end of the file.
        if (count == 0)
            break;
        outBytes.append(buffer, static_cast<std::size_t>(count));
    }
    calls.close(descriptor);
    return true;
}

// The list at inPath read a row at a time into inSink; false with
// "PATH: why" in outProblem.
bool ReadRows(const std::string& inPath, CHoldingsList& outList,
              const CHoldingsList::RowSink& inSink, std::string& outProblem)
{
    std::string why;
    const int descriptor = OpenRegular(inPath, why);
    // An open that fails is worded like a failed Read, so either one reaches the caller as "PATH:
    // cannot be read: why".
    if (descriptor < 0)
        why = "cannot be read: " + why;
    else
    {
        const bool isRead = outList.Read(descriptor, inSink, why);
        // The descriptor is closed whether Read succeeds or not.
        CFSCSystemCalls::Current().close(descriptor);
        if (isRead)
            return true;
    }
    outProblem = inPath + ": " + why;
    return false;
}

// Of the barcodes of a list in order: one list read twice gives the same.
std::uint64_t AddToDigest(std::uint64_t inDigest, std::string_view inBarcode)
{
    // Each step multiplies the digest so far before adding the barcode's hash, so the same
    // barcodes in another order generally give another digest.
    return inDigest * 0x100000001B3ull + CBarcodeTable::Hash(inBarcode);
}

char Lower(char inCharacter)
{
    // Only ASCII letters are folded. Any other byte, each byte of a multi-byte character included,
    // compares as it is.
    return inCharacter >= 'A' && inCharacter <= 'Z' ? static_cast<char>(inCharacter - 'A' + 'a')
                                                    : inCharacter;
}

bool IsSameIgnoringCase(std::string_view inLeft, std::string_view inRight)
{
    if (inLeft.size() != inRight.size())
        return false;
    for (std::size_t i = 0; i < inLeft.size(); ++i)
    {
        if (Lower(inLeft[i]) != Lower(inRight[i]))
            return false;
    }
    return true;
}

} // namespace

bool CStockTaking::IsStockTaking(std::uint16_t inFunction)
{
    // A function counts as stock-taking by the kind of folder its day's files go to: inventory or
    // copies.
    const std::uint16_t kind = CFunctionTable::Get(inFunction).mFolderKind;
    return kind == kFolderKindInventory || kind == kFolderKindCopies;
}

bool CStockTaking::ParseMark(const std::string& inText, Mark& outMark, std::string& outError)
{
    outMark = Mark();
    const std::size_t equals = inText.find('=');
    // Example: " Status = lost, missing ,," gives the column "Status" and the values "lost" and
    // "missing", and the empty pieces are dropped. Text without '=' leaves the column empty and
    // fails before equals + 1 is used.
    if (equals != std::string::npos)
        outMark.mColumn = CHoldingsList::TrimBarcode(std::string_view(inText).substr(0, equals));
    if (outMark.mColumn.empty())
    {
        outError = "\"" + inText + "\" is no COLUMN=VALUE[,VALUE...]";
        return false;
    }
    std::size_t start = equals + 1;
    for (;;)
    {
        const std::size_t comma = inText.find(',', start);
        const std::string value = CHoldingsList::TrimBarcode(std::string_view(inText).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!value.empty())
            outMark.mValues.push_back(value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (outMark.mValues.empty())
    {
        outError = "\"" + inText + "\" names no value of the column " + outMark.mColumn;
        return false;
    }
    return true;
}

bool CStockTaking::Take(const std::string& inListPath, const std::vector<std::string>& inFiles,
                        std::uint16_t inFunction, const std::vector<Mark>& inMarks)
{
    // Everything an earlier call filled is cleared, and the reconciliation is begun before
    // ReadExpected feeds it the list.
    mListPath = inListPath;
    mFiles = inFiles;
    mProblems.clear();
    mNotes.clear();
    mHasMarks = !inMarks.empty();
    mFileStarts.clear();
    mScanLines.clear();
    mNamedHoldings.clear();
    mNamedRows.clear();
    mResult.Begin();

    std::vector<bool> notOnShelf;
    // The list is read before any file, because every expected barcode has to be added before the
    // first scan.
    bool isComplete = ReadExpected(inMarks, notOnShelf);
    for (std::size_t file = 0; file < mFiles.size(); ++file)
    {
        // Each file's first scan index is recorded even when the file is refused, so GetScanFile
        // can map scans to files by position.
        mFileStarts.push_back(mScanLines.size());
        CFileRereading rereading(mFiles[file], inFunction);
        // Only a file whose function is known and is not a stock-taking one is refused here. A
        // file with kNone16 is read.
        if (rereading.GetFunction() != kNone16 && !IsStockTaking(rereading.GetFunction()))
        {
            mProblems.push_back(mFiles[file] + ": a day's file of " +
                                CFunctionTable::Get(rereading.GetFunction()).mName +
                                "; a stock-taking reads those of the inventory, copies and "
                                "items functions");
            isComplete = false;
            continue;
        }
        // once the report is lost, the files are only checked
        CScanCollector collector(mResult, mScanLines);
        const CFileRereading::Outcome outcome = rereading.Read(isComplete ? &collector : nullptr);
        if (outcome != CFileRereading::kClean)
        {
            mProblems.push_back(rereading.DescribeProblem(outcome));
            isComplete = false;
        }
    }
    // Finish runs only when every file was read cleanly. A false result means the barcodes were
    // too many to number.
    if (isComplete && !mResult.Finish(notOnShelf))
    {
        mProblems.push_back(mListPath + ": with the files, more barcodes than one stock-taking "
                                        "can count");
        isComplete = false;
    }
    if (isComplete)
        isComplete = ReadNamedHoldings();
    // Nothing partial is kept, so a caller sees either a whole report or only mProblems.
    if (!isComplete)
    {
        mResult = CReconciliation();
        mScanLines.clear();
        mNamedHoldings.clear();
        mNamedRows.clear();
        return false;
    }

    for (const std::string& warning : mList.GetWarnings())
        mNotes.push_back(mListPath + ": " + warning);
    // GetHolding can be used here because ReadNamedHoldings kept the rows of both holdings of each
    // repeat.
    for (const CReconciliation::Repeat& repeat : mResult.mRepeats)
        mNotes.push_back(
            mListPath + ": line " + std::to_string(GetHolding(repeat.mHolding).mLineNumber) + ": " +
            GetHolding(repeat.mHolding).mBarcode + " is listed before, on line " +
            std::to_string(GetHolding(repeat.mFirst).mLineNumber) + ", and counts there");
    return true;
}

std::size_t CStockTaking::GetScanFile(std::size_t inScan) const
{
    // Finds the last file whose first scan is at or before inScan. Example: with starts 0, 0, 5
    // and inScan 3, upper_bound stops at index 2, so the scan is in file 1, since file 0 added no
    // scans.
    return static_cast<std::size_t>(
        std::upper_bound(mFileStarts.begin(), mFileStarts.end(), inScan) - mFileStarts.begin() - 1);
}

const CHoldingsList::Holding& CStockTaking::GetHolding(std::size_t inHolding) const
{
    // inHolding must be one the result names. mNamedHoldings is sorted, and mNamedRows holds their
    // rows at the same indices.
    return mNamedRows[static_cast<std::size_t>(
        std::lower_bound(mNamedHoldings.begin(), mNamedHoldings.end(), inHolding) -
        mNamedHoldings.begin())];
}

bool CStockTaking::IsAmiss() const
{
    // Repeats in the list and the list's warnings do not make a stock-taking amiss; they only
    // become notes.
    return !mResult.mMissing.empty() || !mResult.mUnexpected.empty() ||
           !mResult.mDuplicates.empty() || !mResult.mOutOfOrder.empty() ||
           !mResult.mMarkedFound.empty();
}

bool CStockTaking::ReadList(const std::string& inPath, CHoldingsList& outList,
                            std::string& outProblem)
{
    // Unlike ReadRows, the whole file is parsed in memory. On failure outList is reset, so no
    // half-parsed rows stay.
    std::string bytes;
    std::string why;
    if (!ReadWhole(inPath, bytes, why))
        why = "cannot be read: " + why;
    else if (outList.Parse(bytes, why))
        return true;
    outList = CHoldingsList();
    outProblem = inPath + ": " + why;
    return false;
}

std::vector<std::string> CStockTaking::FindTodaysFiles()
{
    std::vector<std::string> files;
    Preferences preferences;
    // Without preferences no data folder is known, so no file is offered.
    if (!CPreferencesManager::Load(&preferences))
        return files;
    for (std::uint16_t function = 0; function < kFunctionCount; ++function)
    {
        if (!IsStockTaking(function))
            continue;
        const CFunctionInfo& info = CFunctionTable::Get(function);
        char* folder = preferences.dataFolder[info.mFolderKind];
        // The folder is cut to kPathSize - 1 characters so that an unterminated preference cannot
        // run past its buffer.
        folder[kPathSize - 1] = '\0';
        char name[kFileNameSize];
        CController::MakeFileName(info.mFileNameBase, name);
        char path[kPathSize];
        struct stat status = {};
        // A path is kept only when it could be joined and names an existing regular file.
        if (CDayFileLocator::JoinPath(folder, name, path) &&
            CFSCSystemCalls::Current().stat(path, &status) == 0 && S_ISREG(status.st_mode))
            files.emplace_back(path);
    }
    return files;
}

bool CStockTaking::ReadExpected(const std::vector<Mark>& inMarks, std::vector<bool>& outNotOnShelf)
{
    // each mark's column among the list's, found once the header is read
    std::vector<std::size_t> markColumns;
    // A mark whose column the header lacks gets names.size(), which every later test reads as
    // absent. Names are trimmed and compared ignoring ASCII case.
    const auto findColumns = [this, &inMarks, &markColumns]()
    {
        const std::vector<std::string>& names = mList.GetColumnNames();
        markColumns.clear();
        for (const Mark& mark : inMarks)
        {
            std::size_t column = 0;
            while (column < names.size() &&
                   !IsSameIgnoringCase(CHoldingsList::TrimBarcode(names[column]), mark.mColumn))
                ++column;
            markColumns.push_back(column);
        }
    };
    bool isFirstRow = true;
    bool hasMarkColumn = false;
    mListDigest = 0;
    mHoldingCount = 0;
    const auto takeRow = [&](const CHoldingsList::Row& inRow)
    {
        // The header has been read by the time the first row arrives, so the columns are looked up
        // there. While no mark column exists, outNotOnShelf stays empty, which Finish takes as no
        // holding marked.
        if (isFirstRow)
        {
            findColumns();
            for (const std::size_t column : markColumns)
                hasMarkColumn = hasMarkColumn || column < mList.GetColumnNames().size();
            isFirstRow = false;
        }
        // The count and the digest let ReadNamedHoldings check that the second read sees the same
        // list.
        ++mHoldingCount;
        mListDigest = AddToDigest(mListDigest, inRow.mBarcode);
        mResult.AddExpected(inRow.mBarcode);
        if (!hasMarkColumn)
            return;
        bool isMarked = false;
        // A holding is marked when any mark's column holds any of that mark's values, ignoring
        // ASCII case. Example: the mark Status=lost,missing marks a row whose Status column is "
        // LOST ".
        for (std::size_t mark = 0; mark < inMarks.size(); ++mark)
        {
            if (markColumns[mark] >= mList.GetColumnNames().size())
                continue;
            const std::string value =
                CHoldingsList::TrimBarcode(inRow.GetColumn(markColumns[mark]));
            for (const std::string& marked : inMarks[mark].mValues)
                isMarked = isMarked || IsSameIgnoringCase(value, marked);
        }
        outNotOnShelf.push_back(isMarked);
    };
    std::string problem;
    if (!ReadRows(mListPath, mList, takeRow, problem))
    {
        mList = CHoldingsList();
        mProblems.push_back(problem);
        return false;
    }
    // The columns are looked up again here, because a list without rows never reached takeRow and
    // markColumns would still be empty.
    findColumns();
    bool isComplete = true;
    for (std::size_t mark = 0; mark < inMarks.size(); ++mark)
    {
        if (markColumns[mark] < mList.GetColumnNames().size())
            continue;
        mProblems.push_back(mListPath + ": no column \"" + inMarks[mark].mColumn +
                            "\" for the not-on-shelf marks");
        isComplete = false;
    }
    return isComplete;
}

bool CStockTaking::ReadNamedHoldings()
{
    std::vector<std::size_t>& named = mNamedHoldings;
    // These are the holding indices the result refers to. kNone, as for an unlisted duplicate or a
    // misplaced scan with nothing before it, names no row.
    const auto name = [&named](std::size_t inHolding)
    {
        if (inHolding != CReconciliation::kNone)
            named.push_back(inHolding);
    };
    for (const std::size_t holding : mResult.mMissing)
        name(holding);
    for (const CReconciliation::Duplicate& duplicate : mResult.mDuplicates)
        name(duplicate.mHolding);
    for (const CReconciliation::Misplaced& misplaced : mResult.mOutOfOrder)
    {
        name(misplaced.mHolding);
        name(misplaced.mBelongsAfter);
    }
    for (const CReconciliation::Marked& marked : mResult.mMarkedFound)
        name(marked.mHolding);
    for (const CReconciliation::Repeat& repeat : mResult.mRepeats)
    {
        name(repeat.mHolding);
        name(repeat.mFirst);
    }
    // The indices are sorted and without duplicates, so the second read can keep rows by walking
    // this list once.
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    // When the result names no holding, the list is not read a second time.
    if (named.empty())
        return true;

    CHoldingsList again;
    std::size_t holding = 0;
    std::uint64_t digest = 0;
    const auto takeRow = [&](const CHoldingsList::Row& inRow)
    {
        digest = AddToDigest(digest, inRow.mBarcode);
        // Rows and named indices both rise, so the next wanted index is always
        // named[mNamedRows.size()]. Example: with named 2, 7, row 2 is kept, then nothing until
        // row 7.
        if (mNamedRows.size() < named.size() && named[mNamedRows.size()] == holding)
        {
            CHoldingsList::Holding row{inRow.mLineNumber, std::string(inRow.mBarcode), {}};
            for (std::size_t column = 0; column < again.GetColumnNames().size(); ++column)
                row.mColumns.push_back(inRow.GetColumn(column));
            mNamedRows.push_back(std::move(row));
        }
        ++holding;
    };
    std::string problem;
    if (!ReadRows(mListPath, again, takeRow, problem))
    {
        mProblems.push_back(problem);
        return false;
    }
    // A different row count, barcode order or header means the list changed between the reads, so
    // the kept rows might not be the ones the result names.
    if (holding != mHoldingCount || digest != mListDigest ||
        again.GetColumnNames() != mList.GetColumnNames())
    {
        mProblems.push_back(mListPath + ": changed while it was read; nothing is reported");
        return false;
    }
    return true;
}
