/*
 * Add hashes a text and probes linearly from a slot chosen by the hash's high half. On a miss it
 * appends the text to one buffer and stores number + 1 with a tag from the hash's low half. Find
 * runs the same probe. Grow doubles the slots before they would pass half full and refills them
 * from the buffer, so texts and numbers never move. EndLookups frees the slots and leaves only
 * GetText usable.
 */
#include "Reports/CBarcodeTable.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr std::size_t kFirstSlotCount = 1024;

std::uint64_t Mix(std::uint64_t inValue)
{
    inValue ^= inValue >> 32;
    inValue *= 0x9E3779B97F4A7C15ull;
    inValue ^= inValue >> 29;
    return inValue;
}

} // namespace

// Whole words are copied with memcpy, so the text needs no alignment. The last 0 to 7 bytes go
// into the first bytes of a zeroed word, and that word is mixed in even when it is empty.
std::uint64_t CBarcodeTable::Hash(std::string_view inText)
{
    // eight bytes a step; the length keeps "1" and "1\0" apart
    std::uint64_t hash = 0x84222325CBF29CE4ull ^ inText.size();
    std::size_t i = 0;
    for (; i + 8 <= inText.size(); i += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, inText.data() + i, sizeof word);
        hash = Mix(hash ^ word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, inText.data() + i, inText.size() - i);
    return Mix(hash ^ tail);
}

std::size_t CBarcodeTable::FirstSlot(std::uint64_t inHash, std::size_t inSlotCount)
{
    // The high 32 bits pick the slot, while the tag is taken from the low bits, so the two do not
    // repeat each other. Masking works only because the count is a power of two.
    return static_cast<std::size_t>(inHash >> 32) & (inSlotCount - 1);
}

std::string_view CBarcodeTable::GetText(std::uint32_t inNumber) const
{
    const std::size_t start = mStarts[inNumber];
    // The last text has no next start, so it ends at the buffer's end. For example, with starts
    // {0, 4} and the buffer "ABCDxyz", text 1 is "xyz".
    const std::size_t end = inNumber + 1 < mStarts.size() ? mStarts[inNumber + 1] : mTexts.size();
    return std::string_view(mTexts).substr(start, end - start);
}

std::size_t CBarcodeTable::Probe(std::string_view inText, std::uint64_t inHash) const
{
    const std::size_t mask = mSlots.size() - 1;
    // With 1024 slots mNumberMask is 0x3FF, so the tag is bits 10 to 31 of the hash. A slot with a
    // different tag is passed without comparing texts.
    const std::uint32_t tag = static_cast<std::uint32_t>(inHash) & ~mNumberMask;
    for (std::size_t slot = FirstSlot(inHash, mSlots.size());; slot = (slot + 1) & mask)
    {
        const std::uint32_t value = mSlots[slot];
        if (value == 0 ||
            ((value & ~mNumberMask) == tag && GetText((value & mNumberMask) - 1) == inText))
            return slot;
    }
}

std::uint32_t CBarcodeTable::Find(std::string_view inText) const
{
    if (mSlots.empty())
        return kNone;
    const std::uint32_t value = mSlots[Probe(inText, Hash(inText))];
    // Slots hold number + 1, so 0 means empty and number 0 is stored as 1.
    return value == 0 ? kNone : (value & mNumberMask) - 1;
}

std::uint32_t CBarcodeTable::Add(std::string_view inText, bool& outIsNew)
{
    return Add(inText, Hash(inText), outIsNew);
}

std::uint32_t CBarcodeTable::Add(std::string_view inText, std::uint64_t inHash, bool& outIsNew)
{
    outIsNew = false;
    // at most half full: short runs of probes
    if ((mStarts.size() + 1) * 2 > mSlots.size())
    {
        // At the cap, Add returns kNone before probing at all.
        if (mStarts.size() >= kMostBarcodes)
            return kNone;
        // Growing first means the slot found below belongs to the final table. With 1024 slots,
        // the 513th text triggers growth to 2048 slots.
        Grow();
    }
    const std::uint64_t hash = inHash;
    const std::size_t slot = Probe(inText, hash);
    if (mSlots[slot] != 0)
        return (mSlots[slot] & mNumberMask) - 1;
    // Starts are 32-bit, so a text that would carry the buffer past that range is refused and
    // nothing is changed.
    if (mTexts.size() + inText.size() > 0xFFFFFFFFu)
        return kNone;
    const auto number = static_cast<std::uint32_t>(mStarts.size());
    mStarts.push_back(static_cast<std::uint32_t>(mTexts.size()));
    mTexts.append(inText);
    mSlots[slot] = (static_cast<std::uint32_t>(hash) & ~mNumberMask) | (number + 1);
    outIsNew = true;
    return number;
}

void CBarcodeTable::Grow()
{
    std::vector<std::uint32_t> slots(mSlots.empty() ? kFirstSlotCount : mSlots.size() * 2, 0);
    mSlots.swap(slots);
    // The old slots are freed before refilling; every number is placed again from its text, which
    // stays where it is.
    std::vector<std::uint32_t>().swap(slots);
    mNumberMask = static_cast<std::uint32_t>(mSlots.size() - 1);
    const std::size_t mask = mSlots.size() - 1;
    // The texts are read in order, the slots written at random: the slots of
    // a batch are asked of memory before the first is written.
    constexpr std::uint32_t kBatch = 16;
    std::uint64_t hashes[kBatch];
    const auto count = static_cast<std::uint32_t>(mStarts.size());
    for (std::uint32_t first = 0; first < count; first += kBatch)
    {
        const std::uint32_t batch = std::min(kBatch, count - first);
        for (std::uint32_t i = 0; i < batch; ++i)
        {
            hashes[i] = Hash(GetText(first + i));
            __builtin_prefetch(&mSlots[FirstSlot(hashes[i], mSlots.size())], 1);
        }
        for (std::uint32_t i = 0; i < batch; ++i)
        {
            std::size_t slot = FirstSlot(hashes[i], mSlots.size());
            // No texts are compared here: all the texts are distinct, so each takes the first
            // empty slot it reaches.
            while (mSlots[slot] != 0)
                slot = (slot + 1) & mask;
            mSlots[slot] = (static_cast<std::uint32_t>(hashes[i]) & ~mNumberMask) | (first + i + 1);
        }
    }
}

void CBarcodeTable::EndLookups()
{
    // The swap releases the memory itself, which clear would keep.
    std::vector<std::uint32_t>().swap(mSlots);
}

void CBarcodeTable::Clear()
{
    mTexts.clear();
    mStarts.clear();
    mSlots.clear();
    mNumberMask = 0;
}
