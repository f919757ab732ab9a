#include "CrossPlatform/CAMCirculationController.h"

#include <iterator>

#include "CrossPlatform/CFunctionTable.h"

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
    kCommands,
    static_cast<std::uint16_t>(std::size(kCommands)),
    {
        // Check in: items are plain barcodes.
        {true,
         false,
         false,
         {{false, false, false}, {false, false, false}},
         {kEntryWarningItemOrCommand, kEntryWarningItemOrCommand},
         "Ready to check in",
         "Item %s checked in",
         "Item %s checked in"},
        // Check out to a patron, then items; another patron starts the next.
        {true,
         true,
         true,
         {{true, false, false}, {true, false, false}},
         {kEntryWarningPatronOrCommand, kEntryWarningItemOrCommand},
         "Ready to check out",
         "Patron %s scanned",
         "Item %s checked out to %s"},
        // Check out to a location, then items. A location cannot be told from an
        // item, so only the New button or the command starts the next one.
        {true,
         true,
         false,
         {{false, false, false}, {false, false, false}},
         {kEntryWarningLocationOrCommand, kEntryWarningItemOrCommand},
         "Ready to check out",
         "Location %s scanned",
         "Item %s checked out to %s"},
    },
    kGrammar,
};

} // namespace

CAMCirculationController::CAMCirculationController(CMainWindowGlue* inMainWindow)
    : CCirculationTableController(inMainWindow)
{
}

void CAMCirculationController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(kFunctionAssetCirculation).mFileNameBase, outName);
}

const CCirculationTables& CAMCirculationController::GetTables() const
{
    return kTables;
}
