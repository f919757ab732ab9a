/*
 * Library Inventory and Library Copies controllers, both built on CInventoryController. Each takes
 * its file name from the function table's file-name base for its own function. Copies reuses the
 * Inventory group and differs only in its file name and folder kind.
 */
#include "CrossPlatform/CLMInventoryController.h"

#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCInventoryGroups.h"

CLMInventoryController::CLMInventoryController(CMainWindowGlue* inMainWindow)
    : CInventoryController(inMainWindow)
{
}

void CLMInventoryController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(kFunctionLibraryInventory).mFileNameBase, outName);
}

const CInventoryGroup& CLMInventoryController::GetGroup() const
{
    return GetInventoryGroup(kFunctionLibraryInventory);
}

CLMCopiesController::CLMCopiesController(CMainWindowGlue* inMainWindow)
    : CLMInventoryController(inMainWindow)
{
}

// The file name comes from kFunctionLibraryCopies, but the group stays the Library Inventory one,
// inherited from CLMInventoryController::GetGroup.
void CLMCopiesController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(kFunctionLibraryCopies).mFileNameBase, outName);
}

std::uint16_t CLMCopiesController::GetFolderKind()
{
    return kFolderKindCopies;
}
