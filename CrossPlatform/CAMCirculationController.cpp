#include "CrossPlatform/CAMCirculationController.h"

#include <iterator>

namespace
{

// Position = mode.
const CommandEntry kCommands[] = {
    {7, kFunctionAssetCirculation, kModeCheckIn},           // "%C120P"
    {8, kFunctionAssetCirculation, kModeCheckOut},          // "%C121Q", to a patron
    {9, kFunctionAssetCirculation, kModeCheckOutAlternate}, // "%C122R", to a location
};

// Parse states: 0 start of file; 1 checking in; 2 checking out, a target is
// due; 3 a target was read; 4 an item was checked in; 5 an item was checked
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
    {1, kTokenCopy, 6, kActionExpectMaterial},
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
    {3, kTokenCopy, 6, kActionExpectMaterial},
    {3, kTokenTextbook, 6, kActionExpectMaterial},
    {3, kTokenBarcode, 5, kActionCheckOut},
    {4, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {4, kTokenCheckOutCommand, 2, kActionCheckOutCommand},
    {4, kTokenPatron, 6, kActionExpectMaterial},
    {4, kTokenCopy, 6, kActionExpectMaterial},
    {4, kTokenTextbook, 6, kActionExpectMaterial},
    {4, kTokenBarcode, 4, kActionCheckIn},
    {5, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {5, kTokenCheckOutCommand, 2, kActionCheckOutCommand},
    {5, kTokenPatron, 6, kActionExpectMaterial},
    {5, kTokenCopy, 6, kActionExpectMaterial},
    {5, kTokenTextbook, 6, kActionExpectMaterial},
    {5, kTokenBarcode, 5, kActionCheckOut},
};

const CCirculationTables kTables = {
    .mFunction = kFunctionAssetCirculation,
    .mCommands = kCommands,
    .mCommandCount = static_cast<std::uint16_t>(std::size(kCommands)),
    .mModes =
        {
            // Check in: items are plain barcodes.
            {
                .mPatronEndsTarget = false,
                .mAccepts = {{false, false, false}, {false, false, false}},
                .mWarnings = {kEntryWarningItemOrCommand, kEntryWarningItemOrCommand},
                .mCommandText = "Ready to check in",
                .mTargetFormat = "Item %s checked in",
                .mMaterialFormat = "Item %s checked in",
            },
            // Check out to a patron, then items; another patron starts the next.
            {
                .mPatronEndsTarget = true,
                .mAccepts = {{true, false, false}, {true, false, false}},
                .mWarnings = {kEntryWarningPatronOrCommand, kEntryWarningItemOrCommand},
                .mCommandText = "Ready to check out",
                .mTargetFormat = "Patron %s scanned",
                .mMaterialFormat = "Item %s checked out to %s",
            },
            // Check out to a location, then items. A location cannot be told from an
            // item, so only the New button or the command starts the next one.
            {
                .mPatronEndsTarget = false,
                .mAccepts = {{false, false, false}, {false, false, false}},
                .mWarnings = {kEntryWarningLocationOrCommand, kEntryWarningItemOrCommand},
                .mCommandText = "Ready to check out",
                .mTargetFormat = "Location %s scanned",
                .mMaterialFormat = "Item %s checked out to %s",
            },
        },
    .mGrammar = {kRules,
                 std::size(kRules),
                 {"Check In Command", "Check Out Command", "Patron or Location", "Item", "Item",
                  "Item"},
                 "Command",
                 "Patron, Location or Command",
                 "Item or Command"},
};

} // namespace

CAMCirculationController::CAMCirculationController(CMainWindowGlue* inMainWindow)
    : CCirculationTableController(inMainWindow)
{
}

const CCirculationTables& CAMCirculationController::GetTables() const
{
    return kTables;
}
