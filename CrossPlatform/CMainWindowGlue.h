#pragma once

#include <cstdint>

class CMainWindow;
class CParseException;

/// The controllers' only way to the window: each call checks its enumerated
/// argument's bounds, then forwards.
class CMainWindowGlue
{
public:
    explicit CMainWindowGlue(CMainWindow* inWindow);

    std::uint16_t GetMode();
    std::uint16_t GetEntryState();
    void SetMode(std::uint16_t inMode);
    void SetEntryState(std::uint16_t inEntryState);
    void ShowMessage(std::uint16_t inMessage, const char* inDetail = nullptr);
    void ShowFileWarning(std::uint16_t inFileWarning);
    void ClearFileWarning();
    void ShowEntryWarning(std::uint16_t inEntryWarning);
    void ShowParseError(const CParseException& inException, const char* inDetail = nullptr);
    bool AskRemoveCutShortLine(const char* inLine, std::int32_t inScansKept);
    void StartOver();
    void Beep();

private:
    CMainWindow* mWindow;
};
