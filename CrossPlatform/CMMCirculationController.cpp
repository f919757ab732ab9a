#include "CrossPlatform/CMMCirculationController.h"

#include <iterator>

namespace
{

// Position = mode.
const CommandEntry kCommands[] = {
    {10, kFunctionMediaCirculation, kModeCheckIn}, // "%C118S"
};

// Parse states: 0 start of file; 1 checking in; 4 a copy was checked in;
// 6 error (every rule leading there raises). No line is a check-out command.
const CParseRule kRules[] = {
    {0, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {0, kTokenPatron, 6, kActionExpectCommand},
    {0, kTokenCopy, 6, kActionExpectCommand},
    {0, kTokenTextbook, 6, kActionExpectCommand},
    {0, kTokenBarcode, 6, kActionExpectCommand},
    {1, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {1, kTokenPatron, 6, kActionExpectMaterial},
    {1, kTokenCopy, 4, kActionCheckIn},
    {1, kTokenTextbook, 6, kActionExpectMaterial},
    {1, kTokenBarcode, 4, kActionCheckIn},
    {4, kTokenCheckInCommand, 1, kActionCheckInCommand},
    {4, kTokenPatron, 6, kActionExpectMaterial},
    {4, kTokenCopy, 4, kActionCheckIn},
    {4, kTokenTextbook, 6, kActionExpectMaterial},
    {4, kTokenBarcode, 4, kActionCheckIn},
};

const CCirculationTables kTables = {
    .mFunction = kFunctionMediaCirculation,
    .mCommands = kCommands,
    .mCommandCount = static_cast<std::uint16_t>(std::size(kCommands)),
    .mModes =
        {
            kCopyCheckIn,
            // No check-out modes.
            kNoCirculationMode,
            kNoCirculationMode,
        },
    .mGrammar = {kRules,
                 std::size(kRules),
                 {"Check In Command", "Check Out Command", "Patron", "Copy", "Textbook", "Barcode"},
                 "Command",
                 "Copy or Command",
                 "Copy or Command"},
};

} // namespace

CMMCirculationController::CMMCirculationController(CMainWindowGlue* inMainWindow)
    : CCirculationTableController(inMainWindow)
{
}

const CCirculationTables& CMMCirculationController::GetTables() const
{
    return kTables;
}
