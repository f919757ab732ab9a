/*
 * Runs one station function's controller over a power-cut model of the file system and checks
 * every device state a cut could leave. The constructor makes its folder the home and current
 * directory and pins the date. StorePreferences and WriteDayFile lay down files, and Start arms
 * the model. Choose, Scan, Erase and SavePreferences then drive the controller, adding events
 * stamped with the model's call count to mEvents, with mSent and mRecords alongside. CheckEveryCut
 * disarms and writes sampled states back for each cut. CheckState then loads the preferences and
 * reopens the day's file in a fresh controller, judging both against what ExpectedAt says had been
 * acknowledged by that call.
 */
#include "support/CPowerCutStation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CTornLineRepair.h"
#include "CrossPlatform/FSCTexts.h"

namespace
{

// Default cap on states checked per cut, replaced by a positive CORVALE_POWER_CUT_STATES.
constexpr std::size_t kStatesPerCut = 256;
// Default seed for drawing states, replaced by CORVALE_POWER_CUT_SEED so a failing draw can be
// repeated.
constexpr std::uint32_t kSeed = 20070305;

// True only for a line spelled exactly as one of kCommandStrings; used on lines read back from the
// file.
bool IsCommandLine(const std::string& inLine)
{
    for (const char* command : kCommandStrings)
        if (inLine == command)
            return true;
    return false;
}

// What a barcode or a command is called in the file: case as scanned for a
// barcode, the table's spelling for a command.
bool IsCommandEntry(const std::string& inEntry)
{
    // Lengths are compared first, so std::equal reads only within the command string; letters
    // match whatever their case.
    for (const char* command : kCommandStrings)
        if (inEntry.size() == std::strlen(command) &&
            std::equal(inEntry.begin(), inEntry.end(), command,
                       [](char inLeft, char inRight)
                       { return std::toupper(inLeft) == std::toupper(inRight); }))
            return true;
    return false;
}

// The lines of the longest part of inBytes that the program wrote as it
// stands, whole lines only; outIsWhole tells whether that is all of inBytes.
std::vector<std::string> SoundLines(const std::string& inBytes, const std::string& inWritten,
                                    bool& outIsWhole)
{
    // same is the length of the common prefix of what the device holds and what the program wrote;
    // bytes past it were lost, torn or zeroed.
    std::size_t same = 0;
    while (same < inBytes.size() && same < inWritten.size() && inBytes[same] == inWritten[same])
        ++same;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = inBytes.find("\r\n", start);
        // A line counts only if its CRLF ends within that prefix. Example: written "A\r\nB\r\n"
        // and held "A\r\nB" give same 4, line "A", start 3, and not whole; held "A\r\n" is whole;
        // empty bytes give no lines and whole.
        if (end == std::string::npos || end + 2 > same)
            break;
        lines.push_back(inBytes.substr(start, end - start));
        start = end + 2;
    }
    // Whole only when every held byte belongs to a sound line, so a partial line or a torn tail of
    // zeros makes it false.
    outIsWhole = start == inBytes.size();
    return lines;
}

std::string Shown(const std::string& inBytes)
{
    std::string shown;
    for (const char c : inBytes)
    {
        // Line breaks and bytes outside printable ASCII are escaped, so zeros from a torn sector
        // show as \x00 in a failure message.
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
        {
            // "\xHH" and its terminator take five of the eight bytes.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
            shown += escape;
        }
        else
            shown += c;
    }
    return shown;
}

std::string Describe(const CPowerCutFileSystem::State& inState, const std::string& inRoot)
{
    std::string text;
    for (const auto& [path, entry] : inState)
    {
        // Paths are shown relative to the cut's root, and a file over 200 bytes by its size only.
        text += "    " + path.substr(inRoot.size());
        if (entry.mIsFolder)
            text += "/\n";
        else if (entry.mBytes.size() > 200)
            text += ": " + std::to_string(entry.mBytes.size()) + " bytes\n";
        else
            text += ": \"" + Shown(entry.mBytes) + "\"\n";
    }
    // A state with nothing under the root is named so rather than left blank.
    return text.empty() ? "    (nothing)\n" : text;
}

} // namespace

CPowerCutStation::CPowerCutStation(std::uint16_t inFunction, std::uint16_t inMode)
    : mFunction(inFunction), mMode(inMode)
{
    mFolder.BecomeHomeAndCurrentDirectory();
    // CheckState rewrites the day's file path onto this resolved spelling before looking it up in
    // a state.
    mResolvedRoot = std::filesystem::canonical(mFolder.Path()).string();
    // Pinned for the station's lifetime; the destructor unpins it.
    CFSCPlatform::PinDate(2007, 3, 5);
    char folder[kPathSize];
    CFSCPlatform::GetDefaultDataFolder(folder, sizeof folder);
    mDataFolder = folder;
    Preferences defaults;
    CPreferencesManager::SetDefaults(&defaults);
    // mRecords[0] is the record expected before any save finishes; StorePreferences replaces it
    // with what it stores.
    mRecords.push_back(defaults);
    mWindow.SetFunction(inFunction, inMode);
}

CPowerCutStation::~CPowerCutStation()
{
    // The controller is detached and dropped before the model goes, and the date is unpinned last.
    Leave();
    mFileSystem.reset();
    CFSCPlatform::UnpinDate();
}

Preferences CPowerCutStation::Stored(std::uint16_t inLastFunction, std::uint16_t inLastMode)
{
    Preferences record;
    CPreferencesManager::SetDefaults(&record);
    // Defaults with isFirstRun cleared and the given last function and mode.
    record.isFirstRun = 0;
    record.lastFunction = inLastFunction;
    record.lastMode = inLastMode;
    return record;
}

void CPowerCutStation::StorePreferences()
{
    CFSCPlatform::CreateDefaultDataFolder();
    Preferences record = Stored(mFunction, mMode);
    CPreferencesManager::Save(&record);
    // Keeps index 0, where ExpectedAt starts, equal to the record now on disk.
    mRecords[0] = record;
}

void CPowerCutStation::WriteDayFile(const std::vector<std::string>& inLines)
{
    std::string bytes;
    for (const std::string& line : inLines)
    {
        // Each line ends in CRLF as SoundLines expects; non-command lines become scan events at
        // call 0, so every cut expects them.
        bytes += line + "\r\n";
        mSent.push_back(line);
        if (!IsCommandLine(line))
            mEvents.push_back(Event{Event::kScan, 0, line});
    }
    CTempFolder::WriteFile(DayFilePath(), bytes);
}

void CPowerCutStation::Start()
{
    // What ran before has ended; its files are on the device.
    Leave();
    // Arm takes the folder as it stands as durable, and calls are counted from here.
    mFileSystem = std::make_unique<CPowerCutFileSystem>(mFolder.Path());
    mFileSystem->Arm();
}

void CPowerCutStation::Leave()
{
    // The window lets go of the controller before the controller is destroyed.
    mWindow.SetController(nullptr);
    mController.reset();
}

void CPowerCutStation::Choose()
{
    Leave();
    mWindow.SetFunction(mFunction, mWindow.GetMode());
    // A fresh controller each time, opening the day's file as the window does at its start.
    mController = CFunctionTable::CreateController(mFunction, mWindow.GetGlue());
    mWindow.SetController(mController.get());
    mController->OpenFile();
}

bool CPowerCutStation::Scan(const std::string& inEntry)
{
    // Marked sent before handling, so a line written for it is known as scanned even when it is
    // not consumed.
    Send(inEntry);
    const bool consumed = mController->HandleEntry(inEntry.c_str());
    // Only consumed entries that are not commands are acknowledged; the event carries the call
    // count after handling ends.
    if (consumed && !IsCommandEntry(inEntry))
        Acknowledge(inEntry);
    return consumed;
}

long CPowerCutStation::CallsSoFar() const
{
    // 0 before Start has made a model.
    return mFileSystem ? mFileSystem->Calls() : 0;
}

void CPowerCutStation::Erase()
{
    // Stamped before the erase makes any call; ExpectedAt takes it as under way only for cuts
    // after a later call.
    mEvents.push_back(Event{Event::kEraseStart, CallsSoFar(), ""});
    // Clearing first lets Count("StartOver") see only this erase's events.
    mWindow.ClearEvents();
    mController->EraseScans();
    // Erasing ends in StartOver once the new file is there.
    if (mWindow.Count("StartOver") > 0)
        mEvents.push_back(Event{Event::kEraseEnd, CallsSoFar(), ""});
}

void CPowerCutStation::Reopen()
{
    mController->ReopenFile();
}

void CPowerCutStation::SavePreferences(const Preferences& inRecord)
{
    // The validated copy is what loading is expected to give back; Save is handed inRecord as
    // passed.
    Preferences record = inRecord;
    CPreferencesManager::Validate(&record);
    mRecords.push_back(record);
    // mRecords.size() - 1 is the index of the copy just pushed; the start and end events bracket
    // the save's calls.
    mEvents.push_back(Event{Event::kSaveStart, CallsSoFar(), "", mRecords.size() - 1});
    Preferences saved = inRecord;
    CPreferencesManager::Save(&saved);
    mEvents.push_back(Event{Event::kSaveEnd, CallsSoFar(), "", mRecords.size() - 1});
}

void CPowerCutStation::Acknowledge(const std::string& inEntry)
{
    Send(inEntry);
    mEvents.push_back(Event{Event::kScan, CallsSoFar(), inEntry});
}

void CPowerCutStation::Send(const std::string& inEntry)
{
    // Keeps mSent free of duplicates, since Scan and Acknowledge both send the same entry.
    if (std::find(mSent.begin(), mSent.end(), inEntry) == mSent.end())
        mSent.push_back(inEntry);
}

std::string CPowerCutStation::DayFilePath() const
{
    char name[kFileNameSize];
    // The name is built from the function's mFileNameBase by CController's own rule, under the
    // default data folder.
    CController::MakeFileName(CFunctionTable::Get(mFunction).mFileNameBase, name);
    return mDataFolder + name;
}

CPowerCutStation::Expected CPowerCutStation::ExpectedAt(long inCall) const
{
    // An event at call n happened before a cut after call n.
    Expected expected;
    std::size_t lastRecord = 0;
    // kNoRecord while no save is under way
    constexpr std::size_t kNoRecord = SIZE_MAX;
    std::size_t savingRecord = kNoRecord;
    // Start events compare with <, the others with <=. Example: an erase stamped at 12 had made
    // none of its calls by the cut after call 12, so only cuts from 13 on see it under way, while
    // a scan or end stamped 12 lies wholly before the cut after 12.
    for (const Event& event : mEvents)
    {
        switch (event.mKind)
        {
        case Event::kScan:
            if (event.mCall <= inCall)
                expected.mScans.push_back(event.mEntry);
            break;
        case Event::kEraseStart:
            if (event.mCall < inCall)
                expected.mIsEraseUnderWay = true;
            break;
        case Event::kEraseEnd:
            if (event.mCall <= inCall)
            {
                expected.mIsEraseUnderWay = false;
                expected.mScans.clear();
            }
            break;
        case Event::kSaveStart:
            if (event.mCall < inCall)
                savingRecord = event.mRecord;
            break;
        case Event::kSaveEnd:
            if (event.mCall <= inCall)
            {
                lastRecord = event.mRecord;
                savingRecord = kNoRecord;
            }
            break;
        }
    }
    // The last finished save's record always; while a save is under way its record too, since a
    // cut mid-save may leave either.
    expected.mRecords.push_back(lastRecord);
    if (savingRecord != kNoRecord)
        expected.mRecords.push_back(savingRecord);
    return expected;
}

std::optional<std::string> CPowerCutStation::CheckState(const CPowerCutFileSystem::State& inState,
                                                        const Expected& inExpected)
{
    std::string failure;

    // The preferences: one record or the other, whole.
    Preferences loaded;
    CPreferencesManager::Load(&loaded);
    // memcmp compares whole records byte for byte against each allowed one.
    bool isKnownRecord = false;
    for (const std::size_t record : inExpected.mRecords)
        isKnownRecord |= std::memcmp(&loaded, &mRecords[record], sizeof loaded) == 0;
    if (!isKnownRecord)
        failure += "  the preferences load as neither the old nor the new record\n";

    // The day's file as the power cut left it.
    std::string path = DayFilePath();
    // Paths under the folder are respelled onto the resolved root, as the state's keys are.
    if (path.compare(0, mFolder.Path().size(), mFolder.Path()) == 0)
        path = mResolvedRoot + path.substr(mFolder.Path().size());
    const auto found = inState.find(path);
    // A file the state lacks counts as empty, which SoundLines takes as whole with no lines.
    const std::string bytes = found != inState.end() ? found->second.mBytes : "";
    const std::string written = found != inState.end() ? found->second.mWritten : "";
    bool isWhole = false;
    const std::vector<std::string> lines = SoundLines(bytes, written, isWhole);

    // Chosen again as the window does at its start.
    CRecordingWindow window;
    window.SetFunction(mFunction, mMode);
    std::unique_ptr<CController> controller =
        CFunctionTable::CreateController(mFunction, window.GetGlue());
    window.SetController(controller.get());
    controller->OpenFile();
    const bool isReportedCorrupt = window.GetFileWarning() == kFileWarningCorrupt;
    // A whole file must open without a corrupt warning.
    if (isWhole && (isReportedCorrupt || !controller->IsFileOpen()))
        failure += "  a file cut between its lines is not taken up again:\n" + window.EventsText();
    if (!isWhole)
    {
        // A torn file must be reported corrupt and left closed.
        if (!isReportedCorrupt || controller->IsFileOpen())
            failure += "  a file whose last line was cut is not reported as corrupt:\n" +
                       window.EventsText();
        // Nor is it extended by the next scan.
        controller->HandleEntry("P999999");
        // Compared with the restored bytes, so any write to the file shows.
        if (CTempFolder::ReadFile(DayFilePath()) != bytes)
            failure += "  a corrupt file was written to\n";
        // The repair takes the line cut short, and only it: the sound lines
        // stay, the file as it was is kept, and the file is taken up again.
        CTornLineRepair::Report report;
        const CTornLineRepair::Outcome outcome =
            controller->RepairFile(DayFilePath().c_str(), false, report);
        bool isRepairedWhole = false;
        const std::string repaired = CTempFolder::ReadFile(DayFilePath());
        // Checked in order: repaired, keeping exactly the sound lines and ending whole, then the
        // copy at mCopyPath equal to the torn bytes; only the first failing check is reported.
        if (outcome != CTornLineRepair::kRepaired)
            failure += "  the line cut short was not repaired: " + report.mProblem + "\n";
        else if (SoundLines(repaired, written, isRepairedWhole) != lines || !isRepairedWhole)
            failure += "  the repair left \"" + Shown(repaired) + "\"\n";
        else if (CTempFolder::ReadFile(report.mCopyPath) != bytes)
            failure += "  the copy kept is not the file as it was\n";
        // Cleared so the warning and EventsText reflect only this reopen.
        window.ClearEvents();
        controller->OpenFile();
        if (outcome == CTornLineRepair::kRepaired &&
            (!controller->IsFileOpen() || window.GetFileWarning() != kNone16))
            failure += "  the repaired file is not taken up again:\n" + window.EventsText();
    }
    // Detached before destroyed, as in Leave.
    window.SetController(nullptr);
    controller.reset();

    // Its lines: scanned, each once, the acknowledged ones all there in order.
    std::set<std::string> seen;
    std::vector<std::string> scans;
    // Command lines are skipped; every other line must have been sent and appear once, and joins
    // scans in file order.
    for (const std::string& line : lines)
    {
        if (IsCommandLine(line))
            continue;
        if (std::find(mSent.begin(), mSent.end(), line) == mSent.end())
            failure += "  \"" + Shown(line) + "\" was never scanned\n";
        if (!seen.insert(line).second)
            failure += "  " + line + " is in the file twice\n";
        scans.push_back(line);
    }
    std::size_t missing = 0;
    std::size_t at = 0;
    // Acknowledged scans must appear as an in-order subsequence. Example: expected A,B and file
    // B,A: A matches at 1 so at becomes 2, B is not found from there, counts as missing, and is
    // reported out of order since the file holds it.
    for (const std::string& scan : inExpected.mScans)
    {
        const auto position = std::find(scans.begin() + static_cast<long>(at), scans.end(), scan);
        if (position == scans.end())
        {
            ++missing;
            if (std::find(scans.begin(), scans.end(), scan) != scans.end())
                failure += "  " + scan + " is out of order\n";
            continue;
        }
        at = static_cast<std::size_t>(position - scans.begin()) + 1;
    }
    // An erase under way may have left the new file, without any of them.
    const bool isErasedAll = inExpected.mIsEraseUnderWay && missing == inExpected.mScans.size();
    // The list names only scans absent from the file altogether; out-of-order ones were reported
    // above.
    if (missing > 0 && !isErasedAll)
    {
        failure += "  acknowledged scans lost:";
        for (const std::string& scan : inExpected.mScans)
            if (std::find(scans.begin(), scans.end(), scan) == scans.end())
                failure += " " + scan;
        failure += "\n";
    }
    if (failure.empty())
        return std::nullopt;
    return failure;
}

std::string CPowerCutStation::Report::Summary() const
{
    return std::to_string(mCuts) + " cuts, " + std::to_string(mStates) +
           " states written back and checked of " + std::to_string(mAllStates) + " possible";
}

CPowerCutStation::Report CPowerCutStation::CheckEveryCut()
{
    // A missing, zero, negative or unparsable count leaves the default of 256.
    const char* statesText = std::getenv("CORVALE_POWER_CUT_STATES");
    const long states = statesText != nullptr ? std::atol(statesText) : 0;
    const std::size_t mostStatesPerCut =
        states > 0 ? static_cast<std::size_t>(states) : kStatesPerCut;
    const char* seedText = std::getenv("CORVALE_POWER_CUT_SEED");
    const auto seed = seedText != nullptr
                          ? static_cast<std::uint32_t>(std::strtoul(seedText, nullptr, 10))
                          : kSeed;

    // Controller dropped and model disarmed so restoring and checking are not tracked as calls.
    Leave();
    mFileSystem->Disarm();
    Report report;
    std::mt19937 random(seed);
    const std::vector<CPowerCutFileSystem::Cut>& cuts = mFileSystem->Cuts();
    for (std::size_t i = 0; i < cuts.size(); ++i)
    {
        const CPowerCutFileSystem::Cut& cut = cuts[i];
        const Expected expected = ExpectedAt(cut.mCall);
        // Skipped cuts still count in mCuts.
        ++report.mCuts;
        // A call that changed neither picture nor what was acknowledged
        // leaves the states of the call before it.
        if (i > 0 && cut.mFolders == cuts[i - 1].mFolders && cut.mFiles == cuts[i - 1].mFiles &&
            expected == ExpectedAt(cuts[i - 1].mCall))
            continue;
        std::uint64_t all = 0;
        const std::vector<CPowerCutFileSystem::State> states =
            CPowerCutFileSystem::StatesAt(cut, mostStatesPerCut, random, all);
        report.mAllStates += all;
        for (const CPowerCutFileSystem::State& state : states)
        {
            ++report.mStates;
            // Restore writes the state into the root; CheckState then reads it through the
            // program's own loading.
            mFileSystem->Restore(state);
            const std::optional<std::string> failure = CheckState(state, expected);
            if (!failure)
                continue;
            // The message gives the call, its name, what the device held and what was
            // acknowledged, followed by the failure lines.
            std::string text = "power cut after call " + std::to_string(cut.mCall) + " (" +
                               cut.mCallName + "); the device held:\n" +
                               Describe(state, cut.mRoot) + "acknowledged before the cut:";
            for (const std::string& scan : expected.mScans)
                text += " " + scan;
            text += expected.mIsEraseUnderWay ? " (an erase under way)\n" : "\n";
            report.mFailures.push_back(text + *failure);
            // One state per cut tells enough.
            break;
        }
    }
    return report;
}
