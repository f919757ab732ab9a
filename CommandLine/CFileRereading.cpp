/*
 * Re-reads one scan file, read-only, through a controller made for the file's function and a
 * headless window, and sorts the result into clean, corrupt or unreadable, keeping the reason in
 * mProblem. The constructor takes the function from the file's name when none is given. Read then
 * checks that a function was found and that the path is a readable regular file before it builds
 * the window and controller. So GetController has something to return only after a Read that got
 * that far. ReadCleanly and DescribeProblem turn Read's outcome into one line on the errors
 * stream.
 */
#include "CommandLine/CFileRereading.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <utility>

#include "CommandLine/CHeadlessWindow.h"
#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"

namespace
{

// Only '/' counts as a separator: "scans/a.txt" gives "a.txt", and a path without a slash is
// returned whole.
std::string BaseName(const std::string& inPath)
{
    const std::size_t slash = inPath.find_last_of('/');
    return slash == std::string::npos ? inPath : inPath.substr(slash + 1);
}

} // namespace

CFileRereading::CFileRereading(std::string inPath, std::uint16_t inFunction)
    : mPath(std::move(inPath)), mFunction(inFunction)
{
    // left kNone16 when the name is no day's file name
    if (mFunction == kNone16)
        CFunctionTable::FindByFileName(BaseName(mPath).c_str(), mFunction);
}

CFileRereading::~CFileRereading() = default;

CFileRereading::Outcome CFileRereading::Read(CReadObserver* inObserver)
{
    // Without a function no controller can be made, so this refuses before the file is touched at
    // all.
    if (mFunction == kNone16)
    {
        mProblem = "the name is no day's scan file of a function; name the function with "
                   "--function";
        return kUnreadable;
    }
    // Checked before any window or controller is made, so a missing, non-regular or forbidden path
    // is reported with the system's own reason.
    const std::string why = WhyUnreadable(mPath);
    if (!why.empty())
    {
        mProblem = "cannot be read: " + why;
        return kUnreadable;
    }

    // The controller is created with the window's glue, so the window comes first; the window is
    // then given the controller so that its mode changes and StartOver drive it.
    mWindow = std::make_unique<CHeadlessWindow>(mFunction, kModeCheckIn);
    mController = CFunctionTable::CreateController(mFunction, mWindow->GetGlue());
    mWindow->SetController(mController.get());
    // The observer is attached only for the re-read and cleared after it, so the controller holds
    // no pointer to it once Read returns.
    mController->SetReadObserver(inObserver);
    const CRereadOutcome found = mController->Reread(mPath.c_str());
    mController->SetReadObserver(nullptr);

    switch (found.mKind)
    {
    case CRereadOutcome::kClean:
        mProblem.clear();
        return kClean;
    case CRereadOutcome::kCorrupt:
        // mParseError is used only in this case, where the controller found a line it could not
        // parse.
        mProblem = found.mParseError->what();
        return kCorrupt;
    case CRereadOutcome::kNotOpened:
        // A file that cannot be read says nothing of its lines: never corrupt.
        mProblem = "cannot be read: " + (found.mReason.empty()
                                             ? std::string(kMessageTexts[kMessageCannotOpen])
                                             : found.mReason);
        return kUnreadable;
    // Falls through to the general unreadable message below, as would any kind the switch does not
    // name.
    case CRereadOutcome::kReadFailed:
        break;
    }
    mProblem = "cannot be read: " +
               (found.mReason.empty() ? std::string("reading it failed") : found.mReason);
    return kUnreadable;
}

bool CFileRereading::ReadCleanly(CReadObserver* inObserver, std::ostream& outErrors)
{
    const Outcome outcome = Read(inObserver);
    if (outcome == kClean)
        return true;
    outErrors << kToolName << ": " << DescribeProblem(outcome) << '\n';
    return false;
}

std::string CFileRereading::DescribeProblem(Outcome inOutcome) const
{
    // An outcome of kCorrupt with mProblem "X" gives "PATH: corrupt: X"; kUnreadable gives "PATH:
    // X".
    return mPath + ": " + (inOutcome == kCorrupt ? "corrupt: " : "") + mProblem;
}

std::string CFileRereading::WhyUnreadable(const std::string& inPath)
{
    // stat and open go through CFSCSystemCalls and are retried when a signal interrupts them.
    CFSCSystemCalls& calls = CFSCSystemCalls::Current();
    struct stat status;
    if (RetryOnInterrupt([&] { return calls.stat(inPath.c_str(), &status); }) != 0)
        return std::strerror(errno);
    // A directory may pass stat and even open, yet it holds no lines to re-read.
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    // Opening proves only that this process may read the file; nothing is read, and the descriptor
    // is closed at once.
    const int descriptor =
        RetryOnInterrupt([&] { return calls.open(inPath.c_str(), O_RDONLY | O_CLOEXEC, 0); });
    if (descriptor < 0)
        return std::strerror(errno);
    calls.close(descriptor);
    return std::string();
}
