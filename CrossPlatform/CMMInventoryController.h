#pragma once

#include <cstdint>

#include "CrossPlatform/CInventoryController.h"

/// Media Inventory: collects copy barcodes (T or plain) into the Inventory folder.
class CMMInventoryController : public CInventoryController
{
public:
    explicit CMMInventoryController(CMainWindowGlue* inMainWindow);

    void GetFileName(char* outName) override;

protected:
    const CInventoryGroup& GetGroup() const override;
};

/// Media Copies: as Media Inventory, in its own file in the Copies/Items folder.
class CMMCopiesController : public CMMInventoryController
{
public:
    explicit CMMCopiesController(CMainWindowGlue* inMainWindow);

    void GetFileName(char* outName) override;
    std::uint16_t GetFolderKind() override;
};
