#include "CrossPlatform/CLMCirculationController.h"

#include <iterator>

namespace
{

// Position = mode.
const CommandEntry kCommands[] = {
    {4, kFunctionLibraryCirculation, kModeCheckIn},  // "%C127L"
    {0, kFunctionLibraryCirculation, kModeCheckOut}, // "%C123H"
};

// Parse states: 0 start of file; 1 checking in; 2 checking out, a patron is
// due; 3 a patron was read; 4 a copy was checked in; 5 a copy was checked
// out; 6 error (every rule leading there raises).
const CParseRule kRules[] = {
    {0, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {0, kTokenCheckOutCommand, 2, kActionCheckOutCommand},
    {0, kTokenPatron, 6, kActionExpectCommand},
    {0, kTokenCopy, 6, kActionExpectCommand},
    {0, kTokenTextbook, 6, kActionExpectCommand},
    {0, kTokenBarcode, 6, kActionExpectCommand},
    {1, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {1, kTokenCheckOutCommand, 2, kActionCheckOutCommand},
    {1, kTokenPatron, 6, kActionExpectMaterial},
    {1, kTokenCopy, 4, kActionCheckIn},
    {1, kTokenTextbook, 6, kActionExpectMaterial},
    {1, kTokenBarcode, 4, kActionCheckIn},
    {2, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {2, kTokenCheckOutCommand, 2, kActionCheckOutCommand},
    {2, kTokenPatron, 3, kActionTarget},
    {2, kTokenCopy, 6, kActionExpectTarget},
    {2, kTokenTextbook, 6, kActionExpectTarget},
    {2, kTokenBarcode, 3, kActionTarget},
    {3, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {3, kTokenCheckOutCommand, 2, kActionCheckOutCommand},
    {3, kTokenPatron, 6, kActionExpectMaterial},
    {3, kTokenCopy, 5, kActionCheckOut},
    {3, kTokenTextbook, 6, kActionExpectMaterial},
    {3, kTokenBarcode, 5, kActionCheckOut},
    {4, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {4, kTokenCheckOutCommand, 2, kActionCheckOutCommand},
    {4, kTokenPatron, 6, kActionExpectMaterial},
    {4, kTokenCopy, 4, kActionCheckIn},
    {4, kTokenTextbook, 6, kActionExpectMaterial},
    {4, kTokenBarcode, 4, kActionCheckIn},
    {5, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {5, kTokenCheckOutCommand, 2, kActionCheckOutCommand},
    {5, kTokenPatron, 6, kActionExpectMaterial},
    {5, kTokenCopy, 5, kActionCheckOut},
    {5, kTokenTextbook, 6, kActionExpectMaterial},
    {5, kTokenBarcode, 5, kActionCheckOut},
};

const CCirculationTables kTables = {
    .mFunction = kFunctionLibraryCirculation,
    .mCommands = kCommands,
    .mCommandCount = static_cast<std::uint16_t>(std::size(kCommands)),
    .mModes =
        {
            kCopyCheckIn,
            // Check out: a patron, then copies; another patron starts the next check-out.
            {
                .mPatronEndsTarget = true,
                .mAccepts = {{true, false, false}, {true, true, false}},
                .mWarnings = {kEntryWarningPatronOrCommand, kEntryWarningCopyOrCommand},
                .mCommandText = "Ready to check out",
                .mTargetFormat = "Patron %s scanned",
                .mMaterialFormat = "Copy %s checked out to %s",
            },
            // No alternate check-out; its lines read as check-out lines.
            {
                .mPatronEndsTarget = false,
                .mAccepts = {{true, true, true}, {true, true, true}},
                .mWarnings = {kEntryWarningBlank, kEntryWarningBlank},
                .mCommandText = "Ready to check out",
                .mTargetFormat = "Patron %s scanned",
                .mMaterialFormat = "Copy %s checked out to %s",
            },
        },
    .mGrammar = {kRules,
                 std::size(kRules),
                 {"Check In Command", "Check Out Command", "Patron", "Copy", "Textbook", "Barcode"},
                 "Command",
                 "Patron or Command",
                 "Copy or Command"},
};

} // namespace

CLMCirculationController::CLMCirculationController(CMainWindowGlue* inMainWindow)
    : CCirculationTableController(inMainWindow)
{
}

const CCirculationTables& CLMCirculationController::GetTables() const
{
    return kTables;
}
