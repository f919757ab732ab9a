// What each circulation function's tables say outside live scanning: which
// lines are its commands when a file is read back, the modes it does not
// have, and the checks that guard the rest.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrossPlatform/CCirculationController.h"
#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"
#include "support/CRecordingWindow.h"

namespace
{

// 'I' check-in command, 'O' check-out command, '-' neither; by command number.
struct CommandCase
{
    std::uint16_t mFunction;
    std::vector<std::uint16_t> mAllowed; // command numbers, by position (= mode)
    const char* mKinds;                  // of the eleven commands
};

const CommandCase kCommandCases[] = {
    {kFunctionLibraryCirculation, {4, 0}, "O---I------"},
    {kFunctionTextbookCirculation, {3, 2, 1}, "-OOI-------"},
    {kFunctionAssetCirculation, {7, 8, 9}, "-------IOO-"},
    {kFunctionMediaCirculation, {10}, "----------I"},
};

// Builds a kEntryFieldSize-byte string with the text at the front and zero bytes after it, the
// fixed-width form the controller compares. The replace overwrites only the first inText.size()
// zeros, so the length stays the field size as long as the text fits.
std::string Field(const std::string& inText)
{
    std::string field(kEntryFieldSize, '\0');
    field.replace(0, inText.size(), inText);
    return field;
}

// Lower-cases by ASCII arithmetic, so only A–Z change and the result never depends on the locale.
// This gives the second spelling of each command, which the loop below expects to be recognised
// exactly like the table's upper-case form.
std::string LowerCase(std::string inText)
{
    for (char& character : inText)
    {
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
    }
    return inText;
}

// For each circulation function, the test checks three things. The commands reported by position
// match mAllowed, with the position doubling as the mode. The first index past the list throws.
// Each of the eleven command strings, in both cases, is a check-in or check-out command exactly as
// mKinds marks it.
TEST(CirculationTables, CommandsOfEachFunction)
{
    for (const CommandCase& commandCase : kCommandCases)
    {
        SCOPED_TRACE(CFunctionTable::Get(commandCase.mFunction).mName);
        CRecordingWindow window;
        window.SetFunction(commandCase.mFunction, kModeCheckIn);
        auto controller = CFunctionTable::CreateController(commandCase.mFunction, window.GetGlue());
        // A dynamic_cast to a reference throws std::bad_cast when the created controller is not a
        // CCirculationController. That fails the test rather than letting IsCheckInCommand run on
        // the wrong type.
        auto& circulation = dynamic_cast<CCirculationController&>(*controller);

        // ASSERT returns from the whole test, so a count mismatch also skips the remaining
        // functions; the loop below would otherwise index mAllowed past its end.
        ASSERT_EQ(controller->GetCommandCount(), commandCase.mAllowed.size());
        for (std::uint16_t position = 0; position < commandCase.mAllowed.size(); ++position)
        {
            CommandEntry command;
            controller->GetCommand(position, command);
            EXPECT_EQ(command.mCommand, commandCase.mAllowed[position]);
            EXPECT_EQ(command.mFunction, commandCase.mFunction);
            // The position is the mode: for the textbook row {3, 2, 1}, mode 0 gets command 3 and
            // mode 2 gets command 1.
            EXPECT_EQ(command.mMode, position);
        }
        CommandEntry beyond;
        // Asking for the index equal to the count, one past the last position, must throw.
        EXPECT_THROW(controller->GetCommand(controller->GetCommandCount(), beyond), CFSCException);

        // Covers every command number, not only the function's own. For media, only number 10 ('I'
        // at the last position) is check-in, and the other ten are neither in both spellings.
        for (std::uint16_t number = 0; number < kCommandCount; ++number)
        {
            for (const std::string& line :
                 {Field(kCommandStrings[number]), Field(LowerCase(kCommandStrings[number]))})
            {
                SCOPED_TRACE(line.c_str());
                // mKinds is indexed by command number, so it needs one character for each of the
                // kCommandCount commands.
                EXPECT_EQ(circulation.IsCheckInCommand(line.c_str()),
                          commandCase.mKinds[number] == 'I');
                EXPECT_EQ(circulation.IsCheckOutCommand(line.c_str()),
                          commandCase.mKinds[number] == 'O');
            }
        }
        // A command with a space after it is a barcode.
        const std::string spaced =
            Field(std::string(kCommandStrings[commandCase.mAllowed[0]]) + " ");
        // Every row's mode-0 command is marked 'I' in its kinds string, so without the trailing
        // space this would be true. With it, the zero-filled field differs in one byte and the
        // entry is a barcode.
        EXPECT_FALSE(circulation.IsCheckInCommand(spaced.c_str()));
        // All four circulation functions write to the same folder kind.
        EXPECT_EQ(controller->GetFolderKind(), kFolderKindCirculation);
    }
}

// Library circulation has no mode 2 and media circulation only mode 0. In a
// mode the function lacks, every non-empty entry passes, nothing is counted,
// a refusal fails the check unknownMode; library shows its check-out lines,
// media an empty line.
struct ForeignModeCase
{
    std::uint16_t mFunction;
    std::uint16_t mMode;
    // Expected display line when the command "%C123H" is formatted in that mode, in the target
    // state.
    const char* mCommandLine;
    // Expected display line for the barcode "P1" in the same mode and state; an empty string means
    // the controller shows a blank line.
    const char* mTargetLine;
};

// Library has commands for modes 0 and 1 only, and media for mode 0 only, matching the mAllowed
// lengths in kCommandCases.
const ForeignModeCase kForeignModeCases[] = {
    {kFunctionLibraryCirculation, kModeCheckOutAlternate, "Ready to check out",
     "Patron P1 scanned"},
    {kFunctionMediaCirculation, kModeCheckOut, "", ""},
    {kFunctionMediaCirculation, kModeCheckOutAlternate, "", ""},
};

TEST(CirculationTables, ModesAFunctionDoesNotHave)
{
    for (const ForeignModeCase& modeCase : kForeignModeCases)
    {
        SCOPED_TRACE(std::string(CFunctionTable::Get(modeCase.mFunction).mName) + " mode " +
                     std::to_string(modeCase.mMode));
        CRecordingWindow window;
        window.SetFunction(modeCase.mFunction, modeCase.mMode);
        auto controller = CFunctionTable::CreateController(modeCase.mFunction, window.GetGlue());

        // In a mode the function lacks, every non-empty entry is accepted, whatever its barcode
        // type.
        for (const char* entry : {"P1", "T1", "X1", "5001"})
            EXPECT_TRUE(controller->IsValidEntry(entry)) << entry;
        EXPECT_FALSE(controller->IsValidEntry(""));

        // A blank entry still gets the ordinary blank warning without throwing. Only a non-empty
        // refusal reaches the mode check and throws.
        controller->ReportInvalidEntry("");
        EXPECT_EQ(window.GetEntryWarning(), kEntryWarningBlank);
        try
        {
            controller->ReportInvalidEntry("P1");
            ADD_FAILURE() << "no check failed";
        }
        catch (const CFSCException& exception)
        {
            // find, not a prefix match, because the condition name may appear anywhere in the
            // message here.
            EXPECT_NE(std::string(exception.what()).find("unknownMode"), std::string::npos)
                << exception.what();
        }

        controller->CountEntry();
        // CountEntry changes neither counter in a mode the function does not have.
        EXPECT_EQ(controller->mPrimaryCount, 0);
        EXPECT_EQ(controller->mSecondaryCount, 0);

        char line[kPreviousScanLength];
        controller->FormatPreviousScan(modeCase.mMode, kEntryStateTarget, kEntryTypeCommand,
                                       "%C123H", line);
        EXPECT_STREQ(line, modeCase.mCommandLine);
        controller->FormatPreviousScan(modeCase.mMode, kEntryStateTarget, kEntryTypeBarcode, "P1",
                                       line);
        EXPECT_STREQ(line, modeCase.mTargetLine);
    }
}

// Each case trips one internal check and expects the CFSCException message to begin with that
// check's condition text.
TEST(CirculationTables, ChecksNameTheirCondition)
{
    struct CheckCase
    {
        std::uint16_t mFunction;
        std::uint16_t mMode;
        const char* mCondition;
        // A plain function pointer, so every lambda in kCases must capture nothing to convert to
        // it.
        void (*mCall)(CController&);
    };
    const CheckCase kCases[] = {
        {kFunctionTextbookCirculation, kModeCheckOut, "inEntryType",
         [](CController& ioController)
         {
             char line[kPreviousScanLength];
             // Entry type 2 lies outside the two types, barcode and command, which the check names
             // inEntryType.
             ioController.FormatPreviousScan(kModeCheckOut, kEntryStateTarget, 2, "P1", line);
         }},
        {kFunctionAssetCirculation, kModeCheckOut, "unknownEntryState",
         [](CController& ioController) { ioController.IsValidEntry("P1"); }},
        {kFunctionLibraryCirculation, kModeCheckOut, "unknownEntryState",
         [](CController& ioController) { ioController.ReportInvalidEntry("X1"); }},
        {kFunctionMediaCirculation, kModeCheckIn, "inIndex",
         [](CController& ioController)
         {
             CommandEntry command;
             // Media circulation has one command, so index 1 is already past its table.
             ioController.GetCommand(1, command);
         }},
    };
    for (const CheckCase& checkCase : kCases)
    {
        SCOPED_TRACE(checkCase.mCondition);
        CRecordingWindow window;
        window.SetFunction(checkCase.mFunction, checkCase.mMode);
        // An entry state no window can hold, set behind the glue's back.
        window.SetEntryState(2);
        auto controller = CFunctionTable::CreateController(checkCase.mFunction, window.GetGlue());
        try
        {
            checkCase.mCall(*controller);
            ADD_FAILURE() << "no check failed";
        }
        catch (const CFSCException& exception)
        {
            // rfind with position 0 equals 0 only when the condition is a prefix of the message.
            EXPECT_EQ(std::string(exception.what()).rfind(checkCase.mCondition, 0), 0u)
                << exception.what();
        }
    }
}

} // namespace
