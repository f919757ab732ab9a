#pragma once

#include "CrossPlatform/CCirculationTableController.h"

/// Asset circulation: check in, or check out items to a patron or a location.
class CAMCirculationController : public CCirculationTableController
{
public:
    explicit CAMCirculationController(CMainWindowGlue* inMainWindow);

    void GetFileName(char* outName) override;

protected:
    const CCirculationTables& GetTables() const override;
};
