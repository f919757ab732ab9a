#pragma once

#include <iosfwd>
#include <string>

/// The reports and records the tool writes for people and other programs:
/// JSON strings, CSV fields, report text, and writing them whole.
class CRecordFormat
{
public:
    /// A JSON string; bytes that are not UTF-8 (a file name may hold any)
    /// become U+FFFD, so that the record stays valid JSON.
    static std::string JsonString(const std::string& inText);
    /// A CSV field, quoted when it holds a comma, a double quote, CR or LF,
    /// its double quotes doubled (RFC 4180).
    static std::string CsvField(const std::string& inText);
    /// Text that may hold anything, for a line of a report meant for people:
    /// control characters as \xNN, so that no field can break or fake a line.
    static std::string ReportText(const std::string& inText);
    /// Writes inText to outStream and flushes it; false, said on outErrors,
    /// when it could not be written (a full disk, a closed pipe), so that a
    /// cut report or export never passes for a whole one.
    static bool WriteAll(std::ostream& outStream, const std::string& inText,
                         std::ostream& outErrors);
};
