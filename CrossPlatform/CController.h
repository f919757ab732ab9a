#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "CrossPlatform/CPendingScans.h"
#include "CrossPlatform/CReadObserver.h"
#include "CrossPlatform/CRereadOutcome.h"
#include "CrossPlatform/CTornLineRepair.h"
#include "CrossPlatform/FSCTypes.h"

class CFSCFile;
class CMainWindowGlue;

/// One allowed command of a circulation controller: its number in the
/// command table, the function owning it and the mode it selects.
struct CommandEntry
{
    std::uint16_t mCommand;
    std::uint16_t mFunction;
    std::uint16_t mMode;
};

/// Base of the thirteen function controllers. Owns the day's file of its
/// function, the two counters and the ring of the thirteen latest display
/// lines; takes each entry from the window, tells commands from barcodes,
/// appends accepted entries (durable on return), and opens, re-reads and
/// erases the day's file. Derived classes supply the per-function rules.
class CController
{
public:
    explicit CController(CMainWindowGlue* inMainWindow);
    virtual ~CController();
    CController(const CController&) = delete;
    CController& operator=(const CController&) = delete;

    // Virtual operations, in slot order.
    virtual void GetFileName(char* outName) = 0; // 256 characters
    virtual void RecordModeCommand();
    virtual void ApplyMode();
    virtual std::uint16_t GetFolderKind() = 0;
    virtual void FormatPreviousScan(std::uint16_t inMode, std::uint16_t inEntryState,
                                    std::uint16_t inEntryType, const char* inEntry,
                                    char* outLine) = 0; // 60 characters
    virtual bool IsValidEntry(const char* inBarcode);
    virtual void ReportInvalidEntry(const char* inBarcode);
    virtual bool IsCountedEntry();
    virtual void CountEntry() = 0;
    virtual void ReadFile() = 0;
    /// True when the entry is in the file. False when it is not: a failed
    /// write (the beep has sounded, nothing of it is in the file) or a file
    /// that could not be opened (already reported by OpenFile).
    virtual bool RecordEntry(std::uint16_t inEntryType, const char* inEntry);
    virtual void EntryRecorded(std::uint16_t inEntryType, const char* inEntry);
    virtual void ExecuteCommand(std::uint16_t inIndex);
    virtual std::uint16_t GetCommandCount();
    virtual void GetCommand(std::uint16_t inIndex, CommandEntry& outCommand);

    /// True when consumed (the window empties the field), false when refused
    /// or not written (the window selects the text for another try).
    bool HandleEntry(const char* inEntry);
    bool HandleCommand(const char* inEntry);
    void OpenFile();
    void ReopenFile();
    void EraseScans();

    /// Re-reads the file at inPath as OpenFile would, but read-only, without
    /// the writer's lock and without writing anything. Reports through the
    /// glue as OpenFile does; true when the file re-read cleanly.
    bool CheckFile(const char* inPath);
    /// CheckFile's re-reading, telling the glue nothing: what it found. Unless
    /// clean, no counts and the display lines up to the trouble; the file is
    /// closed afterwards.
    CRereadOutcome Reread(const char* inPath);

    /// Removes a last line cut short from the file at inPath (CTornLineRepair)
    /// when every line before it re-reads cleanly under this function, and
    /// nothing else. The writer's lock is held throughout, so a file held by
    /// the window or an import is refused. inDryRun: only says what would be
    /// done. The file is closed afterwards; the counters and display lines
    /// are those of the lines that stay. Tells the glue nothing.
    CTornLineRepair::Outcome RepairFile(const char* inPath, bool inDryRun,
                                        CTornLineRepair::Report& outReport);

    /// A folder (ending in "/") used instead of the preferences' folder; the
    /// preferences are then neither read nor written. Null returns to them.
    void SetDataFolder(const char* inFolder);

    /// Told of each line the following re-readings take; null for none. Not
    /// owned.
    void SetReadObserver(CReadObserver* inObserver) { mReadObserver = inObserver; }

    bool IsFileOpen() const;
    /// The day's file's path as last opened; empty before.
    const char* GetFilePath() const;
    /// True while a check-out target could not be written: the window keeps
    /// it for another try, and no material is taken until a target is.
    virtual bool IsTargetDue() const { return false; }
    std::uint16_t GetNewestPreviousScan() const;
    void GetPreviousScan(std::uint16_t inIndex, char* outLine) const;
    /// The thirteen display lines, newest first, the empty ones included: the
    /// ring as the window shows it. Each views the ring, until its next change.
    std::array<std::string_view, kPreviousScanCount> GetPreviousScans() const;

    static void GetCommandString(std::uint16_t inIndex, char* outCommand);
    /// The command's zero-filled field of 51 characters, without a copy.
    static const char* GetCommandField(std::uint16_t inIndex);
    static bool IsSameCommand(const char* inEntry, const char* inCommand);
    /// The number of the command that inEntry (a zero-filled field of 51
    /// characters) spells, letter case aside; kNone16 when it is none.
    static std::uint16_t FindCommand(const char* inEntry);
    /// The position among inCommands of the command that inEntry spells, as
    /// FindCommand reads it; kNone16 when it spells none of them.
    static std::uint16_t FindCommandEntry(const char* inEntry, const CommandEntry* inCommands,
                                          std::uint16_t inCount);
    static std::uint16_t GetBarcodeType(const char* inBarcode);
    static void MakeFileName(const char* inFileNameBase, char* outName);
    static void ShortenForDisplay(const char* inText, char* outText);

    std::int32_t mPrimaryCount;
    std::int32_t mSecondaryCount;

protected:
    /// The position among the allowed commands of the one that inEntry (a
    /// zero-filled field of 51 characters) spells, letter case aside; kNone16
    /// when it spells none of them.
    std::uint16_t FindAllowedCommand(const char* inEntry);
    void AddPreviousScan(const char* inLine);
    /// Forgets what the last opened file told, before the next one is opened.
    virtual void ForgetFileState() {}
    /// A line a re-reading has taken: its display line waits in ioPending,
    /// and the observer hears of it at once. A null inTarget names none.
    /// Inline: it runs for every line of a re-read file.
    void TakeReadLine(CPendingScans& ioPending, std::int32_t inLineNumber, std::uint16_t inMode,
                      std::uint16_t inEntryState, std::uint16_t inEntryType, const char* inEntry,
                      const char* inTarget)
    {
        ioPending.Add(inMode, inEntryState, inEntryType, inEntry, inTarget);
        if (mReadObserver != nullptr)
            mReadObserver->LineRead(inLineNumber, inMode, inEntryState, inEntryType, inEntry,
                                    inTarget != nullptr ? inTarget : kNoTarget);
    }

    std::unique_ptr<CFSCFile> mFile;
    CMainWindowGlue* mMainWindow;
    char mPreviousScans[kPreviousScanCount][kPreviousScanLength];
    std::uint16_t mPreviousScanSlot;

private:
    /// OpenFile; with inCreateFailureRaises a day's file that cannot be
    /// created raises instead of being reported (erasing reports it itself).
    void OpenDayFile(bool inCreateFailureRaises);
    // The steps of opening a day's file, each true when the file is still
    // open after it. A step that fails lets the file go; with inRaises the
    // failure travels on, otherwise the operator is told.
    bool CreateAndOpen(bool inExisted, bool inRaises, const char* inPath);
    enum ReadResult
    {
        kReadClean,
        kReadCorrupt, // a line against the rules: reported as a corrupt file
        kReadFailed,  // reported as a file not opened
    };
    /// ReadFile. A line against the rules is a corrupt file, reported with
    /// inDetail; any other failure is reported as a file not opened.
    ReadResult ReReadFile(bool inRaises, const char* inDetail);
    /// After the corrupt-file report of the day's file at inPath: a last line
    /// cut short and nothing else is offered for removal; Yes removes it and
    /// opens the file again. Otherwise everything stays as the report left it.
    void OfferRepair(const char* inPath);
    /// RepairFile's work on mFile, not yet open.
    CTornLineRepair::Outcome Repair(bool inDryRun, CTornLineRepair::Report& outReport);
    /// The file at inPath re-read as it stands, read-only and quietly, as a
    /// failed re-reading leaves the controller: display lines up to the
    /// damage, no counts, the file closed.
    void ReadAsItStands(const char* inPath);
    bool SeekToEnd(bool inRaises, const char* inPath);
    /// Only inside a catch: closes the file, then raises the failure again
    /// or reports it.
    void GiveUpFile(bool inRaises, const char* inPath, const std::string& inReason);
    /// The file warning and message 0 with inPath and the reason, the
    /// file's own when it has one.
    void ReportNotOpened(const char* inPath, std::string inReason);
    /// Empties the display lines and the counters before a file is read.
    void ForgetReading();
    void ForgetCounts();

    static constexpr char kNoTarget[kEntryFieldSize] = {};

    char mDataFolderOverride[kPathSize];
    CReadObserver* mReadObserver;
};
