#include "CrossPlatform/CCirculationTableController.h"

#include <cstdio>
#include <cstring>

#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/FSCAssert.h"

CCirculationTableController::CCirculationTableController(CMainWindowGlue* inMainWindow)
    : CCirculationController(inMainWindow), mIsModeCommandDue(false), mDueTarget{},
      mDueMode(kNone16)
{
}

void CCirculationTableController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(GetTables().mFunction).mFileNameBase, outName);
}

const CCirculationMode& CCirculationTableController::GetModeRules(std::uint16_t inMode) const
{
    if (inMode > kModeCheckOutAlternate)
    {
        return kNoCirculationMode;
    }
    return GetTables().mModes[inMode];
}

bool CCirculationTableController::IsMode(std::uint16_t inMode) const
{
    return inMode <= kModeCheckOutAlternate &&
           CFunctionTable::GetMode(GetTables().mFunction, inMode).mExists;
}

bool CCirculationTableController::HasTarget(std::uint16_t inMode) const
{
    return inMode <= kModeCheckOutAlternate &&
           CFunctionTable::GetMode(GetTables().mFunction, inMode).mHasTarget;
}

std::uint16_t CCirculationTableController::GetRulesEntryState()
{
    if (!HasTarget(mMainWindow->GetMode()))
    {
        return kEntryStateTarget;
    }
    const std::uint16_t entryState = mMainWindow->GetEntryState();
    if (entryState != kEntryStateTarget && entryState != kEntryStateMaterial)
    {
        FSC_FAIL(unknownEntryState);
    }
    return entryState;
}

void CCirculationTableController::FormatPreviousScan(std::uint16_t inMode,
                                                     std::uint16_t inEntryState,
                                                     std::uint16_t inEntryType, const char* inEntry,
                                                     char* outLine)
{
    FSC_ASSERT_IN_RANGE(inEntryType, kEntryTypeBarcode, kEntryTypeCommand);
    FSC_ASSERT_NOT_NULL(inEntry);
    FSC_ASSERT_NOT_NULL(outLine);
    std::memset(outLine, 0, kPreviousScanLength);

    const CCirculationMode& rules = GetModeRules(inMode);
    const char* format = rules.mTargetFormat;
    if (inEntryType == kEntryTypeCommand)
    {
        format = rules.mCommandText;
    }
    else if (inEntryState == kEntryStateMaterial)
    {
        format = rules.mMaterialFormat;
    }

    char entry[kEntryFieldSize];
    char target[kEntryFieldSize];
    ShortenForDisplay(inEntry, entry);
    ShortenForDisplay(mTarget, target);
    // Formats without "%s" ignore the arguments; a longer line is cut.
    std::snprintf(outLine, kPreviousScanLength, format, entry, target);
}

bool CCirculationTableController::IsValidEntry(const char* inBarcode)
{
    FSC_ASSERT_NOT_NULL(inBarcode);
    if (inBarcode[0] == '\0')
    {
        return false;
    }
    const std::uint16_t barcodeType = GetBarcodeType(inBarcode);
    if (barcodeType == kBarcodeTypeOther)
    {
        return true;
    }
    const std::uint16_t mode = mMainWindow->GetMode();
    if (!IsMode(mode))
    {
        return true;
    }
    return GetModeRules(mode).mAccepts[GetRulesEntryState()][barcodeType];
}

void CCirculationTableController::ReportInvalidEntry(const char* inBarcode)
{
    FSC_ASSERT_NOT_NULL(inBarcode);
    if (inBarcode[0] == '\0')
    {
        mMainWindow->ShowEntryWarning(kEntryWarningBlank);
        return;
    }
    const std::uint16_t mode = mMainWindow->GetMode();
    if (!IsMode(mode))
    {
        FSC_FAIL(unknownMode);
    }
    mMainWindow->ShowEntryWarning(GetModeRules(mode).mWarnings[GetRulesEntryState()]);
}

void CCirculationTableController::CountEntry()
{
    const std::uint16_t mode = mMainWindow->GetMode();
    if (!IsMode(mode))
    {
        return;
    }
    if (mode == kModeCheckIn)
    {
        ++mPrimaryCount;
    }
    else
    {
        ++mSecondaryCount;
    }
}

void CCirculationTableController::RecordModeCommand()
{
    mIsModeCommandDue = true;
    CCirculationController::RecordModeCommand();
}

bool CCirculationTableController::RecordEntry(std::uint16_t inEntryType, const char* inEntry)
{
    FSC_ASSERT_NOT_NULL(inEntry);
    if (inEntryType == kEntryTypeCommand)
    {
        // Every command line is the command of the window's mode.
        const bool isWritten = CController::RecordEntry(inEntryType, inEntry);
        if (isWritten)
        {
            mIsModeCommandDue = false;
        }
        return isWritten;
    }
    const std::uint16_t mode = mMainWindow->GetMode();
    const CCirculationMode& rules = GetModeRules(mode);
    const bool hasTarget = HasTarget(mode);
    if (hasTarget && mMainWindow->GetEntryState() == kEntryStateTarget && IsTargetDue() &&
        GetBarcodeType(inEntry) == kBarcodeTypeOther &&
        std::strncmp(inEntry, mDueTarget, kEntryFieldSize) != 0)
    {
        // After a target that could not be written, a plain barcode other
        // than that target is as likely the next copy as a new target.
        mMainWindow->ShowEntryWarning(rules.mWarnings[kEntryStateTarget]);
        return false;
    }
    if (mIsModeCommandDue && IsFileOpen())
    {
        // A barcode read back under the previous mode's command would be
        // misread, or make the file corrupt.
        CCirculationController::RecordModeCommand();
        if (mIsModeCommandDue)
        {
            return false;
        }
    }

    if (!hasTarget)
    {
        return CController::RecordEntry(inEntryType, inEntry);
    }
    if (mMainWindow->GetEntryState() != kEntryStateMaterial)
    {
        return RecordTarget(inEntry);
    }

    // A new patron while material is expected ends the current target first.
    const bool endsTarget =
        rules.mPatronEndsTarget && GetBarcodeType(inEntry) == kBarcodeTypePatron;
    // A failed write may have closed the file while material was expected.
    // Reopening writes the mode's command, which ends the target in the file,
    // so the window ends it too before anything else is written.
    const bool isClosed = !IsFileOpen();
    if (!endsTarget && !isClosed)
    {
        return CController::RecordEntry(inEntryType, inEntry);
    }

    mMainWindow->StartOver();
    if (mMainWindow->GetEntryState() == kEntryStateMaterial)
    {
        // The target could not be ended in the file (the beep has sounded, or
        // OpenFile has said why): nothing may follow the material lines as if
        // it were a target.
        if (endsTarget)
        {
            // The new target is due, not the old one: the copies that follow
            // are not checked out to the previous patron. The mode's command
            // goes into the file before the next barcode.
            mIsModeCommandDue = true;
            mMainWindow->SetEntryState(kEntryStateTarget);
            SetDueTarget(inEntry);
        }
        return false;
    }
    if (!endsTarget)
    {
        // Material without a target: the operator scans the target again.
        mMainWindow->ShowEntryWarning(rules.mWarnings[kEntryStateTarget]);
        return false;
    }
    return RecordTarget(inEntry);
}

bool CCirculationTableController::RecordTarget(const char* inEntry)
{
    const bool isWritten = CController::RecordEntry(kEntryTypeBarcode, inEntry);
    SetDueTarget(isWritten ? "" : inEntry);
    return isWritten;
}

void CCirculationTableController::SetDueTarget(const char* inEntry)
{
    std::memset(mDueTarget, 0, kEntryFieldSize);
    std::strncpy(mDueTarget, inEntry, kMaxEntryLength);
    mDueMode = mMainWindow->GetMode();
}

bool CCirculationTableController::IsTargetDue() const
{
    return mDueTarget[0] != '\0' && mDueMode == mMainWindow->GetMode();
}

void CCirculationTableController::EntryRecorded(std::uint16_t inEntryType, const char* inEntry)
{
    CController::EntryRecorded(inEntryType, inEntry);
    if (inEntryType != kEntryTypeBarcode || !HasTarget(mMainWindow->GetMode()) ||
        mMainWindow->GetEntryState() != kEntryStateTarget)
    {
        return;
    }
    mMainWindow->SetEntryState(kEntryStateMaterial);
    std::memset(mTarget, 0, kEntryFieldSize);
    std::strncpy(mTarget, inEntry, kMaxEntryLength);
}

void CCirculationTableController::ExecuteCommand(std::uint16_t inIndex)
{
    const CCirculationTables& tables = GetTables();
    if (inIndex >= tables.mCommandCount)
    {
        return;
    }
    const CommandEntry& command = tables.mCommands[inIndex];
    if (mMainWindow->GetMode() != command.mMode)
    {
        mMainWindow->SetMode(command.mMode);
        return;
    }
    if (!HasTarget(command.mMode) || mMainWindow->GetEntryState() != kEntryStateMaterial)
    {
        return;
    }
    // The mode's own command while material is expected ends the target. The
    // window follows only once the file has the command line, so that window
    // and file never disagree about the target.
    char commandString[kEntryFieldSize];
    GetCommandString(command.mCommand, commandString);
    if (RecordEntry(kEntryTypeCommand, commandString))
    {
        mMainWindow->SetEntryState(kEntryStateTarget);
    }
}

std::uint16_t CCirculationTableController::GetCommandCount()
{
    return GetTables().mCommandCount;
}

void CCirculationTableController::GetCommand(std::uint16_t inIndex, CommandEntry& outCommand)
{
    const CCirculationTables& tables = GetTables();
    FSC_ASSERT_IN_RANGE(inIndex, 0, tables.mCommandCount - 1);
    outCommand = tables.mCommands[inIndex];
}

std::uint16_t CCirculationTableController::FindCommandMode(const char* inLine)
{
    // Not through the virtual GetCommand: every command line of a re-read
    // file is looked up here.
    const CCirculationTables& tables = GetTables();
    const std::uint16_t position = FindCommandEntry(inLine, tables.mCommands, tables.mCommandCount);
    if (position == kNone16)
    {
        return kNone16;
    }
    return tables.mCommands[position].mMode;
}

bool CCirculationTableController::IsCheckInCommand(const char* inLine)
{
    return FindCommandMode(inLine) == kModeCheckIn;
}

bool CCirculationTableController::IsCheckOutCommand(const char* inLine)
{
    const std::uint16_t mode = FindCommandMode(inLine);
    return mode != kNone16 && mode != kModeCheckIn;
}

std::uint16_t CCirculationTableController::GetCheckOutCommandMode(const char* inLine)
{
    const std::uint16_t mode = FindCommandMode(inLine);
    return mode == kNone16 ? kModeCheckOut : mode;
}

void CCirculationTableController::ReadFile()
{
    std::memset(mTarget, 0, kEntryFieldSize);
    CCirculationController::ReadFile();
}

const CCirculationGrammar& CCirculationTableController::GetGrammar() const
{
    return GetTables().mGrammar;
}
