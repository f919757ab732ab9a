// Reading the holdings a library system exports: plain lists and CSV, the
// line ends and quoting they come with, and the lists no report may be made
// from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Reports/CHoldingsList.h"

namespace
{

struct ListCase
{
    const char* mName;
    std::string mBytes;
    std::vector<std::string> mColumnNames;
    // each holding as "LINE|BARCODE|COLUMN|COLUMN..."
    std::vector<std::string> mHoldings;
    std::vector<std::string> mWarnings;
};

const ListCase kListCases[] = {
    {"Empty", "", {}, {}, {}},
    {"OnlyBlankLines", "\r\n  \n\t\n", {}, {}, {}},
    {"PlainWithEveryLineEnd",
     "1001\r\n1002\n1003\r1004",
     {},
     {"1|1001", "2|1002", "3|1003", "4|1004"},
     {}},
    {"PlainTrimsAndSkipsBlankLines", "\n  P 12 \t\n\n\tX7\n", {}, {"2|P 12", "4|X7"}, {}},
    // a comma in a later line of a plain list is part of the barcode
    {"PlainKeepsQuotesAndCommas",
     "1001\n\"1002\"\n10,03\n",
     {},
     {"1|1001", "2|\"1002\"", "3|10,03"},
     {}},
    {"CsvHeaderInAnyCase", "Title,BarCode\nEmma,1001\n", {"Title"}, {"2|1001|Emma"}, {}},
    {"CsvOnlyTheBarcodeColumn", "barcode\n1001\n1002\n", {}, {"2|1001", "3|1002"}, {}},
    {"CsvAfterByteOrderMarkAndBlankLines",
     "\xEF\xBB\xBF\r\nbarcode,title\r\n\r\n1001,Emma\r\n",
     {"title"},
     {"4|1001|Emma"},
     {}},
    {"CsvQuotedFields",
     "barcode,title,note\n\"1001\",\"Pride, Prejudice\",\"said \"\"hi\"\"\"\n",
     {"title", "note"},
     {"2|1001|Pride, Prejudice|said \"hi\""},
     {}},
    {"CsvLineEndsInsideQuotesCountAsLines",
     "barcode,title\r\n1001,\"two\r\nlines\"\r\n1002,\"three\rlines\nhere\"\n1003,x\n",
     {"title"},
     {"2|1001|two\r\nlines", "4|1002|three\rlines\nhere", "7|1003|x"},
     {}},
    {"CsvSpacesAroundFieldsAndQuotes",
     "barcode , title\n  1001 ,  \" Emma \"  \n",
     {"title"},
     {"2|1001| Emma "},
     {}},
    {"CsvRowOfEmptyFieldsIsBlank",
     "barcode,title\n1001,Emma\n,\n , \n",
     {"title"},
     {"2|1001|Emma"},
     {}},
    {"CsvRowWithoutBarcodeIsLeftOutAndSaid",
     "barcode,title\n,Emma\n1002,Persuasion\n",
     {"title"},
     {"3|1002|Persuasion"},
     {"line 2: no barcode; the row is left out"}},
    {"CsvLastRowWithoutLineEnd", "barcode,title\n1001,Emma", {"title"}, {"2|1001|Emma"}, {}},
    // the separator is the one by which the header row names "barcode"
    {"SemicolonsWithQuoting",
     "Barcode;Title;Status\r\n1001;\"Pride; Prejudice, and \"\"more\"\"\";Checked out\r\n"
     "1002; Emma ;\r\n",
     {"Title", "Status"},
     {"2|1001|Pride; Prejudice, and \"more\"|Checked out", "3|1002|Emma|"},
     {}},
    {"SemicolonHeaderInQuotes",
     "\"barcode\";\"title, subtitle\"\n1001;Emma\n",
     {"title, subtitle"},
     {"2|1001|Emma"},
     {}},
    {"TabsWithQuotingAndEmptyFields",
     "title\tbarcode\tstatus\n\"Emma\tVolume 1\"\t1001\t\n\t1002\tlost\n",
     {"title", "status"},
     {"2|1001|Emma\tVolume 1|", "3|1002||lost"},
     {}},
    {"CommaWinsWhenItNamesBarcode",
     "barcode,title;shelf\n1001,Emma;3\n",
     {"title;shelf"},
     {"2|1001|Emma;3"},
     {}},
    // a semicolon is a character a scanner can send
    {"PlainWithSemicolons", "10;01\n10;02\n", {}, {"1|10;01", "2|10;02"}, {}},
};

class HoldingsListTest : public testing::TestWithParam<ListCase>
{
};

TEST_P(HoldingsListTest, Reads)
{
    const ListCase& test = GetParam();
    CHoldingsList list;
    std::string error;

    const bool isRead = list.Parse(test.mBytes, error);

    ASSERT_TRUE(isRead) << error;
    EXPECT_EQ(list.GetColumnNames(), test.mColumnNames);
    std::vector<std::string> holdings;
    for (const CHoldingsList::Holding& holding : list.GetHoldings())
    {
        std::string shown = std::to_string(holding.mLineNumber) + "|" + holding.mBarcode;
        for (const std::string& column : holding.mColumns)
            shown += "|" + column;
        holdings.push_back(shown);
    }
    EXPECT_EQ(holdings, test.mHoldings);
    EXPECT_EQ(list.GetWarnings(), test.mWarnings);
}

INSTANTIATE_TEST_SUITE_P(Cases, HoldingsListTest, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<ListCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

struct RefusedCase
{
    const char* mName;
    std::string mBytes;
    std::string mError;
};

const std::string kExpected =
    "; expected a plain list of one barcode a line, or a list separated by commas, semicolons or "
    "tabs whose header row names a column \"barcode\"";

const RefusedCase kRefusedCases[] = {
    {"HeaderWithoutBarcode", "\nid,title\n1,Emma\n",
     "line 2: the header names no column \"barcode\"" + kExpected},
    {"TwoBarcodeColumns", "Barcode,title,barcode\n", "line 1: two columns are named \"barcode\""},
    {"TwoColumnsOfOneName", "title,barcode,title\n", "line 1: two columns are named \"title\""},
    {"RowWithAStrayComma", "barcode,title\n1001,Emma\n1002,Pride, Prejudice\n",
     "line 3: 3 fields where the header has 2"},
    {"RowCutShort", "barcode,title,shelf\n1001,Emma\n", "line 2: 2 fields where the header has 3"},
    {"QuoteNeverClosed", "barcode,title\n1001,Emma\n1002,\"Pride\n1003,x\n",
     "line 3: a quoted field is not closed"},
    {"TextAfterAQuotedField", "barcode,title\n1001,\"Emma\" 2nd\n",
     "line 2: text follows a quoted field"},
    {"PlainBarcodeTooLong", "1001\n" + std::string(51, '7') + "\n",
     "line 2: the barcode is longer than 50 characters, which no scan can be" + kExpected},
    {"PlainBarcodeOfFiftyIsTaken", std::string(50, '7') + "\n\x01\n",
     "line 2: the barcode holds a character that cannot be scanned" + kExpected},
    // neither a list with a header nor a plain list: says what it should be
    {"TabSeparatedWithoutBarcodeColumn", "id\ttitle\n1001\tEmma\n",
     "line 1: the barcode holds a character that cannot be scanned" + kExpected},
    {"SpreadsheetFile", std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "\n",
     "line 1: the barcode holds a character that cannot be scanned" + kExpected},
    {"SemicolonRowCutShort", "barcode;title;shelf\n1001;\"Emma; or not\"\n",
     "line 2: 2 fields where the header has 3"},
    {"TabQuoteNeverClosed", "barcode\ttitle\n1001\t\"Emma\n",
     "line 2: a quoted field is not closed"},
    {"CsvBarcodeOutsideAscii", "barcode\n1001\n10\xC3\xA9\n",
     "line 3: the barcode holds a character that cannot be scanned"},
};

class RefusedListTest : public testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedListTest, SaysWhereAndWhy)
{
    CHoldingsList list;
    std::string error;

    EXPECT_FALSE(list.Parse(GetParam().mBytes, error));
    EXPECT_EQ(error, GetParam().mError);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedListTest, testing::ValuesIn(kRefusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

} // namespace
