#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCLineReader.h"
#include "CrossPlatform/CParseException.h"
#include "support/CTempFolder.h"

namespace
{
const char* const kTooLong =
    "A scan was found that contains more than the maximum number of characters allowed";
const char* const kInvalid = "A scan was found that contains invalid characters";
const char* const kPremature = "End of file reached prematurely.";

struct ReaderCase
{
    const char* mName;
    std::string mBytes;
    std::vector<std::string> mLines; // returned before the end or the error
    const char* mError;              // nullptr: the contents end cleanly
    std::uint32_t mLineNumber;       // of the error, or after false was returned
};

std::string Repeat(char inCharacter, std::size_t inCount)
{
    return std::string(inCount, inCharacter);
}

struct Reading
{
    std::vector<std::string> mLines;
    std::string mError;
    std::uint32_t mLineNumber = 0; // the reader's after its last call
};

// Reads a file of inBytes to its end or its first error, with lines of at
// most 50 characters.
Reading ReadFileOf(const std::string& inBytes)
{
    CTempFolder folder;
    const std::string path = folder.File("scans.txt");
    CTempFolder::WriteFile(path, inBytes);
    CFSCFile file(path.c_str());
    file.Open();
    CFSCLineReader reader(&file);

    Reading reading;
    char line[51];
    try
    {
        while (reader.ReadLine(line, sizeof line))
            reading.mLines.emplace_back(line);
        // once used up, the reader stays used up
        EXPECT_FALSE(reader.ReadLine(line, sizeof line));
    }
    catch (const CParseException& exception)
    {
        reading.mError = exception.what();
    }
    reading.mLineNumber = reader.mLineNumber;
    return reading;
}

// What a case reads as after inLinesBefore good lines.
void ExpectReading(const Reading& inReading, const ReaderCase& inCase,
                   const std::vector<std::string>& inLinesBefore)
{
    std::vector<std::string> lines = inLinesBefore;
    lines.insert(lines.end(), inCase.mLines.begin(), inCase.mLines.end());
    EXPECT_EQ(inReading.mLines, lines);
    const std::uint32_t lineNumber =
        static_cast<std::uint32_t>(inLinesBefore.size()) + inCase.mLineNumber;
    if (inCase.mError == nullptr)
    {
        EXPECT_EQ(inReading.mError, "");
        EXPECT_EQ(inReading.mLineNumber, lineNumber + 1);
    }
    else
    {
        EXPECT_EQ(inReading.mError,
                  std::string(inCase.mError) + " (Line " + std::to_string(lineNumber) + ").");
        EXPECT_EQ(inReading.mLineNumber, lineNumber);
    }
}

std::vector<ReaderCase> Cases()
{
    const std::string fifty = Repeat('9', 50);
    return {
        {"empty file", "", {}, nullptr, 1},
        {"three letters CR LF", "abc\r\n", {"abc"}, nullptr, 2},
        {"three letters without an end", "abc", {}, kPremature, 1},
        {"lone CR and lone LF", "a\rb\nc\r\n", {"a", "b", "c"}, nullptr, 4},
        {"CR LF alone", "\r\n", {""}, nullptr, 2},
        {"LF CR is two ends", "a\n\rb\r\n", {"a", "", "b"}, nullptr, 4},
        {"CR CR LF is two ends", "a\r\r\n", {"a", ""}, nullptr, 3},
        // a CR LF cut before its LF: the line was never whole
        {"CR at the very end", "a\r", {}, kPremature, 1},
        {"CR at the very end after a line", "P1\r\nC2\r", {"P1"}, kPremature, 2},
        {"two lines", "P1\r\nC2\r\n", {"P1", "C2"}, nullptr, 3},
        {"fifty characters", fifty + "\n", {fifty}, nullptr, 2},
        {"fifty-one characters", fifty + "9\r\n", {}, kTooLong, 1},
        {"length before character", fifty + "\t\r\n", {}, kTooLong, 1},
        {"tab", "P1\r\nA\tB\r\n", {"P1"}, kInvalid, 2},
        {"0xE9 in the third line", "a\r\nb\r\nc\xE9\r\n", {"a", "b"}, kInvalid, 3},
        {"NUL", std::string("a\0b\r\n", 5), {}, kInvalid, 1},
        {"DEL", "a\x7F\r\n", {}, kInvalid, 1},
        {"unit separator", "\x1F\r\n", {}, kInvalid, 1},
        {"printable edges", " ~\r\n", {" ~"}, nullptr, 2},
        {"last line without an end", "P1\r\nC2", {"P1"}, kPremature, 2},
    };
}

TEST(LineReader, LinesEndsAndErrors)
{
    for (const ReaderCase& c : Cases())
    {
        SCOPED_TRACE(c.mName);
        ExpectReading(ReadFileOf(c.mBytes), c, {});
    }
}

// A file longer than a piece is read in pieces: each case again, placed so
// that the end of the first piece falls on each of its bytes and around it.
TEST(LineReader, APieceEndingAnywhereChangesNothing)
{
    for (const ReaderCase& c : Cases())
    {
        for (std::size_t before = 0; before <= c.mBytes.size() + 3; ++before)
        {
            SCOPED_TRACE(std::string(c.mName) + ", " + std::to_string(before) +
                         " bytes in the first piece");
            // good lines of at most 50 characters, each with an LF, filling
            // all but `before` bytes of the first piece and two bytes more
            std::size_t padding = CFSCLineReader::kPieceSize + 2 - before;
            std::vector<std::string> linesBefore;
            std::string bytes;
            while (padding > 0)
            {
                const std::size_t length = std::min<std::size_t>(padding, 48);
                linesBefore.push_back(Repeat('7', length - 1));
                bytes += linesBefore.back() + "\n";
                padding -= length;
            }
            ExpectReading(ReadFileOf(bytes + c.mBytes), c, linesBefore);
        }
    }
}

TEST(LineReader, TheBufferIsZeroFilledAndItsSizeLimitsTheLine)
{
    CTempFolder folder;
    const std::string path = folder.File("scans.txt");
    CTempFolder::WriteFile(path, "abcd\r\nab\r\n");
    CFSCFile file(path.c_str());
    file.Open();
    CFSCLineReader reader(&file);

    char line[51];
    std::memset(line, 'z', sizeof line);
    ASSERT_TRUE(reader.ReadLine(line, sizeof line));
    EXPECT_EQ(std::string(line, 5), std::string("abcd\0", 5));
    EXPECT_EQ(line[50], '\0');

    // a buffer of 3 holds two characters
    char small[3];
    EXPECT_TRUE(reader.ReadLine(small, sizeof small));
    EXPECT_STREQ(small, "ab");
}

TEST(LineReader, MisuseRaisesChecks)
{
    CTempFolder folder;
    const std::string path = folder.File("scans.txt");
    CTempFolder::WriteFile(path, "abc\r\n");
    CFSCFile file(path.c_str());

    auto messageOf = [](auto inCall)
    {
        try
        {
            inCall();
        }
        catch (const CFSCException& exception)
        {
            return std::string(exception.what());
        }
        return std::string("(no exception)");
    };
    EXPECT_EQ(messageOf([] { CFSCLineReader reader(nullptr); }).rfind("inFile is NULL", 0), 0u);
    EXPECT_EQ(messageOf([&] { CFSCLineReader reader(&file); }).rfind("isOpen is false", 0), 0u);

    file.Open();
    CFSCLineReader reader(&file);
    char line[51];
    EXPECT_EQ(messageOf([&] { reader.ReadLine(nullptr, 51); }).rfind("outLineBuffer is NULL", 0),
              0u);
    for (std::uint32_t tooSmall : {0u, 1u})
        EXPECT_EQ(messageOf([&] { reader.ReadLine(line, tooSmall); })
                      .rfind("inLineBufferLength > 1 is false", 0),
                  0u);
    EXPECT_EQ(reader.mLineNumber, 0u);
    EXPECT_TRUE(reader.ReadLine(line, sizeof line));
    EXPECT_STREQ(line, "abc");
}
} // namespace
