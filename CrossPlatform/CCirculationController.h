#pragma once

#include <cstdint>

#include "CrossPlatform/CCirculationGrammar.h"
#include "CrossPlatform/CController.h"

class CPendingScans;

/// Base of the four circulation controllers: modes selected by command
/// barcodes, a check-out target, and re-reading by a state x token grammar.
class CCirculationController : public CController
{
public:
    explicit CCirculationController(CMainWindowGlue* inMainWindow);

    void RecordModeCommand() override;
    void ApplyMode() override;
    std::uint16_t GetFolderKind() override;
    bool IsCountedEntry() override;
    /// The grammar's driver, shared by the four functions.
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
    /// The mode a command line stands for: kModeCheckIn, a check-out mode,
    /// or kNone16 for a line that is no command. Asks the three questions
    /// above; a function that can answer with one look-up overrides it.
    virtual std::uint16_t FindCommandMode(const char* inLine);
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
