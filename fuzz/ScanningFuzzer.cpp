// Live scanning with arbitrary input: the first byte chooses the function,
// the second the window's starting mode, and every further line (up to LF, a
// CR before it dropped) is one action. A line that begins with NUL is a
// button: "\0N" New, "\0M" and a byte a mode button, "\0C" the function
// chosen again; any other line is an entry scanned into the field, bytes as
// they come. Whenever the function is chosen again, and at the end, a fresh
// controller re-reads the file read-only and must find what the window shows:
// the same counters, the same thirteen display lines, the same target.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTypes.h"
#include "fuzz/CFuzzStation.h"
#include "support/CRecordingWindow.h"

namespace
{

constexpr char kButton = '\0';
constexpr char kNewButton = 'N';
constexpr char kModeButton = 'M';
constexpr char kChooseAgain = 'C';

// The window with its function chosen, as the desktop window holds it.
class Station
{
public:
    Station(std::uint16_t inFunction, std::uint16_t inMode) : mFunction(inFunction)
    {
        mWindow.SetFunction(inFunction, inMode);
    }
    ~Station() { mWindow.SetController(nullptr); }

    void Choose()
    {
        mWindow.SetController(nullptr);
        mController.reset();
        mWindow.SetFunction(mFunction, mWindow.GetMode());
        mController = CFunctionTable::CreateController(mFunction, mWindow.GetGlue());
        mController->SetDataFolder(CFuzzStation::Get().Folder().c_str());
        mWindow.SetController(mController.get());
        mController->OpenFile();
    }

    CRecordingWindow mWindow;
    std::unique_ptr<CController> mController;

private:
    std::uint16_t mFunction;
};

// The window's state must be what a fresh reading of the file gives.
void RequireFileMatchesWindow(std::uint16_t inFunction, Station& inLive)
{
    const CFuzzStation::State shown = CFuzzStation::StateOf(*inLive.mController);
    CFuzzStation::Require(inLive.mWindow.GetFileWarning() == kNone16,
                          "live scanning never finds its file damaged",
                          inLive.mWindow.EventsText());

    CRecordingWindow window;
    window.SetFunction(inFunction, inLive.mWindow.GetMode());
    std::unique_ptr<CController> checker =
        CFunctionTable::CreateController(inFunction, window.GetGlue());
    window.SetController(checker.get());
    const bool isClean = checker->CheckFile(CFuzzStation::Get().DayFilePath(inFunction).c_str());
    const CFuzzStation::State read = CFuzzStation::StateOf(*checker);
    window.SetController(nullptr);

    const std::string detail = "shown: " + CFuzzStation::Describe(shown) +
                               "\nread: " + CFuzzStation::Describe(read) + "\nfile:\n" +
                               CFuzzStation::Get().ReadDayFile(inFunction) + "\nevents:\n" +
                               window.EventsText();
    CFuzzStation::Require(isClean, "the file live scanning wrote re-reads", detail);
    CFuzzStation::Require(read == shown, "re-reading the file gives what the window shows", detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    if (inSize < 2)
        return 0;
    const std::uint16_t function = CFuzzStation::FunctionFrom(inData[0]);
    const std::uint16_t modeCount = CFunctionTable::Get(function).GetModeCount();
    CFuzzStation::Get().RemoveDayFile(function);

    Station live(function, CFuzzStation::ModeFrom(function, inData[1]));
    live.Choose();

    const std::string actions(reinterpret_cast<const char*>(inData) + 2, inSize - 2);
    std::size_t start = 0;
    while (start < actions.size())
    {
        std::size_t end = actions.find('\n', start);
        if (end == std::string::npos)
            end = actions.size();
        std::string line = actions.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        if (line.empty() || line[0] != kButton)
        {
            live.mController->HandleEntry(line.c_str());
            continue;
        }
        const char button = line.size() > 1 ? line[1] : kNewButton;
        if (button == kModeButton)
        {
            const auto choice = static_cast<std::uint8_t>(line.size() > 2 ? line[2] : 0);
            live.mWindow.SetMode(static_cast<std::uint16_t>(choice % modeCount));
        }
        else if (button == kChooseAgain)
        {
            RequireFileMatchesWindow(function, live);
            const CFuzzStation::State before = CFuzzStation::StateOf(*live.mController);
            live.Choose();
            const CFuzzStation::State after = CFuzzStation::StateOf(*live.mController);
            CFuzzStation::Require(after.mPrimary == before.mPrimary &&
                                      after.mSecondary == before.mSecondary,
                                  "choosing the function again keeps the counters",
                                  "before: " + CFuzzStation::Describe(before) +
                                      "\nafter: " + CFuzzStation::Describe(after));
        }
        else
        {
            live.mWindow.StartOver();
        }
    }
    RequireFileMatchesWindow(function, live);
    return 0;
}
