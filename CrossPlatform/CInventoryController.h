#pragma once

#include <cstdint>

#include "CrossPlatform/CController.h"

class CPendingScans;

/// What one group of barcode-collecting functions accepts and says.
struct CInventoryGroup
{
    bool mAccepts[4];            // by barcode type
    std::uint16_t mEntryWarning; // for a refused non-empty entry
    const char* mDisplayFormat;  // e.g. "Copy %s scanned"
    const char* mExpectedNoun;   // e.g. "Copy"
    const char* mFoundNouns[4];  // by barcode type, for refused lines
};

/// Base of the inventory, copies/items and scan patrons controllers: no
/// modes, no commands, one counter; re-reading by the barcode check.
class CInventoryController : public CController
{
public:
    explicit CInventoryController(CMainWindowGlue* inMainWindow);

    std::uint16_t GetFolderKind() override;
    void FormatPreviousScan(std::uint16_t inMode, std::uint16_t inEntryState,
                            std::uint16_t inEntryType, const char* inEntry, char* outLine) override;
    bool IsValidEntry(const char* inBarcode) override;
    void ReportInvalidEntry(const char* inBarcode) override;
    void CountEntry() override;
    /// The barcode-check driver, shared by the nine functions.
    void ReadFile() override;

protected:
    virtual const CInventoryGroup& GetGroup() const = 0;

private:
    /// Formats the display lines that a re-reading left pending into the ring.
    void ShowPendingScans(CPendingScans& ioPending);
};
