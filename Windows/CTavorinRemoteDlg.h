#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QDialog>
#include <QRect>

#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CMainWindow.h"
#include "CrossPlatform/CWindowState.h"
#include "CrossPlatform/FSCTypes.h"
#include "Windows/CMainDialogBuilder.h"
#include "Windows/CScanKeyRouter.h"
#include "Windows/CWindowResources.h"

class CController;
class CMainWindowGlue;
class CScanEntryEdit;
class CWarningSound;
class QButtonGroup;
class QLabel;
class QMenuBar;
class QPushButton;
struct CMenuEntry;
struct Preferences;

// The main window: a fixed-size dialog with the menu, the picture and mode
// buttons, one or two scan fields, the striped previous scans, the counters
// and the data-file area. It owns the glue and the current function's
// controller, and holds the mode and entry state that controllers read.
class CTavorinRemoteDlg : public QDialog, public CMainWindow, public CScanKeyPort
{
    Q_OBJECT

public:
    static constexpr int kResultExit = QDialog::Accepted; // File > Exit
    static constexpr int kResultFailed = 3;               // a failure ended the run

    explicit CTavorinRemoteDlg(QWidget* inParent = nullptr);
    ~CTavorinRemoteDlg() override;

    // Icon, preferences and first run, then the stored function and mode.
    void Initialise();

    // What the glue forwards
    std::uint16_t GetMode() override { return mState.GetMode(); }
    std::uint16_t GetEntryState() override { return mState.GetEntryState(); }
    void SetMode(std::uint16_t inMode) override;
    void SetEntryState(std::uint16_t inEntryState) override;
    void ShowMessage(std::uint16_t inMessage, const char* inDetail = nullptr) override;
    void ShowFileWarning(std::uint16_t inFileWarning) override;
    void ClearFileWarning() override;
    void ShowEntryWarning(std::uint16_t inEntryWarning) override;
    void ShowParseError(const CParseException& inException,
                        const char* inDetail = nullptr) override;
    bool AskRemoveCutShortLine(const char* inLine, std::int32_t inScansKept) override;
    void StartOver() override;
    void Beep() override;

    void SetFunction(std::uint16_t inFunction, std::uint16_t inMode);
    void SetUIState(std::uint16_t inUIState);
    void SelectColorSet(std::uint16_t inUIState);
    void ClearEntryWarning();
    void SetActiveEntryField(CScanEntryEdit* inField);
    void UpdatePreviousScans();
    void UpdateCounters();
    void UpdateDataFileName();
    // Enter in either field: the hidden default button's click.
    void OnEnter() override;
    // A scan that did not arrive whole: nothing is recorded, the warning
    // sounds and says so, and the active field is emptied for the rescan.
    void RefuseDamagedEntry() override;
    // After File Locations saved another folder for the current function.
    void DataLocationChanged();

    // Runs one operator action. A failure that the action does not catch
    // ends the window's run with kResultFailed; the application shows it.
    void RunGuarded(const std::function<void()>& inAction) override;
    void Fail(const CFSCException& inFailure);
    const std::optional<CFSCException>& GetFailure() const { return mFailure; }

    CMainWindowGlue* GetGlue() const { return mGlue.get(); }
    CController* GetController() const { return mController.get(); }
    std::uint16_t GetFunction() const { return mState.GetFunction(); }
    std::uint16_t GetUIState() const { return mUIState; }
    CScanEntryEdit* GetActiveEntryField() const override { return mActiveEntryField; }
    QColor GetStripeColor() const { return mStripeColor; }
    QColor GetPaleStripeColor() const { return mPaleStripeColor; }
    int GetBeepCount() const { return mBeepCount; }
    CWarningSound* GetWarningSound() const { return mWarningSound; }
    QWidget* GetControl(std::uint16_t inId) const { return mBuilder->GetControl(inId); }
    QMenuBar* GetMenuBar() const { return mBuilder->GetMenuBar(); }
    // Dialog units to pixels, from the font's average character size.
    QRect MapDialogRect(int inX, int inY, int inWidth, int inHeight) const
    {
        return mBuilder->MapDialogRect(inX, inY, inWidth, inHeight);
    }

protected:
    void keyPressEvent(QKeyEvent* inEvent) override;

private:
    // The members that name the builder's controls.
    void FindNamedControls();
    void ConnectControls();
    void OnCommand(const CMenuEntry& inEntry);
    // First start: clears the flag at once so that the welcome is given once.
    // The welcome box and the File Locations dialog follow here.
    void RunFirstRunWelcome(Preferences& ioPreferences);
    void OnFileLocations();
    void OnEraseScans();
    // The desktop's file manager on the current function's data folder.
    void OnOpenDataFolder();
    // A new mode: stored in the preferences and shown, before the controller
    // writes its command.
    void ShowMode();
    // The table's state for the function and mode; a mode the function
    // lacks fails.
    std::uint16_t GetFunctionUIState() const;
    void ShowPicture(std::uint16_t inBitmap);
    void ApplyColorSet(std::uint16_t inColorSet);
    // The counters as the interface state formats them, 0 without a controller.
    void ShowCounters();
    void FormatCounter(QLabel* inCounter, std::uint16_t inFormat, std::int32_t inCount);
    void ShowEntryWarningText(const char* inText);

    // Destroyed in reverse: the controller (and its file) before the glue.
    std::unique_ptr<CMainWindowGlue> mGlue;
    std::unique_ptr<CController> mController;
    // Function, mode and entry state; drives mController.
    CWindowState mState;
    std::uint16_t mUIState = kNone16;
    CScanEntryEdit* mActiveEntryField = nullptr;

    std::unique_ptr<CMainDialogBuilder> mBuilder;
    QLabel* mPicture = nullptr;
    QButtonGroup* mModeButtons = nullptr;
    QLabel* mFirstPrompt = nullptr;
    QLabel* mSecondPrompt = nullptr;
    CScanEntryEdit* mFirstEntry = nullptr;
    CScanEntryEdit* mSecondEntry = nullptr;
    QPushButton* mNewButton = nullptr;
    QLabel* mEntryWarningIcon = nullptr;
    QLabel* mEntryWarningText = nullptr;
    std::array<QLabel*, kPreviousScanCount> mPreviousScans{};
    QLabel* mDataFileName = nullptr;
    QLabel* mFileWarningIcon = nullptr;
    QLabel* mFileWarningText = nullptr;
    QLabel* mPrimaryCounter = nullptr;
    QLabel* mSecondaryCounter = nullptr;
    QPushButton* mHiddenButton = nullptr;

    QColor mStripeColor;
    QColor mPaleStripeColor;
    int mBeepCount = 0;
    CWarningSound* mWarningSound = nullptr;
    CScanKeyRouter* mScanKeyRouter = nullptr;
    std::optional<CFSCException> mFailure;
};
