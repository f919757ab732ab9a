#include "CrossPlatform/CPendingScans.h"

#include <cstring>

CPendingScans::CPendingScans() : mScans{}, mNext(0), mCount(0) {}

void CPendingScans::Add(std::uint16_t inMode, std::uint16_t inEntryState, std::uint16_t inEntryType,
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
    mNext = (mNext + 1) % kPreviousScanCount;
    if (mCount < kPreviousScanCount)
        ++mCount;
}
