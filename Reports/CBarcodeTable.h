#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The distinct barcodes of a stock-taking, each numbered from 0 in the
/// order it was first added. The texts are kept one after another in one
/// buffer and found through an open-addressing table of 32-bit slots, so
/// that a million barcodes cost their bytes and a few words each. A slot
/// holds a number + 1 (0: empty) in its low bits and the hash's bits above
/// them, so that most texts that only share a slot are told apart without
/// reading them.
class CBarcodeTable
{
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    /// At most this many distinct barcodes: a table of at most 2^31 slots,
    /// at most half full.
    static constexpr std::size_t kMostBarcodes = 0x3FFFFFFFu;

    /// The number of inText, kNone when it was never added.
    std::uint32_t Find(std::string_view inText) const;
    /// The number of inText, added when new (outIsNew); kNone when the table
    /// is full.
    std::uint32_t Add(std::string_view inText, bool& outIsNew);
    /// The same with inHash = Hash(inText), made beforehand.
    std::uint32_t Add(std::string_view inText, std::uint64_t inHash, bool& outIsNew);
    /// Asks memory for the first slot of inHash, to be looked at soon.
    void Prefetch(std::uint64_t inHash) const
    {
        if (!mSlots.empty())
            __builtin_prefetch(&mSlots[FirstSlot(inHash, mSlots.size())]);
    }
    std::string_view GetText(std::uint32_t inNumber) const;
    std::size_t GetCount() const { return mStarts.size(); }
    /// Gives back the memory of the lookup: Find and Add may no longer be
    /// called, GetText may.
    void EndLookups();
    void Clear();

    /// The hash the table places a text by; the same for the same bytes.
    static std::uint64_t Hash(std::string_view inText);
    /// The slot a hash goes to first in a table of inSlotCount slots (a power of two).
    static std::size_t FirstSlot(std::uint64_t inHash, std::size_t inSlotCount);

private:
    // The slot that holds inText, or the empty slot where it would go.
    std::size_t Probe(std::string_view inText, std::uint64_t inHash) const;
    void Grow();

    std::string mTexts; // every text, one after another
    std::vector<std::uint32_t>
        mStarts; // where each text starts in mTexts; it ends where the next starts
    std::vector<std::uint32_t> mSlots; // see above
    std::uint32_t mNumberMask = 0;     // the slot's bits that hold the number + 1
};
