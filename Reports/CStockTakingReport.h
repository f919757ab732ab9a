#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CStockTaking;

/// The report of a stock-taking, as text for people at a terminal, JSON for
/// programs, CSV of one row per finding for spreadsheets and an HTML page
/// to read and print; and the summary and tables the window shows.
class CStockTakingReport
{
public:
    static constexpr std::uint16_t kFormatText = 0;
    static constexpr std::uint16_t kFormatJson = 1;
    static constexpr std::uint16_t kFormatCsv = 2;
    static constexpr std::uint16_t kFormatHtml = 3;
    static constexpr std::uint16_t kFormatCount = 4;

    /// "text", "json", "csv", "html"; the suffix of a file of the format.
    static const char* GetFormatName(std::uint16_t inFormat);
    static const char* GetFormatSuffix(std::uint16_t inFormat);
    /// False when inName names no format.
    static bool FindFormat(std::string_view inName, std::uint16_t& outFormat);

    static std::string Write(const CStockTaking& inStockTaking, std::uint16_t inFormat);

    /// "expected", "found", "missing", "unexpected", "duplicates", "out of
    /// order" and, when marks were given, "marked but found", with counts.
    struct Count
    {
        const char* mLabel;
        std::size_t mCount;
    };
    static std::vector<Count> Summarize(const CStockTaking& inStockTaking);

    /// A group that is not empty as a table: a header and rows of texts.
    struct Table
    {
        const char* mTitle; // as the text report's section names it
        std::vector<std::string> mHeader;
        std::vector<std::vector<std::string>> mRows;
    };
    static std::vector<Table> MakeTables(const CStockTaking& inStockTaking);

private:
    static std::string Text(const CStockTaking& inStockTaking);
    static std::string Json(const CStockTaking& inStockTaking);
    static std::string Csv(const CStockTaking& inStockTaking);
    static std::string Html(const CStockTaking& inStockTaking);
};
