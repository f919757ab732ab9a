/*
 * Stands in for the desktop window with no display. Mode and entry state are kept in a
 * CWindowState that drives the controller. Messages, warnings and beeps become fields and a list
 * that the tool reads afterwards. Each index is range-checked before it selects a text or is
 * stored.
 */
#include "CommandLine/CHeadlessWindow.h"

#include "CrossPlatform/CParseException.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCTexts.h"

CHeadlessWindow::CHeadlessWindow(std::uint16_t inFunction, std::uint16_t inMode) : mGlue(this)
{
    // The function, mode and entry-state checks keep every stored value a valid index for the
    // tables the desktop window would use.
    FSC_ASSERT_IN_RANGE(inFunction, 0, kFunctionCount - 1);
    FSC_ASSERT_IN_RANGE(inMode, 0, 2);
    mState.Start(inFunction, inMode);
}

std::uint16_t CHeadlessWindow::GetMode()
{
    return mState.GetMode();
}

std::uint16_t CHeadlessWindow::GetEntryState()
{
    return mState.GetEntryState();
}

void CHeadlessWindow::SetMode(std::uint16_t inMode)
{
    FSC_ASSERT_IN_RANGE(inMode, 0, 2);
    mState.SetMode(inMode);
}

void CHeadlessWindow::SetEntryState(std::uint16_t inEntryState)
{
    FSC_ASSERT_IN_RANGE(inEntryState, 0, 1);
    mState.SetEntryState(inEntryState);
}

void CHeadlessWindow::ShowMessage(std::uint16_t inMessage, const char* inDetail)
{
    FSC_ASSERT_IN_RANGE(inMessage, 0, kMessageCount - 1);
    // The index has been checked above, so kMessageTexts is never read out of its range.
    mMessages.push_back({inMessage, WithDetail(kMessageTexts[inMessage], inDetail)});
}

void CHeadlessWindow::ShowFileWarning(std::uint16_t inFileWarning)
{
    FSC_ASSERT_IN_RANGE(inFileWarning, 0, kFileWarningCount - 1);
    // Only one file warning is kept; a new one replaces the last.
    mFileWarning = inFileWarning;
}

void CHeadlessWindow::ClearFileWarning()
{
    mFileWarning = kNone16;
}

void CHeadlessWindow::ShowEntryWarning(std::uint16_t inEntryWarning)
{
    FSC_ASSERT_IN_RANGE(inEntryWarning, 0, kEntryWarningCount - 1);
    mEntryWarning = inEntryWarning;
}

void CHeadlessWindow::ShowParseError(const CParseException& inException, const char* inDetail)
{
    // kNone16 marks a message whose text comes from the exception rather than from kMessageTexts.
    mMessages.push_back({kNone16, WithDetail(inException.what(), inDetail)});
}

bool CHeadlessWindow::AskRemoveCutShortLine(const char* inLine, std::int32_t /*inScansKept*/)
{
    // Instead of the question, the way out it offers.
    mMessages.push_back({kNone16, "the last line, \"" + std::string(inLine) +
                                      "\", was cut short and never recorded as a scan; "
                                      "\"corvale-scans repair FILE\" removes it"});
    // Returning false declines the removal, so the file is left exactly as it was read.
    return false;
}

void CHeadlessWindow::StartOver()
{
    // There are no fields to empty; the entry warning belongs to the entry
    // being handled and stays.
    mState.StartOver();
}

void CHeadlessWindow::Beep()
{
    // Counted rather than sounded; only ClearEntryWarning sets the count back to zero.
    ++mBeepCount;
}

void CHeadlessWindow::ClearEntryWarning()
{
    mEntryWarning = kNone16;
    mBeepCount = 0;
}

std::vector<CHeadlessWindow::Message> CHeadlessWindow::TakeMessages()
{
    std::vector<Message> messages;
    // The swap leaves mMessages empty, so each message is handed out by one call only.
    messages.swap(mMessages);
    return messages;
}
