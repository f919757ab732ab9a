#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CrossPlatform/FSCTypes.h"

/// The display lines of a re-reading, kept unformatted until the file has
/// been read: of a day's file only the last thirteen display lines stay in
/// the ring, so only those are worth formatting. Each pending line keeps
/// what formatting it needs: how its line was read, the entry and the
/// check-out target it names.
class CPendingScans
{
public:
    struct Scan
    {
        std::uint16_t mMode;
        std::uint16_t mEntryState;
        std::uint16_t mEntryType;
        char mEntry[kEntryFieldSize];
        char mTarget[kEntryFieldSize];
    };

    CPendingScans();

    /// inEntry and inTarget are zero-filled fields of 51 characters; a null
    /// target names none. The oldest of fourteen is dropped. Inline: it runs
    /// for every line of a re-read file.
    void Add(std::uint16_t inMode, std::uint16_t inEntryState, std::uint16_t inEntryType,
             const char* inEntry, const char* inTarget)
    {
        Scan& scan = mScans[mNext];
        scan.mMode = inMode;
        scan.mEntryState = inEntryState;
        scan.mEntryType = inEntryType;
        std::memcpy(scan.mEntry, inEntry, kEntryFieldSize);
        if (inTarget != nullptr)
            std::memcpy(scan.mTarget, inTarget, kEntryFieldSize);
        else
            std::memset(scan.mTarget, 0, kEntryFieldSize);
        mNext = mNext + 1 < kPreviousScanCount ? mNext + 1 : 0;
        if (mCount < kPreviousScanCount)
            ++mCount;
    }

    /// Hands each pending line to inShow, oldest first, and empties the list.
    template <class Show> void TakeOldestFirst(Show inShow)
    {
        // When full, the oldest is the one the next Add would overwrite.
        const std::size_t oldest = mCount < kPreviousScanCount ? 0 : mNext;
        for (std::size_t i = 0; i < mCount; ++i)
            inShow(static_cast<const Scan&>(mScans[(oldest + i) % kPreviousScanCount]));
        mCount = 0;
        mNext = 0;
    }

private:
    Scan mScans[kPreviousScanCount];
    std::size_t mNext;  // the slot the next Add writes
    std::size_t mCount; // pending lines, at most 13
};
