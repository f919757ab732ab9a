#include "Reports/CReconciliation.h"

#include <algorithm>
#include <unordered_map>

namespace
{

constexpr std::size_t kNone = CReconciliation::kNone;

struct CBarcodeState
{
    std::size_t mHolding = kNone; // its place in the list, kNone when not listed
    std::size_t mFirstScan = kNone;
    std::size_t mCount = 0;
};

// The indices of inSequence that are off one longest strictly rising run of
// its values (patience sorting, n log n).
std::vector<bool> OffLongestRun(const std::vector<std::size_t>& inSequence)
{
    std::vector<std::size_t> tails; // by run length - 1: the index ending the lowest such run
    std::vector<std::size_t> previous(inSequence.size(), kNone);
    for (std::size_t i = 0; i < inSequence.size(); ++i)
    {
        const auto place = std::lower_bound(tails.begin(), tails.end(), inSequence[i],
                                            [&inSequence](std::size_t inIndex, std::size_t inValue)
                                            { return inSequence[inIndex] < inValue; });
        if (place != tails.begin())
            previous[i] = *(place - 1);
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<bool> isOff(inSequence.size(), true);
    for (std::size_t i = tails.empty() ? kNone : tails.back(); i != kNone; i = previous[i])
        isOff[i] = false;
    return isOff;
}

} // namespace

void CReconciliation::Reconcile(const std::vector<std::string_view>& inExpected,
                                const std::vector<std::string_view>& inScanned,
                                const std::vector<bool>& inNotOnShelf)
{
    *this = CReconciliation();
    std::unordered_map<std::string_view, CBarcodeState> barcodes;
    barcodes.reserve(inExpected.size() + inScanned.size());

    // Nodes stay where they are while the map grows.
    std::vector<const CBarcodeState*> listed;
    listed.reserve(inExpected.size());
    for (std::size_t holding = 0; holding < inExpected.size(); ++holding)
    {
        const auto [entry, isNew] = barcodes.try_emplace(inExpected[holding]);
        if (!isNew)
        {
            mRepeats.push_back({holding, entry->second.mHolding});
            continue;
        }
        entry->second.mHolding = holding;
        listed.push_back(&entry->second);
    }
    const auto isMarked = [&inNotOnShelf](std::size_t inHolding)
    { return inHolding < inNotOnShelf.size() && inNotOnShelf[inHolding]; };
    for (const CBarcodeState* state : listed)
    {
        if (!isMarked(state->mHolding))
            ++mExpectedCount;
    }

    std::vector<const CBarcodeState*> firstScans;
    std::vector<std::size_t> listPlaces;
    std::vector<std::size_t> listedScans;
    for (std::size_t scan = 0; scan < inScanned.size(); ++scan)
    {
        CBarcodeState& state = barcodes.try_emplace(inScanned[scan]).first->second;
        if (state.mCount++ > 0)
            continue;
        state.mFirstScan = scan;
        firstScans.push_back(&state);
        if (state.mHolding == kNone)
        {
            mUnexpected.push_back(scan);
            continue;
        }
        if (isMarked(state.mHolding))
        {
            mMarkedFound.push_back({scan, state.mHolding});
            continue;
        }
        listPlaces.push_back(state.mHolding);
        listedScans.push_back(scan);
    }
    mFoundCount = listPlaces.size();

    for (const CBarcodeState* state : listed)
    {
        if (state->mCount == 0 && !isMarked(state->mHolding))
            mMissing.push_back(state->mHolding);
    }
    for (const CBarcodeState* state : firstScans)
    {
        if (state->mCount > 1)
            mDuplicates.push_back({state->mFirstScan, state->mCount, state->mHolding});
    }
    const std::vector<bool> isOff = OffLongestRun(listPlaces);
    // The places found in order rise in scan order: the one a misplaced
    // scan belongs after is found by halving.
    std::vector<std::size_t> inOrder;
    for (std::size_t i = 0; i < listPlaces.size(); ++i)
    {
        if (!isOff[i])
            inOrder.push_back(listPlaces[i]);
    }
    for (std::size_t i = 0; i < listedScans.size(); ++i)
    {
        if (!isOff[i])
            continue;
        const auto after = std::lower_bound(inOrder.begin(), inOrder.end(), listPlaces[i]);
        mOutOfOrder.push_back(
            {listedScans[i], listPlaces[i], after == inOrder.begin() ? kNone : *(after - 1)});
    }
}
