/*
 * Textbook Inventory and Textbook Copies controllers, both built on CInventoryController. Each
 * takes its file name from the function table's file-name base for its own function. Copies reuses
 * the Inventory group and differs only in its file name and folder kind.
 */
#include "CrossPlatform/CTBInventoryController.h"

#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCInventoryGroups.h"

CTBInventoryController::CTBInventoryController(CMainWindowGlue* inMainWindow)
    : CInventoryController(inMainWindow)
{
}

void CTBInventoryController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(kFunctionTextbookInventory).mFileNameBase, outName);
}

const CInventoryGroup& CTBInventoryController::GetGroup() const
{
    return GetInventoryGroup(kFunctionTextbookInventory);
}

CTBCopiesController::CTBCopiesController(CMainWindowGlue* inMainWindow)
    : CTBInventoryController(inMainWindow)
{
}

// The file name comes from kFunctionTextbookCopies, but the group stays the Textbook Inventory
// one, inherited from CTBInventoryController::GetGroup.
void CTBCopiesController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(kFunctionTextbookCopies).mFileNameBase, outName);
}

std::uint16_t CTBCopiesController::GetFolderKind()
{
    return kFolderKindCopies;
}
