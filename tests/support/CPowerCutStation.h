#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Windows/CPreferencesManager.h"
#include "support/CPowerCutFileSystem.h"
#include "support/CRecordingWindow.h"
#include "support/CTempFolder.h"

class CController;

/// A station whose power may fail after any file-system call. Set it up
/// (preferences, data folder, the day's file as the device holds them), Start
/// the model, let the station work (choose, scan, erase, reopen, save the
/// preferences, or run the command-line tool and Acknowledge what it took),
/// then CheckEveryCut: for every call, every state the device may hold after
/// a cut there is written back, the function is chosen again as the window
/// would, and
///   - every scan acknowledged before the cut is in the day's file exactly
///     once and in order (an erase acknowledged before the cut forgets those
///     before it; one under way may leave the old scans or none of them), and
///     nothing is in it that was not scanned or is there twice;
///   - a file the cut left cleanly is re-read as sound; one whose last line
///     is cut or torn is reported as corrupt and not extended, and the
///     repair (CController::RepairFile) takes that line away and nothing
///     else, keeping the file as it was beside it, so that it is taken up
///     again;
///   - the preferences load as the record saved last before the cut or the
///     one being saved then, nothing else.
class CPowerCutStation
{
public:
    struct Report
    {
        long mCuts = 0;
        std::uint64_t mStates = 0;    // written back and checked
        std::uint64_t mAllStates = 0; // possible, sampled or not
        std::vector<std::string> mFailures;
        /// "N cuts, M states written back and checked of T possible"
        std::string Summary() const;
    };

    /// A folder as HOME and current directory, the date pinned.
    CPowerCutStation(std::uint16_t inFunction, std::uint16_t inMode);
    ~CPowerCutStation();
    CPowerCutStation(const CPowerCutStation&) = delete;
    CPowerCutStation& operator=(const CPowerCutStation&) = delete;

    // Before Start: what the device holds.
    /// The record saved with the station's function and mode, not the first
    /// run, every folder the default (made).
    void StorePreferences();
    /// The day's file with these lines (each ended by CR LF here).
    void WriteDayFile(const std::vector<std::string>& inLines);

    /// Ends the function chosen so far; from here on the power may fail.
    void Start();

    // The station at work.
    void Choose();
    /// HandleEntry; a scan (not a command) acknowledged is remembered.
    bool Scan(const std::string& inEntry);
    void Erase();
    void Reopen();
    void SavePreferences(const Preferences& inRecord);
    /// A scan another front end acknowledged (the command-line tool).
    void Acknowledge(const std::string& inEntry);
    /// A line that may be in the file: a scan not acknowledged, or a command.
    void Send(const std::string& inEntry);

    /// Every cut, every state: at most 256 of one cut, drawn with a fixed seed
    /// where there are more. CORVALE_POWER_CUT_STATES and
    /// CORVALE_POWER_CUT_SEED change both, for a longer or another run.
    Report CheckEveryCut();

    std::string DayFilePath() const;
    CController& Controller() { return *mController; }
    CRecordingWindow& Window() { return mWindow; }

    /// The default record, not the first run.
    static Preferences Stored(std::uint16_t inLastFunction, std::uint16_t inLastMode);

private:
    struct Event
    {
        enum Kind
        {
            kScan,
            kEraseStart,
            kEraseEnd,
            kSaveStart,
            kSaveEnd,
        } mKind;
        long mCall;
        std::string mEntry;
        std::size_t mRecord = 0; // into mRecords
    };
    struct Expected
    {
        std::vector<std::string> mScans; // acknowledged and not erased, in order
        bool mIsEraseUnderWay = false;
        std::vector<std::size_t> mRecords; // the records the preferences may hold
        bool operator==(const Expected& inOther) const = default;
    };

    long CallsSoFar() const;
    Expected ExpectedAt(long inCall) const;
    std::optional<std::string> CheckState(const CPowerCutFileSystem::State& inState,
                                          const Expected& inExpected);
    void Leave();

    CTempFolder mFolder;
    std::string mResolvedRoot;
    std::uint16_t mFunction;
    std::uint16_t mMode;
    std::string mDataFolder;
    CRecordingWindow mWindow;
    std::unique_ptr<CController> mController;
    std::unique_ptr<CPowerCutFileSystem> mFileSystem;
    std::vector<Event> mEvents;
    std::vector<Preferences> mRecords; // [0]: as stored before Start
    std::vector<std::string> mSent;    // every line the day's file may hold
};
