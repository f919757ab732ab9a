#pragma once

#include "CrossPlatform/CCirculationTableController.h"

/// Library circulation: check in, or check out copies to a patron.
class CLMCirculationController : public CCirculationTableController
{
public:
    explicit CLMCirculationController(CMainWindowGlue* inMainWindow);

protected:
    const CCirculationTables& GetTables() const override;
};
