// Arbitrary bytes as a scan file, read line by line as every function reads
// its day's file. What the reader hands out, and where and why it stops, must
// agree with the line rules worked out here on their own: lines end with CR
// LF, CR or LF; at most 50 characters; printable ASCII only; the last line
// ended too, and not by a CR alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCLineReader.h"
#include "CrossPlatform/CParseException.h"
#include "CrossPlatform/FSCTypes.h"
#include "fuzz/CFuzzStation.h"

namespace
{

struct Reading
{
    std::vector<std::string> mLines;
    std::string mError; // the parse error's message, empty when none
};

std::string LineError(const char* inText, std::size_t inLineNumber)
{
    return std::string(inText) + " (Line " + std::to_string(inLineNumber) + ").";
}

// The rules, one line at a time: find the line's end, then the first
// character that breaks a rule. The 51st character breaks the length rule
// whatever it is; before it, a character outside 0x20 to 0x7E breaks the
// other.
Reading ExpectedReading(const std::uint8_t* inBytes, std::size_t inSize)
{
    Reading reading;
    std::size_t position = 0;
    std::size_t lineNumber = 0;
    while (position < inSize)
    {
        ++lineNumber;
        std::size_t end = position;
        while (end < inSize && inBytes[end] != '\r' && inBytes[end] != '\n')
            ++end;
        for (std::size_t i = position; i < end; ++i)
        {
            if (i - position >= kMaxEntryLength)
            {
                reading.mError = LineError("A scan was found that contains more than the maximum "
                                           "number of characters allowed",
                                           lineNumber);
                return reading;
            }
            if (inBytes[i] < 0x20 || inBytes[i] > 0x7E)
            {
                reading.mError =
                    LineError("A scan was found that contains invalid characters", lineNumber);
                return reading;
            }
        }
        // a CR as the very last byte is a CR LF cut before its LF
        if (end == inSize || (inBytes[end] == '\r' && end + 1 == inSize))
        {
            reading.mError = LineError("End of file reached prematurely.", lineNumber);
            return reading;
        }
        reading.mLines.emplace_back(reinterpret_cast<const char*>(inBytes + position),
                                    end - position);
        position = end + 1;
        if (inBytes[end] == '\r' && position < inSize && inBytes[position] == '\n')
            ++position;
    }
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    const std::string path = CFuzzStation::Get().Folder() + "LineReader.txt";
    CFuzzStation::WriteFile(path, inData, inSize);

    CFSCFile file(path.c_str());
    file.Open();
    Reading actual;
    std::uint32_t linesAsked = 0;
    {
        CFSCLineReader reader(&file);
        try
        {
            char line[kEntryFieldSize];
            while (reader.ReadLine(line, sizeof line))
            {
                actual.mLines.emplace_back(line);
                CFuzzStation::Require(reader.mLineNumber == actual.mLines.size(),
                                      "the line number counts the lines read");
            }
            linesAsked = reader.mLineNumber;
        }
        catch (const CParseException& exception)
        {
            actual.mError = exception.what();
        }
    }

    const Reading expected = ExpectedReading(inData, inSize);
    CFuzzStation::Require(actual.mError == expected.mError, "the reader stops where the rules say",
                          "reader: \"" + actual.mError + "\", rules: \"" + expected.mError + "\"");
    CFuzzStation::Require(actual.mLines == expected.mLines,
                          "the reader hands out the lines the rules find");
    if (expected.mError.empty())
        CFuzzStation::Require(linesAsked == expected.mLines.size() + 1,
                              "after the end the line number is one past the last line");
    return 0;
}
