#pragma once

#include <cstddef>
#include <istream>
#include <string>

#include "CrossPlatform/FSCTypes.h"

/// Hands out the lines of a batch one at a time, as soon as each line's end
/// has arrived, so that a batch fed slowly through a pipe is taken scan by
/// scan. A line ends with LF or CR LF; a last line without its end counts
/// too. Memory stays bounded whatever the input: a line longer than the
/// scan field is only measured.
class CBatchReader
{
public:
    /// What a line is, measured against what the scan field can deliver.
    struct Line
    {
        std::size_t mNumber = 0; // from 1
        std::string mText;       // at most kMaxEntryLength + 1 characters kept
        std::size_t mLength = 0; // characters in the whole line
        bool mHasInvalidCharacter = false;

        bool IsTooLong() const { return mLength > kMaxEntryLength; }
        /// The scan field could deliver it: at most 50 characters, 32 to 126.
        bool IsScannable() const { return !IsTooLong() && !mHasInvalidCharacter; }
    };

    explicit CBatchReader(std::istream& inStream);

    /// False when the batch is used up.
    bool ReadLine(Line& outLine);

private:
    std::istream& mStream;
    std::size_t mLineNumber = 0;
};
