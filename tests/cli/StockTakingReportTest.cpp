// The writers of a stock-taking's report on what a library system's export
// may hold (markup, bytes that are not UTF-8, columns named as the report's
// own members), the date a page is made on, and the marks as given.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/FSCTypes.h"
#include "Reports/CStockTaking.h"
#include "Reports/CStockTakingReport.h"
#include "support/CTempFolder.h"

namespace
{

// A stock-taking of inScans (CR LF lines of a library inventory file)
// against inList.
class ReportFixture
{
public:
    // Writes inList as list.csv and inScans as a dated inventory file, then runs Take on them with
    // kNone16 and inMarks. The result is stored in mIsTaken and not asserted here, so a test can
    // check a refusal as well as a success.
    ReportFixture(const std::string& inList, const std::string& inScans,
                  const std::vector<CStockTaking::Mark>& inMarks = {})
    {
        CTempFolder::WriteFile(mFolder.File("list.csv"), inList);
        CTempFolder::WriteFile(mFolder.File("LibraryInventory2026-03-05.txt"), inScans);
        mIsTaken =
            mStockTaking.Take(mFolder.File("list.csv"),
                              {mFolder.File("LibraryInventory2026-03-05.txt")}, kNone16, inMarks);
    }

    // Declared before mStockTaking, so it is constructed first and destroyed last.
    CTempFolder mFolder;
    CStockTaking mStockTaking;
    bool mIsTaken = false;
};

TEST(StockTakingReportTest, HtmlShowsWhatTheListHoldsAsTextNeverAsMarkup)
{
    // Pins the date so the page's "Made on 2026-03-05" can be matched exactly. UnpinDate after
    // Write gives later tests the real date again.
    CFSCPlatform::PinDate(2026, 3, 5);
    // Markup sits in a header cell and in a quoted title whose doubled quotes are one quote each
    // in CSV. The last cell ends in the byte \xE9, which is not valid UTF-8 on its own. The scan 9
    // is not on the list, so 1001 is missing and its row is written into the table.
    const ReportFixture report("barcode,title,<b>note</b>\n"
                               "1001,\"<script>alert(1)</script> & \"\"x\"\"\",caf\xE9\n",
                               "9\r\n");
    ASSERT_TRUE(report.mIsTaken);

    const std::string html =
        CStockTakingReport::Write(report.mStockTaking, CStockTakingReport::kFormatHtml);
    CFSCPlatform::UnpinDate();

    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(html.find("Made on 2026-03-05 from the list "), std::string::npos);
    // The script tag, the ampersand and the quotes must each come out as an entity, so the title
    // is shown as text.
    EXPECT_NE(html.find("<td>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;</td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<th>&lt;b&gt;note&lt;/b&gt;</th>"), std::string::npos);
    // the lone Latin-1 byte is no UTF-8: the page stays valid
    EXPECT_NE(html.find("<td>caf\xEF\xBF\xBD</td>"), std::string::npos);
    // Checked across the whole page, not just in the matched cells: no raw script tag and no raw
    // \xE9 byte may remain anywhere.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find('\xE9'), std::string::npos);
}

// A list column named as a member of the report's own is left out where
// that member is written, kept where it is not.
TEST(StockTakingReportTest, JsonKeepsItsOwnMembersAgainstTheListsColumns)
{
    const ReportFixture report("barcode,line,file,shelf\n1001,L1,F1,A\n1002,L2,F2,B\n3,L3,F3,C\n",
                               "1002\r\n1001\r\n");
    ASSERT_TRUE(report.mIsTaken);

    EXPECT_EQ(CStockTakingReport::Write(report.mStockTaking, CStockTakingReport::kFormatJson),
              "{\"expected\":3,\"found\":2,\"missing\":[{\"barcode\":\"3\",\"line\":\"L3\","
              "\"file\":\"F3\",\"shelf\":\"C\"}],\"unexpected\":[],\"duplicates\":[],"
              "\"out_of_order\":[{\"barcode\":\"1002\",\"file\":\"" +
                  report.mFolder.File("LibraryInventory2026-03-05.txt") +
                  "\",\"line\":1,\"belongs_after\":\"1001\",\"shelf\":\"B\"}]}\n");
}

TEST(StockTakingReportTest, NothingAmissSaysSoInEveryFormat)
{
    // The second scan has a leading space and still counts as found, so both list barcodes are
    // matched.
    const ReportFixture report("1001\n1002\n", "1001\r\n 1002\r\n");
    ASSERT_TRUE(report.mIsTaken);
    EXPECT_FALSE(report.mStockTaking.IsAmiss());

    EXPECT_EQ(CStockTakingReport::Write(report.mStockTaking, CStockTakingReport::kFormatText),
              "expected 2, found 2, missing 0, unexpected 0, duplicates 0, out of order 0\n");
    // With nothing amiss the CSV is its header line alone, ended by CR LF.
    EXPECT_EQ(CStockTakingReport::Write(report.mStockTaking, CStockTakingReport::kFormatCsv),
              "problem,barcode,file,line\r\n");
    const std::string html =
        CStockTakingReport::Write(report.mStockTaking, CStockTakingReport::kFormatHtml);
    EXPECT_NE(html.find("<p>Nothing is missing, unexpected, duplicated or out of order.</p>"),
              std::string::npos);
    // No table is written when there is nothing to list.
    EXPECT_EQ(html.find("<table>"), std::string::npos);
}

TEST(StockTakingReportTest, AMarkOfAColumnTheListLacksIsNamed)
{
    CStockTaking::Mark mark;
    std::string why;
    // The text itself parses; the column is checked only later, in Take, against the list's
    // header, which has just barcode and title.
    ASSERT_TRUE(CStockTaking::ParseMark("Status=Lost", mark, why));
    const ReportFixture report("barcode,title\n1001,Emma\n", "1001\r\n", {mark});

    EXPECT_FALSE(report.mIsTaken);
    // Take fails, and its single problem names the list file and the missing column.
    EXPECT_EQ(report.mStockTaking.GetProblems(),
              std::vector<std::string>{report.mFolder.File("list.csv") +
                                       ": no column \"Status\" for the not-on-shelf marks"});
}

// mColumn is null for a text that must be refused, and mValues is not checked in that case.
struct MarkCase
{
    const char* mName;
    const char* mText;
    const char* mColumn; // null when refused
    std::vector<std::string> mValues;
};

// Worked cases: " Status = Lost , Checked out ," gives the column Status and the values Lost and
// Checked out, each trimmed, with the empty part after the last comma dropped. "Note=a=b" splits
// at the first '=' only. "Status= , " has only empty values, so it is refused.
const MarkCase kMarkCases[] = {
    {"OneValue", "Status=Lost", "Status", {"Lost"}},
    {"SeveralValuesTrimmed", " Status = Lost , Checked out ,", "Status", {"Lost", "Checked out"}},
    {"ValueWithEquals", "Note=a=b", "Note", {"a=b"}},
    {"NoEquals", "Status", nullptr, {}},
    {"NoColumn", "=Lost", nullptr, {}},
    {"NoValue", "Status= , ", nullptr, {}},
};

class MarkTest : public testing::TestWithParam<MarkCase>
{
};

TEST_P(MarkTest, Parses)
{
    const MarkCase& test = GetParam();
    CStockTaking::Mark mark;
    std::string why;

    const bool isMark = CStockTaking::ParseMark(test.mText, mark, why);

    // ParseMark must succeed exactly when a column is expected, and why is printed when it does
    // not.
    ASSERT_EQ(isMark, test.mColumn != nullptr) << why;
    if (!isMark)
    {
        // A refusal's reason must quote the text it refused.
        EXPECT_NE(why.find(test.mText), std::string::npos) << why;
        return;
    }
    EXPECT_EQ(mark.mColumn, test.mColumn);
    EXPECT_EQ(mark.mValues, test.mValues);
}

// Names each instance after mName.
INSTANTIATE_TEST_SUITE_P(Cases, MarkTest, testing::ValuesIn(kMarkCases),
                         [](const testing::TestParamInfo<MarkCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

} // namespace
