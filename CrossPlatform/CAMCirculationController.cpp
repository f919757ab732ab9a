#include "CrossPlatform/CAMCirculationController.h"

#include <iterator>

namespace
{

using namespace FSCParseCells;

// Position = mode.
const CommandEntry kCommands[] = {
    {7, kFunctionAssetCirculation, kModeCheckIn},           // "%C120P"
    {8, kFunctionAssetCirculation, kModeCheckOut},          // "%C121Q", to a patron
    {9, kFunctionAssetCirculation, kModeCheckOutAlternate}, // "%C122R", to a location
};

// Re-reading: a line of the column's token, read in the row's parse state,
// moves to the cell's next state and performs its action.
// clang-format off
constexpr CCirculationGrammar kGrammar = {
    {
        //                 check-in    check-out    patron           copy             textbook         barcode
        /* start       */ {kInCommand, kOutCommand, kExpectCommand,  kExpectCommand,  kExpectCommand,  kExpectCommand},
        /* checking in */ {kInCommand, kOutCommand, kExpectMaterial, kExpectMaterial, kExpectMaterial, kCheckIn},
        /* target due  */ {kInCommand, kOutCommand, kTarget,         kExpectTarget,   kExpectTarget,   kTarget},
        /* target read */ {kInCommand, kOutCommand, kExpectMaterial, kExpectMaterial, kExpectMaterial, kCheckOut},
        /* checked in  */ {kInCommand, kOutCommand, kExpectMaterial, kExpectMaterial, kExpectMaterial, kCheckIn},
        /* checked out */ {kInCommand, kOutCommand, kExpectMaterial, kExpectMaterial, kExpectMaterial, kCheckOut},
    },
    {"Check In Command", "Check Out Command", "Patron or Location", "Item", "Item", "Item"},
    "Command",
    "Patron, Location or Command",
    "Item or Command",
};
// clang-format on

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
    .mGrammar = kGrammar,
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
