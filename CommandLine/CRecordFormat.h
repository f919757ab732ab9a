#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

/// The reports and records the tool writes for people and other programs:
/// JSON strings, CSV fields, report text, counters, and writing them whole.
class CController;

class CRecordFormat
{
public:
    /// A JSON string; bytes that are not UTF-8 (a file name may hold any)
    /// become U+FFFD, so that the record stays valid JSON.
    static std::string JsonString(std::string_view inText);
    /// JsonString appended to outText, for records made by the thousand.
    static void AppendJsonString(std::string& outText, std::string_view inText);
    /// A CSV field, quoted when it holds a comma, a double quote, CR or LF,
    /// its double quotes doubled (RFC 4180).
    static std::string CsvField(const std::string& inText);
    /// CsvField appended to outText.
    static void AppendCsvField(std::string& outText, std::string_view inText);
    /// Text for an HTML page: markup characters as references, bytes that
    /// are not UTF-8 and control characters but tab and line ends as U+FFFD.
    static std::string HtmlText(std::string_view inText);
    /// Text that may hold anything, for a line of a report meant for people:
    /// control characters as \xNN, so that no field can break or fake a line.
    static std::string ReportText(const std::string& inText);
    /// The counters as the window's counter lines read them, e.g.
    /// "Checkins: 1, Checkouts: 2".
    static std::string Counters(std::uint16_t inFunction, const CController& inController);
    /// Writes inText to outStream and flushes it; false when it could not be
    /// written (a full disk, a closed pipe), so that a cut report or export
    /// never passes for a whole one. The tool says so (CScansTool::Run).
    static bool WriteAll(std::ostream& outStream, const std::string& inText);
};
