#pragma once

#include <cstdint>

class CParseException;

/// The window that the glue forwards to: the desktop window, the
/// command-line tool and the tests each implement it. Mode and entry state
/// live here; the controllers read them through the glue.
class CMainWindow
{
public:
    virtual ~CMainWindow() = default;

    virtual std::uint16_t GetMode() = 0;
    virtual std::uint16_t GetEntryState() = 0;
    virtual void SetMode(std::uint16_t inMode) = 0;
    virtual void SetEntryState(std::uint16_t inEntryState) = 0;
    /// inDetail, when given, follows the message's text after a blank line:
    /// the file, the folders or the system's reason behind it.
    virtual void ShowMessage(std::uint16_t inMessage, const char* inDetail = nullptr) = 0;
    virtual void ShowFileWarning(std::uint16_t inFileWarning) = 0;
    virtual void ClearFileWarning() = 0;
    virtual void ShowEntryWarning(std::uint16_t inEntryWarning) = 0;
    virtual void ShowParseError(const CParseException& inException,
                                const char* inDetail = nullptr) = 0;
    /// After the corrupt-file report of a day's file whose only damage is a
    /// last line cut short (inLine, its readable text, perhaps empty): asks
    /// whether to remove it and go on with the inScansKept scans before it.
    /// True for Yes; No is the default.
    virtual bool AskRemoveCutShortLine(const char* inLine, std::int32_t inScansKept) = 0;
    virtual void StartOver() = 0;
    /// The platform's exclamation beep.
    virtual void Beep() = 0;
};
