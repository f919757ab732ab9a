#pragma once

#include <cstdint>

#include "CrossPlatform/FSCTypes.h"

// Tokens of a circulation file's lines: the columns of a grammar. The two
// commands come first, then the barcode types in their order.
constexpr std::uint16_t kTokenCheckInCommand = 0;
constexpr std::uint16_t kTokenCheckOutCommand = 1;
constexpr std::uint16_t kTokenPatron = 2;
constexpr std::uint16_t kTokenCopy = 3;
constexpr std::uint16_t kTokenTextbook = 4;
constexpr std::uint16_t kTokenBarcode = 5;
constexpr std::uint16_t kTokenCount = 6;

// Parse states: the rows of a grammar.
constexpr std::uint16_t kParseStateStart = 0;      // the start of the file
constexpr std::uint16_t kParseStateCheckingIn = 1; // after a check-in command
constexpr std::uint16_t kParseStateTargetDue = 2;  // after a check-out command
constexpr std::uint16_t kParseStateTargetRead = 3; // after a check-out target
constexpr std::uint16_t kParseStateCheckedIn = 4;  // after material checked in
constexpr std::uint16_t kParseStateCheckedOut = 5; // after material checked out
constexpr std::uint16_t kParseStateCount = 6;
// Every cell that leads to the error state raises, so it needs no row.
constexpr std::uint16_t kParseStateError = kParseStateCount;

// Actions of the cells.
constexpr std::uint16_t kActionNone = 0;            // A0
constexpr std::uint16_t kActionCheckInCommand = 1;  // A1 "Ready to check in"
constexpr std::uint16_t kActionCheckOutCommand = 2; // A2 "Ready to check out"
constexpr std::uint16_t kActionTarget = 3;          // A3 the target, remembered
constexpr std::uint16_t kActionCheckIn = 4;         // A4 checked in, counted
constexpr std::uint16_t kActionCheckOut = 5;        // A5 checked out, counted
constexpr std::uint16_t kActionExpectCommand = 6;   // A6 parse error
constexpr std::uint16_t kActionExpectTarget = 7;    // A7 parse error
constexpr std::uint16_t kActionExpectMaterial = 8;  // A8 parse error
// A cell the grammar leaves empty: a line that finds it fails the check ruleFound.
constexpr std::uint16_t kActionNoRule = kNone16;

/// One cell of a grammar: a line of the column's token, read in the row's
/// parse state, moves to mNextState and performs mAction.
struct CParseCell
{
    std::uint16_t mNextState;
    std::uint16_t mAction;
};

/// Rows by parse state, columns by token.
using CParseTable = CParseCell[kParseStateCount][kTokenCount];

/// The cells the grammars are written with, named by what the line does;
/// each leads to the one state its action allows.
namespace FSCParseCells
{
inline constexpr CParseCell kInCommand = {kParseStateCheckingIn, kActionCheckInCommand};
inline constexpr CParseCell kOutCommand = {kParseStateTargetDue, kActionCheckOutCommand};
inline constexpr CParseCell kTarget = {kParseStateTargetRead, kActionTarget};
inline constexpr CParseCell kCheckIn = {kParseStateCheckedIn, kActionCheckIn};
inline constexpr CParseCell kCheckOut = {kParseStateCheckedOut, kActionCheckOut};
inline constexpr CParseCell kExpectCommand = {kParseStateError, kActionExpectCommand};
inline constexpr CParseCell kExpectTarget = {kParseStateError, kActionExpectTarget};
inline constexpr CParseCell kExpectMaterial = {kParseStateError, kActionExpectMaterial};
inline constexpr CParseCell kNoRule = {kParseStateError, kActionNoRule};
} // namespace FSCParseCells

/// A circulation function's re-reading grammar, as constant tables.
struct CCirculationGrammar
{
    CParseTable mTable;
    const char* mTokenNames[kTokenCount]; // the found noun of a parse error
    const char* mExpectCommand;           // A6: "Command"
    const char* mExpectTarget;            // A7: e.g. "Patron or Command"
    const char* mExpectMaterial;          // A8: e.g. "Copy or Command"

    /// The cell of inState and inToken; kNoRule outside the table.
    constexpr CParseCell GetCell(std::uint16_t inState, std::uint16_t inToken) const
    {
        return inState < kParseStateCount && inToken < kTokenCount ? mTable[inState][inToken]
                                                                   : FSCParseCells::kNoRule;
    }
};
