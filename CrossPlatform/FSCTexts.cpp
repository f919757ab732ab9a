/*
 * Defines the operator's texts, each table indexed by the constants of FSCTypes.h. Two helpers
 * build messages at run time: one joins a text and its detail, and the other words the question
 * asked when only a data file's last line was cut short.
 */
#include "CrossPlatform/FSCTexts.h"

// The empty strings at 5 to 7 keep every later text at its constant's index. For example, index 8
// is the refusal of a command.
const char* const kEntryWarningTexts[kEntryWarningCount] = {
    "Entry cannot be blank",
    "Entry must be a patron",
    "Entry must be a teacher",
    "Entry must be a copy",
    "Entry must be a textbook",
    "",
    "",
    "",
    "That command cannot be used here",
    "Entry must be an item",
    "Entry must be a location",
    "Entry must be a patron or command",
    "Entry must be a teacher or command",
    "Entry must be a location or command",
    "Entry must be a copy or command",
    "Entry must be a textbook or command",
    "Entry must be an item or command",
};

const char* const kFileWarningTexts[kFileWarningCount] = {
    "File not opened",
    "File is corrupt",
};

// Indexes 0 to 6 are the kMessage constants. From kMessageEraseConfirmFirst on, index 7 plus a
// function number gives that function's erase confirmation, so function 4, textbook inventory,
// gives index 11.
const char* const kMessageTexts[kMessageTableSize] = {
    "Could not open data file.  The data file may be open in another application.\r\n"
    "Please ensure you can work with the file, or choose a different data folder location.",
    "The data file is corrupt.  You can replace the data file with a backup, delete it, or "
    "choose a different data folder location.",
    "The scans in the current file could not be erased.",
    "The scans in the current file could not be erased since the file is not open.",
    "The data file location for the current file has changed.",
    "The data file location for the current file no longer exits. The default location will be "
    "used.",
    "One or more data file locations no longer exist.  Defaults will be used in their place.",
    "Are you sure you want to erase the current library circulation scans?",
    "Are you sure you want to erase the current library inventory scans?",
    "Are you sure you want to erase the current library copy scans?",
    "Are you sure you want to erase the current textbook circulation scans?",
    "Are you sure you want to erase the current textbook inventory scans?",
    "Are you sure you want to erase the current textbook copy scans?",
    "Are you sure you want to erase the current patron scans?",
    "Are you sure you want to erase the current asset circulation scans?",
    "Are you sure you want to erase the current asset inventory scans?",
    "Are you sure you want to erase the current asset item scans?",
    "Are you sure you want to erase the current media circulation scans?",
    "Are you sure you want to erase the current media inventory scans?",
    "Are you sure you want to erase the current media copy scans?",
};

const char* const kCommandStrings[kCommandCount] = {
    "%C123H", "%C124I", "%C125J", "%C126K", "%C127L", "%C159E",
    "%C167I", "%C120P", "%C121Q", "%C122R", "%C118S",
};

const char* const kPreferencesBusyText =
    "The preferences are in use by another program; they are read again at the next scan.";

// A null text counts as empty, so the result is always a valid string.
std::string WithDetail(const char* inText, const char* inDetail)
{
    std::string message = inText != nullptr ? inText : "";
    // A null or empty detail adds nothing, so no blank line trails the text. For example, "Could
    // not open" with the detail "Access denied" gives the two texts separated by one blank line.
    if (inDetail != nullptr && inDetail[0] != '\0')
        message.append("\n\n").append(inDetail);
    return message;
}

std::string CutShortLineQuestion(const char* inLine, std::int32_t inScansKept)
{
    // A null line counts as empty. An empty line is not quoted, since empty quote marks would tell
    // the operator nothing.
    const std::string line = inLine != nullptr ? inLine : "";
    std::string question = line.empty()
                               ? "The last line of the data file was cut short."
                               : "The last line of the data file, \"" + line + "\", was cut short.";
    // The CR LF puts the question on a line of its own beneath the explanation.
    question += "  It was never recorded as a scan; a power failure while it was being written "
                "may have left it.\r\n";
    // The count picks the wording: 0 says the file holds no scans, 1 gives "the 1 scan", and 5
    // gives "the 5 scans".
    if (inScansKept == 0)
        question += "Do you want to remove it and go on with the file, which holds no scans "
                    "before it?";
    else
        question += "Do you want to remove it and go on with the " + std::to_string(inScansKept) +
                    (inScansKept == 1 ? " scan" : " scans") + " before it?";
    return question;
}
