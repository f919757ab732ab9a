#pragma once

#include <cstdint>

#include "CrossPlatform/CInventoryController.h"

/// Scan Patrons: collects patron barcodes (P or plain) into the Patrons folder.
class CScanPatronsController : public CInventoryController
{
public:
    explicit CScanPatronsController(CMainWindowGlue* inMainWindow);

    void GetFileName(char* outName) override;
    std::uint16_t GetFolderKind() override;

protected:
    const CInventoryGroup& GetGroup() const override;
};
