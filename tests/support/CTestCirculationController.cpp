#include "support/CTestCirculationController.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/FSCAssert.h"

namespace
{

const CommandEntry kCommands[] = {
    {4, 0, kModeCheckIn},           // "%C127L"
    {0, 0, kModeCheckOut},          // "%C123H"
    {1, 0, kModeCheckOutAlternate}, // "%C124I"
};

constexpr std::uint16_t C = kTokenCheckInCommand;
constexpr std::uint16_t O = kTokenCheckOutCommand;
constexpr std::uint16_t P = kTokenPatron;
constexpr std::uint16_t T = kTokenCopy;
constexpr std::uint16_t X = kTokenTextbook;
constexpr std::uint16_t B = kTokenBarcode;

// States: 0 start, 1 checking in, 2 target due, 3 target read, 4 copy in,
// 5 copy out, 6 error.
const CParseRule kLibraryLikeRules[] = {
    {0, C, 1, 1}, {0, O, 2, 2}, {0, P, 6, 6}, {0, T, 6, 6}, {0, X, 6, 6}, {0, B, 6, 6},
    {1, C, 1, 1}, {1, O, 2, 2}, {1, P, 6, 8}, {1, T, 4, 4}, {1, X, 6, 8}, {1, B, 4, 4},
    {2, C, 1, 1}, {2, O, 2, 2}, {2, P, 3, 3}, {2, T, 6, 7}, {2, X, 6, 7}, {2, B, 3, 3},
    {3, C, 1, 1}, {3, O, 2, 2}, {3, P, 6, 8}, {3, T, 5, 5}, {3, X, 6, 8}, {3, B, 5, 5},
    {4, C, 1, 1}, {4, O, 2, 2}, {4, P, 6, 8}, {4, T, 4, 4}, {4, X, 6, 8}, {4, B, 4, 4},
    {5, C, 1, 1}, {5, O, 2, 2}, {5, P, 6, 8}, {5, T, 5, 5}, {5, X, 6, 8}, {5, B, 5, 5},
};

const CCirculationGrammar kLibraryLikeGrammar = {
    kLibraryLikeRules,
    sizeof kLibraryLikeRules / sizeof kLibraryLikeRules[0],
    {"Check In Command", "Check Out Command", "Patron", "Copy", "Textbook", "Barcode"},
    "Command",
    "Patron or Command",
    "Copy or Command",
};

// A display line, cut at its 59 characters.
void FormatLine(char* outLine, const char* inFormat, ...)
{
    va_list arguments;
    va_start(arguments, inFormat);
    std::vsnprintf(outLine, kPreviousScanLength, inFormat, arguments);
    va_end(arguments);
}

} // namespace

CTestCirculationController::CTestCirculationController(CMainWindowGlue* inMainWindow,
                                                       const CCirculationGrammar& inGrammar)
    : CCirculationController(inMainWindow), mGrammar(inGrammar)
{
}

const CCirculationGrammar& CTestCirculationController::LibraryLikeGrammar()
{
    return kLibraryLikeGrammar;
}

void CTestCirculationController::GetFileName(char* outName)
{
    MakeFileName("TestCirculation", outName);
}

void CTestCirculationController::FormatPreviousScan(std::uint16_t inMode,
                                                    std::uint16_t inEntryState,
                                                    std::uint16_t inEntryType, const char* inEntry,
                                                    char* outLine)
{
    std::memset(outLine, 0, kPreviousScanLength);
    char entry[kEntryFieldSize];
    char target[kEntryFieldSize];
    ShortenForDisplay(inEntry, entry);
    ShortenForDisplay(mTarget, target);
    if (inEntryType == kEntryTypeCommand)
        FormatLine(outLine, "Ready %u", unsigned{inMode});
    else if (inMode == kModeCheckIn)
        FormatLine(outLine, "In %s", entry);
    else if (inEntryState == kEntryStateMaterial)
        FormatLine(outLine, "Out%u %s to %s", unsigned{inMode}, entry, target);
    else
        FormatLine(outLine, "Target%u %s", unsigned{inMode}, entry);
}

void CTestCirculationController::CountEntry()
{
    if (mMainWindow->GetMode() == kModeCheckIn)
        ++mPrimaryCount;
    else
        ++mSecondaryCount;
}

void CTestCirculationController::EntryRecorded(std::uint16_t inEntryType, const char* inEntry)
{
    CController::EntryRecorded(inEntryType, inEntry);
    if (mMainWindow->GetMode() != kModeCheckIn && inEntryType == kEntryTypeBarcode &&
        mMainWindow->GetEntryState() == kEntryStateTarget)
    {
        mMainWindow->SetEntryState(kEntryStateMaterial);
        std::memcpy(mTarget, inEntry, kEntryFieldSize);
    }
}

void CTestCirculationController::ExecuteCommand(std::uint16_t inIndex)
{
    if (mMainWindow->GetMode() != inIndex)
    {
        mMainWindow->SetMode(inIndex);
        return;
    }
    if (inIndex != kModeCheckIn && mMainWindow->GetEntryState() == kEntryStateMaterial)
    {
        // The mode's own command ends the target.
        mMainWindow->SetEntryState(kEntryStateTarget);
        char command[kEntryFieldSize];
        GetCommandString(kCommands[inIndex].mCommand, command);
        RecordEntry(kEntryTypeCommand, command);
    }
}

std::uint16_t CTestCirculationController::GetCommandCount()
{
    return 3;
}

void CTestCirculationController::GetCommand(std::uint16_t inIndex, CommandEntry& outCommand)
{
    FSC_ASSERT_IN_RANGE(inIndex, 0, 2);
    outCommand = kCommands[inIndex];
}

bool CTestCirculationController::IsCheckInCommand(const char* inLine)
{
    char command[kEntryFieldSize];
    GetCommandString(kCommands[0].mCommand, command);
    return IsSameCommand(inLine, command);
}

bool CTestCirculationController::IsCheckOutCommand(const char* inLine)
{
    return GetCheckOutCommandMode(inLine) != kModeCheckIn;
}

std::uint16_t CTestCirculationController::GetCheckOutCommandMode(const char* inLine)
{
    for (std::uint16_t mode = kModeCheckOut; mode <= kModeCheckOutAlternate; ++mode)
    {
        char command[kEntryFieldSize];
        GetCommandString(kCommands[mode].mCommand, command);
        if (IsSameCommand(inLine, command))
            return mode;
    }
    return kModeCheckIn;
}
