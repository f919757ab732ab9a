#include "CrossPlatform/CLMCirculationController.h"

#include <iterator>

namespace
{

using namespace FSCParseCells;

// Position = mode.
const CommandEntry kCommands[] = {
    {4, kFunctionLibraryCirculation, kModeCheckIn},  // "%C127L"
    {0, kFunctionLibraryCirculation, kModeCheckOut}, // "%C123H"
};

// Re-reading: a line of the column's token, read in the row's parse state,
// moves to the cell's next state and performs its action.
// clang-format off
constexpr CCirculationGrammar kGrammar = {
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
    .mGrammar = kGrammar,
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
