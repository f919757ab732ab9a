/*
 * These tests cover CController's static helpers that tell commands from barcodes: classifying a
 * barcode, comparing an entry field with each of the eleven command fields, filling a command
 * field, and the range and null checks that guard them. One table, kEntryCases, drives both
 * classification and command recognition, so every row states its expected barcode type and
 * command number together. FindCommand zero-fills a field-sized buffer before comparing, the same
 * way the controller compares entries. It also flags any entry that matches two commands.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/FSCTexts.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

// Outside the command numbers 0–10, so it never collides with a real command.
constexpr int kNoCommand = -1;

struct EntryCase
{
    const char* mEntry;
    // Expected GetBarcodeType result. Per the rows below, a letter P, T or X in either case, then
    // optional spaces, then one to seven digits, is a patron, copy or textbook. Eight digits, a
    // trailing or inner space, a tab, a sign or a leading space make Other. Every command is Other
    // too.
    std::uint16_t mBarcodeType;
    int mCommand; // the command number the entry is, or kNoCommand
};

// Every entry form that telling commands from barcodes and classifying
// barcodes have to get right.
const EntryCase kEntryCases[] = {
    // the eleven commands as printed
    {"%C123H", kBarcodeTypeOther, 0},
    {"%C124I", kBarcodeTypeOther, 1},
    {"%C125J", kBarcodeTypeOther, 2},
    {"%C126K", kBarcodeTypeOther, 3},
    {"%C127L", kBarcodeTypeOther, 4},
    {"%C159E", kBarcodeTypeOther, 5},
    {"%C167I", kBarcodeTypeOther, 6},
    {"%C120P", kBarcodeTypeOther, 7},
    {"%C121Q", kBarcodeTypeOther, 8},
    {"%C122R", kBarcodeTypeOther, 9},
    {"%C118S", kBarcodeTypeOther, 10},
    // letter case does not matter
    {"%c123h", kBarcodeTypeOther, 0},
    {"%c127L", kBarcodeTypeOther, 4},
    {"%C118s", kBarcodeTypeOther, 10},
    // one space more is a plain barcode
    {" %C123H", kBarcodeTypeOther, kNoCommand},
    {"%C123H ", kBarcodeTypeOther, kNoCommand},
    // near misses
    {"%C123", kBarcodeTypeOther, kNoCommand},
    {"%C123HH", kBarcodeTypeOther, kNoCommand},
    {"C123H", kBarcodeTypeOther, kNoCommand},
    // a letter that another locale would upper-case into the command's "I"
    {"%C124\xFD", kBarcodeTypeOther, kNoCommand},
    {"%C124\xC4\xB1", kBarcodeTypeOther, kNoCommand},
    // patrons
    {"P1", kBarcodeTypePatron, kNoCommand},
    {"p 1234567", kBarcodeTypePatron, kNoCommand},
    {"P  1234567", kBarcodeTypePatron, kNoCommand},
    {"P0000000", kBarcodeTypePatron, kNoCommand},
    {"P12345678", kBarcodeTypeOther, kNoCommand},
    {"P", kBarcodeTypeOther, kNoCommand},
    {"P   ", kBarcodeTypeOther, kNoCommand},
    {"P12A", kBarcodeTypeOther, kNoCommand},
    {"P1 ", kBarcodeTypeOther, kNoCommand},
    {"P 12 3", kBarcodeTypeOther, kNoCommand},
    {"P-1", kBarcodeTypeOther, kNoCommand},
    {" P1", kBarcodeTypeOther, kNoCommand},
    {"P\t1", kBarcodeTypeOther, kNoCommand},
    // copies and textbooks
    {"T 1234567", kBarcodeTypeCopy, kNoCommand},
    {"t1", kBarcodeTypeCopy, kNoCommand},
    {"x1", kBarcodeTypeTextbook, kNoCommand},
    {"X 12", kBarcodeTypeTextbook, kNoCommand},
    {"X12345678", kBarcodeTypeOther, kNoCommand},
    // anything else
    {"1234567", kBarcodeTypeOther, kNoCommand},
    {"12345678", kBarcodeTypeOther, kNoCommand},
    {"0", kBarcodeTypeOther, kNoCommand},
    {"Q123", kBarcodeTypeOther, kNoCommand},
    {"\xE9"
     "123",
     kBarcodeTypeOther, kNoCommand},
    {"", kBarcodeTypeOther, kNoCommand},
    {"P1234567890123456789012345678901234567890123456789", kBarcodeTypeOther, kNoCommand},
};

// The command number an entry is, comparing zero-filled fields as the
// controller does.
int FindCommand(const char* inEntry)
{
    // The buffer starts all zero and only the entry's characters are copied in, so the terminator
    // and the rest of the field stay zero. The entry must fit in kEntryFieldSize bytes.
    char entry[kEntryFieldSize] = {};
    std::memcpy(entry, inEntry, std::strlen(inEntry));
    int found = kNoCommand;
    for (std::uint16_t i = 0; i < kCommandCount; ++i)
    {
        char command[kEntryFieldSize];
        // GetCommandString writes the whole field, as GetCommandStringFillsTheWholeField checks,
        // so no leftover bytes reach the comparison.
        CController::GetCommandString(i, command);
        if (CController::IsSameCommand(entry, command))
        {
            // Matching must be unique: an entry equal to two command fields is a failure, even
            // though found keeps the last match.
            EXPECT_EQ(found, kNoCommand) << "two commands match " << inEntry;
            found = i;
        }
    }
    return found;
}

// Each table row's entry must classify as its mBarcodeType; every command spelling is expected to
// be Other.
TEST(Commands, BarcodeTypes)
{
    for (const EntryCase& entryCase : kEntryCases)
    {
        SCOPED_TRACE(std::string("entry \"") + entryCase.mEntry + "\"");
        EXPECT_EQ(CController::GetBarcodeType(entryCase.mEntry), entryCase.mBarcodeType);
    }
}

// Each row's entry must match exactly the command number in the table, or none.
TEST(Commands, CommandRecognition)
{
    for (const EntryCase& entryCase : kEntryCases)
    {
        SCOPED_TRACE(std::string("entry \"") + entryCase.mEntry + "\"");
        EXPECT_EQ(FindCommand(entryCase.mEntry), entryCase.mCommand);
    }
}

// Pre-filling with 'x' shows that every byte after the command text is overwritten with zero, not
// just the terminator. The memcmp then covers all kEntryFieldSize bytes.
TEST(Commands, GetCommandStringFillsTheWholeField)
{
    for (std::uint16_t i = 0; i < kCommandCount; ++i)
    {
        char command[kEntryFieldSize];
        std::memset(command, 'x', sizeof command);
        CController::GetCommandString(i, command);
        char expected[kEntryFieldSize] = {};
        std::strcpy(expected, kCommandStrings[i]);
        EXPECT_EQ(std::memcmp(command, expected, kEntryFieldSize), 0) << "command " << i;
    }
}

// 11 is the first number past [0..10], and 65535 is the largest uint16_t. The message must start
// with the condition, the rejected value in decimal and the allowed range, followed by the quoted
// source location.
TEST(Commands, GetCommandStringRefusesNumbersBeyondTheTable)
{
    for (const std::uint16_t index : {std::uint16_t{11}, std::uint16_t{65535}})
    {
        char command[kEntryFieldSize] = {};
        try
        {
            CController::GetCommandString(index, command);
            ADD_FAILURE() << "no failure for " << index;
        }
        catch (const CFSCException& exception)
        {
            EXPECT_EQ(
                std::string(exception.what())
                    .rfind("inIndex (" + std::to_string(index) + ") is NOT in [0..10] (\"", 0),
                0u)
                << exception.what();
        }
    }
}

// The comparison ignores letter case but covers every byte of both fields.
TEST(Commands, IsSameCommandComparesAllPositionsZeroFillingIncluded)
{
    char command[kEntryFieldSize];
    CController::GetCommandString(0, command);

    // Initialising a char array from a shorter string literal zero-fills the remaining bytes,
    // giving a properly zero-filled field.
    char entry[kEntryFieldSize] = "%c123h";
    EXPECT_TRUE(CController::IsSameCommand(entry, command));

    // Anything behind the terminator makes another field.
    for (const std::size_t position : {std::size_t{7}, kEntryFieldSize - 1})
    {
        // "%C123H" ends at index 6. Position 7 is the first byte after the terminator and position
        // kEntryFieldSize - 1 the last, so both ends of the tail are tried.
        char dirty[kEntryFieldSize] = "%C123H";
        dirty[position] = 'Z';
        EXPECT_FALSE(CController::IsSameCommand(dirty, command)) << "position " << position;
    }
}

TEST(Commands, GetBarcodeTypeRefusesNull)
{
    // A null entry is refused with a CFSCException rather than being classified.
    EXPECT_THROW(CController::GetBarcodeType(nullptr), CFSCException);
}

} // namespace
