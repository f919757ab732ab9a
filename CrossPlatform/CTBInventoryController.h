#pragma once

#include <cstdint>

#include "CrossPlatform/CInventoryController.h"

/// Textbook Inventory: collects copy and textbook barcodes (T, X or plain) into the Inventory
/// folder.
class CTBInventoryController : public CInventoryController
{
public:
    explicit CTBInventoryController(CMainWindowGlue* inMainWindow);

    void GetFileName(char* outName) override;

protected:
    const CInventoryGroup& GetGroup() const override;
};

/// Textbook Copies: as Textbook Inventory, in its own file in the Copies/Items folder.
class CTBCopiesController : public CTBInventoryController
{
public:
    explicit CTBCopiesController(CMainWindowGlue* inMainWindow);

    void GetFileName(char* outName) override;
    std::uint16_t GetFolderKind() override;
};
