/*
 * Media Inventory and Media Copies controllers, both built on CInventoryController. Each takes its
 * file name from the function table's file-name base for its own function. Copies reuses the
 * Inventory group and differs only in its file name and folder kind.
 */
#include "CrossPlatform/CMMInventoryController.h"

#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCInventoryGroups.h"

CMMInventoryController::CMMInventoryController(CMainWindowGlue* inMainWindow)
    : CInventoryController(inMainWindow)
{
}

void CMMInventoryController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(kFunctionMediaInventory).mFileNameBase, outName);
}

const CInventoryGroup& CMMInventoryController::GetGroup() const
{
    return GetInventoryGroup(kFunctionMediaInventory);
}

CMMCopiesController::CMMCopiesController(CMainWindowGlue* inMainWindow)
    : CMMInventoryController(inMainWindow)
{
}

// The file name comes from kFunctionMediaCopies, but the group stays the Media Inventory one,
// inherited from CMMInventoryController::GetGroup.
void CMMCopiesController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(kFunctionMediaCopies).mFileNameBase, outName);
}

std::uint16_t CMMCopiesController::GetFolderKind()
{
    return kFolderKindCopies;
}
