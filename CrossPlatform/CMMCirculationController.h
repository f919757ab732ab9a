#pragma once

#include "CrossPlatform/CCirculationTableController.h"

/// Media circulation: check media copies in.
class CMMCirculationController : public CCirculationTableController
{
public:
    explicit CMMCirculationController(CMainWindowGlue* inMainWindow);

protected:
    const CCirculationTables& GetTables() const override;
};
