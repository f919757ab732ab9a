#include "Reports/CStockTaking.h"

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
    CScanCollector(std::vector<CStockTaking::Scan>& outScans, std::size_t inFile)
        : mScans(outScans), mFile(inFile)
    {
    }

    void LineRead(std::int32_t inLineNumber, std::uint16_t /*inMode*/,
                  std::uint16_t /*inEntryState*/, std::uint16_t /*inEntryType*/,
                  const char* inEntry, const char* /*inTarget*/) override
    {
        mScans.push_back({mFile, inLineNumber, CHoldingsList::TrimBarcode(inEntry)});
    }

private:
    std::vector<CStockTaking::Scan>& mScans;
    std::size_t mFile;
};

// The whole of a regular file; false with why in outWhy.
bool ReadWhole(const std::string& inPath, std::string& outBytes, std::string& outWhy)
{
    CFSCSystemCalls& calls = CFSCSystemCalls::Current();
    struct stat status = {};
    if (calls.stat(inPath.c_str(), &status) != 0)
    {
        outWhy = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode))
    {
        outWhy = "not a regular file";
        return false;
    }
    const int descriptor = calls.open(inPath.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (descriptor < 0)
    {
        outWhy = std::strerror(errno);
        return false;
    }
    outBytes.clear();
    char buffer[65536];
    for (;;)
    {
        const ssize_t count = calls.read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
        {
            outWhy = std::strerror(errno);
            calls.close(descriptor);
            return false;
        }
        if (count == 0)
            break;
        outBytes.append(buffer, static_cast<std::size_t>(count));
    }
    calls.close(descriptor);
    return true;
}

char Lower(char inCharacter)
{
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
    const std::uint16_t kind = CFunctionTable::Get(inFunction).mFolderKind;
    return kind == kFolderKindInventory || kind == kFolderKindCopies;
}

bool CStockTaking::ParseMark(const std::string& inText, Mark& outMark, std::string& outError)
{
    outMark = Mark();
    const std::size_t equals = inText.find('=');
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
    mListPath = inListPath;
    mFiles = inFiles;
    mScans.clear();
    mProblems.clear();
    mNotes.clear();
    mHasMarks = !inMarks.empty();

    std::string problem;
    bool isComplete = ReadList(mListPath, mList, problem);
    if (!isComplete)
        mProblems.push_back(problem);
    std::vector<bool> notOnShelf;
    if (isComplete)
        isComplete = FlagMarked(inMarks, notOnShelf);

    for (std::size_t file = 0; file < mFiles.size(); ++file)
    {
        CFileRereading rereading(mFiles[file], inFunction);
        if (rereading.GetFunction() != kNone16 && !IsStockTaking(rereading.GetFunction()))
        {
            mProblems.push_back(mFiles[file] + ": a day's file of " +
                                CFunctionTable::Get(rereading.GetFunction()).mName +
                                "; a stock-taking reads those of the inventory, copies and "
                                "items functions");
            isComplete = false;
            continue;
        }
        CScanCollector collector(mScans, file);
        const CFileRereading::Outcome outcome = rereading.Read(&collector);
        if (outcome != CFileRereading::kClean)
        {
            mProblems.push_back(rereading.DescribeProblem(outcome));
            isComplete = false;
        }
    }
    if (!isComplete)
    {
        mResult = CReconciliation();
        return false;
    }

    for (const std::string& warning : mList.GetWarnings())
        mNotes.push_back(mListPath + ": " + warning);

    const std::vector<CHoldingsList::Holding>& holdings = mList.GetHoldings();
    std::vector<std::string_view> expected;
    expected.reserve(holdings.size());
    for (const CHoldingsList::Holding& holding : holdings)
        expected.emplace_back(holding.mBarcode);
    std::vector<std::string_view> scanned;
    scanned.reserve(mScans.size());
    for (const Scan& scan : mScans)
        scanned.emplace_back(scan.mBarcode);
    mResult.Reconcile(expected, scanned, notOnShelf);

    for (const CReconciliation::Repeat& repeat : mResult.mRepeats)
        mNotes.push_back(
            mListPath + ": line " + std::to_string(holdings[repeat.mHolding].mLineNumber) + ": " +
            holdings[repeat.mHolding].mBarcode + " is listed before, on line " +
            std::to_string(holdings[repeat.mFirst].mLineNumber) + ", and counts there");
    return true;
}

bool CStockTaking::IsAmiss() const
{
    return !mResult.mMissing.empty() || !mResult.mUnexpected.empty() ||
           !mResult.mDuplicates.empty() || !mResult.mOutOfOrder.empty() ||
           !mResult.mMarkedFound.empty();
}

bool CStockTaking::ReadList(const std::string& inPath, CHoldingsList& outList,
                            std::string& outProblem)
{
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
    if (!CPreferencesManager::Load(&preferences))
        return files;
    for (std::uint16_t function = 0; function < kFunctionCount; ++function)
    {
        if (!IsStockTaking(function))
            continue;
        const CFunctionInfo& info = CFunctionTable::Get(function);
        char* folder = preferences.dataFolder[info.mFolderKind];
        folder[kPathSize - 1] = '\0';
        char name[kFileNameSize];
        CController::MakeFileName(info.mFileNameBase, name);
        char path[kPathSize];
        struct stat status = {};
        if (CDayFileLocator::JoinPath(folder, name, path) &&
            CFSCSystemCalls::Current().stat(path, &status) == 0 && S_ISREG(status.st_mode))
            files.emplace_back(path);
    }
    return files;
}

bool CStockTaking::FlagMarked(const std::vector<Mark>& inMarks, std::vector<bool>& outNotOnShelf)
{
    const std::vector<std::string>& names = mList.GetColumnNames();
    const std::vector<CHoldingsList::Holding>& holdings = mList.GetHoldings();
    bool isComplete = true;
    for (const Mark& mark : inMarks)
    {
        std::size_t column = 0;
        while (column < names.size() &&
               !IsSameIgnoringCase(CHoldingsList::TrimBarcode(names[column]), mark.mColumn))
            ++column;
        if (column == names.size())
        {
            mProblems.push_back(mListPath + ": no column \"" + mark.mColumn +
                                "\" for the not-on-shelf marks");
            isComplete = false;
            continue;
        }
        outNotOnShelf.resize(holdings.size(), false);
        for (std::size_t holding = 0; holding < holdings.size(); ++holding)
        {
            const std::string value =
                CHoldingsList::TrimBarcode(holdings[holding].mColumns[column]);
            for (const std::string& marked : mark.mValues)
            {
                if (IsSameIgnoringCase(value, marked))
                    outNotOnShelf[holding] = true;
            }
        }
    }
    return isComplete;
}
