#include "CrossPlatform/CLMCirculationController.h"

#include <iterator>

#include "CrossPlatform/CFunctionTable.h"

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
    kCommands,
    static_cast<std::uint16_t>(std::size(kCommands)),
    {
        // Check in: copies.
        {true,
         false,
         false,
         {{false, true, false}, {false, true, false}},
         {kEntryWarningCopyOrCommand, kEntryWarningCopyOrCommand},
         "Ready to check in",
         "Copy %s checked in",
         "Copy %s checked in"},
        // Check out: a patron, then copies; another patron starts the next check-out.
        {true,
         true,
         true,
         {{true, false, false}, {true, true, false}},
         {kEntryWarningPatronOrCommand, kEntryWarningCopyOrCommand},
         "Ready to check out",
         "Patron %s scanned",
         "Copy %s checked out to %s"},
        // No alternate check-out; its lines read as check-out lines.
        {false,
         false,
         false,
         {{true, true, true}, {true, true, true}},
         {kEntryWarningBlank, kEntryWarningBlank},
         "Ready to check out",
         "Patron %s scanned",
         "Copy %s checked out to %s"},
    },
    kGrammar,
};

} // namespace

CLMCirculationController::CLMCirculationController(CMainWindowGlue* inMainWindow)
    : CCirculationTableController(inMainWindow)
{
}

void CLMCirculationController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(kFunctionLibraryCirculation).mFileNameBase, outName);
}

const CCirculationTables& CLMCirculationController::GetTables() const
{
    return kTables;
}
