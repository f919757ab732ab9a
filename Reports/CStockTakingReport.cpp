/*
 * Turns a finished CStockTaking into a report in one of four formats: text, JSON, CSV or HTML.
 * Each writer walks the same five groups of findings in the order of kGroups; Findings flattens a
 * group's list from the reconciliation into CFinding records, and CFindingText turns each one into
 * barcode, file, line, belongs-after and list columns by asking the stock-taking. Summarize gives
 * the counts that head the text and HTML reports, and MakeTables shapes the groups as titled
 * tables that the HTML writer prints. IsTold keeps the marked-but-found group out of the counts
 * and the JSON when no marks were given.
 */
#include "Reports/CStockTakingReport.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "CommandLine/CJsonWriter.h"
#include "CommandLine/CRecordFormat.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "Reports/CStockTaking.h"

namespace
{

// Marks a finding without a scan (a missing holding) or without a holding (an unexpected scan),
// and an out-of-order finding with nothing to belong after.
constexpr std::size_t kNone = CReconciliation::kNone;

struct CFormatInfo
{
    const char* mName;
    const char* mSuffix;
};

// GetFormatName and GetFormatSuffix index this table directly by format number, so its rows follow
// the order of the format constants; FindFormat matches against mName.
const CFormatInfo kFormats[CStockTakingReport::kFormatCount] = {
    {"text", ".txt"},
    {"json", ".json"},
    {"csv", ".csv"},
    {"html", ".html"},
};

// The groups of findings, in the order every report tells them.
enum CGroup : std::uint16_t
{
    // The enumerators double as indexes into kGroups, and their order is the order in which every
    // writer lists the groups.
    kGroupMissing,
    kGroupUnexpected,
    kGroupDuplicates,
    kGroupOutOfOrder,
    kGroupMarkedFound,
    kGroupCount,
};

struct CGroupInfo
{
    // Html picks a summary bar's color by comparing the bar's label with these titles, so each
    // title stays distinct from the others and from "expected" and "found".
    const char* mTitle;    // the text report's section, the summary's label
    const char* mProblem;  // the CSV's first column
    const char* mJsonName; // the JSON member
    const char* mColor;    // its bar in the HTML summary
};

// Each row gives one group's names for the text, CSV and JSON writers and its bar color in the
// HTML summary.
const CGroupInfo kGroups[kGroupCount] = {
    {"missing", "missing", "missing", "#c62828"},
    {"unexpected", "unexpected", "unexpected", "#ef6c00"},
    {"duplicates", "duplicate", "duplicates", "#6a1b9a"},
    {"out of order", "out-of-order", "out_of_order", "#1565c0"},
    {"marked but found", "marked-but-found", "marked_found", "#00838f"},
};

// One finding: the scan it was made at and the holding it concerns, each
// kNone when there is none.
struct CFinding
{
    // mScan indexes the result's scans and mHolding the list's holdings.
    std::size_t mScan = kNone;
    std::size_t mHolding = kNone;
    std::size_t mCount = 0;            // duplicates: how often scanned
    std::size_t mBelongsAfter = kNone; // out of order
};

// Every group but marked-but-found is always told; that one only when marks were given, since
// without marks it could only ever be empty.
bool IsTold(const CStockTaking& inStockTaking, CGroup inGroup)
{
    return inGroup != kGroupMarkedFound || inStockTaking.HasMarks();
}

// Copies one group's entries in the reconciliation's own order, filling only the fields that group
// has; kGroupCount yields an empty list.
std::vector<CFinding> Findings(const CStockTaking& inStockTaking, CGroup inGroup)
{
    const CReconciliation& result = inStockTaking.GetResult();
    std::vector<CFinding> findings;
    switch (inGroup)
    {
    case kGroupMissing:
        for (const std::size_t holding : result.mMissing)
            findings.push_back({kNone, holding, 0, kNone});
        break;
    case kGroupUnexpected:
        for (const std::size_t scan : result.mUnexpected)
            findings.push_back({scan, kNone, 0, kNone});
        break;
    case kGroupDuplicates:
        for (const CReconciliation::Duplicate& duplicate : result.mDuplicates)
            findings.push_back({duplicate.mScan, duplicate.mHolding, duplicate.mCount, kNone});
        break;
    case kGroupOutOfOrder:
        for (const CReconciliation::Misplaced& misplaced : result.mOutOfOrder)
            findings.push_back({misplaced.mScan, misplaced.mHolding, 0, misplaced.mBelongsAfter});
        break;
    case kGroupMarkedFound:
        for (const CReconciliation::Marked& marked : result.mMarkedFound)
            findings.push_back({marked.mScan, marked.mHolding, 0, kNone});
        break;
    case kGroupCount:
        break;
    }
    return findings;
}

// What the reports say of one finding.
class CFindingText
{
public:
    // Keeps references only, so the stock-taking and the finding must outlive it; every writer
    // builds it inside the loop over a findings vector that stays alive.
    CFindingText(const CStockTaking& inStockTaking, const CFinding& inFinding)
        : mStockTaking(inStockTaking), mFinding(inFinding)
    {
    }

    std::string Barcode() const
    {
        // An unlisted scan has only its barcode as compared (trimmed); a missing holding has only
        // the list's barcode, which GetHolding fetches from the rows read again.
        return mFinding.mScan != kNone ? std::string(mStockTaking.GetScanBarcode(mFinding.mScan))
                                       : Holding(mFinding.mHolding).mBarcode;
    }
    bool HasScan() const { return mFinding.mScan != kNone; }
    const std::string& File() const
    {
        // Only meaningful when HasScan is true: GetScanFile turns the scan's index into the index
        // of its file in GetFiles.
        return mStockTaking.GetFiles()[mStockTaking.GetScanFile(mFinding.mScan)];
    }
    // Like File, only for findings that have a scan.
    std::int32_t Line() const { return mStockTaking.GetScanLine(mFinding.mScan); }
    bool HasBelongsAfter() const { return mFinding.mBelongsAfter != kNone; }
    const std::string& BelongsAfter() const { return Holding(mFinding.mBelongsAfter).mBarcode; }
    /// The list's columns of its holding, empty when it is not listed.
    std::string Column(std::size_t inColumn) const
    {
        // inColumn indexes the list's column names, so each listed row gets one value per column,
        // while an unexpected scan gets empty strings.
        return mFinding.mHolding != kNone ? Holding(mFinding.mHolding).mColumns[inColumn]
                                          : std::string();
    }

private:
    const CHoldingsList::Holding& Holding(std::size_t inHolding) const
    {
        return mStockTaking.GetHolding(inHolding);
    }

    const CStockTaking& mStockTaking;
    const CFinding& mFinding;
};

std::string DateText()
{
    // Today's local date as a four-digit year and two-digit month and day; the 16-byte buffer
    // holds those ten characters and the terminator.
    const CFSCPlatform::Date date = CFSCPlatform::GetLocalDate();
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.mYear, date.mMonth, date.mDay);
    return text;
}

// Lays the page out for printing: table headers repeat on each page, rows and headings are not
// split from what follows, and the bar colors are printed.
constexpr const char* kHtmlStyle =
    // the width of A4 and of Letter less their margins
    "@page{margin:15mm}"
    "body{font-family:sans-serif;font-size:10pt;color:#000;margin:0 auto;max-width:180mm}"
    "h1{font-size:16pt}h2{font-size:12pt;margin-top:1.4em;break-after:avoid;"
    "page-break-after:avoid}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{border:0.5pt solid #888;padding:2pt 4pt;text-align:left;vertical-align:top;"
    "overflow-wrap:anywhere}"
    "th{background:#eee}thead{display:table-header-group}"
    "tr{break-inside:avoid;page-break-inside:avoid}"
    ".chart{width:100%;max-width:160mm;height:auto}"
    "*{print-color-adjust:exact;-webkit-print-color-adjust:exact}";

} // namespace

const char* CStockTakingReport::GetFormatName(std::uint16_t inFormat)
{
    return kFormats[inFormat].mName;
}

const char* CStockTakingReport::GetFormatSuffix(std::uint16_t inFormat)
{
    return kFormats[inFormat].mSuffix;
}

// The match is exact and case-sensitive; on failure outFormat is left as it was.
bool CStockTakingReport::FindFormat(std::string_view inName, std::uint16_t& outFormat)
{
    for (std::uint16_t format = 0; format < kFormatCount; ++format)
    {
        if (inName == kFormats[format].mName)
        {
            outFormat = format;
            return true;
        }
    }
    return false;
}

// Any format that is not JSON, CSV or HTML, the text format included, falls to the text report.
std::string CStockTakingReport::Write(const CStockTaking& inStockTaking, std::uint16_t inFormat)
{
    switch (inFormat)
    {
    case kFormatJson:
        return Json(inStockTaking);
    case kFormatCsv:
        return Csv(inStockTaking);
    case kFormatHtml:
        return Html(inStockTaking);
    default:
        return Text(inStockTaking);
    }
}

std::vector<CStockTakingReport::Count>
CStockTakingReport::Summarize(const CStockTaking& inStockTaking)
{
    // Expected and found always come first, then each told group's count in group order; Html
    // relies on those two leading positions for its grey and green bars.
    const CReconciliation& result = inStockTaking.GetResult();
    std::vector<Count> counts = {{"expected", result.mExpectedCount},
                                 {"found", result.mFoundCount}};
    for (std::uint16_t group = 0; group < kGroupCount; ++group)
    {
        if (IsTold(inStockTaking, static_cast<CGroup>(group)))
            counts.push_back({kGroups[group].mTitle,
                              Findings(inStockTaking, static_cast<CGroup>(group)).size()});
    }
    return counts;
}

std::vector<CStockTakingReport::Table>
CStockTakingReport::MakeTables(const CStockTaking& inStockTaking)
{
    const std::vector<std::string>& columns = inStockTaking.GetList().GetColumnNames();
    std::vector<Table> tables;
    // Only groups with findings become tables, so an empty result gives an empty vector.
    for (std::uint16_t group = 0; group < kGroupCount; ++group)
    {
        const std::vector<CFinding> findings = Findings(inStockTaking, static_cast<CGroup>(group));
        if (findings.empty())
            continue;
        // For example, an out-of-order table over a list with columns title and shelf gets the
        // header barcode, file, line, belongs after, title, shelf.
        Table table{kGroups[group].mTitle, {"barcode"}, {}};
        // Missing holdings were never scanned, and unexpected scans name no holding, so those
        // groups drop the file and line columns and the list's columns respectively.
        const bool hasScan = group != kGroupMissing;
        const bool hasColumns = group != kGroupUnexpected;
        if (hasScan)
            table.mHeader.insert(table.mHeader.end(), {"file", "line"});
        if (group == kGroupDuplicates)
            table.mHeader.push_back("times scanned");
        if (group == kGroupOutOfOrder)
            table.mHeader.push_back("belongs after");
        if (hasColumns)
            table.mHeader.insert(table.mHeader.end(), columns.begin(), columns.end());
        for (const CFinding& finding : findings)
        {
            const CFindingText text(inStockTaking, finding);
            std::vector<std::string> row = {text.Barcode()};
            if (hasScan)
                row.insert(row.end(), {text.File(), std::to_string(text.Line())});
            if (group == kGroupDuplicates)
                row.push_back(std::to_string(finding.mCount));
            if (group == kGroupOutOfOrder)
                row.push_back(text.HasBelongsAfter() ? text.BelongsAfter()
                                                     : "(the start of the list)");
            for (std::size_t column = 0; hasColumns && column < columns.size(); ++column)
                row.push_back(text.Column(column));
            table.mRows.push_back(std::move(row));
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

// The first line is the summary, such as "expected 120, found 118, missing 2, unexpected 0,
// duplicates 0, out of order 0"; then a titled section follows for each group with findings, one
// indented line per finding.
std::string CStockTakingReport::Text(const CStockTaking& inStockTaking)
{
    const std::vector<std::string>& columns = inStockTaking.GetList().GetColumnNames();
    std::string report;
    const char* separator = "";
    for (const Count& count : Summarize(inStockTaking))
    {
        // The separator is empty before the first count and ", " after, so the line neither starts
        // nor ends with a comma.
        report += separator + std::string(count.mLabel) + " " + std::to_string(count.mCount);
        separator = ", ";
    }
    report += "\n";
    for (std::uint16_t group = 0; group < kGroupCount; ++group)
    {
        const std::vector<CFinding> findings = Findings(inStockTaking, static_cast<CGroup>(group));
        if (!findings.empty())
            report += std::string(kGroups[group].mTitle) + ":\n";
        for (const CFinding& finding : findings)
        {
            const CFindingText text(inStockTaking, finding);
            report += "  " + text.Barcode();
            if (text.HasScan())
                report += "  " + CRecordFormat::ReportText(text.File()) + ":" +
                          std::to_string(text.Line());
            if (group == kGroupDuplicates)
                report += ", scanned " + std::to_string(finding.mCount) + " times";
            if (group == kGroupOutOfOrder)
                report += text.HasBelongsAfter() ? ", belongs after " + text.BelongsAfter()
                                                 : std::string(", belongs at the start");
            const char* columnSeparator = "  ";
            for (std::size_t column = 0; column < columns.size(); ++column)
            {
                const std::string value = text.Column(column);
                // Empty values are left out, so an unexpected scan, whose columns are all empty,
                // ends after its file and line.
                if (value.empty())
                    continue;
                report += columnSeparator + CRecordFormat::ReportText(columns[column]) + ": " +
                          CRecordFormat::ReportText(value);
                columnSeparator = ", ";
            }
            report += "\n";
        }
    }
    return report;
}

// One object holding expected, found and an array per told group under its JSON name; every
// finding is an object with barcode, then count, file, line and belongs_after where they apply,
// then the list's columns.
std::string CStockTakingReport::Json(const CStockTaking& inStockTaking)
{
    const CReconciliation& result = inStockTaking.GetResult();
    const std::vector<std::string>& columns = inStockTaking.GetList().GetColumnNames();
    CJsonWriter json;
    json.BeginObject()
        .Member("expected", result.mExpectedCount)
        .Member("found", result.mFoundCount);
    for (std::uint16_t group = 0; group < kGroupCount; ++group)
    {
        if (!IsTold(inStockTaking, static_cast<CGroup>(group)))
            continue;
        json.Key(kGroups[group].mJsonName).BeginArray();
        for (const CFinding& finding : Findings(inStockTaking, static_cast<CGroup>(group)))
        {
            const CFindingText text(inStockTaking, finding);
            // a column named as one of the report's own members is left out
            std::vector<std::string_view> members = {"barcode"};
            json.BeginObject().Member("barcode", text.Barcode());
            if (group == kGroupDuplicates)
            {
                json.Member("count", finding.mCount);
                members.push_back("count");
            }
            if (text.HasScan())
            {
                json.Member("file", text.File()).Member("line", text.Line());
                members.insert(members.end(), {"file", "line"});
            }
            if (group == kGroupOutOfOrder)
            {
                // An empty string stands for belonging at the start of the list, keeping the
                // member present in every out-of-order object.
                json.Member("belongs_after",
                            text.HasBelongsAfter() ? text.BelongsAfter() : std::string());
                members.push_back("belongs_after");
            }
            // Only listed holdings carry the list's columns, so unexpected scans get none of these
            // members.
            for (std::size_t column = 0; finding.mHolding != kNone && column < columns.size();
                 ++column)
            {
                if (std::find(members.begin(), members.end(), columns[column]) == members.end())
                    json.Member(columns[column], text.Column(column));
            }
            json.EndObject();
        }
        json.EndArray();
    }
    json.EndObject();
    return json.GetText() + "\n";
}

// One header row, problem, barcode, file and line followed by the list's column names, then one
// row per finding over all groups in order, each line ended by CR LF.
std::string CStockTakingReport::Csv(const CStockTaking& inStockTaking)
{
    const std::vector<std::string>& columns = inStockTaking.GetList().GetColumnNames();
    std::string csv = "problem,barcode,file,line";
    for (const std::string& column : columns)
        csv += "," + CRecordFormat::CsvField(column);
    csv += "\r\n";
    for (std::uint16_t group = 0; group < kGroupCount; ++group)
    {
        for (const CFinding& finding : Findings(inStockTaking, static_cast<CGroup>(group)))
        {
            const CFindingText text(inStockTaking, finding);
            csv += std::string(kGroups[group].mProblem) + "," +
                   CRecordFormat::CsvField(text.Barcode()) + ",";
            // Without a scan the single comma writes empty file and line fields, so every row
            // keeps the header's field count: a missing holding with one column gives
            // "missing,B,,,T".
            if (text.HasScan())
                csv += CRecordFormat::CsvField(text.File()) + "," + std::to_string(text.Line());
            else
                csv += ",";
            // Unlisted scans still get one empty field per column, for the same reason.
            for (std::size_t column = 0; column < columns.size(); ++column)
                csv += "," + CRecordFormat::CsvField(text.Column(column));
            csv += "\r\n";
        }
    }
    return csv;
}

std::string CStockTakingReport::Html(const CStockTaking& inStockTaking)
{
    // Every path, file name, header and cell goes through HtmlText before entering the page.
    const auto html = [](std::string_view inText) { return CRecordFormat::HtmlText(inText); };
    const std::vector<std::string>& files = inStockTaking.GetFiles();
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                       "<title>Stock-taking report</title>\n<style>";
    page += kHtmlStyle;
    page += "</style>\n</head>\n<body>\n<h1>Stock-taking report</h1>\n";
    page += "<p>Made on " + DateText() + " from the list " + html(inStockTaking.GetListPath()) +
            " and " + std::to_string(files.size()) + (files.size() == 1 ? " file" : " files") +
            ".</p>\n";

    // The summary as bars, each with its label and count.
    const std::vector<Count> counts = Summarize(inStockTaking);
    // Starting at 1 keeps the division below defined when every count is zero.
    std::size_t largest = 1;
    for (const Count& count : counts)
        largest = std::max(largest, count.mCount);
    constexpr int kRow = 24;
    constexpr int kBarStart = 140;
    constexpr int kBarWidth = 400;
    // One 24-unit row per count, so the chart's height grows with the number of groups told.
    const int height = static_cast<int>(counts.size()) * kRow;
    page += "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 600 " +
            std::to_string(height) + "\" width=\"600\" height=\"" + std::to_string(height) +
            "\" role=\"img\" aria-label=\"Summary\">\n";
    for (std::size_t i = 0; i < counts.size(); ++i)
    {
        // Grey for expected and green for found, by position; every other bar takes its group's
        // color by matching its label against the group titles.
        const char* color = i == 0 ? "#757575" : i == 1 ? "#2e7d32" : "";
        for (const CGroupInfo& group : kGroups)
        {
            if (counts[i].mLabel == std::string_view(group.mTitle))
                color = group.mColor;
        }
        const int y = static_cast<int>(i) * kRow;
        // Bars scale against the largest count: with 120 expected and 3 missing, the missing bar
        // is 3 * 400 / 120 = 10 units wide, and the expected bar the full 400.
        const int width = static_cast<int>(counts[i].mCount * kBarWidth / largest);
        page += "<text x=\"0\" y=\"" + std::to_string(y + 16) + "\" font-size=\"13\">" +
                counts[i].mLabel + "</text><rect x=\"" + std::to_string(kBarStart) + "\" y=\"" +
                std::to_string(y + 4) + "\" width=\"" + std::to_string(width) +
                "\" height=\"16\" fill=\"" + color + "\"/><text x=\"" +
                std::to_string(kBarStart + width + 6) + "\" y=\"" + std::to_string(y + 16) +
                "\" font-size=\"13\">" + std::to_string(counts[i].mCount) + "</text>\n";
    }
    page += "</svg>\n";

    const std::vector<Table> tables = MakeTables(inStockTaking);
    // Tables come only from groups with findings, so no tables means every group is empty.
    if (tables.empty())
        page += "<p>Nothing is missing, unexpected, duplicated or out of order.</p>\n";
    for (const Table& table : tables)
    {
        std::string title = table.mTitle;
        // Capitalizes the title's first letter by ASCII arithmetic, which holds because every
        // group title begins with a lowercase letter: "missing" becomes "Missing".
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
        page += "<h2>" + title + " (" + std::to_string(table.mRows.size()) +
                ")</h2>\n<table>\n<thead><tr>";
        for (const std::string& name : table.mHeader)
            page += "<th>" + html(name) + "</th>";
        page += "</tr></thead>\n<tbody>\n";
        for (const std::vector<std::string>& row : table.mRows)
        {
            page += "<tr>";
            for (const std::string& cell : row)
                page += "<td>" + html(cell) + "</td>";
            page += "</tr>\n";
        }
        page += "</tbody>\n</table>\n";
    }

    // Ends the page with the list's path and each file's path, in the order the stock-taking holds
    // them.
    page += "<h2>List and files used</h2>\n<ul>\n<li>list: " + html(inStockTaking.GetListPath()) +
            "</li>\n";
    for (const std::string& file : files)
        page += "<li>" + html(file) + "</li>\n";
    page += "</ul>\n</body>\n</html>\n";
    return page;
}
