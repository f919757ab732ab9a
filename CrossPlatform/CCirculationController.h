#pragma once

#include <cstddef>
#include <cstdint>

#include "CrossPlatform/CController.h"

class CPendingScans;

/// One re-reading rule: in parse state mState, a line of token mToken moves
/// to mNextState and performs mAction. The first matching rule wins.
struct CParseRule
{
    std::uint16_t mState;
    std::uint16_t mToken;
    std::uint16_t mNextState;
    std::uint16_t mAction;
};

// Tokens of a circulation file's lines.
constexpr std::uint16_t kTokenCheckInCommand = 0;
constexpr std::uint16_t kTokenCheckOutCommand = 1;
constexpr std::uint16_t kTokenPatron = 2;
constexpr std::uint16_t kTokenCopy = 3;
constexpr std::uint16_t kTokenTextbook = 4;
constexpr std::uint16_t kTokenBarcode = 5;
constexpr std::uint16_t kTokenCount = 6;

// Actions of the rules.
constexpr std::uint16_t kActionNone = 0;            // A0
constexpr std::uint16_t kActionCheckInCommand = 1;  // A1 "Ready to check in"
constexpr std::uint16_t kActionCheckOutCommand = 2; // A2 "Ready to check out"
constexpr std::uint16_t kActionTarget = 3;          // A3 the target, remembered
constexpr std::uint16_t kActionCheckIn = 4;         // A4 checked in, counted
constexpr std::uint16_t kActionCheckOut = 5;        // A5 checked out, counted
constexpr std::uint16_t kActionExpectCommand = 6;   // A6 parse error
constexpr std::uint16_t kActionExpectTarget = 7;    // A7 parse error
constexpr std::uint16_t kActionExpectMaterial = 8;  // A8 parse error

/// A circulation function's re-reading grammar, as constant tables.
struct CCirculationGrammar
{
    const CParseRule* mRules;
    std::size_t mRuleCount;
    const char* mTokenNames[kTokenCount]; // the found noun of a parse error
    const char* mExpectCommand;           // A6: "Command"
    const char* mExpectTarget;            // A7: e.g. "Patron or Command"
    const char* mExpectMaterial;          // A8: e.g. "Copy or Command"
};

/// Base of the four circulation controllers: modes selected by command
/// barcodes, a check-out target, and re-reading by a rule table.
class CCirculationController : public CController
{
public:
    explicit CCirculationController(CMainWindowGlue* inMainWindow);

    void RecordModeCommand() override;
    void ApplyMode() override;
    std::uint16_t GetFolderKind() override;
    bool IsCountedEntry() override;
    /// The rule-table driver, shared by the four functions.
    void ReadFile() override;

    virtual bool IsCheckInCommand(const char* inLine) = 0;
    virtual bool IsCheckOutCommand(const char* inLine) = 0;

    const char* GetTarget() const { return mTarget; }

protected:
    // A new or erased file names no target.
    void ForgetFileState() override;
    virtual const CCirculationGrammar& GetGrammar() const = 0;
    /// The check-out mode a check-out command line stands for (the remembered
    /// mode while re-reading); kModeCheckOut unless overridden.
    virtual std::uint16_t GetCheckOutCommandMode(const char* inLine);
    /// The token of a line: check-out command, check-in command, then the
    /// barcode type. Updates the remembered check-out mode.
    std::uint16_t GetLineToken(const char* inLine);
    /// Display lines go to ioPending, to be formatted once the file is read.
    void PerformAction(std::uint16_t inAction, std::uint16_t inToken, const char* inLine,
                       std::int32_t inLineNumber, CPendingScans& ioPending);

    char mTarget[kEntryFieldSize];
    std::uint16_t mRememberedCheckOutMode;

private:
    /// Formats the display lines that a re-reading left pending into the ring.
    void ShowPendingScans(CPendingScans& ioPending);
};
