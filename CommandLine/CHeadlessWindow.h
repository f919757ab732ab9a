#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CrossPlatform/CMainWindow.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/CWindowState.h"
#include "CrossPlatform/FSCTypes.h"

class CController;

/// The window of the command-line tool. Mode and entry state live in memory
/// and change as the desktop window changes them (CWindowState); warnings, messages and
/// beeps are kept for the tool to report instead of being shown or sounded.
class CHeadlessWindow : public CMainWindow
{
public:
    /// One message box the desktop window would have shown.
    struct Message
    {
        std::uint16_t mMessage; // kMessage..., or kNone16 for a parse error
        std::string mText;      // with its detail after a blank line
    };

    CHeadlessWindow(std::uint16_t inFunction, std::uint16_t inMode);

    CMainWindowGlue* GetGlue() { return &mGlue; }
    /// The controller that SetMode and StartOver drive; not owned.
    void SetController(CController* inController) { mState.SetController(inController); }

    std::uint16_t GetMode() override;
    std::uint16_t GetEntryState() override;
    void SetMode(std::uint16_t inMode) override;
    void SetEntryState(std::uint16_t inEntryState) override;
    void ShowMessage(std::uint16_t inMessage, const char* inDetail = nullptr) override;
    void ShowFileWarning(std::uint16_t inFileWarning) override;
    void ClearFileWarning() override;
    void ShowEntryWarning(std::uint16_t inEntryWarning) override;
    void ShowParseError(const CParseException& inException,
                        const char* inDetail = nullptr) override;
    /// No: the tool mends a file only when told to; what `corvale-scans
    /// repair` would remove is kept as a message.
    bool AskRemoveCutShortLine(const char* inLine, std::int32_t inScansKept) override;
    void StartOver() override;
    void Beep() override;

    /// As the desktop window does before it hands an entry on; also forgets
    /// the beeps counted so far.
    void ClearEntryWarning();
    /// kNone16 while no entry warning is shown.
    std::uint16_t GetEntryWarning() const { return mEntryWarning; }
    /// kNone16 while the data-file warning line is empty.
    std::uint16_t GetFileWarning() const { return mFileWarning; }
    int GetBeepCount() const { return mBeepCount; }
    /// The messages shown since the last call, oldest first.
    std::vector<Message> TakeMessages();

private:
    CMainWindowGlue mGlue;
    CWindowState mState;
    std::uint16_t mEntryWarning = kNone16;
    std::uint16_t mFileWarning = kNone16;
    int mBeepCount = 0;
    std::vector<Message> mMessages;
};
