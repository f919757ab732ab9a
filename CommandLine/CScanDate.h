#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The calendar day of a scan file and the clock of an export: a day is
/// YYYY-MM-DD, a time of day counted in seconds from midnight. The scan
/// files hold no time of day; their day is the one in their name, the day
/// the window opened them.
class CScanDate
{
public:
    static constexpr std::int32_t kSecondsPerDay = 24 * 60 * 60;

    /// True when inText is YYYY-MM-DD and a day of the calendar.
    static bool IsDay(std::string_view inText);
    /// The day a file's name ends with ("...YYYY-MM-DD.txt", as the window
    /// names the day's files); false when it ends with none.
    static bool FromFileName(const std::string& inPath, std::string& outDay);
    /// HH:MM or HH:MM:SS into seconds from midnight; false when it is neither.
    static bool ParseTimeOfDay(std::string_view inText, std::int32_t& outSeconds);
    /// HH:MM:SS of inSeconds (0 to kSecondsPerDay - 1) appended to outText.
    static void AppendTimeOfDay(std::string& outText, std::int32_t inSeconds);
};
