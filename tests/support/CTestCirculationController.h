#pragma once

#include <cstdint>

#include "CrossPlatform/CCirculationController.h"

/// A circulation controller small enough to read at a glance, for tests of
/// the shared circulation and controller parts. Three modes selected by
/// "%C127L" (check in), "%C123H" (check out) and "%C124I" (check out, the
/// alternate); every non-empty barcode is taken. Display lines name what the
/// re-reading or the recording saw:
///   command                    "Ready <mode>"
///   check-in barcode           "In <entry>"
///   target (target state)      "Target<mode> <entry>"
///   material (material state)  "Out<mode> <entry> to <target>"
/// Its file name base is "TestCirculation"; the grammar is given.
class CTestCirculationController : public CCirculationController
{
public:
    CTestCirculationController(CMainWindowGlue* inMainWindow, const CCirculationGrammar& inGrammar);

    /// The grammar of library circulation, with the two check-out modes as one.
    static const CCirculationGrammar& LibraryLikeGrammar();

    void GetFileName(char* outName) override;
    void FormatPreviousScan(std::uint16_t inMode, std::uint16_t inEntryState,
                            std::uint16_t inEntryType, const char* inEntry, char* outLine) override;
    void CountEntry() override;
    void EntryRecorded(std::uint16_t inEntryType, const char* inEntry) override;
    void ExecuteCommand(std::uint16_t inIndex) override;
    std::uint16_t GetCommandCount() override;
    void GetCommand(std::uint16_t inIndex, CommandEntry& outCommand) override;
    bool IsCheckInCommand(const char* inLine) override;
    bool IsCheckOutCommand(const char* inLine) override;

protected:
    const CCirculationGrammar& GetGrammar() const override { return mGrammar; }
    std::uint16_t GetCheckOutCommandMode(const char* inLine) override;

private:
    const CCirculationGrammar& mGrammar;
};
