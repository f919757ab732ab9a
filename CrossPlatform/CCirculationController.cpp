#include "CrossPlatform/CCirculationController.h"

#include <cstring>
#include <memory>

#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCLineReader.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/CParseException.h"
#include "CrossPlatform/FSCAssert.h"

CCirculationController::CCirculationController(CMainWindowGlue* inMainWindow)
    : CController(inMainWindow), mTarget{}, mRememberedCheckOutMode(kModeCheckOut)
{
}

void CCirculationController::RecordModeCommand()
{
    // The allowed commands stand in the order of the modes.
    CommandEntry command;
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

std::uint16_t CCirculationController::GetLineToken(const char* inLine)
{
    if (IsCheckOutCommand(inLine))
    {
        mRememberedCheckOutMode = GetCheckOutCommandMode(inLine);
        return kTokenCheckOutCommand;
    }
    if (IsCheckInCommand(inLine))
        return kTokenCheckInCommand;
    // Barcode types follow the two commands in token order.
    return static_cast<std::uint16_t>(kTokenPatron + GetBarcodeType(inLine));
}

void CCirculationController::ForgetFileState()
{
    std::memset(mTarget, 0, sizeof mTarget);
}

void CCirculationController::ReadFile()
{
    const CCirculationGrammar& grammar = GetGrammar();
    mRememberedCheckOutMode = kModeCheckOut;

    CFSCLineReader reader(mFile.get());
    std::uint16_t state = 0;
    char line[kEntryFieldSize];
    while (reader.ReadLine(line, sizeof line))
    {
        const std::uint16_t token = GetLineToken(line);

        bool ruleFound = false;
        std::uint16_t action = kActionNone;
        for (std::size_t i = 0; i < grammar.mRuleCount; ++i)
        {
            const CParseRule& rule = grammar.mRules[i];
            if (rule.mState == state && rule.mToken == token)
            {
                state = rule.mNextState;
                action = rule.mAction;
                ruleFound = true;
                break;
            }
        }
        FSC_ASSERT_TRUE(ruleFound);

        PerformAction(action, token, line, static_cast<std::int32_t>(reader.mLineNumber));
    }
}

void CCirculationController::PerformAction(std::uint16_t inAction, std::uint16_t inToken,
                                           const char* inLine, std::int32_t inLineNumber)
{
    const CCirculationGrammar& grammar = GetGrammar();
    char display[kPreviousScanLength];

    switch (inAction)
    {
    case kActionNone:
        break;
    case kActionCheckInCommand:
        FormatPreviousScan(kModeCheckIn, kEntryStateTarget, kEntryTypeCommand, inLine, display);
        AddPreviousScan(display);
        break;
    case kActionCheckOutCommand:
        FormatPreviousScan(mRememberedCheckOutMode, kEntryStateTarget, kEntryTypeCommand, inLine,
                           display);
        AddPreviousScan(display);
        break;
    case kActionTarget:
        FormatPreviousScan(mRememberedCheckOutMode, kEntryStateTarget, kEntryTypeBarcode, inLine,
                           display);
        AddPreviousScan(display);
        std::memcpy(mTarget, inLine, kEntryFieldSize);
        break;
    case kActionCheckIn:
        FormatPreviousScan(kModeCheckIn, kEntryStateTarget, kEntryTypeBarcode, inLine, display);
        AddPreviousScan(display);
        ++mPrimaryCount;
        break;
    case kActionCheckOut:
        FormatPreviousScan(mRememberedCheckOutMode, kEntryStateMaterial, kEntryTypeBarcode, inLine,
                           display);
        AddPreviousScan(display);
        ++mSecondaryCount;
        break;
    case kActionExpectCommand:
        throw CParseException(grammar.mExpectCommand, grammar.mTokenNames[inToken], inLineNumber);
    case kActionExpectTarget:
        throw CParseException(grammar.mExpectTarget, grammar.mTokenNames[inToken], inLineNumber);
    case kActionExpectMaterial:
        throw CParseException(grammar.mExpectMaterial, grammar.mTokenNames[inToken], inLineNumber);
    default:
        FSC_FAIL(unknownAction);
        break;
    }
}
