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
    std::uint32_t count = 0;
    bool isLineComplete = false;

    // The scan works on locals and stores the position once per line. The
    // test for a printable character comes first, as most bytes are; it
    // also keeps the line ends out, which lie below the printable range.
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(mCursor);
    const unsigned char* const end =
        reinterpret_cast<const unsigned char*>(mFileContent) + contentLength;
    do
    {
        const unsigned char byte = *cursor;
        if (byte >= kFirstPrintable && byte <= kLastPrintable)
        {
            // the length is tested before the character
            if (count > lastIndex)
                throw CParseException(kLineTooLongText, static_cast<std::int32_t>(mLineNumber));
            outLineBuffer[count] = static_cast<char>(byte);
            ++count;
        }
        else if (byte == kCarriageReturn)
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
    } while (cursor < end && !isLineComplete);

    mCursor = reinterpret_cast<const char*>(cursor);
    mPosition = static_cast<std::uint32_t>(mCursor - mFileContent);

    if (!isLineComplete)
        throw CParseException(kPrematureEndText, static_cast<std::int32_t>(mLineNumber));
    return true;
}
