#pragma once

#include <cstdint>

#include "CrossPlatform/CCirculationController.h"

/// What one mode of a circulation function accepts, says and counts. Whether
/// the function has the mode, and whether it takes a target, is the
/// catalogue's (CFunctionTable): in a mode the function does not have, every
/// non-empty entry passes and nothing is counted.
struct CCirculationMode
{
    /// A patron barcode scanned while material is expected ends the target and
    /// becomes the next one.
    bool mPatronEndsTarget;
    /// Whether a patron, copy or textbook barcode (by barcode type) passes, by
    /// entry state. Other barcodes always pass.
    bool mAccepts[2][3];
    /// The entry warning for a refused non-empty entry, by entry state.
    std::uint16_t mWarnings[2];
    /// Display lines: the mode's command; a barcode in the target state (in
    /// check-in every barcode); a barcode in the material state ("%s" the
    /// entry, then "%s" the target).
    const char* mCommandText;
    const char* mTargetFormat;
    const char* mMaterialFormat;
};

/// A mode the function does not have: every non-empty entry passes and the
/// display lines stay empty.
inline constexpr CCirculationMode kNoCirculationMode = {
    .mPatronEndsTarget = false,
    .mAccepts = {{true, true, true}, {true, true, true}},
    .mWarnings = {kEntryWarningBlank, kEntryWarningBlank},
    .mCommandText = "",
    .mTargetFormat = "",
    .mMaterialFormat = "",
};

/// Checking in copies, as library and media circulation do.
inline constexpr CCirculationMode kCopyCheckIn = {
    .mPatronEndsTarget = false,
    .mAccepts = {{false, true, false}, {false, true, false}},
    .mWarnings = {kEntryWarningCopyOrCommand, kEntryWarningCopyOrCommand},
    .mCommandText = "Ready to check in",
    .mTargetFormat = "Copy %s checked in",
    .mMaterialFormat = "Copy %s checked in",
};

/// Everything that tells one circulation function from another.
struct CCirculationTables
{
    /// The function's row in the catalogue holds its modes.
    std::uint16_t mFunction;
    /// Allowed commands; a command's position is the mode it selects.
    const CommandEntry* mCommands;
    std::uint16_t mCommandCount;
    /// By mode: check in, check out, the alternate check-out.
    CCirculationMode mModes[3];
    CCirculationGrammar mGrammar;
};

/// The behaviour the four circulation functions share, driven by their
/// CCirculationTables: command execution by position and mode, the target
/// and the move to the material state, a patron ending a target, validity,
/// warnings, counting and display lines.
class CCirculationTableController : public CCirculationController
{
public:
    explicit CCirculationTableController(CMainWindowGlue* inMainWindow);

    /// The day's file of the tables' function.
    void GetFileName(char* outName) override;
    void FormatPreviousScan(std::uint16_t inMode, std::uint16_t inEntryState,
                            std::uint16_t inEntryType, const char* inEntry, char* outLine) override;
    bool IsValidEntry(const char* inBarcode) override;
    void ReportInvalidEntry(const char* inBarcode) override;
    void CountEntry() override;
    /// A mode's command that could not be written is written before the
    /// next barcode, which is refused while it still cannot be.
    void RecordModeCommand() override;
    bool RecordEntry(std::uint16_t inEntryType, const char* inEntry) override;
    void EntryRecorded(std::uint16_t inEntryType, const char* inEntry) override;
    void ExecuteCommand(std::uint16_t inIndex) override;
    std::uint16_t GetCommandCount() override;
    void GetCommand(std::uint16_t inIndex, CommandEntry& outCommand) override;
    /// inLine is a zero-filled field of 51 characters.
    bool IsCheckInCommand(const char* inLine) override;
    bool IsCheckOutCommand(const char* inLine) override;
    /// The shared re-reading, from no target: the file alone decides it.
    void ReadFile() override;
    bool IsTargetDue() const override;

protected:
    virtual const CCirculationTables& GetTables() const = 0;
    const CCirculationGrammar& GetGrammar() const override;
    std::uint16_t GetCheckOutCommandMode(const char* inLine) override;
    /// The mode of the allowed command that inLine spells, or kNone16.
    std::uint16_t FindCommandMode(const char* inLine) override;

private:
    const CCirculationMode& GetModeRules(std::uint16_t inMode) const;
    /// The function has inMode; false for a number that is no mode.
    bool IsMode(std::uint16_t inMode) const;
    /// inMode takes a target first; false for a number that is no mode.
    bool HasTarget(std::uint16_t inMode) const;
    /// The entry state that selects the window's mode's validity and warning:
    /// the window's in a mode with a target, otherwise the target state.
    std::uint16_t GetRulesEntryState();
    /// A barcode in the target state; one not written is due.
    bool RecordTarget(const char* inEntry);
    /// inEntry is due in the window's mode; "" when no target is.
    void SetDueTarget(const char* inEntry);

    bool mIsModeCommandDue;
    // The target that could not be written, and the mode it was scanned in;
    // mDueTarget is empty while no target is due.
    char mDueTarget[kEntryFieldSize];
    std::uint16_t mDueMode;
};
