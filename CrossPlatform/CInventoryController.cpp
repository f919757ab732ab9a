/*
 * Supplies the shared behaviour of the barcode-collecting controllers, with a subclass's GetGroup
 * deciding which barcode types are accepted, which warning and display format apply, and the nouns
 * for a parse error. Live entries go through IsValidEntry, ReportInvalidEntry and CountEntry;
 * ReadFile re-reads the day's file line by line, refuses a line whose barcode type the group does
 * not accept and counts the rest. Display lines of lines read are held in a CPendingScans and
 * turned into previous scans whether reading succeeds or throws.
 */
#include "CrossPlatform/CInventoryController.h"

#include <cstdio>
#include <cstring>

#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCLineReader.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/CParseException.h"
#include "CrossPlatform/CPendingScans.h"
#include "CrossPlatform/FSCAssert.h"

CInventoryController::CInventoryController(CMainWindowGlue* inMainWindow)
    : CController(inMainWindow)
{
}

std::uint16_t CInventoryController::GetFolderKind()
{
    return kFolderKindInventory;
}

void CInventoryController::FormatPreviousScan(std::uint16_t /*inMode*/,
                                              std::uint16_t /*inEntryState*/,
                                              std::uint16_t inEntryType, const char* inEntry,
                                              char* outLine)
{
    // These functions record barcodes only.
    FSC_ASSERT_TRUE(inEntryType == kEntryTypeBarcode);
    // Zero-filling first means the line is terminated even when snprintf cuts the formatted text
    // to fit.
    std::memset(outLine, 0, kPreviousScanLength);
    char shortened[kEntryFieldSize];
    ShortenForDisplay(inEntry, shortened);
    std::snprintf(outLine, kPreviousScanLength, GetGroup().mDisplayFormat, shortened);
}

bool CInventoryController::IsValidEntry(const char* inBarcode)
{
    FSC_ASSERT_NOT_NULL(inBarcode);
    // A blank entry is refused before its type is looked up; otherwise the group's table, indexed
    // by barcode type, decides.
    return inBarcode[0] != '\0' && GetGroup().mAccepts[GetBarcodeType(inBarcode)];
}

void CInventoryController::ReportInvalidEntry(const char* inBarcode)
{
    FSC_ASSERT_NOT_NULL(inBarcode);
    // A blank entry gets the general blank warning; any other refused entry gets the group's own
    // warning.
    mMainWindow->ShowEntryWarning(inBarcode[0] == '\0' ? kEntryWarningBlank
                                                       : GetGroup().mEntryWarning);
}

void CInventoryController::CountEntry()
{
    ++mPrimaryCount;
}

void CInventoryController::ReadFile()
{
    const CInventoryGroup& group = GetGroup();
    // The window's mode and entry state stay as they are while a file is read.
    const std::uint16_t mode = mMainWindow->GetMode();
    const std::uint16_t entryState = mMainWindow->GetEntryState();

    // Declared outside the try so that the catch can still show the scans queued before a failure.
    CPendingScans pending;
    try
    {
        CFSCLineReader reader(mFile.get());
        char line[kEntryFieldSize];
        while (reader.ReadLine(line, sizeof line))
        {
            // An empty line is a plain barcode here and is counted like one.
            const std::uint16_t barcodeType = GetBarcodeType(line);
            // A refused line throws with the group's expected noun, the noun for the type found
            // and the reader's line number, ending the reading.
            if (!group.mAccepts[barcodeType])
                throw CParseException(group.mExpectedNoun, group.mFoundNouns[barcodeType],
                                      static_cast<std::int32_t>(reader.mLineNumber));

            TakeReadLine(pending, static_cast<std::int32_t>(reader.mLineNumber), mode, entryState,
                         kEntryTypeBarcode, line, nullptr);
            // Counted only after the line is accepted and queued, so a refused line is never
            // counted.
            ++mPrimaryCount;
        }
    }
    catch (...)
    {
        // The lines read before the failure keep their display lines.
        ShowPendingScans(pending);
        // The display lines are shown before the exception goes on to the caller.
        throw;
    }
    // On success the same call shows every queued scan, oldest first, once.
    ShowPendingScans(pending);
}

void CInventoryController::ShowPendingScans(CPendingScans& ioPending)
{
    ioPending.TakeOldestFirst(
        [this](const CPendingScans::Scan& inScan)
        {
            char display[kPreviousScanLength];
            FormatPreviousScan(inScan.mMode, inScan.mEntryState, inScan.mEntryType, inScan.mEntry,
                               display);
            AddPreviousScan(display);
        });
}
