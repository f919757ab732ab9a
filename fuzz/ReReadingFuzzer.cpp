// Arbitrary bytes as the day's file of one of the thirteen functions (first
// byte: the function, second: the window's mode), chosen as the window
// chooses it. A file that re-reads is continued: the same counters as a
// read-only check, only the mode's command line added, and it still re-reads.
// A file that does not is reported as the check reports it, closed, and
// never extended, not even by the next scan; when its only damage is a last
// line cut short the window is asked, and the repair then takes that line
// alone and leaves a file that re-reads. What the re-reading tells an
// observer is each line once, in file order, and the lines it counts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CReadObserver.h"
#include "CrossPlatform/CTornLineRepair.h"
#include "CrossPlatform/FSCTypes.h"
#include "fuzz/CFuzzStation.h"
#include "support/CRecordingWindow.h"

namespace
{

// A window and the function's controller on the station's folder.
struct Chosen
{
    CRecordingWindow mWindow;
    std::unique_ptr<CController> mController;

    Chosen(std::uint16_t inFunction, std::uint16_t inMode)
    {
        mWindow.SetFunction(inFunction, inMode);
        mController = CFunctionTable::CreateController(inFunction, mWindow.GetGlue());
        mController->SetDataFolder(CFuzzStation::Get().Folder().c_str());
        mWindow.SetController(mController.get());
    }
    ~Chosen() { mWindow.SetController(nullptr); }
};

// Counts the told lines as the counters count them: in circulation a barcode
// read in check-in or in the material state, elsewhere every line.
class CToldLines : public CReadObserver
{
public:
    explicit CToldLines(std::uint16_t inFunction)
        : mIsCirculation(CFuzzStation::IsCirculation(inFunction))
    {
    }

    void LineRead(std::int32_t inLineNumber, std::uint16_t inMode, std::uint16_t inEntryState,
                  std::uint16_t inEntryType, const char* inEntry, const char* inTarget) override
    {
        mIsInOrder = mIsInOrder && inLineNumber == mLastLineNumber + 1 && inEntry != nullptr &&
                     inTarget != nullptr;
        mLastLineNumber = inLineNumber;
        if (inEntryType != kEntryTypeBarcode)
            return;
        if (!mIsCirculation || inMode == kModeCheckIn)
            ++mPrimary;
        else if (inEntryState == kEntryStateMaterial)
            ++mSecondary;
    }

    bool mIsCirculation;
    bool mIsInOrder = true;
    std::int32_t mLastLineNumber = 0;
    std::int32_t mPrimary = 0;
    std::int32_t mSecondary = 0;
};

std::string ModeCommandLine(CController& inController, std::uint16_t inMode)
{
    CommandEntry command;
    inController.GetCommand(inMode, command);
    char text[kEntryFieldSize];
    CController::GetCommandString(command.mCommand, text);
    return std::string(text) + "\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    if (inSize < 2)
        return 0;
    const std::uint16_t function = CFuzzStation::FunctionFrom(inData[0]);
    const std::uint16_t mode = CFuzzStation::ModeFrom(function, inData[1]);
    CFuzzStation& station = CFuzzStation::Get();
    station.WriteDayFile(function, inData + 2, inSize - 2);
    const std::string original = station.ReadDayFile(function);

    Chosen checked(function, mode);
    CToldLines told(function);
    checked.mController->SetReadObserver(&told);
    const bool isClean = checked.mController->CheckFile(station.DayFilePath(function).c_str());
    const CFuzzStation::State checkedState = CFuzzStation::StateOf(*checked.mController);
    CFuzzStation::Require(station.ReadDayFile(function) == original, "a check writes nothing");
    CFuzzStation::Require(told.mIsInOrder, "each line is told once, in file order");
    CFuzzStation::Require(!isClean || (told.mPrimary == checkedState.mPrimary &&
                                       told.mSecondary == checkedState.mSecondary),
                          "the lines told as counted are those the counters count",
                          CFuzzStation::Describe(checkedState));

    Chosen opened(function, mode);
    opened.mController->OpenFile();
    const CFuzzStation::State openedState = CFuzzStation::StateOf(*opened.mController);
    const std::string detail = "checked: " + CFuzzStation::Describe(checkedState) +
                               "\nopened: " + CFuzzStation::Describe(openedState) + "\nevents:\n" +
                               opened.mWindow.EventsText();

    if (!isClean)
    {
        CFuzzStation::Require(!opened.mController->IsFileOpen(), "a damaged file is closed",
                              detail);
        // The report, then perhaps the question (answered No).
        std::vector<std::string> events = opened.mWindow.Events();
        const bool isAsked =
            !events.empty() && events.back().rfind("AskRemoveCutShortLine ", 0) == 0;
        if (isAsked)
            events.pop_back();
        CFuzzStation::Require(events == checked.mWindow.Events(),
                              "opening reports what the check reports", detail);
        std::size_t kept = 0;
        const bool isCutShort =
            CTornLineRepair::Examine(original, kept) == CTornLineRepair::kCutShort;
        CFuzzStation::Require(!isAsked || isCutShort, "only a last line cut short is offered",
                              detail);
        CFuzzStation::Require(opened.mWindow.GetFileWarning() != kNone16,
                              "a damaged file is reported", detail);
        CFuzzStation::Require(openedState == checkedState,
                              "the lines read before the damage stay, as the check shows them",
                              detail);
        // The next scan tries again and finds the file as damaged as before.
        opened.mController->HandleEntry("1");
        CFuzzStation::Require(station.ReadDayFile(function) == original,
                              "a damaged file is never extended", detail);
        if (!isAsked)
            return 0;

        // Yes: the repair takes the line cut short and nothing else.
        const std::string path = station.DayFilePath(function);
        Chosen repairing(function, mode);
        CTornLineRepair::Report report;
        CFuzzStation::Require(repairing.mController->RepairFile(path.c_str(), false, report) ==
                                  CTornLineRepair::kRepaired,
                              "what is offered is repaired", report.mProblem);
        std::remove(report.mCopyPath.c_str());
        CFuzzStation::Require(station.ReadDayFile(function) == original.substr(0, kept),
                              "the repair cuts the file back to its last line end", detail);
        Chosen repaired(function, mode);
        CFuzzStation::Require(repaired.mController->CheckFile(path.c_str()),
                              "a repaired file re-reads", repaired.mWindow.EventsText());
        return 0;
    }

    CFuzzStation::Require(opened.mController->IsFileOpen(), "a clean file is opened", detail);
    CFuzzStation::Require(opened.mWindow.GetFileWarning() == kNone16,
                          "a clean file shows no warning", detail);
    CFuzzStation::Require(openedState.mPrimary == checkedState.mPrimary &&
                              openedState.mSecondary == checkedState.mSecondary,
                          "opening counts what the check counts", detail);
    const std::string added =
        CFuzzStation::IsCirculation(function) ? ModeCommandLine(*opened.mController, mode) : "";
    CFuzzStation::Require(station.ReadDayFile(function) == original + added,
                          "opening adds the mode's command line and nothing else", detail);

    // What the window now shows is what the next reading finds.
    Chosen again(function, opened.mWindow.GetMode());
    CFuzzStation::Require(again.mController->CheckFile(station.DayFilePath(function).c_str()),
                          "a continued file still re-reads", again.mWindow.EventsText());
    const CFuzzStation::State againState = CFuzzStation::StateOf(*again.mController);
    CFuzzStation::Require(againState == openedState, "re-reading gives what the window shows",
                          detail + "\nagain: " + CFuzzStation::Describe(againState));
    return 0;
}
