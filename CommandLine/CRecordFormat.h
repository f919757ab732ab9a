#pragma once

#include <string>

/// Fields of the records the tool writes for other programs: JSON strings
/// and CSV fields.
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
};
