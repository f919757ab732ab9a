/*
 * Implements the test window: each CMainWindow callback appends a short line to mEvents before its
 * effect, mode and entry state are delegated to CWindowState, which also holds the controller to
 * call back, and the warning fields and the last detail mirror what a real window would show.
 */
#include "support/CRecordingWindow.h"

#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/CParseException.h"

// The glue holds this window's pointer; owning it as a member destroys it together with the
// window.
CRecordingWindow::CRecordingWindow() : mGlue(std::make_unique<CMainWindowGlue>(this)) {}

CRecordingWindow::~CRecordingWindow() = default;

void CRecordingWindow::SetFunction(std::uint16_t inFunction, std::uint16_t inMode)
{
    mState.Start(inFunction, inMode);
}

std::string CRecordingWindow::EventsText() const
{
    std::string text;
    for (const std::string& event : mEvents)
        text += event + "\n";
    return text;
}

int CRecordingWindow::Count(const std::string& inEvent) const
{
    int count = 0;
    for (const std::string& event : mEvents)
        count += event == inEvent ? 1 : 0;
    return count;
}

void CRecordingWindow::ClearEvents()
{
    mEvents.clear();
    // The file warning stays, since only ClearFileWarning removes it.
    mEntryWarning = kNone16;
}

void CRecordingWindow::SetMode(std::uint16_t inMode)
{
    // Logged before mState acts, so anything the controller logs from within the mode change comes
    // after "SetMode N".
    Log("SetMode " + std::to_string(inMode));
    mState.SetMode(inMode);
}

void CRecordingWindow::SetEntryState(std::uint16_t inEntryState)
{
    Log("SetEntryState " + std::to_string(inEntryState));
    mState.SetEntryState(inEntryState);
}

void CRecordingWindow::ShowMessage(std::uint16_t inMessage, const char* inDetail)
{
    Log("Message " + std::to_string(inMessage));
    // A null detail is stored as empty, so LastDetail does not keep an earlier message's detail.
    mLastDetail = inDetail != nullptr ? inDetail : "";
}

void CRecordingWindow::ShowFileWarning(std::uint16_t inFileWarning)
{
    Log("FileWarning " + std::to_string(inFileWarning));
    mFileWarning = inFileWarning;
}

void CRecordingWindow::ClearFileWarning()
{
    Log("ClearFileWarning");
    mFileWarning = kNone16;
}

void CRecordingWindow::ShowEntryWarning(std::uint16_t inEntryWarning)
{
    Log("EntryWarning " + std::to_string(inEntryWarning));
    mEntryWarning = inEntryWarning;
}

void CRecordingWindow::ShowParseError(const CParseException& inException, const char* inDetail)
{
    Log(std::string("ParseError ") + inException.what());
    mLastDetail = inDetail != nullptr ? inDetail : "";
}

bool CRecordingWindow::AskRemoveCutShortLine(const char* inLine, std::int32_t inScansKept)
{
    Log("AskRemoveCutShortLine " + std::string(inLine) + " " + std::to_string(inScansKept));
    // Every call gets the same fixed answer.
    return mCutShortLineAnswer;
}

void CRecordingWindow::StartOver()
{
    Log("StartOver");
    // Cleared before mState.StartOver, so a warning shown while the controller re-applies the mode
    // remains.
    mEntryWarning = kNone16;
    mState.StartOver();
}

void CRecordingWindow::Beep()
{
    Log("Beep");
}

void CRecordingWindow::Log(const std::string& inEvent)
{
    mEvents.push_back(inEvent);
}
