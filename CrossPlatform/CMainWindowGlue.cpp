/*
 * Passes each controller call on to a CMainWindow, first asserting that any enumerated argument
 * lies in its range. Modes run from check-in to alternate check-out, and entry states from target
 * to material. Messages, file warnings and entry warnings must lie below their counts. Getters,
 * ClearFileWarning, ShowParseError, StartOver and Beep pass straight through.
 */
#include "CrossPlatform/CMainWindowGlue.h"

#include "CrossPlatform/CMainWindow.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCTypes.h"

// The window is not owned here, and a null one fails this assertion, so no later call checks
// mWindow.
CMainWindowGlue::CMainWindowGlue(CMainWindow* inWindow) : mWindow(inWindow)
{
    FSC_ASSERT_NOT_NULL(inWindow);
}

std::uint16_t CMainWindowGlue::GetMode()
{
    return mWindow->GetMode();
}

std::uint16_t CMainWindowGlue::GetEntryState()
{
    return mWindow->GetEntryState();
}

void CMainWindowGlue::SetMode(std::uint16_t inMode)
{
    FSC_ASSERT_IN_RANGE(inMode, kModeCheckIn, kModeCheckOutAlternate);
    mWindow->SetMode(inMode);
}

void CMainWindowGlue::SetEntryState(std::uint16_t inEntryState)
{
    FSC_ASSERT_IN_RANGE(inEntryState, kEntryStateTarget, kEntryStateMaterial);
    mWindow->SetEntryState(inEntryState);
}

void CMainWindowGlue::ShowMessage(std::uint16_t inMessage, const char* inDetail)
{
    // Only the seven messages: the erase confirmations behind them in the
    // window's table are the window's own.
    FSC_ASSERT_IN_RANGE(inMessage, 0, kMessageCount - 1);
    mWindow->ShowMessage(inMessage, inDetail);
}

void CMainWindowGlue::ShowFileWarning(std::uint16_t inFileWarning)
{
    FSC_ASSERT_IN_RANGE(inFileWarning, 0, kFileWarningCount - 1);
    mWindow->ShowFileWarning(inFileWarning);
}

void CMainWindowGlue::ClearFileWarning()
{
    mWindow->ClearFileWarning();
}

void CMainWindowGlue::ShowEntryWarning(std::uint16_t inEntryWarning)
{
    // 5, 6 and 7 have no text but lie inside the bounds.
    FSC_ASSERT_IN_RANGE(inEntryWarning, 0, kEntryWarningCount - 1);
    mWindow->ShowEntryWarning(inEntryWarning);
}

// No bounds to check: the exception carries its own message text.
void CMainWindowGlue::ShowParseError(const CParseException& inException, const char* inDetail)
{
    mWindow->ShowParseError(inException, inDetail);
}

bool CMainWindowGlue::AskRemoveCutShortLine(const char* inLine, std::int32_t inScansKept)
{
    // A cut-short line with no readable text must come as an empty string, never null.
    FSC_ASSERT_NOT_NULL(inLine);
    return mWindow->AskRemoveCutShortLine(inLine, inScansKept);
}

void CMainWindowGlue::StartOver()
{
    mWindow->StartOver();
}

void CMainWindowGlue::Beep()
{
    mWindow->Beep();
}
