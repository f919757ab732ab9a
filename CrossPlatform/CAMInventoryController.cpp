/*
 * Asset inventory names its day's file from the function table's file name base for asset
 * inventory and takes that function's inventory group; asset items inherits the group and changes
 * only the file name base and the folder kind, to copies.
 */
#include "CrossPlatform/CAMInventoryController.h"

#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCInventoryGroups.h"

CAMInventoryController::CAMInventoryController(CMainWindowGlue* inMainWindow)
    : CInventoryController(inMainWindow)
{
}

void CAMInventoryController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(kFunctionAssetInventory).mFileNameBase, outName);
}

const CInventoryGroup& CAMInventoryController::GetGroup() const
{
    return GetInventoryGroup(kFunctionAssetInventory);
}

CAMItemsController::CAMItemsController(CMainWindowGlue* inMainWindow)
    : CAMInventoryController(inMainWindow)
{
}

void CAMItemsController::GetFileName(char* outName)
{
    MakeFileName(CFunctionTable::Get(kFunctionAssetItems).mFileNameBase, outName);
}

std::uint16_t CAMItemsController::GetFolderKind()
{
    return kFolderKindCopies;
}
