#pragma once

#include <cstdint>
#include <string>

#include "CrossPlatform/FSCTypes.h"

// The system's own texts, exactly as the operator sees them.

/// Entry warning texts by `kEntryWarning...` value; 5, 6 and 7 are empty.
extern const char* const kEntryWarningTexts[kEntryWarningCount];

/// "File not opened", "File is corrupt".
extern const char* const kFileWarningTexts[kFileWarningCount];

/// Messages 0 to 6, then the erase confirmations of functions 0 to 12 (7 to 19).
extern const char* const kMessageTexts[kMessageTableSize];

/// The eleven command barcodes, by command number.
extern const char* const kCommandStrings[kCommandCount];

/// A message as the operator reads it: the text, then the detail (if any)
/// after a blank line.
std::string WithDetail(const char* inText, const char* inDetail);

/// The question that follows the corrupt-file report when the only damage
/// is a last line cut short: inLine is its readable text (perhaps empty),
/// inScansKept the scans before it.
std::string CutShortLineQuestion(const char* inLine, std::int32_t inScansKept);

/// The reason given when the preferences stayed in use by another program.
extern const char* const kPreferencesBusyText;
