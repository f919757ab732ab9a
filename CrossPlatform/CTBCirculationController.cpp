#include "CrossPlatform/CTBCirculationController.h"

#include <iterator>

namespace
{

// Position = mode.
const CommandEntry kCommands[] = {
    {3, kFunctionTextbookCirculation, kModeCheckIn},           // "%C126K"
    {2, kFunctionTextbookCirculation, kModeCheckOut},          // "%C125J", to a patron
    {1, kFunctionTextbookCirculation, kModeCheckOutAlternate}, // "%C124I", to a teacher
};

// Parse states: 0 start of file; 1 checking in; 2 checking out, a target is
// due; 3 a target was read; 4 a textbook was checked in; 5 a textbook was
// checked out; 6 error (every rule leading there raises).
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
    {1, kTokenTextbook, 4, kActionCheckIn},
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
    {3, kTokenTextbook, 5, kActionCheckOut},
    {3, kTokenBarcode, 5, kActionCheckOut},
    {4, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {4, kTokenCheckOutCommand, 2, kActionCheckOutCommand},
    {4, kTokenPatron, 6, kActionExpectMaterial},
    {4, kTokenCopy, 4, kActionCheckIn},
    {4, kTokenTextbook, 4, kActionCheckIn},
    {4, kTokenBarcode, 4, kActionCheckIn},
    {5, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {5, kTokenCheckOutCommand, 2, kActionCheckOutCommand},
    {5, kTokenPatron, 6, kActionExpectMaterial},
    {5, kTokenCopy, 5, kActionCheckOut},
    {5, kTokenTextbook, 5, kActionCheckOut},
    {5, kTokenBarcode, 5, kActionCheckOut},
};

const CCirculationTables kTables = {
    .mFunction = kFunctionTextbookCirculation,
    .mCommands = kCommands,
    .mCommandCount = static_cast<std::uint16_t>(std::size(kCommands)),
    .mModes =
        {
            // Check in: copies and textbooks.
            {
                .mPatronEndsTarget = false,
                .mAccepts = {{false, true, true}, {false, true, true}},
                .mWarnings = {kEntryWarningTextbookOrCommand, kEntryWarningTextbookOrCommand},
                .mCommandText = "Ready to check in",
                .mTargetFormat = "Textbook %s checked in",
                .mMaterialFormat = "Textbook %s checked in",
            },
            // Check out to a patron, then textbooks; another patron starts the next.
            {
                .mPatronEndsTarget = true,
                .mAccepts = {{true, false, false}, {true, true, true}},
                .mWarnings = {kEntryWarningPatronOrCommand, kEntryWarningTextbookOrCommand},
                .mCommandText = "Ready to check out",
                .mTargetFormat = "Patron %s scanned",
                .mMaterialFormat = "Textbook %s checked out to %s",
            },
            // Check out to a teacher (scanned with a patron barcode), then textbooks.
            {
                .mPatronEndsTarget = true,
                .mAccepts = {{true, false, false}, {true, true, true}},
                .mWarnings = {kEntryWarningTeacherOrCommand, kEntryWarningTextbookOrCommand},
                .mCommandText = "Ready to check out",
                .mTargetFormat = "Teacher %s scanned",
                .mMaterialFormat = "Textbook %s checked out to %s",
            },
        },
    .mGrammar = {kRules,
                 std::size(kRules),
                 {"Check In Command", "Check Out Command", "Patron or Teacher", "Copy", "Textbook",
                  "Barcode"},
                 "Command",
                 "Patron, Teacher or Command",
                 "Textbook or Command"},
};

} // namespace

CTBCirculationController::CTBCirculationController(CMainWindowGlue* inMainWindow)
    : CCirculationTableController(inMainWindow)
{
}

const CCirculationTables& CTBCirculationController::GetTables() const
{
    return kTables;
}
