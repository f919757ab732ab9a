#include "CrossPlatform/CController.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "CrossPlatform/CDayFileLocator.h"
#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/CParseException.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCScanCharacters.h"
#include "CrossPlatform/FSCTexts.h"

namespace
{

constexpr std::uint16_t kLastPreviousScanSlot = kPreviousScanCount - 1;
constexpr std::size_t kMaxDisplayedLength = 14;

// The C locale's upper-casing, whatever locale the process runs in: only a to z change.
unsigned char ToUpper(unsigned char inCharacter)
{
    return (inCharacter >= 'a' && inCharacter <= 'z')
               ? static_cast<unsigned char>(inCharacter - 'a' + 'A')
               : inCharacter;
}

// The length of a text in a field of inFieldSize characters, which may fill it
// without a terminator.
std::size_t FieldLength(const char* inText, std::size_t inFieldSize)
{
    const void* terminator = std::memchr(inText, '\0', inFieldSize);
    return terminator == nullptr
               ? inFieldSize
               : static_cast<std::size_t>(static_cast<const char*>(terminator) - inText);
}

bool IsDecimalDigit(unsigned char inCharacter)
{
    return inCharacter >= '0' && inCharacter <= '9';
}

} // namespace

CController::CController(CMainWindowGlue* inMainWindow)
    : mPrimaryCount(0), mSecondaryCount(0), mFile(nullptr),
      mMainWindow(inMainWindow), mPreviousScans{},
      mPreviousScanSlot(kLastPreviousScanSlot), mDataFolderOverride{}, mReadObserver(nullptr)
{
    FSC_ASSERT_NOT_NULL(inMainWindow);
}

CController::~CController() = default;

void CController::RecordModeCommand() {}

void CController::ApplyMode() {}

bool CController::IsValidEntry(const char* inBarcode)
{
    FSC_ASSERT_NOT_NULL(inBarcode);
    return inBarcode[0] != '\0';
}

void CController::ReportInvalidEntry(const char* /*inBarcode*/)
{
    mMainWindow->ShowEntryWarning(kEntryWarningBlank);
}

bool CController::IsCountedEntry()
{
    return true;
}

bool CController::RecordEntry(std::uint16_t inEntryType, const char* inEntry)
{
    FSC_ASSERT_IN_RANGE(inEntryType, kEntryTypeBarcode, kEntryTypeCommand);
    FSC_ASSERT_NOT_NULL(inEntry);
    // Spelled out: the message names the member, not the smart pointer's accessor.
    AssertNotNull("mFile", mFile.get(), __FILE__, __LINE__);

    bool isWritten = false;
    try
    {
        const std::size_t entryLength = FieldLength(inEntry, kEntryFieldSize);
        FSC_ASSERT_IN_RANGE(entryLength, 1, kMaxEntryLength);
        // A line the reader would refuse would make the whole day's file
        // corrupt at its next reading: only printable characters are written.
        bool isPrintableEntry = true;
        for (std::size_t i = 0; i < entryLength; ++i)
        {
            if (!IsScanCharacter(static_cast<unsigned char>(inEntry[i])))
                isPrintableEntry = false;
        }
        FSC_ASSERT_TRUE(isPrintableEntry);

        char line[kLineFieldSize] = {};
        std::memcpy(line, inEntry, entryLength);
        line[entryLength] = '\r';
        line[entryLength + 1] = '\n';

        if (!IsFileOpen())
        {
            OpenFile();
            // OpenFile has told the operator why; no beep on top of it. The
            // entry is not in the file, so the window keeps it for another try.
            if (!IsFileOpen())
                return false;
        }

        // A failed append leaves no part of the line in the file (or closes it).
        mFile->Append(line, static_cast<std::uint32_t>(entryLength + 2));
        isWritten = true;

        if (inEntryType == kEntryTypeBarcode && IsCountedEntry())
            CountEntry();
        EntryRecorded(inEntryType, inEntry);
        return true;
    }
    catch (...)
    {
        mMainWindow->Beep();
        // Not written: the window keeps the entry for another try. Written:
        // trying again would put the scan in the file twice.
        return isWritten;
    }
}

void CController::EntryRecorded(std::uint16_t inEntryType, const char* inEntry)
{
    char line[kPreviousScanLength];
    FormatPreviousScan(mMainWindow->GetMode(), mMainWindow->GetEntryState(), inEntryType, inEntry,
                       line);
    AddPreviousScan(line);
    mMainWindow->ClearFileWarning();
}

void CController::ExecuteCommand(std::uint16_t /*inIndex*/) {}

std::uint16_t CController::GetCommandCount()
{
    return 0;
}

void CController::GetCommand(std::uint16_t /*inIndex*/, CommandEntry& outCommand)
{
    outCommand = CommandEntry{0, 0, 0};
}

bool CController::HandleEntry(const char* inEntry)
{
    FSC_ASSERT_NOT_NULL(inEntry);

    // A job that collects the day's files, an editor or a sync tool may have
    // removed, renamed, replaced or shortened the file under us (the lock
    // binds only those who take it). It is let go here, and the recording
    // opens the day's file again by its name as choosing the function does.
    if (IsFileOpen() && !mFile->IsInPlace())
        mFile->Close();

    // From here on the entry is a zero-filled field, as commands are compared
    // over all its positions. A longer text cannot be a command and is
    // refused by the recording's length check, never cut into another scan.
    char field[kEntryFieldSize] = {};
    const std::size_t length = FieldLength(inEntry, kEntryFieldSize);
    const char* entry = inEntry;
    if (length <= kMaxEntryLength)
    {
        std::memcpy(field, inEntry, length);
        entry = field;
    }

    if (HandleCommand(entry))
        return true;
    if (IsValidEntry(entry))
        return RecordEntry(kEntryTypeBarcode, entry);
    ReportInvalidEntry(entry);
    return false;
}

bool CController::HandleCommand(const char* inEntry)
{
    FSC_ASSERT_NOT_NULL(inEntry);

    char entry[kEntryFieldSize] = {};
    std::memcpy(entry, inEntry, FieldLength(inEntry, kEntryFieldSize));

    if (FindCommand(entry) == kNone16)
        return false;
    const std::uint16_t position = FindAllowedCommand(entry);
    if (position == kNone16)
        mMainWindow->ShowEntryWarning(kEntryWarningCommandNotAllowed);
    else
        ExecuteCommand(position);
    return true;
}

std::uint16_t CController::FindAllowedCommand(const char* inEntry)
{
    std::vector<CommandEntry> allowed(GetCommandCount());
    for (std::uint16_t position = 0; position < allowed.size(); ++position)
        GetCommand(position, allowed[position]);
    return FindCommandEntry(inEntry, allowed.data(), static_cast<std::uint16_t>(allowed.size()));
}

void CController::OpenFile()
{
    OpenDayFile(false);
}

void CController::OpenDayFile(bool inCreateFailureRaises)
{
    ForgetReading();
    ForgetFileState();

    char name[kFileNameSize];
    GetFileName(name);
    char path[kPathSize] = {};
    // Why the day's file could not be had, for the operator.
    std::string reason;
    const bool isPathUsable = CDayFileLocator::Locate(mMainWindow, GetFolderKind(),
                                                      mDataFolderOverride, name, path, reason);

    mFile.reset();
    mFile = std::make_unique<CFSCFile>(path, CFSCFile::kRefusesLink);
    if (!isPathUsable)
    {
        if (inCreateFailureRaises)
            FSC_ASSERT_TRUE(isPathUsable);
        ReportNotOpened(path, reason.empty() ? "the path is too long" : reason);
        return;
    }

    // Only a missing file is created, and every file is then opened and
    // re-read: one that a failed look-up took for missing, or that another
    // program made meanwhile, is continued at its end, never written over.
    const bool existed = mFile->Exists();
    // Erasing reports a new file it cannot have as a failed erase.
    const bool raises = inCreateFailureRaises && !existed;
    if (!CreateAndOpen(existed, raises, path))
        return;
    const ReadResult read = ReReadFile(raises, path);
    if (read == kReadCorrupt && !inCreateFailureRaises)
        OfferRepair(path);
    if (read == kReadClean && SeekToEnd(raises, path))
    {
        mMainWindow->ClearFileWarning();
        RecordModeCommand();
    }
}

void CController::OfferRepair(const char* inPath)
{
    CTornLineRepair::Report report;
    if (RepairFile(inPath, true, report) == CTornLineRepair::kWouldRepair &&
        mMainWindow->AskRemoveCutShortLine(CTornLineRepair::Readable(report.mRemoved).c_str(),
                                           report.mScansKept))
    {
        // The same repair the command-line tool makes; then the file is
        // opened as choosing the function opens it.
        if (RepairFile(inPath, false, report) == CTornLineRepair::kRepaired)
        {
            OpenDayFile(false);
            return;
        }
        // Still corrupt: message 1 as it is, and why the line stayed.
        mMainWindow->ShowMessage(kMessageCorrupt, report.mProblem.c_str());
    }
    ReadAsItStands(inPath);
}

void CController::ReadAsItStands(const char* inPath)
{
    ForgetReading();
    ForgetFileState();
    mFile.reset();
    mFile = std::make_unique<CFSCFile>(inPath, CFSCFile::kRefusesLink);
    try
    {
        mFile->OpenForReading();
        ReadFile();
    }
    catch (...)
    {
        // the failure was reported when the file was opened
    }
    mFile->Close();
    ForgetCounts();
}

namespace
{
// Counts the lines a re-reading takes, by kind, and tells them on.
class CLineCounter : public CReadObserver
{
public:
    explicit CLineCounter(CReadObserver* inNext) : mNext(inNext) {}

    void LineRead(std::int32_t inLineNumber, std::uint16_t inMode, std::uint16_t inEntryState,
                  std::uint16_t inEntryType, const char* inEntry, const char* inTarget) override
    {
        if (inEntryType == kEntryTypeCommand)
            ++mCommands;
        else
            ++mScans;
        if (mNext != nullptr)
            mNext->LineRead(inLineNumber, inMode, inEntryState, inEntryType, inEntry, inTarget);
    }

    CReadObserver* mNext;
    std::int32_t mScans = 0;
    std::int32_t mCommands = 0;
};
} // namespace

CTornLineRepair::Outcome CController::RepairFile(const char* inPath, bool inDryRun,
                                                 CTornLineRepair::Report& outReport)
{
    FSC_ASSERT_NOT_NULL(inPath);
    outReport = CTornLineRepair::Report();
    ForgetReading();
    ForgetFileState();
    mFile.reset();
    mFile = std::make_unique<CFSCFile>(inPath, CFSCFile::kRefusesLink);
    outReport.mOutcome = Repair(inDryRun, outReport);
    mFile->Close();
    return outReport.mOutcome;
}

CTornLineRepair::Outcome CController::Repair(bool inDryRun, CTornLineRepair::Report& outReport)
{
    // The writer's lock for the whole repair: nobody appends meanwhile, and a
    // file the window or an import holds is left to them.
    try
    {
        mFile->Open();
    }
    catch (...)
    {
        const std::string reason = mFile->GetFailureReason();
        if (mFile->IsHeldElsewhere())
        {
            outReport.mProblem = "in use by another program (Corvale Remote or an import holds it)";
            return CTornLineRepair::kRefused;
        }
        outReport.mProblem = "cannot be opened: " + reason;
        return CTornLineRepair::kFailed;
    }

    std::int32_t length = 0;
    std::unique_ptr<char[]> contents;
    try
    {
        contents.reset(mFile->ReadAllContents(length));
    }
    catch (const std::exception& failure)
    {
        outReport.mProblem = std::string("cannot be read: ") + failure.what();
        return CTornLineRepair::kFailed;
    }
    const std::string_view bytes(contents.get(), static_cast<std::size_t>(length));
    std::size_t kept = 0;
    const CTornLineRepair::Shape shape = CTornLineRepair::Examine(bytes, kept);

    // What would stay is re-read under the function's grammar: all of the
    // file unless its last line is cut short.
    CLineCounter counter(mReadObserver);
    mReadObserver = &counter;
    mFile->LimitContents(static_cast<std::int64_t>(kept));
    std::string damage;
    try
    {
        ReadFile();
    }
    catch (const CParseException& exception)
    {
        damage = exception.what();
    }
    catch (const std::exception& failure)
    {
        mReadObserver = counter.mNext;
        mFile->LimitContents(-1);
        outReport.mProblem = std::string("cannot be read: ") + failure.what();
        return CTornLineRepair::kFailed;
    }
    mReadObserver = counter.mNext;
    mFile->LimitContents(-1);

    if (shape == CTornLineRepair::kEndsWhole && damage.empty())
        return CTornLineRepair::kSound;
    if (shape != CTornLineRepair::kCutShort || !damage.empty())
    {
        outReport.mProblem =
            "the damage is not only a last line cut short: " +
            (damage.empty() ? std::string(kMessageTexts[kMessageCorrupt]) : damage);
        return CTornLineRepair::kRefused;
    }

    outReport.mRemoved = std::string(bytes.substr(kept));
    outReport.mScansKept = counter.mScans;
    outReport.mCommandsKept = counter.mCommands;
    if (inDryRun)
    {
        outReport.mCopyPath = CTornLineRepair::FreeCopyName(mFile->GetFileName());
        return CTornLineRepair::kWouldRepair;
    }
    try
    {
        outReport.mCopyPath = CTornLineRepair::CopyAndCut(*mFile, bytes, kept);
    }
    catch (const std::exception& failure)
    {
        outReport.mProblem = failure.what();
        return CTornLineRepair::kFailed;
    }
    return CTornLineRepair::kRepaired;
}

bool CController::CreateAndOpen(bool inExisted, bool inRaises, const char* inPath)
{
    try
    {
        if (!inExisted)
            mFile->Create();
        mFile->Open();
        return true;
    }
    catch (...)
    {
        // A folder that cannot be written is a file that cannot be opened:
        // the operator is told, and the program goes on without a file.
        GiveUpFile(inRaises, inPath, "");
        return false;
    }
}

CController::ReadResult CController::ReReadFile(bool inRaises, const char* inDetail)
{
    try
    {
        ReadFile();
        return kReadClean;
    }
    catch (const CParseException& exception)
    {
        ForgetCounts();
        mFile->Close();
        mMainWindow->ShowFileWarning(kFileWarningCorrupt);
        mMainWindow->ShowParseError(exception, inDetail);
        return kReadCorrupt;
    }
    catch (const std::bad_alloc&)
    {
        // Says nothing of the file: it must not be called corrupt.
        ForgetCounts();
        mFile->Close();
        throw;
    }
    catch (...)
    {
        ForgetCounts();
        mFile->Close();
        if (inRaises)
            throw;
        mMainWindow->ShowFileWarning(kFileWarningNotOpened);
        mMainWindow->ShowMessage(kMessageCorrupt);
    }
    return kReadFailed;
}

bool CController::SeekToEnd(bool inRaises, const char* inPath)
{
    try
    {
        mFile->Seek(kPositionEnd);
        return true;
    }
    catch (...)
    {
        // Appending elsewhere than at the end would overwrite scans.
        GiveUpFile(inRaises, inPath, "its end could not be found");
        return false;
    }
}

void CController::GiveUpFile(bool inRaises, const char* inPath, const std::string& inReason)
{
    mFile->Close();
    if (inRaises)
        throw;
    ReportNotOpened(inPath, inReason);
}

void CController::ReportNotOpened(const char* inPath, std::string inReason)
{
    // Message 0 names the likeliest cause; the path and the system's reason
    // after it name the real one (permissions, a missing or read-only
    // folder, a full disk).
    if (mFile->GetFailureReason()[0] != '\0')
        inReason = mFile->GetFailureReason();
    const std::string detail = inPath[0] == '\0' ? inReason : std::string(inPath) + "\n" + inReason;
    mMainWindow->ShowFileWarning(kFileWarningNotOpened);
    mMainWindow->ShowMessage(kMessageCannotOpen, detail.c_str());
}

void CController::ForgetReading()
{
    std::memset(mPreviousScans, 0, sizeof mPreviousScans);
    mPreviousScanSlot = kLastPreviousScanSlot;
    ForgetCounts();
}

void CController::ForgetCounts()
{
    mPrimaryCount = 0;
    mSecondaryCount = 0;
}

void CController::ReopenFile()
{
    mFile.reset();
    OpenFile();
}

void CController::EraseScans()
{
    if (!IsFileOpen())
    {
        mMainWindow->ShowMessage(kMessageEraseNotOpen);
        return;
    }

    try
    {
        // Ends a check-out target first, in the file that is about to go.
        ApplyMode();
        mFile->Close();
        mFile->Delete();
        OpenDayFile(true);
        mMainWindow->StartOver();
    }
    catch (...)
    {
        ForgetCounts();
        mMainWindow->ShowFileWarning(kFileWarningNotOpened);
        mMainWindow->ShowMessage(kMessageEraseFailed);
    }
}

bool CController::CheckFile(const char* inPath)
{
    const CRereadOutcome outcome = Reread(inPath);
    switch (outcome.mKind)
    {
    case CRereadOutcome::kClean:
        return true;
    case CRereadOutcome::kCorrupt:
        mMainWindow->ShowFileWarning(kFileWarningCorrupt);
        mMainWindow->ShowParseError(*outcome.mParseError);
        break;
    case CRereadOutcome::kNotOpened:
        mMainWindow->ShowFileWarning(kFileWarningNotOpened);
        mMainWindow->ShowMessage(kMessageCannotOpen);
        break;
    case CRereadOutcome::kReadFailed:
        mMainWindow->ShowFileWarning(kFileWarningNotOpened);
        mMainWindow->ShowMessage(kMessageCorrupt);
        break;
    }
    return false;
}

CRereadOutcome CController::Reread(const char* inPath)
{
    FSC_ASSERT_NOT_NULL(inPath);
    ForgetReading();

    CRereadOutcome outcome;
    mFile.reset();
    mFile = std::make_unique<CFSCFile>(inPath);
    try
    {
        mFile->OpenForReading();
    }
    catch (...)
    {
        outcome.mKind = CRereadOutcome::kNotOpened;
        outcome.mReason = mFile->GetFailureReason();
        return outcome;
    }

    try
    {
        ReadFile();
    }
    catch (const CParseException& exception)
    {
        ForgetCounts();
        outcome.mKind = CRereadOutcome::kCorrupt;
        outcome.mParseError = exception;
    }
    catch (const std::bad_alloc&)
    {
        // Says nothing of the file: it must not be called corrupt.
        ForgetCounts();
        mFile->Close();
        throw;
    }
    catch (...)
    {
        ForgetCounts();
        outcome.mKind = CRereadOutcome::kReadFailed;
        outcome.mReason = mFile->GetFailureReason();
    }
    // Closed either way, so that nothing can be appended to a file only checked.
    mFile->Close();
    return outcome;
}

void CController::SetDataFolder(const char* inFolder)
{
    std::memset(mDataFolderOverride, 0, sizeof mDataFolderOverride);
    if (inFolder == nullptr)
        return;
    // A cut folder would be another folder.
    const bool isFolderShortEnough = std::strlen(inFolder) < kPathSize;
    FSC_ASSERT_TRUE(isFolderShortEnough);
    std::snprintf(mDataFolderOverride, sizeof mDataFolderOverride, "%s", inFolder);
}

bool CController::IsFileOpen() const
{
    return mFile != nullptr && mFile->IsOpen();
}

const char* CController::GetFilePath() const
{
    return mFile != nullptr ? mFile->GetFileName() : "";
}

std::uint16_t CController::GetNewestPreviousScan() const
{
    return mPreviousScanSlot < kLastPreviousScanSlot
               ? static_cast<std::uint16_t>(mPreviousScanSlot + 1)
               : std::uint16_t{0};
}

void CController::GetPreviousScan(std::uint16_t inIndex, char* outLine) const
{
    FSC_ASSERT_IN_RANGE(inIndex, 0, kLastPreviousScanSlot);
    std::memcpy(outLine, mPreviousScans[inIndex], kPreviousScanLength);
}

std::array<std::string_view, kPreviousScanCount> CController::GetPreviousScans() const
{
    std::array<std::string_view, kPreviousScanCount> lines;
    std::uint16_t slot = GetNewestPreviousScan();
    for (std::string_view& line : lines)
    {
        line = std::string_view(mPreviousScans[slot],
                                strnlen(mPreviousScans[slot], kPreviousScanLength));
        slot = slot == kLastPreviousScanSlot ? 0 : static_cast<std::uint16_t>(slot + 1);
    }
    return lines;
}

void CController::AddPreviousScan(const char* inLine)
{
    std::memcpy(mPreviousScans[mPreviousScanSlot], inLine, kPreviousScanLength);
    mPreviousScans[mPreviousScanSlot][kPreviousScanLength - 1] = '\0';
    mPreviousScanSlot = mPreviousScanSlot == 0 ? kLastPreviousScanSlot
                                               : static_cast<std::uint16_t>(mPreviousScanSlot - 1);
}

void CController::GetCommandString(std::uint16_t inIndex, char* outCommand)
{
    std::memcpy(outCommand, GetCommandField(inIndex), kEntryFieldSize);
}

namespace
{
using CommandFields = std::array<std::array<char, kEntryFieldSize>, kCommandCount>;

// Kept out of GetCommandField, which every command line of a re-read file
// calls: made there, it would save registers on every call.
[[gnu::noinline]] CommandFields MakeCommandFields()
{
    CommandFields fields{};
    for (std::size_t i = 0; i < kCommandCount; ++i)
        std::snprintf(fields[i].data(), kEntryFieldSize, "%s", kCommandStrings[i]);
    return fields;
}
} // namespace

const char* CController::GetCommandField(std::uint16_t inIndex)
{
    FSC_ASSERT_IN_RANGE(inIndex, 0, kCommandCount - 1);
    // Every line of a re-read circulation file is compared with the commands:
    // their zero-filled fields are made once.
    static const CommandFields sCommandFields = MakeCommandFields();
    return sCommandFields[inIndex].data();
}

std::uint16_t CController::FindCommand(const char* inEntry)
{
    FSC_ASSERT_NOT_NULL(inEntry);
    for (std::uint16_t command = 0; command < kCommandCount; ++command)
    {
        if (IsSameCommand(inEntry, GetCommandField(command)))
            return command;
    }
    return kNone16;
}

std::uint16_t CController::FindCommandEntry(const char* inEntry, const CommandEntry* inCommands,
                                            std::uint16_t inCount)
{
    FSC_ASSERT_NOT_NULL(inEntry);
    for (std::uint16_t position = 0; position < inCount; ++position)
    {
        if (IsSameCommand(inEntry, GetCommandField(inCommands[position].mCommand)))
            return position;
    }
    return kNone16;
}

bool CController::IsSameCommand(const char* inEntry, const char* inCommand)
{
    // Command lines are written in the table's spelling: a re-reading settles
    // them without folding case.
    if (std::memcmp(inEntry, inCommand, kEntryFieldSize) == 0)
        return true;
    for (std::size_t position = 0; position < kEntryFieldSize; ++position)
    {
        if (ToUpper(static_cast<unsigned char>(inEntry[position])) !=
            ToUpper(static_cast<unsigned char>(inCommand[position])))
            return false;
    }
    return true;
}

std::uint16_t CController::GetBarcodeType(const char* inBarcode)
{
    FSC_ASSERT_NOT_NULL(inBarcode);

    // One pass that finds the end on its way: every line of a re-read file is
    // typed, and most are longer than any typed barcode.
    const auto first = static_cast<unsigned char>(inBarcode[0]);
    if (first == '\0')
        return kBarcodeTypeOther;

    std::uint16_t result = kBarcodeTypeOther;
    std::size_t position = 0;
    if (!IsDecimalDigit(first))
    {
        switch (ToUpper(first))
        {
        case 'P':
            result = kBarcodeTypePatron;
            break;
        case 'T':
            result = kBarcodeTypeCopy;
            break;
        case 'X':
            result = kBarcodeTypeTextbook;
            break;
        default:
            break;
        }
        position = 1;
        while (inBarcode[position] == ' ')
            ++position;
    }

    // 1 to 7 digits, then the end
    std::size_t digits = 0;
    for (; inBarcode[position] != '\0'; ++position, ++digits)
    {
        if (digits == 7 || !IsDecimalDigit(static_cast<unsigned char>(inBarcode[position])))
            return kBarcodeTypeOther;
    }
    return digits == 0 ? kBarcodeTypeOther : result;
}

void CController::MakeFileName(const char* inFileNameBase, char* outName)
{
    FSC_ASSERT_NOT_NULL(inFileNameBase);
    // The date and the extension follow the base within the 255 characters.
    const bool fileNameTooLong =
        std::strlen(inFileNameBase) + CDayFileLocator::kSuffixLength > kFileNameSize - 1;
    FSC_ASSERT_FALSE(fileNameTooLong);

    const CFSCPlatform::Date date = CFSCPlatform::GetLocalDate();
    std::memset(outName, 0, kFileNameSize);
    std::snprintf(outName, kFileNameSize, "%s%04d-%02d-%02d.txt", inFileNameBase, date.mYear,
                  date.mMonth, date.mDay);
}

void CController::ShortenForDisplay(const char* inText, char* outText)
{
    std::memset(outText, 0, kEntryFieldSize);
    const std::size_t length = FieldLength(inText, kEntryFieldSize);
    if (length <= kMaxDisplayedLength)
    {
        std::memcpy(outText, inText, length);
        return;
    }
    std::memcpy(outText, inText + length - kMaxDisplayedLength, kMaxDisplayedLength);
    outText[0] = '*';
}
