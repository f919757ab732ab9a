#pragma once

#include <optional>
#include <string>

#include "CrossPlatform/CParseException.h"

/// What a read-only re-reading of a scan file found, told by nothing yet: the
/// window shows it as its messages, the command-line tool prints it.
struct CRereadOutcome
{
    enum Kind
    {
        kClean,
        kCorrupt,    // mParseError: the line against the rules
        kNotOpened,  // mReason: why the file could not be opened, if known
        kReadFailed, // mReason: why reading it failed part way, if known
    };

    Kind mKind = kClean;
    std::optional<CParseException> mParseError;
    std::string mReason;

    bool IsClean() const { return mKind == kClean; }
    /// Not opened or not read to its end: nothing is known of its lines.
    bool IsUnreadable() const { return mKind == kNotOpened || mKind == kReadFailed; }
};
