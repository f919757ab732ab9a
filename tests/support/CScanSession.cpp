/*
 * Drives one function's controller for tests as the window would. The first session of a folder
 * creates the temporary folder, makes it HOME and the current directory and pins the date;
 * siblings share that folder through a shared_ptr and leave both alone. Choose and ChooseToCheck
 * each Leave first, build a controller through CFunctionTable and attach it to the window. The
 * remaining helpers derive paths from the pinned date and translate the window's event log back
 * into texts.
 */
#include "support/CScanSession.h"

#include <cstring>

#include "CrossPlatform/CCirculationController.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"

CScanSession::CScanSession(std::uint16_t inFunction, std::uint16_t inMode)
    : CScanSession(inFunction, inMode, nullptr)
{
}

CScanSession::CScanSession(std::uint16_t inFunction, std::uint16_t inMode,
                           const CScanSession* inSibling)
    : mFolder(inSibling != nullptr ? inSibling->mFolder : std::make_shared<CTempFolder>()),
      mFunction(inFunction)
{
    if (inSibling == nullptr)
    {
        mFolder->BecomeHomeAndCurrentDirectory();
        // Pinned once, so every sibling computes the same DayFilePath.
        CFSCPlatform::PinDate(2007, 3, 5);
    }
    mWindow.SetFunction(inFunction, inMode);
}

CScanSession::~CScanSession()
{
    // Detaches and destroys the controller while the folder still exists.
    Leave();
    // A count of one means no sibling still holds the folder, so only the last session to go
    // unpins the date.
    if (mFolder.use_count() == 1)
        CFSCPlatform::UnpinDate();
}

void CScanSession::Choose()
{
    // The window's pointer is cleared before the reset, so it never refers to a destroyed
    // controller.
    Leave();
    mWindow.SetFunction(mFunction, mWindow.GetMode());
    mController = CFunctionTable::CreateController(mFunction, mWindow.GetGlue());
    // The data folder is set before OpenFile, which opens the day's file in it.
    mController->SetDataFolder(Folder().c_str());
    mWindow.SetController(mController.get());
    mController->OpenFile();
}

bool CScanSession::ChooseToCheck()
{
    Leave();
    mWindow.SetFunction(mFunction, mWindow.GetMode());
    mController = CFunctionTable::CreateController(mFunction, mWindow.GetGlue());
    mWindow.SetController(mController.get());
    // No data folder here: the check is given the day file's full path instead.
    return mController->CheckFile(DayFilePath().c_str());
}

std::unique_ptr<CScanSession> CScanSession::Sibling(std::uint16_t inMode) const
{
    return std::unique_ptr<CScanSession>(new CScanSession(mFunction, inMode, this));
}

void CScanSession::Leave()
{
    mWindow.SetController(nullptr);
    mController.reset();
}

std::string CScanSession::Folder() const
{
    return mFolder->Path() + "/";
}

std::string CScanSession::DayFilePath() const
{
    const CFSCPlatform::Date date = CFSCPlatform::GetLocalDate();
    char name[64];
    // With the pinned date this gives "2007-03-05.txt", which is then prefixed by the function's
    // file name base.
    std::snprintf(name, sizeof name, "%04d-%02d-%02d.txt", date.mYear, date.mMonth, date.mDay);
    return Folder() + CFunctionTable::Get(mFunction).mFileNameBase + name;
}

std::string CScanSession::DayFileBytes() const
{
    return CTempFolder::ReadFile(DayFilePath());
}

void CScanSession::WriteDayFile(const std::string& inBytes) const
{
    CTempFolder::WriteFile(DayFilePath(), inBytes);
}

std::vector<std::string> CScanSession::DisplayLines(const CController& inController)
{
    const auto lines = inController.GetPreviousScans();
    return std::vector<std::string>(lines.begin(), lines.end());
}

std::string CScanSession::Target(const CController& inController)
{
    const auto* circulation = dynamic_cast<const CCirculationController*>(&inController);
    if (circulation == nullptr)
        return "";
    // strnlen bounds the length by kEntryFieldSize, so a target filling the whole field without a
    // terminator is still read within it.
    return std::string(circulation->GetTarget(),
                       strnlen(circulation->GetTarget(), kEntryFieldSize));
}

std::vector<std::string> CScanSession::EntryWarnings() const
{
    static const std::string kPrefix = "EntryWarning ";
    std::vector<std::string> warnings;
    for (const std::string& event : mWindow.Events())
    {
        if (event.compare(0, kPrefix.size(), kPrefix) == 0)
            warnings.emplace_back(kEntryWarningTexts[std::stoi(event.substr(kPrefix.size()))]);
    }
    return warnings;
}

std::string CScanSession::LastMessage() const
{
    static const std::string kParseError = "ParseError ";
    static const std::string kMessage = "Message ";
    std::string message;
    for (const std::string& event : mWindow.Events())
    {
        // Each later match replaces the earlier one, so the last message or parse error wins; a
        // parse error's text is taken as logged.
        if (event.compare(0, kParseError.size(), kParseError) == 0)
            message = event.substr(kParseError.size());
        else if (event.compare(0, kMessage.size(), kMessage) == 0)
            message = kMessageTexts[std::stoi(event.substr(kMessage.size()))];
    }
    return message;
}

std::string CScanSession::Lines(const std::vector<std::string>& inLines)
{
    std::string bytes;
    for (const std::string& line : inLines)
        bytes += line + "\r\n";
    return bytes;
}
