#pragma once

#include <cstdint>

#include "CrossPlatform/CInventoryController.h"

/// Library Inventory: collects copy barcodes (T or plain) into the Inventory folder.
class CLMInventoryController : public CInventoryController
{
public:
    explicit CLMInventoryController(CMainWindowGlue* inMainWindow);

    void GetFileName(char* outName) override;

protected:
    const CInventoryGroup& GetGroup() const override;
};

/// Library Copies: as Library Inventory, in its own file in the Copies/Items folder.
class CLMCopiesController : public CLMInventoryController
{
public:
    explicit CLMCopiesController(CMainWindowGlue* inMainWindow);

    void GetFileName(char* outName) override;
    std::uint16_t GetFolderKind() override;
};
