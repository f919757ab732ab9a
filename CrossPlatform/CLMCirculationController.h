#pragma once

#include "CrossPlatform/CCirculationTableController.h"

/// Library circulation: check in, or check out copies to a patron.
class CLMCirculationController : public CCirculationTableController
{
public:
    explicit CLMCirculationController(CMainWindowGlue* inMainWindow);

    void GetFileName(char* outName) override;

protected:
    const CCirculationTables& GetTables() const override;
};
