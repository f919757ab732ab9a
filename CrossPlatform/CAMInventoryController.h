#pragma once

#include <cstdint>

#include "CrossPlatform/CInventoryController.h"

/// Asset Inventory: collects item barcodes (plain only) into the Inventory folder.
class CAMInventoryController : public CInventoryController
{
public:
    explicit CAMInventoryController(CMainWindowGlue* inMainWindow);

    void GetFileName(char* outName) override;

protected:
    const CInventoryGroup& GetGroup() const override;
};

/// Asset Items: as Asset Inventory, in its own file in the Copies/Items folder.
class CAMItemsController : public CAMInventoryController
{
public:
    explicit CAMItemsController(CMainWindowGlue* inMainWindow);

    void GetFileName(char* outName) override;
    std::uint16_t GetFolderKind() override;
};
