#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/CRecordingWindow.h"
#include "support/CTempFolder.h"

class CController;

/// One function at the scanning station, for tests: a recording window, the
/// function's controller, and the day's file in a temporary folder (also HOME
/// and the current directory) with the date pinned to 5 March 2007.
///
///   CScanSession session(kFunctionLibraryCirculation, kModeCheckOut);
///   session.Choose();                 // as the window does: OpenFile
///   session.Controller().HandleEntry("P123");
///   session.DayFileBytes();           // "%C123H\r\nP123\r\n"
///   session.DisplayLines();           // newest first, 13
class CScanSession
{
public:
    CScanSession(std::uint16_t inFunction, std::uint16_t inMode);
    ~CScanSession();
    CScanSession(const CScanSession&) = delete;
    CScanSession& operator=(const CScanSession&) = delete;

    /// Choosing the function in the window: entry state target, a new
    /// controller on the folder, OpenFile. The mode stays the window's.
    void Choose();
    /// A new controller that re-reads the day's file read-only, writing
    /// nothing, as `corvale-scans check` does; true when it re-read cleanly.
    bool ChooseToCheck();
    /// Another controller and window on the same folder, as a second program
    /// would have, with its own mode; it opens nothing until Choose.
    std::unique_ptr<CScanSession> Sibling(std::uint16_t inMode) const;
    /// Drops the controller (closing its file), as choosing another function.
    void Leave();

    CController& Controller() { return *mController; }
    CRecordingWindow& Window() { return mWindow; }
    std::uint16_t Function() const { return mFunction; }

    /// The data folder, with its final separator.
    std::string Folder() const;
    std::string DayFilePath() const;
    std::string DayFileBytes() const;
    void WriteDayFile(const std::string& inBytes) const;

    /// The thirteen display lines, newest first; empty for an unwritten slot.
    static std::vector<std::string> DisplayLines(const CController& inController);
    std::vector<std::string> DisplayLines() const { return DisplayLines(*mController); }
    /// The check-out target of a circulation controller; empty otherwise.
    static std::string Target(const CController& inController);
    std::string Target() const { return Target(*mController); }
    /// The entry warnings the window showed since the last ClearEvents, as texts.
    std::vector<std::string> EntryWarnings() const;
    /// What the window's message box showed last (a parse error's text or a
    /// message's); empty when none.
    std::string LastMessage() const;

    /// Lines joined into a scan file's bytes, each ended by CR LF.
    static std::string Lines(const std::vector<std::string>& inLines);

private:
    CScanSession(std::uint16_t inFunction, std::uint16_t inMode, const CScanSession* inSibling);

    std::shared_ptr<CTempFolder> mFolder;
    std::uint16_t mFunction;
    CRecordingWindow mWindow;
    std::unique_ptr<CController> mController;
};
