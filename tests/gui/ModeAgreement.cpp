// Every layer that knows a function's modes agrees with the catalogue: the
// desktop window's state table and the window itself, the command-line tool's
// window and the test window, and the preferences' check of a stored mode.

#include <QPushButton>
#include <QTest>

#include <cstdint>

#include "CommandLine/CHeadlessWindow.h"
#include "CommandLine/CModeNames.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/FSCTypes.h"
#include "Windows/CPreferencesManager.h"
#include "Windows/CScanEntryEdit.h"
#include "Windows/CWindowResources.h"
#include "support/CRecordingWindow.h"
#include "support/QtWindowHelpers.h"

namespace
{

// Each mode is also used as an index into mModes and as an offset from kIdCheckInButton, so the
// mode buttons' ids must follow this order.
constexpr std::uint16_t kModes[] = {kModeCheckIn, kModeCheckOut, kModeCheckOutAlternate};

// The table's cell of control inId in interface state inUIState.
const CUIStateCell& Cell(std::uint16_t inUIState, std::uint16_t inId)
{
    // Finds the control's position in the shared id list and uses it as the index into the state's
    // cells. An id that is not listed stops the whole run with qFatal rather than failing one
    // test.
    const CUIState& state = CWindowResources::GetUIState(inUIState);
    const auto ids = CWindowResources::GetUIStateControlIds();
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (ids[i] == inId)
            return state.mCells[i];
    }
    qFatal("control %u has no cell", unsigned(inId));
}

QByteArray Where(std::uint16_t inFunction, std::uint16_t inMode)
{
    // A label for failure messages, for example the function's name followed by " mode 2".
    return QByteArray(CFunctionTable::Get(inFunction).mName) + " mode " +
           QByteArray::number(inMode);
}

// The entry state a window holds after it was asked for the material state.
template <class TWindow> std::uint16_t AfterMaterial(TWindow& ioWindow)
{
    // Asks first and then reads back, so a window that refuses the material state shows up as
    // still being in the target state.
    ioWindow.SetEntryState(kEntryStateMaterial);
    return ioWindow.GetEntryState();
}

} // namespace

class ModeAgreementTest : public CWindowTest
{
    Q_OBJECT

private slots:
    // For each function and each of the three modes, checks that the state table agrees with the
    // catalogue: the states that exist, the second entry and the New button, the mode buttons and
    // both counters' formats.
    void theStateTableShowsTheCataloguesModes()
    {
        for (std::uint16_t function = 0; function < kFunctionCount; ++function)
        {
            const CFunctionInfo& info = CFunctionTable::Get(function);
            const bool showsModes = info.GetModeCount() > 1;
            // A function's check-in state always exists and stands in for the modes it lacks.
            const std::uint16_t checkIn =
                CWindowResources::GetFunctionUIState(function, kModeCheckIn);
            QVERIFY2(checkIn != kNone16, info.mName);
            for (std::uint16_t mode : kModes)
            {
                const QByteArray where = Where(function, mode);
                const CModeInfo& row = CFunctionTable::GetMode(function, mode);
                const std::uint16_t uiState = CWindowResources::GetFunctionUIState(function, mode);
                if (!row.mExists)
                {
                    // A mode the function lacks has no state of its own.
                    QVERIFY2(uiState == kNone16 || uiState == checkIn, where);
                    QVERIFY2(!Cell(checkIn, kIdCheckInButton + mode).mVisible, where);
                    QVERIFY2(info.IsCirculation() || uiState == checkIn, where);
                    continue;
                }
                QVERIFY2(uiState != kNone16, where);
                // The second entry field and the New button are visible exactly where the mode has
                // a target.
                QCOMPARE(Cell(uiState, kIdSecondEntry).mVisible, row.mHasTarget);
                QCOMPARE(Cell(uiState, kIdNewButton).mVisible, row.mHasTarget);
                for (std::uint16_t button : kModes)
                {
                    const CUIStateCell& cell = Cell(uiState, kIdCheckInButton + button);
                    // A mode button is visible only when the function has more than one mode and
                    // that mode exists, and only the current mode's button is checked. For a
                    // one-mode function, no button is visible or checked.
                    QCOMPARE(cell.mVisible, showsModes && info.mModes[button].mExists);
                    QCOMPARE(cell.mChecked, showsModes && button == mode);
                }
                // Compares the bytes of the resource string with the catalogue's format string.
                QCOMPARE(QByteArray(CWindowResources::GetString(
                             Cell(uiState, kIdPrimaryCounter).mResource)),
                         QByteArray(info.mPrimaryFormat));
                const CUIStateCell& secondary = Cell(uiState, kIdSecondaryCounter);
                // The secondary counter is visible only when the catalogue gives a secondary
                // format.
                QCOMPARE(secondary.mVisible, info.mSecondaryFormat != nullptr);
                if (info.mSecondaryFormat != nullptr)
                    QCOMPARE(QByteArray(CWindowResources::GetString(secondary.mResource)),
                             QByteArray(info.mSecondaryFormat));
            }
        }
    }

    void everyWindowTakesTheMaterialStateWhereTheCatalogueHasATarget()
    {
        for (std::uint16_t function = 0; function < kFunctionCount; ++function)
        {
            for (std::uint16_t mode : kModes)
            {
                const QByteArray where = Where(function, mode);
                // A mode with a target takes the material state; one without stays in the target
                // state.
                const std::uint16_t expected = CFunctionTable::GetMode(function, mode).mHasTarget
                                                   ? kEntryStateMaterial
                                                   : kEntryStateTarget;
                // Both the command-line window and the recording window from the test support must
                // agree for every function and mode, including modes the function lacks.
                CHeadlessWindow headless(function, mode);
                QVERIFY2(AfterMaterial(headless) == expected, where);
                CRecordingWindow recording;
                recording.SetFunction(function, mode);
                QVERIFY2(AfterMaterial(recording) == expected, where);
            }
        }
    }

    void theDesktopWindowTakesTheMaterialStateWhereTheCatalogueHasATarget()
    {
        // The data folder is created before Start so the desktop window can open.
        CFSCPlatform::CreateDefaultDataFolder();
        QVERIFY(Start(kFunctionLibraryCirculation, kModeCheckIn));
        for (std::uint16_t function = 0; function < kFunctionCount; ++function)
        {
            // Starts each function in check-in and then walks its modes by number from zero up to
            // GetModeCount.
            mWindow->SetFunction(function, kModeCheckIn);
            for (std::uint16_t mode = 0; mode < CFunctionTable::Get(function).GetModeCount();
                 ++mode)
            {
                const QByteArray where = Where(function, mode);
                const bool hasTarget = CFunctionTable::GetMode(function, mode).mHasTarget;
                mWindow->GetGlue()->SetMode(mode);
                QVERIFY2(mWindow->GetMode() == mode, where);
                // After a mode change, entry starts over in the target state.
                QVERIFY2(mWindow->GetEntryState() == kEntryStateTarget, where);
                mWindow->GetGlue()->SetEntryState(kEntryStateMaterial);
                QVERIFY2(mWindow->GetEntryState() ==
                             (hasTarget ? kEntryStateMaterial : kEntryStateTarget),
                         where);
                auto* second = Control<CScanEntryEdit>(*mWindow, kIdSecondEntry);
                QVERIFY2(second->isVisible() == hasTarget, where);
                // Without a target, the second entry must be hidden as well as out of use; with a
                // target it must be both visible and enabled.
                QVERIFY2((second->isVisible() && second->isEnabled()) == hasTarget, where);
            }
        }
        // No failure may have built up over the whole pass of functions and modes.
        QVERIFY(!mWindow->GetFailure());
    }

    void storedModesAreKeptWhereTheWindowCanShowThem()
    {
        for (std::uint16_t function = 0; function < kFunctionCount; ++function)
        {
            const CFunctionInfo& info = CFunctionTable::Get(function);
            for (std::uint16_t mode : kModes)
            {
                const QByteArray where = Where(function, mode);
                // Starts from the defaults so that only the stored function and mode differ, then
                // checks what Validate keeps.
                Preferences preferences;
                CPreferencesManager::SetDefaults(&preferences);
                preferences.lastFunction = function;
                preferences.lastMode = mode;
                CPreferencesManager::Validate(&preferences);
                const bool kept = preferences.lastMode == mode;
                // Validate either keeps the stored mode or puts check-in in its place.
                QVERIFY2(kept || preferences.lastMode == kModeCheckIn, where);
                // A circulation function starts only in a mode it has; the
                // others show the same in every mode.
                QVERIFY2(kept == (!info.IsCirculation() || info.mModes[mode].mExists), where);
                if (kept)
                    QVERIFY2(CWindowResources::GetFunctionUIState(function, mode) != kNone16,
                             where);
            }
        }
    }

    void theCommandLineNamesTheModesTheCatalogueHas()
    {
        for (std::uint16_t function = 0; function < kFunctionCount; ++function)
        {
            for (std::uint16_t mode : kModes)
            {
                const QByteArray where = Where(function, mode);
                const char* name = CModeNames::GetName(function, mode);
                // A name exists exactly for the modes the catalogue has.
                QVERIFY2((name != nullptr) == CFunctionTable::GetMode(function, mode).mExists,
                         where);
                if (name == nullptr)
                    continue;
                std::uint16_t found = kNone16;
                // Find turns the name back into the same mode for that function.
                QVERIFY2(CModeNames::Find(name, function, found), where);
                QVERIFY2(found == mode, where);
            }
        }
    }
};

QTEST_MAIN(ModeAgreementTest)
#include "ModeAgreement.moc"
