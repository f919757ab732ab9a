#pragma once

#include "CrossPlatform/CCirculationTableController.h"

/// Textbook circulation: check in, or check out textbooks to a patron or a teacher.
class CTBCirculationController : public CCirculationTableController
{
public:
    explicit CTBCirculationController(CMainWindowGlue* inMainWindow);

protected:
    const CCirculationTables& GetTables() const override;
};
