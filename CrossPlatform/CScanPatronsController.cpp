/*
 * Scan Patrons controller: takes its file name from the function table's base for Scan Patrons,
 * files into the Patrons folder and uses the Scan Patrons inventory group.
 */
#include "CrossPlatform/CScanPatronsController.h"

#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCInventoryGroups.h"

CScanPatronsController::CScanPatronsController(CMainWindowGlue* inMainWindow)
    : CInventoryController(inMainWindow)
{
}

void CScanPatronsController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(kFunctionScanPatrons).mFileNameBase, outName);
}

std::uint16_t CScanPatronsController::GetFolderKind()
{
    return kFolderKindPatrons;
}

const CInventoryGroup& CScanPatronsController::GetGroup() const
{
    return GetInventoryGroup(kFunctionScanPatrons);
}
