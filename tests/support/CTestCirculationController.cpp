/*
 * Implements a small test controller on top of CCirculationController. Three commands switch among
 * three modes. In a check-out mode, the first barcode fixes a target and later barcodes are paired
 * with it. Display lines are built from the mode, the entry state and the entry type. kCommands is
 * indexed by mode number throughout, so its order must follow the mode values.
 */
#include "support/CTestCirculationController.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/FSCAssert.h"

namespace
{

// Entries are in mode order, and the count of 3 returned by GetCommandCount and the range checked
// in GetCommand must match its length.
const CommandEntry kCommands[] = {
    {4, 0, kModeCheckIn},           // "%C127L"
    {0, 0, kModeCheckOut},          // "%C123H"
    {1, 0, kModeCheckOutAlternate}, // "%C124I"
};

using namespace FSCParseCells;

// The grammar of library circulation.
// clang-format off
constexpr CCirculationGrammar kLibraryLikeGrammar = {
    {
        //                 check-in    check-out    patron           copy             textbook         barcode
        /* start       */ {kInCommand, kOutCommand, kExpectCommand,  kExpectCommand,  kExpectCommand,  kExpectCommand},
        /* checking in */ {kInCommand, kOutCommand, kExpectMaterial, kCheckIn,        kExpectMaterial, kCheckIn},
        /* target due  */ {kInCommand, kOutCommand, kTarget,         kExpectTarget,   kExpectTarget,   kTarget},
        /* target read */ {kInCommand, kOutCommand, kExpectMaterial, kCheckOut,       kExpectMaterial, kCheckOut},
        /* checked in  */ {kInCommand, kOutCommand, kExpectMaterial, kCheckIn,        kExpectMaterial, kCheckIn},
        /* checked out */ {kInCommand, kOutCommand, kExpectMaterial, kCheckOut,       kExpectMaterial, kCheckOut},
    },
    {"Check In Command", "Check Out Command", "Patron", "Copy", "Textbook", "Barcode"},
    "Command",
    "Patron or Command",
    "Copy or Command",
};
// clang-format on

// A display line, cut at its 59 characters.
void FormatLine(char* outLine, const char* inFormat, ...)
{
    va_list arguments;
    va_start(arguments, inFormat);
    // vsnprintf writes at most kPreviousScanLength bytes including the terminating null, so longer
    // text is cut and the line is always terminated.
    std::vsnprintf(outLine, kPreviousScanLength, inFormat, arguments);
    va_end(arguments);
}

} // namespace

// Only a reference to inGrammar is kept, so the grammar must outlive this controller;
// LibraryLikeGrammar returns a static one that does.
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
    // Clearing first leaves every byte after the text zero, not only the one after the terminator.
    std::memset(outLine, 0, kPreviousScanLength);
    char entry[kEntryFieldSize];
    char target[kEntryFieldSize];
    ShortenForDisplay(inEntry, entry);
    ShortenForDisplay(mTarget, target);
    // The checks run in order: a command always gives Ready, check-in mode gives In, and only then
    // does the entry state choose between material and target. For example, mode 1 in material
    // state with entry B7 and target P3 gives "Out1 B7 to P3".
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
    // Only check-in scans go to the primary count; both check-out modes share the secondary one.
    if (mMainWindow->GetMode() == kModeCheckIn)
        ++mPrimaryCount;
    else
        ++mSecondaryCount;
}

void CTestCirculationController::EntryRecorded(std::uint16_t inEntryType, const char* inEntry)
{
    // The base recording runs before the state change below.
    CController::EntryRecorded(inEntryType, inEntry);
    // A barcode read in target state in either check-out mode becomes the target, and the state
    // moves to material so that the following barcodes are shown as going to it.
    if (mMainWindow->GetMode() != kModeCheckIn && inEntryType == kEntryTypeBarcode &&
        mMainWindow->GetEntryState() == kEntryStateTarget)
    {
        mMainWindow->SetEntryState(kEntryStateMaterial);
        // The full field size is copied, so inEntry must point at a buffer at least
        // kEntryFieldSize bytes long.
        std::memcpy(mTarget, inEntry, kEntryFieldSize);
    }
}

void CTestCirculationController::ExecuteCommand(std::uint16_t inIndex)
{
    // A command for another mode only switches the mode and does nothing more.
    if (mMainWindow->GetMode() != inIndex)
    {
        mMainWindow->SetMode(inIndex);
        return;
    }
    // Repeating the current check-out mode's command while materials are being scanned ends that
    // target: the state returns to target and the command itself is recorded, which shows as a
    // Ready line. In check-in mode, or when already in target state, repeating does nothing.
    if (inIndex != kModeCheckIn && mMainWindow->GetEntryState() == kEntryStateMaterial)
    {
        // The mode's own command ends the target.
        mMainWindow->SetEntryState(kEntryStateTarget);
        char command[kEntryFieldSize];
        // inIndex is already the current mode here, and because kCommands is indexed by mode it
        // also selects that mode's command string.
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
    // Entry 0 is the check-in command.
    GetCommandString(kCommands[0].mCommand, command);
    return IsSameCommand(inLine, command);
}

bool CTestCirculationController::IsCheckOutCommand(const char* inLine)
{
    // kModeCheckIn is the no-match result of GetCheckOutCommandMode.
    return GetCheckOutCommandMode(inLine) != kModeCheckIn;
}

std::uint16_t CTestCirculationController::GetCheckOutCommandMode(const char* inLine)
{
    // The check-out commands are tried from kModeCheckOut through kModeCheckOutAlternate; the
    // first match wins, and no match returns kModeCheckIn.
    for (std::uint16_t mode = kModeCheckOut; mode <= kModeCheckOutAlternate; ++mode)
    {
        char command[kEntryFieldSize];
        GetCommandString(kCommands[mode].mCommand, command);
        if (IsSameCommand(inLine, command))
            return mode;
    }
    return kModeCheckIn;
}
