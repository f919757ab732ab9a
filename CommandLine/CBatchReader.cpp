#include "CommandLine/CBatchReader.h"

#include "CrossPlatform/FSCScanCharacters.h"

CBatchReader::CBatchReader(std::istream& inStream) : mStream(inStream) {}

bool CBatchReader::ReadLine(Line& outLine)
{
    outLine = Line();
    std::streambuf* buffer = mStream.rdbuf();
    if (buffer == nullptr)
        return false;

    bool sawAnything = false;
    bool pendingCR = false; // a CR counts as a character unless LF follows it
    for (;;)
    {
        const int next = buffer->sbumpc();
        if (next == std::char_traits<char>::eof())
        {
            mStream.setstate(std::ios::eofbit);
            break;
        }
        sawAnything = true;
        const unsigned char c = static_cast<unsigned char>(next);
        if (c == '\n')
        {
            pendingCR = false;
            break;
        }
        if (pendingCR)
        {
            // a CR inside a line is a character the field cannot take
            pendingCR = false;
            ++outLine.mLength;
            outLine.mHasInvalidCharacter = true;
            if (outLine.mText.size() <= kMaxEntryLength)
                outLine.mText.push_back('\r');
        }
        if (c == '\r')
        {
            pendingCR = true;
            continue;
        }
        ++outLine.mLength;
        if (!IsScanCharacter(c))
            outLine.mHasInvalidCharacter = true;
        if (outLine.mText.size() <= kMaxEntryLength)
            outLine.mText.push_back(static_cast<char>(c));
    }
    // A CR right before the end of the batch ends the last line as CR LF would.
    if (!sawAnything)
        return false;
    outLine.mNumber = ++mLineNumber;
    return true;
}
