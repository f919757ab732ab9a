/*
 * Numbers every distinct barcode in a CBarcodeTable, the listed ones first and in list order, then
 * sorts the scans into missing, unexpected, duplicate, out-of-order and marked-found results.
 * AddExpected and AddScan queue a barcode and prefetch its table slot. Settle numbers it up to
 * kPendingCount calls later, in call order, so the whole list has to come before the first scan.
 * Finish settles the rest and finds the misplaced scans as those off a longest rising run of list
 * places.
 */
#include "Reports/CReconciliation.h"

#include <algorithm>

namespace
{

constexpr std::size_t kNone = CReconciliation::kNone;
constexpr std::uint32_t kNoPlace = CBarcodeTable::kNone;

// The indices of inSequence that are off one longest strictly rising run of
// its values (patience sorting, n log n).
std::vector<bool> OffLongestRun(const std::vector<std::uint32_t>& inSequence)
{
    std::vector<std::uint32_t> tails; // by run length - 1: the index ending the lowest such run
    std::vector<std::uint32_t> previous(inSequence.size(), kNoPlace);
    for (std::uint32_t i = 0; i < inSequence.size(); ++i)
    {
        // shelves are mostly walked in order: try the end first
        auto place = tails.end();
        // The search is needed only when the value is not above the end of the longest run.
        // Because lower_bound uses a strict less-than, an equal value replaces the old tail, so
        // runs rise strictly.
        if (tails.empty() || inSequence[tails.back()] >= inSequence[i])
            place = std::lower_bound(tails.begin(), tails.end(), inSequence[i],
                                     [&inSequence](std::uint32_t inIndex, std::uint32_t inValue)
                                     { return inSequence[inIndex] < inValue; });
        if (place != tails.begin())
            previous[i] = *(place - 1);
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    // Walking back from the end of a longest run clears its indices. Example: values 0, 2, 1, 3
    // end with tails at indices 0, 2, 3, linked 3 to 2 to 0, so only index 1 is off.
    std::vector<bool> isOff(inSequence.size(), true);
    for (std::uint32_t i = tails.empty() ? kNoPlace : tails.back(); i != kNoPlace; i = previous[i])
        isOff[i] = false;
    return isOff;
}

} // namespace

void CReconciliation::Reconcile(const std::vector<std::string_view>& inExpected,
                                const std::vector<std::string_view>& inScanned,
                                const std::vector<bool>& inNotOnShelf)
{
    Begin();
    for (const std::string_view barcode : inExpected)
        AddExpected(barcode);
    for (const std::string_view barcode : inScanned)
        AddScan(barcode);
    Finish(inNotOnShelf);
}

void CReconciliation::Begin()
{
    *this = CReconciliation();
}

void CReconciliation::AddExpected(std::string_view inBarcode)
{
    Queue(inBarcode, false);
}

void CReconciliation::AddScan(std::string_view inBarcode)
{
    // Shelves are walked in list order: the barcode listed after the last
    // scan's is found without the table.
    const std::uint32_t next = mLastScanned + 1;
    // The shortcut is taken only while nothing waits in the queue, so a scan never gets its number
    // before barcodes that were added ahead of it.
    if (mPendingCount == 0 && next < mBarcodes.GetCount() && mBarcodes.GetText(next) == inBarcode &&
        mScanNumbers.size() < kNoPlace)
    {
        mLastScanned = next;
        if (mScanCounts[next] != kNoPlace)
            ++mScanCounts[next];
        mScanNumbers.push_back(next);
        return;
    }
    Queue(inBarcode, true);
}

void CReconciliation::Queue(std::string_view inBarcode, bool inIsScan)
{
    // The queue is a ring. When it is full, its oldest barcode is numbered first, which keeps
    // numbering in call order.
    if (mPendingCount == kPendingCount)
    {
        Settle(mPending[mFirstPending]);
        mFirstPending = (mFirstPending + 1) % kPendingCount;
        --mPendingCount;
    }
    Pending& pending = mPending[(mFirstPending + mPendingCount) % kPendingCount];
    ++mPendingCount;
    pending.mBarcode.assign(inBarcode);
    pending.mHash = CBarcodeTable::Hash(inBarcode);
    pending.mIsScan = inIsScan;
    mBarcodes.Prefetch(pending.mHash);
}

void CReconciliation::SettleAll()
{
    for (; mPendingCount > 0; --mPendingCount)
    {
        Settle(mPending[mFirstPending]);
        mFirstPending = (mFirstPending + 1) % kPendingCount;
    }
}

void CReconciliation::Settle(const Pending& inPending)
{
    // After one barcode could not be numbered, every later one is dropped and Finish empties the
    // result.
    if (mIsFull)
        return;
    if (!inPending.mIsScan)
    {
        if (mHoldingCount == kNoPlace)
        {
            mIsFull = true;
            return;
        }
        const std::uint32_t holding = mHoldingCount++;
        bool isNew = false;
        // A barcode listed again keeps its first number and place and is only recorded as a
        // repeat. A new number appends to mFirstPlaces and mScanCounts, which stay indexed by
        // barcode number.
        const std::uint32_t number = mBarcodes.Add(inPending.mBarcode, inPending.mHash, isNew);
        if (number == CBarcodeTable::kNone)
            mIsFull = true;
        else if (!isNew)
            mRepeats.push_back({holding, mFirstPlaces[number]});
        else
        {
            mFirstPlaces.push_back(holding);
            mScanCounts.push_back(0);
        }
        return;
    }
    if (mScanNumbers.size() == kNoPlace)
    {
        mIsFull = true;
        return;
    }
    const std::uint32_t next = mLastScanned + 1;
    bool isNew = false;
    // A scan equal to the barcode numbered after the last scan's takes that number without a
    // lookup. Otherwise Add finds it, or numbers it as new and unlisted.
    const std::uint32_t number =
        next < mBarcodes.GetCount() && mBarcodes.GetText(next) == inPending.mBarcode
            ? next
            : mBarcodes.Add(inPending.mBarcode, inPending.mHash, isNew);
    if (number == CBarcodeTable::kNone)
    {
        mIsFull = true;
        return;
    }
    mLastScanned = number;
    if (isNew)
    {
        mFirstPlaces.push_back(kNoPlace);
        mScanCounts.push_back(0);
    }
    // A count that has reached kNoPlace stays there.
    if (mScanCounts[number] != kNoPlace)
        ++mScanCounts[number];
    mScanNumbers.push_back(number);
}

bool CReconciliation::Finish(const std::vector<bool>& inNotOnShelf)
{
    SettleAll();
    if (mIsFull)
    {
        *this = CReconciliation();
        return false;
    }
    mBarcodes.EndLookups();
    // An inNotOnShelf shorter than the list, an empty one included, leaves the remaining holdings
    // unmarked.
    const auto isMarked = [&inNotOnShelf](std::size_t inHolding)
    { return inHolding < inNotOnShelf.size() && inNotOnShelf[inHolding]; };

    // the listed barcodes are numbered first, in list order
    for (std::uint32_t number = 0; number < mFirstPlaces.size(); ++number)
    {
        const std::uint32_t place = mFirstPlaces[number];
        // Only listed, unmarked barcodes count as expected, and one with no scan is missing at its
        // first place.
        if (place == kNoPlace || isMarked(place))
            continue;
        ++mExpectedCount;
        if (mScanCounts[number] == 0)
            mMissing.push_back(place);
    }

    std::vector<bool> isSeen(mFirstPlaces.size(), false);
    std::vector<std::uint32_t> listPlaces;
    std::vector<std::uint32_t> listedScans;
    // Each number is classified at its first scan only, together with its total count.
    for (std::uint32_t scan = 0; scan < mScanNumbers.size(); ++scan)
    {
        const std::uint32_t number = mScanNumbers[scan];
        if (isSeen[number])
            continue;
        isSeen[number] = true;
        const std::uint32_t place = mFirstPlaces[number];
        if (mScanCounts[number] > 1)
            mDuplicates.push_back({scan, mScanCounts[number], place == kNoPlace ? kNone : place});
        if (place == kNoPlace)
            mUnexpected.push_back(scan);
        else if (isMarked(place))
            mMarkedFound.push_back({scan, place});
        else
        {
            listPlaces.push_back(place);
            listedScans.push_back(scan);
        }
    }
    mFoundCount = listPlaces.size();
    // Only listPlaces and listedScans are needed from here on, so the per-number tables are freed.
    std::vector<bool>().swap(isSeen);
    std::vector<std::uint32_t>().swap(mFirstPlaces);
    std::vector<std::uint32_t>().swap(mScanCounts);

    const std::vector<bool> isOff = OffLongestRun(listPlaces);
    // The places found in order rise in scan order: the one a misplaced
    // scan belongs after is found by halving.
    std::vector<std::uint32_t> inOrder;
    for (std::size_t i = 0; i < listPlaces.size(); ++i)
    {
        if (!isOff[i])
            inOrder.push_back(listPlaces[i]);
    }
    for (std::size_t i = 0; i < listedScans.size(); ++i)
    {
        if (!isOff[i])
            continue;
        // inOrder rises, so the element before the first place not below this one is where the
        // scan belongs. Example: places 0, 2, 1, 3 leave 0, 1, 3 in order, and the scan at place 2
        // belongs after holding 1.
        const auto after = std::lower_bound(inOrder.begin(), inOrder.end(), listPlaces[i]);
        mOutOfOrder.push_back(
            {listedScans[i], listPlaces[i], after == inOrder.begin() ? kNone : *(after - 1)});
    }
    return true;
}
