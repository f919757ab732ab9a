#include "CrossPlatform/CFSCLineReader.h"

#include <cstring>

#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CParseException.h"
#include "CrossPlatform/FSCAssert.h"

namespace
{
constexpr const char* kLineTooLongText =
    "A scan was found that contains more than the maximum number of characters allowed";
constexpr const char* kInvalidCharactersText = "A scan was found that contains invalid characters";
constexpr const char* kPrematureEndText = "End of file reached prematurely.";

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kLastPrintable = 0x7E;
} // namespace

CFSCLineReader::CFSCLineReader(CFSCFile* inFile)
    : mLineNumber(0), mFileContent(nullptr), mContentLength(0), mPosition(0), mCursor(nullptr)
{
    FSC_ASSERT_NOT_NULL(inFile);
    const bool isOpen = inFile->IsOpen();
    FSC_ASSERT_TRUE(isOpen);
    mFileContent = inFile->ReadAllContents(mContentLength);
    FSC_ASSERT_NOT_NULL(mFileContent);
    mCursor = mFileContent;
}

CFSCLineReader::~CFSCLineReader()
{
    delete[] mFileContent;
}

bool CFSCLineReader::ReadLine(char* outLineBuffer, std::uint32_t inLineBufferLength)
{
    FSC_ASSERT_NOT_NULL(outLineBuffer);
    FSC_ASSERT_TRUE(inLineBufferLength > 1);
    // room is left for the terminating NUL
    const std::uint32_t lastIndex = inLineBufferLength - 2;

    // counted on every call, the one that finds the end included
    ++mLineNumber;
    const std::uint32_t contentLength = static_cast<std::uint32_t>(mContentLength);
    if (mPosition >= contentLength)
        return false;

    std::memset(outLineBuffer, 0, inLineBufferLength);

    // The scan works on locals and stores the position once per line. Most
    // bytes are printable characters: their run is measured first, never
    // beyond one character too many, and copied at once. The byte that ends
    // it is a line end, an invalid character or the end of the contents.
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(mCursor);
    const unsigned char* const end =
        reinterpret_cast<const unsigned char*>(mFileContent) + contentLength;
    const std::size_t longestRun = std::size_t{lastIndex} + 2;
    const unsigned char* const runLimit =
        static_cast<std::size_t>(end - cursor) > longestRun ? cursor + longestRun : end;
    const unsigned char* runEnd = cursor;
    while (runEnd < runLimit && *runEnd >= kFirstPrintable && *runEnd <= kLastPrintable)
        ++runEnd;
    const std::uint32_t count = static_cast<std::uint32_t>(runEnd - cursor);
    // the length is tested before the character
    if (count > lastIndex + 1)
        throw CParseException(kLineTooLongText, static_cast<std::int32_t>(mLineNumber));
    std::memcpy(outLineBuffer, cursor, count);
    cursor = runEnd;

    bool isLineComplete = false;
    if (cursor < end)
    {
        const unsigned char byte = *cursor;
        if (byte == kCarriageReturn)
        {
            // CR LF is one line end
            if (cursor + 1 < end && cursor[1] == kLineFeed)
                ++cursor;
            isLineComplete = true;
        }
        else if (byte == kLineFeed)
        {
            isLineComplete = true;
        }
        else
        {
            if (count > lastIndex)
                throw CParseException(kLineTooLongText, static_cast<std::int32_t>(mLineNumber));
            throw CParseException(kInvalidCharactersText, static_cast<std::int32_t>(mLineNumber));
        }
        ++cursor;
    }

    mCursor = reinterpret_cast<const char*>(cursor);
    mPosition = static_cast<std::uint32_t>(mCursor - mFileContent);

    if (!isLineComplete)
        throw CParseException(kPrematureEndText, static_cast<std::int32_t>(mLineNumber));
    return true;
}
