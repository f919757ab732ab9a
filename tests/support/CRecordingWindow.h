#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CrossPlatform/CMainWindow.h"
#include "CrossPlatform/CWindowState.h"
#include "CrossPlatform/FSCTypes.h"

class CController;
class CMainWindowGlue;

/// A window for tests: it keeps the mode and the entry state as the desktop
/// window does, calls the current controller back where the window would, and
/// logs every call it receives, in order, as one short readable line:
///
///   "SetMode 1"            "SetEntryState 1"      "StartOver"
///   "EntryWarning 3"       "FileWarning 0"        "ClearFileWarning"
///   "Message 5"            "Beep"
///   "ParseError Expected to find a Copy, but found a Patron instead (Line 3)."
///   "AskRemoveCutShortLine 3100000 12" (the line's text, the scans kept)
///
/// Every call is logged, also one that changes nothing (SetMode with the
/// current mode). The warnings' texts are in FSCTexts.h.
///
/// Typical use:
///   CRecordingWindow window;
///   window.SetFunction(kFunctionLibraryCirculation, kModeCheckOut);
///   CLMCirculationController controller(window.GetGlue());
///   window.SetController(&controller);
///   controller.OpenFile();
///   window.ClearEvents();
///   controller.HandleEntry("P123");
///   EXPECT_EQ(window.Events(), (std::vector<std::string>{"ClearFileWarning", ...}));
///
/// It touches no preferences and shows nothing.
class CRecordingWindow : public CMainWindow
{
public:
    /// Creates its glue; no function yet, mode kModeCheckIn, entry state target.
    CRecordingWindow();
    ~CRecordingWindow() override;
    CRecordingWindow(const CRecordingWindow&) = delete;
    CRecordingWindow& operator=(const CRecordingWindow&) = delete;

    /// The glue to hand to controllers; owned by this window.
    CMainWindowGlue* GetGlue() const { return mGlue.get(); }

    /// The controller that SetMode and StartOver call back; null for none.
    /// Not owned: reset it (or destroy the window) before the controller goes.
    void SetController(CController* inController) { mState.SetController(inController); }

    /// What choosing a function does to the window's state: stores function
    /// and mode, entry state back to target. Not logged, calls nothing.
    /// Until it is called, every SetEntryState takes effect.
    void SetFunction(std::uint16_t inFunction, std::uint16_t inMode);

    std::uint16_t GetFunction() const { return mState.GetFunction(); }
    /// The warnings now shown: kNone16 when none (the file warning is
    /// cleared by ClearFileWarning, the entry warning by StartOver and ClearEvents).
    std::uint16_t GetFileWarning() const { return mFileWarning; }
    std::uint16_t GetEntryWarning() const { return mEntryWarning; }

    /// The log, oldest first.
    const std::vector<std::string>& Events() const { return mEvents; }
    /// The log as one text, a line per event, for failure messages.
    std::string EventsText() const;
    /// The detail of the last message or parse error; empty when it had none.
    const std::string& LastDetail() const { return mLastDetail; }
    /// How many logged events equal inEvent.
    int Count(const std::string& inEvent) const;
    /// Empties the log and forgets the entry warning shown.
    void ClearEvents();

    // CMainWindow
    std::uint16_t GetMode() override { return mState.GetMode(); }
    std::uint16_t GetEntryState() override { return mState.GetEntryState(); }
    /// Same mode: logged, nothing else. Otherwise the mode is stored, the entry
    /// state goes back to target and the controller's RecordModeCommand runs.
    void SetMode(std::uint16_t inMode) override;
    /// Taken only where the mode has a target field (CWindowState).
    void SetEntryState(std::uint16_t inEntryState) override;
    /// Logged as "Message N"; the detail is kept for LastDetail.
    void ShowMessage(std::uint16_t inMessage, const char* inDetail = nullptr) override;
    void ShowFileWarning(std::uint16_t inFileWarning) override;
    void ClearFileWarning() override;
    void ShowEntryWarning(std::uint16_t inEntryWarning) override;
    void ShowParseError(const CParseException& inException,
                        const char* inDetail = nullptr) override;
    /// Answers SetCutShortLineAnswer's answer, No until it is set.
    bool AskRemoveCutShortLine(const char* inLine, std::int32_t inScansKept) override;
    void SetCutShortLineAnswer(bool inYes) { mCutShortLineAnswer = inYes; }
    /// Clears the entry warning and calls the controller's ApplyMode.
    void StartOver() override;
    void Beep() override;

private:
    void Log(const std::string& inEvent);

    std::unique_ptr<CMainWindowGlue> mGlue;
    CWindowState mState;
    std::uint16_t mFileWarning = kNone16;
    std::uint16_t mEntryWarning = kNone16;
    std::vector<std::string> mEvents;
    std::string mLastDetail;
    bool mCutShortLineAnswer = false;
};
