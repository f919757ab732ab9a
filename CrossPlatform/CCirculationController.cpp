/*
 * Shared circulation logic: the mode commands a window records and applies, and the re-reading of
 * a day's file. ReadFile turns each line into a token with GetLineToken, looks up the cell for the
 * current parse state and token in the subclass's grammar, moves to its next state and lets
 * PerformAction record the line or throw a CParseException. Lines read are held in a CPendingScans
 * and shown only once the loop ends or fails. mTarget, the current patron or location, and
 * mRememberedCheckOutMode carry state from line to line.
 */
#include "CrossPlatform/CCirculationController.h"

#include <array>
#include <cstring>

#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCLineReader.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/CParseException.h"
#include "CrossPlatform/CPendingScans.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCTexts.h"

// mTarget starts empty and the remembered check-out mode at plain check-out, which ReadFile also
// resets.
CCirculationController::CCirculationController(CMainWindowGlue* inMainWindow)
    : CController(inMainWindow), mTarget{}, mRememberedCheckOutMode(kModeCheckOut)
{
}

void CCirculationController::RecordModeCommand()
{
    // The allowed commands stand in the order of the modes.
    CommandEntry command;
    // GetCommand finds the entry for the window's current mode, whose command text is recorded as
    // an entry of type command.
    GetCommand(mMainWindow->GetMode(), command);
    char commandString[kEntryFieldSize];
    GetCommandString(command.mCommand, commandString);
    RecordEntry(kEntryTypeCommand, commandString);
}

void CCirculationController::ApplyMode()
{
    ExecuteCommand(mMainWindow->GetMode());
}

std::uint16_t CCirculationController::GetFolderKind()
{
    return kFolderKindCirculation;
}

bool CCirculationController::IsCountedEntry()
{
    // A target (patron, teacher, location) is never counted.
    return mMainWindow->GetMode() == kModeCheckIn ||
           mMainWindow->GetEntryState() == kEntryStateMaterial;
}

std::uint16_t CCirculationController::GetCheckOutCommandMode(const char* /*inLine*/)
{
    return kModeCheckOut;
}

std::uint16_t CCirculationController::FindCommandMode(const char* inLine)
{
    if (IsCheckOutCommand(inLine))
        return GetCheckOutCommandMode(inLine);
    if (IsCheckInCommand(inLine))
        return kModeCheckIn;
    return kNone16;
}

namespace
{
// True when inLine begins as one of the eleven commands does, letter case
// aside as IsSameCommand sets it aside (only a to z fold). A line that does
// not is no command of any function.
bool CanBeCommand(const char* inLine)
{
    // Built once: for each of the 256 byte values, whether it folds to the same uppercase letter
    // as the first character of any command string, so a line's first byte decides in one lookup.
    static const auto sCommandStarts = []
    {
        const auto toUpper = [](unsigned char inCharacter)
        {
            return (inCharacter >= 'a' && inCharacter <= 'z')
                       ? static_cast<unsigned char>(inCharacter - 'a' + 'A')
                       : inCharacter;
        };
        std::array<bool, 256> starts{};
        for (const char* command : kCommandStrings)
        {
            for (std::size_t character = 0; character < starts.size(); ++character)
            {
                if (toUpper(static_cast<unsigned char>(character)) ==
                    toUpper(static_cast<unsigned char>(command[0])))
                    starts[character] = true;
            }
        }
        return starts;
    }();
    return sCommandStarts[static_cast<unsigned char>(inLine[0])];
}
} // namespace

std::uint16_t CCirculationController::GetLineToken(const char* inLine)
{
    // Most lines of a file are barcodes, told from commands by their first
    // character before any comparison.
    if (!CanBeCommand(inLine))
        return static_cast<std::uint16_t>(kTokenPatron + GetBarcodeType(inLine));
    // A line that starts like a command is a command only if FindCommandMode matches it; otherwise
    // it falls through to a barcode token.
    const std::uint16_t mode = FindCommandMode(inLine);
    if (mode == kModeCheckIn)
        return kTokenCheckInCommand;
    if (mode != kNone16)
    {
        // The check-out mode the command named is kept, so the targets and items that follow are
        // recorded under it.
        mRememberedCheckOutMode = mode;
        return kTokenCheckOutCommand;
    }
    // Barcode types follow the two commands in token order.
    return static_cast<std::uint16_t>(kTokenPatron + GetBarcodeType(inLine));
}

void CCirculationController::ForgetFileState()
{
    // Clears the target so the next file starts with none.
    std::memset(mTarget, 0, sizeof mTarget);
}

void CCirculationController::ReadFile()
{
    const CCirculationGrammar& grammar = GetGrammar();
    // Reset so a check-out command read in an earlier file does not set this file's mode.
    mRememberedCheckOutMode = kModeCheckOut;

    CPendingScans pending;
    try
    {
        CFSCLineReader reader(mFile.get());
        std::uint16_t state = kParseStateStart;
        char line[kEntryFieldSize];
        while (reader.ReadLine(line, sizeof line))
        {
            const std::uint16_t token = GetLineToken(line);
            // Each row of the grammar is a parse state and each column a token; the cell gives the
            // next state and the action.
            const CParseCell cell = grammar.GetCell(state, token);
            const bool ruleFound = cell.mAction != kActionNoRule;
            FSC_ASSERT_TRUE(ruleFound);
            state = cell.mNextState;
            PerformAction(cell.mAction, token, line, static_cast<std::int32_t>(reader.mLineNumber),
                          pending);
        }
    }
    catch (...)
    {
        // The lines read before the failure keep their display lines.
        ShowPendingScans(pending);
        throw;
    }
    ShowPendingScans(pending);
}

void CCirculationController::ShowPendingScans(CPendingScans& ioPending)
{
    // Each line is shown with the target it was read under; the target the
    // file ended with stays.
    char lastTarget[kEntryFieldSize];
    // The target the file ended with is saved and put back afterwards, since each scan's own
    // target overwrites mTarget while it is formatted.
    std::memcpy(lastTarget, mTarget, kEntryFieldSize);
    ioPending.TakeOldestFirst(
        [this](const CPendingScans::Scan& inScan)
        {
            std::memcpy(mTarget, inScan.mTarget, kEntryFieldSize);
            char display[kPreviousScanLength];
            FormatPreviousScan(inScan.mMode, inScan.mEntryState, inScan.mEntryType, inScan.mEntry,
                               display);
            AddPreviousScan(display);
        });
    std::memcpy(mTarget, lastTarget, kEntryFieldSize);
}

void CCirculationController::PerformAction(std::uint16_t inAction, std::uint16_t inToken,
                                           const char* inLine, std::int32_t inLineNumber,
                                           CPendingScans& ioPending)
{
    switch (inAction)
    {
    case kActionNone:
        break;
    case kActionCheckInCommand:
        TakeReadLine(ioPending, inLineNumber, kModeCheckIn, kEntryStateTarget, kEntryTypeCommand,
                     inLine, mTarget);
        break;
    case kActionCheckOutCommand:
        TakeReadLine(ioPending, inLineNumber, mRememberedCheckOutMode, kEntryStateTarget,
                     kEntryTypeCommand, inLine, mTarget);
        break;
    case kActionTarget:
        TakeReadLine(ioPending, inLineNumber, mRememberedCheckOutMode, kEntryStateTarget,
                     kEntryTypeBarcode, inLine, mTarget);
        // The target line itself is recorded with the previous target; only the lines after it
        // take the new one.
        std::memcpy(mTarget, inLine, kEntryFieldSize);
        break;
    case kActionCheckIn:
        TakeReadLine(ioPending, inLineNumber, kModeCheckIn, kEntryStateTarget, kEntryTypeBarcode,
                     inLine, mTarget);
        // Check-ins count as primary, check-outs below as secondary; targets and commands count as
        // neither.
        ++mPrimaryCount;
        break;
    case kActionCheckOut:
        TakeReadLine(ioPending, inLineNumber, mRememberedCheckOutMode, kEntryStateMaterial,
                     kEntryTypeBarcode, inLine, mTarget);
        ++mSecondaryCount;
        break;
    case kActionExpectCommand:
        // The grammar's text for what was expected, the name of the token found and the line
        // number form the error; ReadFile shows the lines before it and rethrows.
        throw CParseException(GetGrammar().mExpectCommand, GetGrammar().mTokenNames[inToken],
                              inLineNumber);
    case kActionExpectTarget:
        throw CParseException(GetGrammar().mExpectTarget, GetGrammar().mTokenNames[inToken],
                              inLineNumber);
    case kActionExpectMaterial:
        throw CParseException(GetGrammar().mExpectMaterial, GetGrammar().mTokenNames[inToken],
                              inLineNumber);
    default:
        FSC_FAIL(unknownAction);
        break;
    }
}
