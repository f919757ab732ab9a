// Reading the holdings a library system exports: plain lists and CSV, the
// line ends and quoting they come with, and the lists no report may be made
// from.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "CrossPlatform/CFSCSystemCalls.h"
#include "Reports/CHoldingsList.h"
#include "support/CTempFolder.h"

namespace
{

// An input the list accepts, with the column names other than barcode, every holding as a shown
// string, and every warning it raises.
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

// Empty fixture that exists only so the cases can be parameterised.
class HoldingsListTest : public testing::TestWithParam<ListCase>
{
};

TEST_P(HoldingsListTest, Reads)
{
    const ListCase& test = GetParam();
    CHoldingsList list;
    std::string error;

    // Parse reads the whole list from memory in one call, while Read below takes it from a
    // descriptor.
    const bool isRead = list.Parse(test.mBytes, error);

    ASSERT_TRUE(isRead) << error;
    // The barcode column never appears in GetColumnNames; "CsvHeaderInAnyCase" lists only "Title".
    EXPECT_EQ(list.GetColumnNames(), test.mColumnNames);
    std::vector<std::string> holdings;
    for (const CHoldingsList::Holding& holding : list.GetHoldings())
    {
        // Each holding is built in the "LINE|BARCODE|COLUMN..." shape the cases use.
        std::string shown = std::to_string(holding.mLineNumber) + "|" + holding.mBarcode;
        for (const std::string& column : holding.mColumns)
            shown += "|" + column;
        holdings.push_back(shown);
    }
    EXPECT_EQ(holdings, test.mHoldings);
    EXPECT_EQ(list.GetWarnings(), test.mWarnings);
}

// Each case takes its mName as its test name, which gtest needs to be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HoldingsListTest, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<ListCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

// An input the list refuses, with the exact error text.
struct RefusedCase
{
    const char* mName;
    std::string mBytes;
    std::string mError;
};

// This suffix goes on errors from lists that are neither kind. Errors from a list whose header
// names barcode, such as "RowCutShort", come without it.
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

    // Parse has to return false, and the error has to match exactly, with its line number and any
    // suffix.
    EXPECT_FALSE(list.Parse(GetParam().mBytes, error));
    EXPECT_EQ(error, GetParam().mError);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedListTest, testing::ValuesIn(kRefusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

// A list is read from its file a piece at a time: whatever the pieces, every
// case reads as it does whole, and every refusal says the same.
std::size_t gMostBytes = 0;

// Stands in for the read system call and returns at most gMostBytes per call. The limit is a
// global because the hook is a plain function that cannot capture state.
ssize_t ShortRead(int inDescriptor, void* outBuffer, size_t inCount)
{
    return ::read(inDescriptor, outBuffer, inCount < gMostBytes ? inCount : gMostBytes);
}

struct PieceRead
{
    bool mIsRead = false;
    std::string mError;
    std::vector<std::string> mHoldings; // as the cases show them
    std::vector<std::string> mColumnNames;
    std::vector<std::string> mWarnings;
};

PieceRead ReadInPieces(const std::string& inBytes, std::size_t inMostBytes)
{
    CTempFolder folder;
    CTempFolder::WriteFile(folder.File("list.csv"), inBytes);
    const int descriptor = ::open(folder.File("list.csv").c_str(), O_RDONLY | O_CLOEXEC);
    gMostBytes = inMostBytes;
    // The hook goes in only after open and is reset right after Read, so only the list's own reads
    // are short.
    CFSCSystemCalls::Current().read = ShortRead;
    PieceRead result;
    CHoldingsList list;
    // Read hands rows to the callback one at a time. The callback shows each row as the Parse
    // cases do, so both paths are held to the same expectations.
    result.mIsRead = list.Read(
        descriptor,
        [&result, &list](const CHoldingsList::Row& inRow)
        {
            std::string shown =
                std::to_string(inRow.mLineNumber) + "|" + std::string(inRow.mBarcode);
            // Columns are taken by index up to the count of column names, which are already known
            // when the first row arrives.
            for (std::size_t column = 0; column < list.GetColumnNames().size(); ++column)
                shown += "|" + inRow.GetColumn(column);
            result.mHoldings.push_back(shown);
        },
        result.mError);
    CFSCSystemCalls::Reset();
    ::close(descriptor);
    // Column names and warnings are read only after Read has returned.
    result.mColumnNames = list.GetColumnNames();
    result.mWarnings = list.GetWarnings();
    return result;
}

TEST(HoldingsListPiecesTest, EveryListReadsAsItDoesWhole)
{
    for (const ListCase& test : kListCases)
    {
        // Pieces of one byte split every CR LF, every doubled quote and the byte order mark.
        // Pieces of 2, 3 and 7 move the boundaries to other offsets.
        for (const std::size_t most : {1, 2, 3, 7})
        {
            SCOPED_TRACE(std::string(test.mName) + ", pieces of " + std::to_string(most));
            const PieceRead read = ReadInPieces(test.mBytes, most);
            ASSERT_TRUE(read.mIsRead) << read.mError;
            EXPECT_EQ(read.mHoldings, test.mHoldings);
            EXPECT_EQ(read.mColumnNames, test.mColumnNames);
            EXPECT_EQ(read.mWarnings, test.mWarnings);
        }
    }
}

// A refusal gives the same text, line number included, however the bytes arrive.
TEST(HoldingsListPiecesTest, EveryRefusalSaysTheSame)
{
    for (const RefusedCase& test : kRefusedCases)
    {
        for (const std::size_t most : {1, 2, 3, 7})
        {
            SCOPED_TRACE(std::string(test.mName) + ", pieces of " + std::to_string(most));
            const PieceRead read = ReadInPieces(test.mBytes, most);
            EXPECT_FALSE(read.mIsRead);
            EXPECT_EQ(read.mError, test.mError);
        }
    }
}

// The pieces of a real read are 64 KiB: a CR LF and a quoted field across
// the end of one, in a list of thousands of rows.
TEST(HoldingsListPiecesTest, RowsAcrossTheEndOfAPieceOfTheRealRead)
{
    // The header is followed by rows until at least 300000 bytes, which is more than four 64 KiB
    // pieces.
    std::string bytes = "barcode,title\r\n";
    std::vector<std::string> expected;
    for (std::size_t row = 0; bytes.size() < 300000; ++row)
    {
        const std::string barcode = std::to_string(100000 + row);
        // Every third title is quoted and holds doubled quotes and a CR LF, so its row takes two
        // lines. Row 0, for example, is 100000,"Title, ""100000""\r\nvol".
        const std::string title =
            row % 3 == 0 ? "\"Title, \"\"" + barcode + "\"\"\r\nvol\"" : "T" + barcode;
        bytes += barcode + "," + title + "\r\n";
        expected.push_back(barcode);
    }
    // Pieces of 65536, 65535 and 4093 bytes put the piece ends at different offsets in the rows.
    for (const std::size_t most : {std::size_t{65536}, std::size_t{65535}, std::size_t{4093}})
    {
        SCOPED_TRACE("pieces of " + std::to_string(most));
        const PieceRead read = ReadInPieces(bytes, most);
        ASSERT_TRUE(read.mIsRead) << read.mError;
        ASSERT_EQ(read.mHoldings.size(), expected.size());
        std::size_t line = 2;
        for (std::size_t row = 0; row < expected.size(); ++row)
        {
            const std::string title =
                row % 3 == 0 ? "Title, \"" + expected[row] + "\"\r\nvol" : "T" + expected[row];
            ASSERT_EQ(read.mHoldings[row],
                      std::to_string(line) + "|" + expected[row] + "|" + title);
            line += row % 3 == 0 ? 2 : 1;
        }
    }
}

// A record longer than several pieces, as a note column may hold, and a
// header whose first field runs as long.
TEST(HoldingsListPiecesTest, ARecordLongerThanAPiece)
{
    // The note is 300000 bytes, longer than four pieces of 65536.
    const std::string note(300000, 'n');
    const PieceRead read =
        ReadInPieces("\"barcode\",\"" + note + "\"\n1001,\"" + note + "\"\"\n\"\n1002,x\n", 65536);
    ASSERT_TRUE(read.mIsRead) << read.mError;
    // The only column name is the note, because the barcode column is left out.
    EXPECT_EQ(read.mColumnNames, std::vector<std::string>{note});
    EXPECT_EQ(read.mHoldings, (std::vector<std::string>{"2|1001|" + note + "\"\n", "4|1002|x"}));
}

} // namespace
