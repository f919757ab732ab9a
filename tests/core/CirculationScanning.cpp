// Live scanning in the four circulation functions: entries, the New button
// and the mode buttons, with the day's file, counters, display lines and
// warnings that follow.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/FSCTexts.h"
#include "support/CScanSession.h"

namespace
{

// Parameterized GoogleTest suites drive a CScanSession through the four circulation functions.
// Each case chooses a function in a mode, then feeds inputs through Apply. Apply turns the
// bracketed inputs into window and controller actions and passes every other input to HandleEntry.
// The test then compares the day's file, the counters, the display lines, the warnings, a result
// mark per input, and the final mode, entry state and target. Further suites use the scoped
// FailingWrites guard to make writes fail through CFSCSystemCalls. They check that a target or
// mode command that could not be written is due, and that the file still re-reads afterwards.
const std::string kBlank = kEntryWarningTexts[kEntryWarningBlank];
// Expected for a command that is consumed but belongs to another function; those inputs still mark
// '+' in mResults.
const std::string kNotAllowed = kEntryWarningTexts[kEntryWarningCommandNotAllowed];
// The warnings are read from the same kEntryWarningTexts table the controller reports from, so the
// expectations cannot drift from the shown texts.
const std::string kPatronOrCommand = kEntryWarningTexts[kEntryWarningPatronOrCommand];
const std::string kTeacherOrCommand = kEntryWarningTexts[kEntryWarningTeacherOrCommand];
const std::string kLocationOrCommand = kEntryWarningTexts[kEntryWarningLocationOrCommand];
const std::string kCopyOrCommand = kEntryWarningTexts[kEntryWarningCopyOrCommand];
const std::string kTextbookOrCommand = kEntryWarningTexts[kEntryWarningTextbookOrCommand];
const std::string kItemOrCommand = kEntryWarningTexts[kEntryWarningItemOrCommand];

// Inputs that are not entries: the buttons and menu actions of the window.
const std::string kNew = "[New]";         // New Patron / Teacher / Location
// Apply calls EraseScans directly, so the confirmation itself is not exercised here.
const std::string kErase = "[Erase]";     // Erase Scans, confirmed
// Apply reopens the file and then starts over, in that order. In the DataFolderChanged case this
// adds two check-out command lines and two "Ready to check out" lines.
const std::string kFolder = "[Folder]";   // the data folder changed: reopen, start over
// Runs the session's Choose again mid-run; the file is continued, not restarted.
const std::string kChoose = "[Choose]";   // the function chosen again
// A prefix only: the digits after it go through std::stoi. "[Mode 1]" ends in check-out and "[Mode
// 0]" in check-in in the library and textbook cases.
const std::string kModeButton = "[Mode "; // "[Mode 1]": a mode button

// One run at the station: the function is chosen in a mode on a day without
// a file, then the inputs follow.
struct ScanCase
{
    // Becomes the generated test name through CaseName, so it must be a valid identifier and
    // unique within its suite.
    const char* mName;
    // One of the kFunction constants passed to CScanSession; it decides which commands and
    // barcodes are accepted.
    std::uint16_t mFunction;
    // The mode the function is chosen in. Its command is the first line of the day's file, e.g.
    // "%C127L" for library check-in.
    std::uint16_t mMode;
    // Inputs are run in order through Apply; kNew, kErase, kFolder, kChoose and "[Mode n]" are not
    // entries.
    std::vector<std::string> mInputs;
    // Compared byte for byte after CScanSession::Lines joins them; the file keeps full barcodes
    // even where the display shortens them.
    std::vector<std::string> mFileLines; // the whole day's file afterwards
    // Compared with the controller's mPrimaryCount; in these cases it rises by one per check-in.
    std::int32_t mPrimary;
    // Compared with mSecondaryCount. In these cases it rises by one per item checked out, not per
    // target: P2 scanned with no copies adds nothing.
    std::int32_t mSecondary;
    // Padded to kPreviousScanCount with empty strings before comparison, so only the shown lines
    // need listing.
    std::vector<std::string> mDisplay;  // newest first; the other lines empty
    std::vector<std::string> mWarnings; // entry warnings shown, in order
    // A refused command of another function still marks '+', because HandleEntry returned true
    // while the warning was shown.
    std::string mResults;               // per input: '+' consumed, '-' refused, '.' not an entry
    // The window's mode at the end, which commands and mode buttons may have changed from mMode.
    std::uint16_t mEndMode;
    // kEntryStateTarget means a patron, teacher or location is expected next; kEntryStateMaterial
    // means copies, textbooks or items for the current target.
    std::uint16_t mEndEntryState;
    // Every case here sets it. The target survives a mode change or a reopened folder, but erasing
    // clears it, as the library cases show.
    std::optional<std::string> mTarget; // unchecked when none
};

// GoogleTest calls this overload when printing a failing parameter, so a failure shows the case
// name rather than the struct's bytes.
void PrintTo(const ScanCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

// Returns '+' or '-' from HandleEntry for entries, and '.' for every bracketed non-entry input.
// The results string is built from these marks.
char Apply(CScanSession& ioSession, const std::string& inInput)
{
    // Fetched once because New, Folder and the mode buttons all act on the window rather than the
    // controller.
    CRecordingWindow& window = ioSession.Window();
    if (inInput == kNew)
        window.StartOver();
    else if (inInput == kErase)
        ioSession.Controller().EraseScans();
    else if (inInput == kFolder)
    {
        // The file is reopened before the window starts over, so starting over acts on the
        // reopened file.
        ioSession.Controller().ReopenFile();
        window.StartOver();
    }
    else if (inInput == kChoose)
        ioSession.Choose();
    else if (inInput.compare(0, kModeButton.size(), kModeButton) == 0)
        window.SetMode(static_cast<std::uint16_t>(std::stoi(inInput.substr(kModeButton.size()))));
    else
        return ioSession.Controller().HandleEntry(inInput.c_str()) ? '+' : '-';
    // Buttons and menu actions give no accepted/refused answer, so they are marked '.' to keep one
    // character per input.
    return '.';
}

// Resizing fills missing lines with empty strings and drops any beyond kPreviousScanCount. The
// fourteen-scan case lists the thirteen newest lines.
std::vector<std::string> Padded(std::vector<std::string> inLines)
{
    inLines.resize(kPreviousScanCount);
    return inLines;
}

class CirculationScanning : public testing::TestWithParam<ScanCase>
{
};

// Choosing writes the mode's command line before any input; that line is always the first expected
// file line.
TEST_P(CirculationScanning, Run)
{
    const ScanCase& scanCase = GetParam();
    CScanSession session(scanCase.mFunction, scanCase.mMode);
    session.Choose();
    // Clears the events of choosing, so the EventsText printed on failure shows only what the
    // inputs caused.
    session.Window().ClearEvents();

    // Collects one mark per input, e.g. "++---+" for T1234567, 000123, P1, X1, an empty entry and
    // "t 12" in library check-in.
    std::string results;
    for (const std::string& input : scanCase.mInputs)
        results += Apply(session, input);

    // DayFileBytes is compared whole, so missing, extra or reordered lines, including repeated
    // commands, all fail.
    EXPECT_EQ(session.DayFileBytes(), CScanSession::Lines(scanCase.mFileLines));
    EXPECT_EQ(session.Controller().mPrimaryCount, scanCase.mPrimary);
    EXPECT_EQ(session.Controller().mSecondaryCount, scanCase.mSecondary);
    EXPECT_EQ(session.DisplayLines(), Padded(scanCase.mDisplay));
    EXPECT_EQ(session.EntryWarnings(), scanCase.mWarnings);
    EXPECT_EQ(results, scanCase.mResults);
    EXPECT_EQ(session.Window().GetMode(), scanCase.mEndMode);
    EXPECT_EQ(session.Window().GetEntryState(), scanCase.mEndEntryState);
    // The target is checked only when the case sets one.
    if (scanCase.mTarget)
    {
        EXPECT_EQ(session.Target(), *scanCase.mTarget);
    }
    // No case may leave a file warning; the window's events are printed to explain a failure.
    EXPECT_EQ(session.Window().GetFileWarning(), kNone16) << session.Window().EventsText();
}

// Library check-in refuses P and X barcodes with the copy warning and an empty entry with the
// blank warning. T, digit and "t 12" barcodes are copies. In check-out, a first barcode starting T
// or X is refused as a patron. A second patron, the check-out command or New writes the command
// again, but a second New writes nothing more. A lower-case command is written upper-cased. A
// command with a space is a copy. Barcodes over 14 characters display as '*' plus their last 13,
// e.g. "ABCDEFGHIJKLMNOP" shows as "*DEFGHIJKLMNOP".
const ScanCase kLibraryCases[] = {
    {.mName = "CheckInTakesCopiesAndPlainBarcodes",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {"T1234567", "000123", "P1", "X1", "", "t 12"},
     .mFileLines = {"%C127L", "T1234567", "000123", "t 12"},
     .mPrimary = 3,
     .mSecondary = 0,
     .mDisplay = {"Copy t 12 checked in", "Copy 000123 checked in", "Copy T1234567 checked in",
                  "Ready to check in"},
     .mWarnings = {kCopyOrCommand, kCopyOrCommand, kBlank},
     .mResults = "++---+",
     .mEndMode = kModeCheckIn,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
    {.mName = "CheckOutCommandInAnyCaseStartsACheckOut",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {"%c123H", "P5", "T9"},
     .mFileLines = {"%C127L", "%C123H", "P5", "T9"},
     .mPrimary = 0,
     .mSecondary = 1,
     .mDisplay = {"Copy T9 checked out to P5", "Patron P5 scanned", "Ready to check out",
                  "Ready to check in"},
     .mWarnings = {},
     .mResults = "+++",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "P5"},
    {.mName = "ModeButtonWritesTheModeOnce",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {"[Mode 1]", "[Mode 1]"},
     .mFileLines = {"%C127L", "%C123H"},
     .mPrimary = 0,
     .mSecondary = 0,
     .mDisplay = {"Ready to check out", "Ready to check in"},
     .mWarnings = {},
     .mResults = "..",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
    {.mName = "OwnModeCommandWritesNothing",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {"%C127L"},
     .mFileLines = {"%C127L"},
     .mPrimary = 0,
     .mSecondary = 0,
     .mDisplay = {"Ready to check in"},
     .mWarnings = {},
     .mResults = "+",
     .mEndMode = kModeCheckIn,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
    {.mName = "PatronThenCopies",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"%C123H", "T1", "X1", "P123", "X2", "T5", "5001"},
     .mFileLines = {"%C123H", "P123", "T5", "5001"},
     .mPrimary = 0,
     .mSecondary = 2,
     .mDisplay = {"Copy 5001 checked out to P123", "Copy T5 checked out to P123",
                  "Patron P123 scanned", "Ready to check out"},
     .mWarnings = {kPatronOrCommand, kPatronOrCommand, kCopyOrCommand},
     .mResults = "+--+-++",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "P123"},
    {.mName = "PlainBarcodeIsThePatron",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"5001", "5002"},
     .mFileLines = {"%C123H", "5001", "5002"},
     .mPrimary = 0,
     .mSecondary = 1,
     .mDisplay = {"Copy 5002 checked out to 5001", "Patron 5001 scanned", "Ready to check out"},
     .mWarnings = {},
     .mResults = "++",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "5001"},
    {.mName = "SecondPatronEndsTheCheckOutFirst",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"P1", "T1", "P2", "T2"},
     .mFileLines = {"%C123H", "P1", "T1", "%C123H", "P2", "T2"},
     .mPrimary = 0,
     .mSecondary = 2,
     .mDisplay = {"Copy T2 checked out to P2", "Patron P2 scanned", "Ready to check out",
                  "Copy T1 checked out to P1", "Patron P1 scanned", "Ready to check out"},
     .mWarnings = {},
     .mResults = "++++",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "P2"},
    {.mName = "CheckOutCommandAndNewPatronEndTheTarget",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"P1", "T1", "%C123H", "P2", kNew, kNew, "5003"},
     .mFileLines = {"%C123H", "P1", "T1", "%C123H", "P2", "%C123H", "5003"},
     .mPrimary = 0,
     .mSecondary = 1,
     .mDisplay = {"Patron 5003 scanned", "Ready to check out", "Patron P2 scanned",
                  "Ready to check out", "Copy T1 checked out to P1", "Patron P1 scanned",
                  "Ready to check out"},
     .mWarnings = {},
     .mResults = "++++..+",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "5003"},
    {.mName = "CheckInCommandOrButtonFromCheckOut",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"P1", "%C127L", "T1", "[Mode 1]", "P2", "[Mode 0]"},
     .mFileLines = {"%C123H", "P1", "%C127L", "T1", "%C123H", "P2", "%C127L"},
     .mPrimary = 1,
     .mSecondary = 0,
     .mDisplay = {"Ready to check in", "Patron P2 scanned", "Ready to check out",
                  "Copy T1 checked in", "Ready to check in", "Patron P1 scanned",
                  "Ready to check out"},
     .mWarnings = {},
     .mResults = "+++.+.",
     .mEndMode = kModeCheckIn,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = "P2"},
    {.mName = "OtherFunctionsCommandsAreRefused",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"%C120P", "%c159e", "%C167I", "%C126K", "%C118S"},
     .mFileLines = {"%C123H"},
     .mPrimary = 0,
     .mSecondary = 0,
     .mDisplay = {"Ready to check out"},
     .mWarnings = {kNotAllowed, kNotAllowed, kNotAllowed, kNotAllowed, kNotAllowed},
     .mResults = "+++++",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
    {.mName = "CommandWithASpaceIsABarcode",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {"%C123H ", " %C127L"},
     .mFileLines = {"%C127L", "%C123H ", " %C127L"},
     .mPrimary = 2,
     .mSecondary = 0,
     .mDisplay = {"Copy  %C127L checked in", "Copy %C123H  checked in", "Ready to check in"},
     .mWarnings = {},
     .mResults = "++",
     .mEndMode = kModeCheckIn,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
    {.mName = "LongBarcodesAreShortenedOnDisplay",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"ABCDEFGHIJKLMNOP", "12345678901234", std::string(50, '5')},
     .mFileLines = {"%C123H", "ABCDEFGHIJKLMNOP", "12345678901234", std::string(50, '5')},
     .mPrimary = 0,
     .mSecondary = 2,
     .mDisplay = {"Copy *5555555555555 checked out to *DEFGHIJKLMNOP",
                  "Copy 12345678901234 checked out to *DEFGHIJKLMNOP",
                  "Patron *DEFGHIJKLMNOP scanned", "Ready to check out"},
     .mWarnings = {},
     .mResults = "+++",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "ABCDEFGHIJKLMNOP"},
    {.mName = "ErasingWhileCopiesAreExpected",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"P1", "T1", kErase},
     .mFileLines = {"%C123H"},
     .mPrimary = 0,
     .mSecondary = 0,
     .mDisplay = {"Ready to check out"},
     .mWarnings = {},
     .mResults = "++.",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
    {.mName = "DataFolderChangedWhileCopiesAreExpected",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"P1", "T1", kFolder},
     .mFileLines = {"%C123H", "P1", "T1", "%C123H", "%C123H"},
     .mPrimary = 0,
     .mSecondary = 1,
     .mDisplay = {"Ready to check out", "Ready to check out", "Copy T1 checked out to P1",
                  "Patron P1 scanned", "Ready to check out"},
     .mWarnings = {},
     .mResults = "++.",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = "P1"},
    {.mName = "ChoosingTheFunctionAgainContinuesTheFile",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"P1", "T1", kChoose, "T2", "P2"},
     .mFileLines = {"%C123H", "P1", "T1", "%C123H", "P2"},
     .mPrimary = 0,
     .mSecondary = 1,
     .mDisplay = {"Patron P2 scanned", "Ready to check out", "Copy T1 checked out to P1",
                  "Patron P1 scanned", "Ready to check out"},
     .mWarnings = {kPatronOrCommand},
     .mResults = "++.-+",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "P2"},
    {.mName = "FourteenScansShowTheThirteenNewest",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"},
     .mFileLines = {"%C127L", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
                    "14"},
     .mPrimary = 14,
     .mSecondary = 0,
     .mDisplay = {"Copy 14 checked in", "Copy 13 checked in", "Copy 12 checked in",
                  "Copy 11 checked in", "Copy 10 checked in", "Copy 9 checked in",
                  "Copy 8 checked in", "Copy 7 checked in", "Copy 6 checked in",
                  "Copy 5 checked in", "Copy 4 checked in", "Copy 3 checked in",
                  "Copy 2 checked in"},
     .mWarnings = {},
     .mResults = "++++++++++++++",
     .mEndMode = kModeCheckIn,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
};

// Textbook check-in refuses P barcodes with the textbook warning and takes T, X and digits.
// Check-out to a patron refuses X5 before a patron. A new patron scanned during material ends the
// check-out without New, writing the command before P456. The alternate mode checks out to a
// teacher; T123 there is refused with the teacher warning. The asset command "%C120P" is refused
// with kNotAllowed. "ABCDEFGHIJKLMNOPQ" shows as "*EFGHIJKLMNOPQ", the last 13 characters.
const ScanCase kTextbookCases[] = {
    {.mName = "CheckInTakesCopiesTextbooksAndPlainBarcodes",
     .mFunction = kFunctionTextbookCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {"P123", "T123", "X123", "55"},
     .mFileLines = {"%C126K", "T123", "X123", "55"},
     .mPrimary = 3,
     .mSecondary = 0,
     .mDisplay = {"Textbook 55 checked in", "Textbook X123 checked in", "Textbook T123 checked in",
                  "Ready to check in"},
     .mWarnings = {kTextbookOrCommand},
     .mResults = "-+++",
     .mEndMode = kModeCheckIn,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
    {.mName = "CheckOutToPatronAndANewPatronWithoutTheButton",
     .mFunction = kFunctionTextbookCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"%C125J", "X5", "P123", "000123", "", "P456", "X9"},
     .mFileLines = {"%C125J", "P123", "000123", "%C125J", "P456", "X9"},
     .mPrimary = 0,
     .mSecondary = 2,
     .mDisplay = {"Textbook X9 checked out to P456", "Patron P456 scanned", "Ready to check out",
                  "Textbook 000123 checked out to P123", "Patron P123 scanned",
                  "Ready to check out"},
     .mWarnings = {kPatronOrCommand, kBlank},
     .mResults = "+-++-++",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "P456"},
    {.mName = "CheckOutToTeacher",
     .mFunction = kFunctionTextbookCirculation,
     .mMode = kModeCheckOutAlternate,
     .mInputs = {"T123", "P7", "T123", "X123", "P8", kNew, "55"},
     .mFileLines = {"%C124I", "P7", "T123", "X123", "%C124I", "P8", "%C124I", "55"},
     .mPrimary = 0,
     .mSecondary = 2,
     .mDisplay = {"Teacher 55 scanned", "Ready to check out", "Teacher P8 scanned",
                  "Ready to check out", "Textbook X123 checked out to P7",
                  "Textbook T123 checked out to P7", "Teacher P7 scanned", "Ready to check out"},
     .mWarnings = {kTeacherOrCommand},
     .mResults = "-++++.+",
     .mEndMode = kModeCheckOutAlternate,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "55"},
    {.mName = "ModesByCommandAndButton",
     .mFunction = kFunctionTextbookCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {"%c124i", "P1", "%C125J", "[Mode 0]", "%C126K", "%C120P"},
     .mFileLines = {"%C126K", "%C124I", "P1", "%C125J", "%C126K"},
     .mPrimary = 0,
     .mSecondary = 0,
     .mDisplay = {"Ready to check in", "Ready to check out", "Teacher P1 scanned",
                  "Ready to check out", "Ready to check in"},
     .mWarnings = {kNotAllowed},
     .mResults = "+++.++",
     .mEndMode = kModeCheckIn,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = "P1"},
    {.mName = "LongTargetIsShortenedOnDisplay",
     .mFunction = kFunctionTextbookCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"ABCDEFGHIJKLMNOPQ", "X1"},
     .mFileLines = {"%C125J", "ABCDEFGHIJKLMNOPQ", "X1"},
     .mPrimary = 0,
     .mSecondary = 1,
     .mDisplay = {"Textbook X1 checked out to *EFGHIJKLMNOPQ", "Patron *EFGHIJKLMNOPQ scanned",
                  "Ready to check out"},
     .mWarnings = {},
     .mResults = "++",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "ABCDEFGHIJKLMNOPQ"},
};

// Asset check-in takes only the plain barcode 5001 and refuses P, T and X barcodes with the item
// warning. In the location mode, P123 is refused as a location. After items, P123 and T1 are
// refused as items and do not start a new target. In patron mode, P456 after an item starts a new
// patron as in the other functions. Locations are ended either by New or by the location command.
// "%C125J" from the textbook cases is refused with kNotAllowed.
const ScanCase kAssetCases[] = {
    {.mName = "CheckInTakesOnlyPlainBarcodes",
     .mFunction = kFunctionAssetCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {"P123", "T123", "X123", "5001"},
     .mFileLines = {"%C120P", "5001"},
     .mPrimary = 1,
     .mSecondary = 0,
     .mDisplay = {"Item 5001 checked in", "Ready to check in"},
     .mWarnings = {kItemOrCommand, kItemOrCommand, kItemOrCommand},
     .mResults = "---+",
     .mEndMode = kModeCheckIn,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
    {.mName = "CheckOutToLocation",
     .mFunction = kFunctionAssetCirculation,
     .mMode = kModeCheckOutAlternate,
     .mInputs = {"P123", "L1", "5001", "5002", "P123", "T1"},
     .mFileLines = {"%C122R", "L1", "5001", "5002"},
     .mPrimary = 0,
     .mSecondary = 2,
     .mDisplay = {"Item 5002 checked out to L1", "Item 5001 checked out to L1",
                  "Location L1 scanned", "Ready to check out"},
     .mWarnings = {kLocationOrCommand, kItemOrCommand, kItemOrCommand},
     .mResults = "-+++--",
     .mEndMode = kModeCheckOutAlternate,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "L1"},
    {.mName = "CheckOutToPatronAndANewPatronWithoutTheButton",
     .mFunction = kFunctionAssetCirculation,
     .mMode = kModeCheckOut,
     .mInputs = {"T1", "P1", "7001", "X2", "P456", "7002"},
     .mFileLines = {"%C121Q", "P1", "7001", "%C121Q", "P456", "7002"},
     .mPrimary = 0,
     .mSecondary = 2,
     .mDisplay = {"Item 7002 checked out to P456", "Patron P456 scanned", "Ready to check out",
                  "Item 7001 checked out to P1", "Patron P1 scanned", "Ready to check out"},
     .mWarnings = {kPatronOrCommand, kItemOrCommand},
     .mResults = "-++-++",
     .mEndMode = kModeCheckOut,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "P456"},
    {.mName = "NextLocationByButtonOrCommand",
     .mFunction = kFunctionAssetCirculation,
     .mMode = kModeCheckOutAlternate,
     .mInputs = {"900", "7001", kNew, "901", "7002", "%C122R", "902"},
     .mFileLines = {"%C122R", "900", "7001", "%C122R", "901", "7002", "%C122R", "902"},
     .mPrimary = 0,
     .mSecondary = 2,
     .mDisplay = {"Location 902 scanned", "Ready to check out", "Item 7002 checked out to 901",
                  "Location 901 scanned", "Ready to check out", "Item 7001 checked out to 900",
                  "Location 900 scanned", "Ready to check out"},
     .mWarnings = {},
     .mResults = "++.++++",
     .mEndMode = kModeCheckOutAlternate,
     .mEndEntryState = kEntryStateMaterial,
     .mTarget = "902"},
    {.mName = "ModesByCommand",
     .mFunction = kFunctionAssetCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {"%C121q", "%C122R", "%C120P", "%C125J"},
     .mFileLines = {"%C120P", "%C121Q", "%C122R", "%C120P"},
     .mPrimary = 0,
     .mSecondary = 0,
     .mDisplay = {"Ready to check in", "Ready to check out", "Ready to check out",
                  "Ready to check in"},
     .mWarnings = {kNotAllowed},
     .mResults = "++++",
     .mEndMode = kModeCheckIn,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
};

// The media cases stay in check-in. Choosing writes "%C118S" alone. T and digit barcodes are
// copies, and P and X are refused with the copy warning. The media's own command is consumed
// without a line. The library commands are consumed with kNotAllowed. New is marked '.' and writes
// nothing. Erasing leaves only the command.
const ScanCase kMediaCases[] = {
    {.mName = "ChoosingOnADayWithoutAFile",
     .mFunction = kFunctionMediaCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {},
     .mFileLines = {"%C118S"},
     .mPrimary = 0,
     .mSecondary = 0,
     .mDisplay = {"Ready to check in"},
     .mWarnings = {},
     .mResults = "",
     .mEndMode = kModeCheckIn,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
    {.mName = "CopiesCheckedInOthersRefused",
     .mFunction = kFunctionMediaCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {"T123", "000123", "P123", "X123", "%C118S", "%C127L", "%C123H", kNew},
     .mFileLines = {"%C118S", "T123", "000123"},
     .mPrimary = 2,
     .mSecondary = 0,
     .mDisplay = {"Copy 000123 checked in", "Copy T123 checked in", "Ready to check in"},
     .mWarnings = {kCopyOrCommand, kCopyOrCommand, kNotAllowed, kNotAllowed},
     .mResults = "++--+++.",
     .mEndMode = kModeCheckIn,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
    {.mName = "ErasingLeavesTheCommandOnly",
     .mFunction = kFunctionMediaCirculation,
     .mMode = kModeCheckIn,
     .mInputs = {"T1", kErase},
     .mFileLines = {"%C118S"},
     .mPrimary = 0,
     .mSecondary = 0,
     .mDisplay = {"Ready to check in"},
     .mWarnings = {},
     .mResults = "+.",
     .mEndMode = kModeCheckIn,
     .mEndEntryState = kEntryStateTarget,
     .mTarget = ""},
};

// GoogleTest names each instance after the case's mName. That is why the same name, such as
// CheckOutToPatronAndANewPatronWithoutTheButton, can appear only in separate suites.
std::string CaseName(const testing::TestParamInfo<ScanCase>& inInfo)
{
    return inInfo.param.mName;
}

// Each function gets its own instantiation prefix, so failures read as Library/..., Textbook/...,
// Asset/... or Media/....
INSTANTIATE_TEST_SUITE_P(Library, CirculationScanning, testing::ValuesIn(kLibraryCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Textbook, CirculationScanning, testing::ValuesIn(kTextbookCases),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Asset, CirculationScanning, testing::ValuesIn(kAssetCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Media, CirculationScanning, testing::ValuesIn(kMediaCases), CaseName);

// A scan arriving while the file could not be opened reopens it: the file is
// re-read and the mode's command goes in before the scan.
TEST(CirculationReopening, ScanAfterTheOtherWriterLetGo)
{
    // No Choose yet: the day's file is written first, so choosing finds an existing check-out in
    // it.
    CScanSession session(kFunctionLibraryCirculation, kModeCheckIn);
    session.WriteDayFile(CScanSession::Lines({"%C123H", "P1", "T1"}));
    // Holding the file open from a second CFSCFile makes the session's open fail when it chooses.
    auto otherWriter = std::make_unique<CFSCFile>(session.DayFilePath().c_str());
    otherWriter->Open();

    session.Choose();
    // The failed open leaves the file closed with kFileWarningNotOpened shown, rather than failing
    // the choice outright.
    EXPECT_FALSE(session.Controller().IsFileOpen());
    EXPECT_EQ(session.Window().GetFileWarning(), kFileWarningNotOpened);

    // Destroying the other writer releases the file before the next scan.
    otherWriter.reset();
    // The scan reopens and re-reads the file, then writes the check-in command "%C127L" before T2.
    EXPECT_TRUE(session.Controller().HandleEntry("T2"));
    EXPECT_EQ(session.DayFileBytes(), CScanSession::Lines({"%C123H", "P1", "T1", "%C127L", "T2"}));
    // Re-reading counts the earlier T1 check-out, so the secondary count is 1 although only a
    // check-in happened in this session.
    EXPECT_EQ(session.Controller().mPrimaryCount, 1);
    EXPECT_EQ(session.Controller().mSecondaryCount, 1);
    // The display is rebuilt from the re-read file, so the earlier check-out lines appear below
    // the new check-in.
    EXPECT_EQ(session.DisplayLines(),
              Padded({"Copy T2 checked in", "Ready to check in", "Copy T1 checked out to P1",
                      "Patron P1 scanned", "Ready to check out"}));
    // A successful reopen clears the not-opened warning.
    EXPECT_EQ(session.Window().GetFileWarning(), kNone16);
}

// Write failures injected below the file class: the scan file must never
// hold material after a target that the window has already ended, nor a
// patron right after material lines.
class FailingWrites
{
public:
    // Chooses which system call the guard replaces for as long as it lives.
    enum Kind
    {
        kRefused,    // every write is refused; the file stays open and unchanged
        // Only fdatasync fails here; the file is expected to end up closed, as
        // CirculationClosedByFailure asserts.
        kUnsynced,   // the data never reaches the device; the file is closed
        kTargetLine, // the disk is full just when the line "P2" is written
    };
    // Replaces one function in CFSCSystemCalls::Current(); the destructor puts the real calls
    // back.
    explicit FailingWrites(Kind inKind)
    {
        if (inKind == kRefused)
            CFSCSystemCalls::Current().write = [](int, const void*, size_t) -> ssize_t
            {
                // ENOSPC reports a full disk; returning -1 with errno set follows the POSIX write
                // contract.
                errno = ENOSPC;
                return -1;
            };
        else if (inKind == kTargetLine)
            CFSCSystemCalls::Current().write = [](int inFd, const void* inBuffer,
                                                  size_t inCount) -> ssize_t
            {
                // Fails only a write whose buffer begins with "P2", so the command line before the
                // patron still reaches the file.
                if (inCount >= 2 && std::memcmp(inBuffer, "P2", 2) == 0)
                {
                    errno = ENOSPC;
                    return -1;
                }
                // Every other write goes to the real call, so the rest of the file is written
                // normally.
                return CFSCSystemCalls::Real().write(inFd, inBuffer, inCount);
            };
        else
            CFSCSystemCalls::Current().fdatasync = [](int) -> int
            {
                // A failed sync with EIO makes already written data uncertain.
                errno = EIO;
                return -1;
            };
    }
    // Ties the failure to a scope: tests open a block so that only the inputs inside it fail.
    ~FailingWrites() { CFSCSystemCalls::Reset(); }
    // Copying is deleted so two guards cannot both reset the calls.
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;
};

// One way of ending a check-out of P1 while writes fail.
struct EndingFailureCase
{
    const char* mName;
    // kNew or "P2"; the test branches on which one it is.
    std::string mEnding; // what ends the target: a patron barcode or the New button
    // Which write failure is active while the ending input is applied.
    FailingWrites::Kind mFailing;
    // The file as the failure left it.
    std::vector<std::string> mFileLines;
};

// Each case starts a check-out of P1 with copy T1 before the failure.
class CirculationEndingFails : public testing::TestWithParam<EndingFailureCase>
{
};

// The New button that could not end the check-out leaves it with P1. A new
// patron that could not be written is due instead: no copy goes to P1, nor
// becomes a patron itself, until a patron is in the file.
TEST_P(CirculationEndingFails, NoCopyGoesToAPatronTheOperatorLeft)
{
    // Check-out mode, so choosing writes "%C123H" and P1 becomes the patron.
    CScanSession session(kFunctionLibraryCirculation, kModeCheckOut);
    session.Choose();
    ASSERT_TRUE(session.Controller().HandleEntry("P1"));
    ASSERT_TRUE(session.Controller().HandleEntry("T1"));
    // Clears earlier events so the Beep count covers only the failing input.
    session.Window().ClearEvents();
    {
        // The guard lives only for this block, so the writes after it work again.
        FailingWrites failing(GetParam().mFailing);
        const char result = Apply(session, GetParam().mEnding);
        // New is not an entry and marks '.'; the patron that could not be written is refused with
        // '-'.
        EXPECT_EQ(result, GetParam().mEnding == kNew ? '.' : '-');
    }
    // Exactly one beep reports the failure.
    EXPECT_EQ(session.Window().Count("Beep"), 1) << session.Window().EventsText();
    // With kTargetLine the command line reached the file but "P2" did not, so the file ends with
    // "%C123H".
    EXPECT_EQ(session.DayFileBytes(), CScanSession::Lines(GetParam().mFileLines));

    // New could not end the check-out, so P1 stays the patron and T2 goes straight to P1 with no
    // command line.
    if (GetParam().mEnding == kNew)
    {
        EXPECT_EQ(session.Window().GetEntryState(), kEntryStateMaterial);
        EXPECT_EQ(session.Target(), "P1");
        EXPECT_TRUE(session.Controller().HandleEntry("T2"));
        EXPECT_EQ(session.DayFileBytes(), CScanSession::Lines({"%C123H", "P1", "T1", "T2"}));
        EXPECT_EQ(session.DisplayLines()[0], "Copy T2 checked out to P1");
        return;
    }

    // A failed patron leaves the window waiting for a target, with the new target due.
    EXPECT_EQ(session.Window().GetEntryState(), kEntryStateTarget);
    EXPECT_TRUE(session.Controller().IsTargetDue());
    // T2 and the plain barcode 000123 are both refused with the patron warning. Neither is checked
    // out to P1, and 000123 does not become a patron.
    for (const char* copy : {"T2", "000123"})
    {
        session.Window().ClearEvents();
        EXPECT_FALSE(session.Controller().HandleEntry(copy)) << copy;
        EXPECT_EQ(session.EntryWarnings(),
                  std::vector<std::string>{kEntryWarningTexts[kEntryWarningPatronOrCommand]})
            << copy;
    }
    // The refused copies write nothing, so the file is still as the failure left it.
    EXPECT_EQ(session.DayFileBytes(), CScanSession::Lines(GetParam().mFileLines));

    // The patron again: the check-out of P1 ends in the file, then P2 starts.
    EXPECT_TRUE(session.Controller().HandleEntry("P2"));
    // Writing P2 clears the due state. In the kTargetLine case the command already in the file is
    // not written a second time, so the file has one "%C123H" before P2.
    EXPECT_FALSE(session.Controller().IsTargetDue());
    EXPECT_TRUE(session.Controller().HandleEntry("T2"));
    EXPECT_EQ(session.DayFileBytes(),
              CScanSession::Lines({"%C123H", "P1", "T1", "%C123H", "P2", "T2"}));
    EXPECT_EQ(session.DisplayLines()[0], "Copy T2 checked out to P2");
    // Both T1 and T2 count as checked out.
    EXPECT_EQ(session.Controller().mSecondaryCount, 2);
    // A further file check run through the session must succeed after these recovered failures.
    EXPECT_TRUE(session.ChooseToCheck());
}

// Both kinds of write failure are paired with the patron ending, and kRefused alone with New.
INSTANTIATE_TEST_SUITE_P(
    Library, CirculationEndingFails,
    testing::Values(
        EndingFailureCase{"ByNewButton", kNew, FailingWrites::kRefused, {"%C123H", "P1", "T1"}},
        EndingFailureCase{
            "ByPatronWithTheDiskFull", "P2", FailingWrites::kRefused, {"%C123H", "P1", "T1"}},
        EndingFailureCase{"ByPatronWithTheDiskFullAtItsLine",
                          "P2",
                          FailingWrites::kTargetLine,
                          {"%C123H", "P1", "T1", "%C123H"}}),
    [](const testing::TestParamInfo<EndingFailureCase>& inInfo)
    { return std::string(inInfo.param.mName); });

// A mode command whose write failed, either from a mode button or from choosing the function
// itself.
struct DueCommandCase
{
    const char* mName;
    // Written to the day's file before the function is chosen.
    std::vector<std::string> mFileLines; // the day's file before the function is chosen
    std::uint16_t mMode;                 // chosen in
    // Either "[Mode 1]" or kChoose; Apply runs it while writes are refused.
    std::string mFailing;                // done while writes fail: a mode button, or choosing
};

class CirculationModeCommandDue : public testing::TestWithParam<DueCommandCase>
{
};

// A mode's command that could not be written goes in before the next
// barcode; while it still cannot be written, barcodes are refused. Otherwise
// the barcode would be read back under the previous mode.
TEST_P(CirculationModeCommandDue, WrittenBeforeTheNextScan)
{
    const DueCommandCase& dueCase = GetParam();
    // The ModeButton case starts in check-in, the choosing case in check-out; both end in
    // check-out.
    CScanSession session(kFunctionLibraryCirculation, dueCase.mMode);
    session.WriteDayFile(CScanSession::Lines(dueCase.mFileLines));
    // For the mode button, choosing happens before the failure, so only the switch's command is
    // lost. For kChoose, choosing itself is the failing step.
    if (dueCase.mFailing != kChoose)
        session.Choose();
    {
        // Inside the failure, P2 must be refused, because the check-out command it would follow is
        // not in the file.
        FailingWrites failing(FailingWrites::kRefused);
        Apply(session, dueCase.mFailing);
        EXPECT_FALSE(session.Controller().HandleEntry("P2"));
    }
    // The window's mode has changed even though its command line was never written.
    ASSERT_EQ(session.Window().GetMode(), kModeCheckOut);
    // Two beeps: one for the failed command and one for the refused P2.
    EXPECT_EQ(session.Window().Count("Beep"), 2) << session.Window().EventsText();
    // Snapshot of the file, so the next check can show exactly the two lines the retry appends.
    const std::string before = session.DayFileBytes();

    // With writes working, the due command goes in first, then P2, and the display matches that
    // order.
    EXPECT_TRUE(session.Controller().HandleEntry("P2"));
    EXPECT_EQ(session.DayFileBytes(), before + CScanSession::Lines({"%C123H", "P2"}));
    EXPECT_EQ(session.DisplayLines()[0], "Patron P2 scanned");
    EXPECT_EQ(session.DisplayLines()[1], "Ready to check out");

    // This session leaves, then a sibling in check-out mode re-reads the file and its check must
    // succeed.
    session.Leave();
    auto check = session.Sibling(kModeCheckOut);
    EXPECT_TRUE(check->ChooseToCheck()) << check->Window().EventsText();
}

// ModeButton starts from an empty file in check-in. ChoosingTheFunction starts from a file with a
// check-out of P1 in check-out mode.
INSTANTIATE_TEST_SUITE_P(Library, CirculationModeCommandDue,
                         testing::Values(DueCommandCase{"ModeButton", {}, kModeCheckIn, "[Mode 1]"},
                                         DueCommandCase{"ChoosingTheFunction",
                                                        {"%C123H", "P1", "T1"},
                                                        kModeCheckOut,
                                                        kChoose}),
                         [](const testing::TestParamInfo<DueCommandCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

// A scan that closes the file by a failed sync, then a retry once writes work again.
struct ClosedFileCase
{
    const char* mName;
    std::uint16_t mFunction;
    std::uint16_t mMode;
    // All but the last are scanned normally; the last is scanned while fdatasync fails.
    std::vector<std::string> mBefore; // scans before the failure, the last one fails
    std::string mRetry;               // scanned again once writes work
    // What HandleEntry must return for the retry once the file can be reopened.
    bool mRetryConsumed;
    // The whole file after the retry.
    std::vector<std::string> mFileLines;
    std::vector<std::string> mWarnings;
    std::uint16_t mEndEntryState;
};

// The cases cover library check-out to a patron and asset check-out to a location.
class CirculationClosedByFailure : public testing::TestWithParam<ClosedFileCase>
{
};

// A write that cannot be taken back closes the file while material is
// expected. Reopening writes the mode's command, which ends the target, so
// the window ends it too: a material scan is refused until the target has
// been scanned again; a patron becomes the new target.
TEST_P(CirculationClosedByFailure, TheTargetIsScannedAgain)
{
    const ClosedFileCase& closedCase = GetParam();
    CScanSession session(closedCase.mFunction, closedCase.mMode);
    session.Choose();
    // The loop runs to size minus one, so the last barcode is kept for the failing scan.
    for (std::size_t i = 0; i + 1 < closedCase.mBefore.size(); ++i)
        ASSERT_TRUE(session.Controller().HandleEntry(closedCase.mBefore[i].c_str()));
    {
        // The failed sync must refuse the scan and leave the file closed.
        FailingWrites failing(FailingWrites::kUnsynced);
        EXPECT_FALSE(session.Controller().HandleEntry(closedCase.mBefore.back().c_str()));
    }
    ASSERT_FALSE(session.Controller().IsFileOpen());
    // Closing the file alone does not end the target; the window still expects material.
    ASSERT_EQ(session.Window().GetEntryState(), kEntryStateMaterial);
    // Snapshot used to show that the blocked retry writes nothing.
    const std::string before = session.DayFileBytes();

    // While another program holds the file, nothing changes but the reports.
    {
        // A second open CFSCFile keeps the reopen from succeeding, so the retry only produces
        // reports.
        CFSCFile otherWriter(session.DayFilePath().c_str());
        otherWriter.Open();
        EXPECT_FALSE(session.Controller().HandleEntry(closedCase.mRetry.c_str()));
        // The blocked retry shows the not-opened file warning.
        EXPECT_EQ(session.Window().GetFileWarning(), kFileWarningNotOpened);
        // Only a new target that could not be written leaves the material:
        // it is due, and no copy goes to the target before it.
        EXPECT_EQ(session.Window().GetEntryState() == kEntryStateTarget,
                  session.Controller().IsTargetDue());
        EXPECT_EQ(session.DayFileBytes(), before);
    }
    // Clears the blocked attempt's events so EntryWarnings holds only the retry's warnings.
    session.Window().ClearEvents();

    // In CopyIsRefused, T2 is refused with the patron warning after the reopen ends P1. In
    // PatronBecomesTheTarget, P2 is accepted and becomes the target.
    EXPECT_EQ(session.Controller().HandleEntry(closedCase.mRetry.c_str()),
              closedCase.mRetryConsumed);
    // The failed barcode, T2 or 5002, never appears in the file; reopening added the mode's
    // command instead.
    EXPECT_EQ(session.DayFileBytes(), CScanSession::Lines(closedCase.mFileLines));
    EXPECT_EQ(session.EntryWarnings(), closedCase.mWarnings);
    EXPECT_EQ(session.Window().GetEntryState(), closedCase.mEndEntryState);

    // Whatever followed, the file re-reads cleanly.
    session.Leave();
    auto check = session.Sibling(closedCase.mMode);
    check->Choose();
    EXPECT_EQ(check->Window().GetFileWarning(), kNone16) << check->Window().EventsText();
}

// In each case the failed material is scanned again or a new target is scanned. The file always
// gains the mode's command and never the failed barcode.
const ClosedFileCase kClosedFileCases[] = {
    {.mName = "CopyIsRefused",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckOut,
     .mBefore = {"P1", "T1", "T2"},
     .mRetry = "T2",
     .mRetryConsumed = false,
     .mFileLines = {"%C123H", "P1", "T1", "%C123H", "%C123H"},
     .mWarnings = {kPatronOrCommand},
     .mEndEntryState = kEntryStateTarget},
    {.mName = "PatronBecomesTheTarget",
     .mFunction = kFunctionLibraryCirculation,
     .mMode = kModeCheckOut,
     .mBefore = {"P1", "T1", "T2"},
     .mRetry = "P2",
     .mRetryConsumed = true,
     .mFileLines = {"%C123H", "P1", "T1", "%C123H", "P2"},
     .mWarnings = {},
     .mEndEntryState = kEntryStateMaterial},
    {.mName = "ItemAtALocationIsRefused",
     .mFunction = kFunctionAssetCirculation,
     .mMode = kModeCheckOutAlternate,
     .mBefore = {"L1", "5001", "5002"},
     .mRetry = "5002",
     .mRetryConsumed = false,
     .mFileLines = {"%C122R", "L1", "5001", "%C122R", "%C122R"},
     .mWarnings = {kLocationOrCommand},
     .mEndEntryState = kEntryStateTarget},
};

// Names come from mName, giving tests such as
// Circulation/CirculationClosedByFailure.TheTargetIsScannedAgain/CopyIsRefused.
INSTANTIATE_TEST_SUITE_P(Circulation, CirculationClosedByFailure,
                         testing::ValuesIn(kClosedFileCases),
                         [](const testing::TestParamInfo<ClosedFileCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

} // namespace
