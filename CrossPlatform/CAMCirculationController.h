#pragma once

#include "CrossPlatform/CCirculationTableController.h"

/// Asset circulation: check in, or check out items to a patron or a location.
class CAMCirculationController : public CCirculationTableController
{
public:
    explicit CAMCirculationController(CMainWindowGlue* inMainWindow);

protected:
    const CCirculationTables& GetTables() const override;
};
