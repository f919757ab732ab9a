#include "CrossPlatform/CMMCirculationController.h"

#include <iterator>

namespace
{

using namespace FSCParseCells;

// Position = mode.
const CommandEntry kCommands[] = {
    {10, kFunctionMediaCirculation, kModeCheckIn}, // "%C118S"
};

// Re-reading: a line of the column's token, read in the row's parse state,
// moves to the cell's next state and performs its action. No line is a
// check-out command here, and no state but these three is reached.
// clang-format off
constexpr CCirculationGrammar kGrammar = {
    {
        //                 check-in    check-out    patron           copy             textbook         barcode
        /* start       */ {kInCommand, kNoRule,     kExpectCommand,  kExpectCommand,  kExpectCommand,  kExpectCommand},
        /* checking in */ {kInCommand, kNoRule,     kExpectMaterial, kCheckIn,        kExpectMaterial, kCheckIn},
        /* target due  */ {kNoRule,    kNoRule,     kNoRule,         kNoRule,         kNoRule,         kNoRule},
        /* target read */ {kNoRule,    kNoRule,     kNoRule,         kNoRule,         kNoRule,         kNoRule},
        /* checked in  */ {kInCommand, kNoRule,     kExpectMaterial, kCheckIn,        kExpectMaterial, kCheckIn},
        /* checked out */ {kNoRule,    kNoRule,     kNoRule,         kNoRule,         kNoRule,         kNoRule},
    },
    {"Check In Command", "Check Out Command", "Patron", "Copy", "Textbook", "Barcode"},
    "Command",
    "Copy or Command",
    "Copy or Command",
};
// clang-format on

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
    .mGrammar = kGrammar,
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
