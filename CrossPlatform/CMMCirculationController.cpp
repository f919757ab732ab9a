#include "CrossPlatform/CMMCirculationController.h"

#include <iterator>

#include "CrossPlatform/CFunctionTable.h"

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
        // No check-out modes.
        {false,
         false,
         false,
         {{true, true, true}, {true, true, true}},
         {kEntryWarningBlank, kEntryWarningBlank},
         "",
         "",
         ""},
        {false,
         false,
         false,
         {{true, true, true}, {true, true, true}},
         {kEntryWarningBlank, kEntryWarningBlank},
         "",
         "",
         ""},
    },
    kGrammar,
};

} // namespace

CMMCirculationController::CMMCirculationController(CMainWindowGlue* inMainWindow)
    : CCirculationTableController(inMainWindow)
{
}

void CMMCirculationController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(kFunctionMediaCirculation).mFileNameBase, outName);
}

const CCirculationTables& CMMCirculationController::GetTables() const
{
    return kTables;
}
