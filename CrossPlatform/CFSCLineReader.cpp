#include "CrossPlatform/CFSCLineReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CParseException.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCScanCharacters.h"

namespace
{
constexpr const char* kLineTooLongText =
    "A scan was found that contains more than the maximum number of characters allowed";
constexpr const char* kInvalidCharactersText = "A scan was found that contains invalid characters";
constexpr const char* kPrematureEndText = "End of file reached prematurely.";

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
} // namespace

CFSCLineReader::CFSCLineReader(CFSCFile* inFile)
    : mLineNumber(0), mFile(inFile), mCapacity(0), mUnread(0), mCursor(nullptr), mEnd(nullptr)
{
    FSC_ASSERT_NOT_NULL(inFile);
    const bool isOpen = inFile->IsOpen();
    FSC_ASSERT_TRUE(isOpen);
    mUnread = static_cast<std::uint32_t>(inFile->StartReadingContents());
    // A file smaller than a piece is read whole, at once.
    ReadPiece(std::min<std::size_t>(mUnread, kPieceSize));
}

CFSCLineReader::~CFSCLineReader() = default;

void CFSCLineReader::ReadPiece(std::size_t inWanted)
{
    // What is left unread in the buffer moves to its front, and the next
    // bytes of the file follow it.
    const std::size_t kept = static_cast<std::size_t>(mEnd - mCursor);
    if (inWanted > mCapacity || mBuffer == nullptr)
    {
        const std::size_t capacity = std::max<std::size_t>(inWanted, 1);
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[capacity]);
        FSC_ASSERT_NOT_NULL(buffer.get());
        if (kept > 0)
            std::memcpy(buffer.get(), mCursor, kept);
        mBuffer = std::move(buffer);
        mCapacity = capacity;
    }
    else if (kept > 0)
    {
        std::memmove(mBuffer.get(), mCursor, kept);
    }
    const std::uint32_t count =
        static_cast<std::uint32_t>(std::min<std::size_t>(mCapacity - kept, mUnread));
    mCursor = mBuffer.get();
    mEnd = mCursor + kept;
    if (count == 0)
        return;
    mFile->ReadContents(mBuffer.get() + kept, count);
    mUnread -= count;
    mEnd += count;
}

bool CFSCLineReader::ReadLine(char* outLineBuffer, std::uint32_t inLineBufferLength)
{
    FSC_ASSERT_NOT_NULL(outLineBuffer);
    FSC_ASSERT_TRUE(inLineBufferLength > 1);
    // room is left for the terminating NUL
    const std::uint32_t lastIndex = inLineBufferLength - 2;

    // counted on every call, the one that finds the end included
    ++mLineNumber;
    if (mCursor == mEnd && mUnread == 0)
        return false;

    // The longest run of characters looked at, its line end and the LF of a
    // CR LF are in the buffer, or else all the rest of the file is: the end
    // of the buffer is then the end of the contents.
    const std::size_t longestRun = std::size_t{lastIndex} + 2;
    if (mUnread > 0 && static_cast<std::size_t>(mEnd - mCursor) < longestRun + 2)
        ReadPiece(std::max(kPieceSize, longestRun + 2));

    std::memset(outLineBuffer, 0, inLineBufferLength);

    // The scan works on locals and stores the position once per line. Most
    // bytes are printable characters: their run is measured first, never
    // beyond one character too many, and copied at once. The byte that ends
    // it is a line end, an invalid character or the end of the contents.
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(mCursor);
    const unsigned char* const end = reinterpret_cast<const unsigned char*>(mEnd);
    const unsigned char* const runLimit =
        static_cast<std::size_t>(end - cursor) > longestRun ? cursor + longestRun : end;
    // Eight bytes at a time while eight remain; the byte that ends the run
    // stops the byte-wise loop at once.
    const unsigned char* runEnd = cursor;
    while (runLimit - runEnd >= 8)
    {
        std::uint64_t word;
        std::memcpy(&word, runEnd, sizeof word);
        const unsigned scanCharacters = CountLeadingScanCharacters(word);
        runEnd += scanCharacters;
        if (scanCharacters < 8)
            break;
    }
    while (runEnd < runLimit && IsScanCharacter(*runEnd))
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
            // CR LF is one line end. A CR that is the file's last byte is a
            // CR LF cut before its LF: the line was never whole. (The LF of a
            // CR LF is in the buffer whenever the file goes on.)
            if (cursor + 1 < end && cursor[1] == kLineFeed)
            {
                ++cursor;
                isLineComplete = true;
            }
            else
                isLineComplete = cursor + 1 < end;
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

    if (!isLineComplete)
        throw CParseException(kPrematureEndText, static_cast<std::int32_t>(mLineNumber));
    return true;
}
