// The batch reader: lines as the scan field would deliver them, or why not.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CommandLine/CBatchReader.h"

namespace
{

struct ExpectedLine
{
    std::string mText;
    // The line's full length, counted before the text is cut to 51 characters, so a line of 100000
    // 'y' reports 100000.
    std::size_t mLength;
    bool mHasInvalidCharacter;
};

struct BatchCase
{
    const char* mName;
    std::string mBatch;
    std::vector<ExpectedLine> mLines;
};

// A line ends at LF, and a CR just before it, or a CR ending the input, is dropped; any other CR
// stays in the text and counts as invalid, as does each byte outside space to '~': tab, NUL, 0xE9
// and 0x7F all do. So "\r\r\n" gives the one-character line "\r".
const BatchCase kBatchCases[] = {
    {"Empty", "", {}},
    {"LineEnds", "a\nbb\r\nccc", {{"a", 1, false}, {"bb", 2, false}, {"ccc", 3, false}}},
    {"EmptyLines", "\n\r\n", {{"", 0, false}, {"", 0, false}}},
    {"CarriageReturnAtTheEnd", "abc\r", {{"abc", 3, false}}},
    {"CarriageReturnInside", "a\rb\n", {{"a\rb", 3, true}}},
    {"LoneCarriageReturnLine", "\r\r\n", {{"\r", 1, true}}},
    {"ControlAndHighBytes",
     std::string("a\tb\n") + std::string("c\0d\n", 4) + "\xE9\n\x7F\n ~\n",
     {{"a\tb", 3, true},
      {std::string("c\0d", 3), 3, true},
      {"\xE9", 1, true},
      {"\x7F", 1, true},
      {" ~", 2, false}}},
    {"FiftyCharacters", std::string(50, 'x') + "\n", {{std::string(50, 'x'), 50, false}}},
    // only one character beyond the field is kept, however long the line
    {"TooLong",
     std::string(100000, 'y') + "\nz\n",
     {{std::string(51, 'y'), 100000, false}, {"z", 1, false}}},
};

class BatchReaderTest : public testing::TestWithParam<BatchCase>
{
};

TEST_P(BatchReaderTest, SplitsAndMeasuresLines)
{
    std::istringstream batch(GetParam().mBatch);
    CBatchReader reader(batch);
    CBatchReader::Line line;

    for (std::size_t i = 0; i < GetParam().mLines.size(); ++i)
    {
        const ExpectedLine& expected = GetParam().mLines[i];
        ASSERT_TRUE(reader.ReadLine(line)) << "line " << i + 1;
        // Lines are numbered from 1.
        EXPECT_EQ(line.mNumber, i + 1);
        EXPECT_EQ(line.mText, expected.mText);
        EXPECT_EQ(line.mLength, expected.mLength);
        EXPECT_EQ(line.mHasInvalidCharacter, expected.mHasInvalidCharacter);
        // A line is scannable only when it fits the 50-character field and holds no invalid byte.
        EXPECT_EQ(line.IsScannable(), expected.mLength <= 50 && !expected.mHasInvalidCharacter);
    }
    EXPECT_FALSE(reader.ReadLine(line));
    // Read twice past the end, so the reader keeps reporting the end once it has reached it.
    EXPECT_FALSE(reader.ReadLine(line));
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchReaderTest, testing::ValuesIn(kBatchCases),
                         [](const testing::TestParamInfo<BatchCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

} // namespace
