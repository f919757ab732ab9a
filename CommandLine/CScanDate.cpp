/*
 * Checks and converts the days and clock times the tool reads and writes: a day must be YYYY-MM-DD
 * and exist in the calendar, a file's day is the ten characters before its .txt ending, and a time
 * of day is parsed to or formatted from seconds since midnight. Every caller checks the text's
 * length before Digits reads it by index.
 */
#include "CommandLine/CScanDate.h"

#include "CrossPlatform/CDayFileLocator.h"

namespace
{

// The value of inCount digits at inText, or -1 when one is no digit.
int Digits(std::string_view inText, std::size_t inAt, std::size_t inCount)
{
    int value = 0;
    for (std::size_t i = inAt; i < inAt + inCount; ++i)
    {
        if (inText[i] < '0' || inText[i] > '9')
            return -1;
        value = value * 10 + (inText[i] - '0');
    }
    return value;
}

bool IsLeapYear(int inYear)
{
    // 1900 is no leap year (divisible by 100), 2000 is one (divisible by 400).
    return (inYear % 4 == 0 && inYear % 100 != 0) || inYear % 400 == 0;
}

constexpr std::string_view kFileExtension = ".txt";

} // namespace

bool CScanDate::IsDay(std::string_view inText)
{
    if (inText.size() != 10 || inText[4] != '-' || inText[7] != '-')
        return false;
    const int year = Digits(inText, 0, 4);
    const int month = Digits(inText, 5, 2);
    const int day = Digits(inText, 8, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1)
        return false;
    constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024-02-29 passes with 29 days; 2023-02-29 fails against 28.
    const int days = month == 2 && IsLeapYear(year) ? 29 : kDaysInMonth[month - 1];
    return day <= days;
}

bool CScanDate::FromFileName(const std::string& inPath, std::string& outDay)
{
    // Only '/' separates folders; with none, the whole path is the name.
    const std::size_t slash = inPath.find_last_of('/');
    const std::string_view name =
        std::string_view(inPath).substr(slash == std::string::npos ? 0 : slash + 1);
    static_assert(CDayFileLocator::kSuffixLength == 10 + kFileExtension.size());
    if (name.size() < CDayFileLocator::kSuffixLength || !name.ends_with(kFileExtension))
        return false;
    // For LibraryCirculation2007-03-05.txt this gives 2007-03-05.
    const std::string_view day = name.substr(name.size() - CDayFileLocator::kSuffixLength, 10);
    if (!IsDay(day))
        return false;
    outDay = day;
    return true;
}

bool CScanDate::ParseTimeOfDay(std::string_view inText, std::int32_t& outSeconds)
{
    if ((inText.size() != 5 && inText.size() != 8) || inText[2] != ':')
        return false;
    const int hours = Digits(inText, 0, 2);
    const int minutes = Digits(inText, 3, 2);
    int seconds = 0;
    if (inText.size() == 8)
        seconds = inText[5] == ':' ? Digits(inText, 6, 2) : -1;
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return false;
    // 07:30:15 gives (7 * 60 + 30) * 60 + 15 = 27015; 07:30 gives 27000.
    outSeconds = (hours * 60 + minutes) * 60 + seconds;
    return true;
}

void CScanDate::AppendTimeOfDay(std::string& outText, std::int32_t inSeconds)
{
    // 27015 gives 7, 30 and 15, written 07:30:15; the stated range keeps hours to two digits. text
    // holds eight characters and no terminator, so it is appended by length.
    const std::int32_t hours = inSeconds / 3600;
    const std::int32_t minutes = inSeconds / 60 % 60;
    const std::int32_t seconds = inSeconds % 60;
    const char text[] = {
        static_cast<char>('0' + hours / 10),   static_cast<char>('0' + hours % 10),   ':',
        static_cast<char>('0' + minutes / 10), static_cast<char>('0' + minutes % 10), ':',
        static_cast<char>('0' + seconds / 10), static_cast<char>('0' + seconds % 10)};
    outText.append(text, sizeof text);
}
