#include "CrossPlatform/CTBCirculationController.h"

#include <iterator>

namespace
{

using namespace FSCParseCells;

// Position = mode.
const CommandEntry kCommands[] = {
    {3, kFunctionTextbookCirculation, kModeCheckIn},           // "%C126K"
    {2, kFunctionTextbookCirculation, kModeCheckOut},          // "%C125J", to a patron
    {1, kFunctionTextbookCirculation, kModeCheckOutAlternate}, // "%C124I", to a teacher
};

// Re-reading: a line of the column's token, read in the row's parse state,
// moves to the cell's next state and performs its action.
// clang-format off
constexpr CCirculationGrammar kGrammar = {
    {
        //                 check-in    check-out    patron           copy             textbook         barcode
        /* start       */ {kInCommand, kOutCommand, kExpectCommand,  kExpectCommand,  kExpectCommand,  kExpectCommand},
        /* checking in */ {kInCommand, kOutCommand, kExpectMaterial, kCheckIn,        kCheckIn,        kCheckIn},
        /* target due  */ {kInCommand, kOutCommand, kTarget,         kExpectTarget,   kExpectTarget,   kTarget},
        /* target read */ {kInCommand, kOutCommand, kExpectMaterial, kCheckOut,       kCheckOut,       kCheckOut},
        /* checked in  */ {kInCommand, kOutCommand, kExpectMaterial, kCheckIn,        kCheckIn,        kCheckIn},
        /* checked out */ {kInCommand, kOutCommand, kExpectMaterial, kCheckOut,       kCheckOut,       kCheckOut},
    },
    {"Check In Command", "Check Out Command", "Patron or Teacher", "Copy", "Textbook", "Barcode"},
    "Command",
    "Patron, Teacher or Command",
    "Textbook or Command",
};
// clang-format on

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
    .mGrammar = kGrammar,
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
