/*
 * Holds the window's function, mode and entry state. Start and a real mode change both reset the
 * entry state to target. Mode commands and start-over go to the attached controller, and do
 * nothing when none is attached.
 */
#include "CrossPlatform/CWindowState.h"

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCAssert.h"

void CWindowState::Start(std::uint16_t inFunction, std::uint16_t inMode)
{
    FSC_ASSERT_IN_RANGE(inFunction, 0, kFunctionCount - 1);
    FSC_ASSERT_IN_RANGE(inMode, kModeCheckIn, kModeCheckOutAlternate);
    mFunction = inFunction;
    mMode = inMode;
    mEntryState = kEntryStateTarget;
}

bool CWindowState::ChangeMode(std::uint16_t inMode)
{
    FSC_ASSERT_IN_RANGE(inMode, kModeCheckIn, kModeCheckOutAlternate);
    // The same mode is no change: false, and the entry state is kept.
    if (inMode == mMode)
        return false;
    mMode = inMode;
    mEntryState = kEntryStateTarget;
    return true;
}

void CWindowState::RecordModeCommand()
{
    if (mController != nullptr)
        mController->RecordModeCommand();
}

bool CWindowState::HasTargetField() const
{
    // With no function (kNone16) the target field counts as present; otherwise the function
    // table's mode entry decides. Without the field, SetEntryState refuses every change.
    return mFunction == kNone16 || CFunctionTable::GetMode(mFunction, mMode).mHasTarget;
}

bool CWindowState::SetEntryState(std::uint16_t inEntryState)
{
    // Not checked: the windows check it where it comes from, and tests set
    // one no window can hold to see the controllers' own checks.
    if (!HasTargetField() || inEntryState == mEntryState)
        return false;
    mEntryState = inEntryState;
    return true;
}

void CWindowState::StartOver()
{
    // Starting over reapplies the current mode through the controller.
    if (mController != nullptr)
        mController->ApplyMode();
}
