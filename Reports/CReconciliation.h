#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Reports/CBarcodeTable.h"

/// A stock-taking set against the holdings expected: what was found, what is
/// missing, what should not be there, what was scanned twice, what stands
/// on the wrong shelf and what was found though marked as not on the shelf.
/// Barcodes compare exactly.
class CReconciliation
{
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Duplicate
    {
        std::size_t mScan; // the first of them
        std::size_t mCount;
        std::size_t mHolding; // kNone when not listed
    };
    struct Misplaced
    {
        std::size_t mScan;
        std::size_t mHolding;
        /// The nearest holding before it in the list that was found in
        /// order; kNone when none is.
        std::size_t mBelongsAfter;
    };
    struct Marked
    {
        std::size_t mScan; // the first of them
        std::size_t mHolding;
    };
    struct Repeat
    {
        std::size_t mHolding; // listed again here
        std::size_t mFirst;   // where it was listed first
    };

    /// inExpected in list (shelf) order, inScanned in the order of scanning.
    /// inNotOnShelf, empty or one flag per holding: the holdings not
    /// expected on the shelf, never missing and, when scanned, marked but
    /// found instead of found.
    void Reconcile(const std::vector<std::string_view>& inExpected,
                   const std::vector<std::string_view>& inScanned,
                   const std::vector<bool>& inNotOnShelf = {});

    /// The same a barcode at a time, for lists and scans too large to hold
    /// twice: Begin, every holding in list order, every scan in scan order,
    /// then Finish. The barcodes are copied. Finish is false, and the result
    /// empty, when the barcodes are too many to number (more than a thousand
    /// million, or 4 GiB of them).
    void Begin();
    void AddExpected(std::string_view inBarcode);
    void AddScan(std::string_view inBarcode);
    bool Finish(const std::vector<bool>& inNotOnShelf);

    /// The barcode of a scan, valid while this object is.
    std::string_view GetScanBarcode(std::size_t inScan) const
    {
        return mBarcodes.GetText(mScanNumbers[inScan]);
    }

    /// Distinct barcodes of the list expected on the shelf; a barcode listed
    /// again counts at its first place only.
    std::size_t mExpectedCount = 0;
    std::size_t mFoundCount = 0;
    /// Indices into inExpected, in list order.
    std::vector<std::size_t> mMissing;
    /// Indices into inScanned of first occurrences, in scan order.
    std::vector<std::size_t> mUnexpected;
    /// Every barcode scanned more than once, in the order of its first scan.
    std::vector<Duplicate> mDuplicates;
    /// The fewest expected scans that, moved, leave the rest in list order:
    /// the first occurrences off one longest run of rising list places, in
    /// scan order.
    std::vector<Misplaced> mOutOfOrder;
    /// Holdings not expected on the shelf that were scanned, in scan order.
    std::vector<Marked> mMarkedFound;
    std::vector<Repeat> mRepeats;

private:
    // A barcode waiting to be looked up while the table's memory is asked
    // for the slots of those after it.
    struct Pending
    {
        std::string mBarcode;
        std::uint64_t mHash = 0;
        bool mIsScan = false;
    };
    static constexpr std::size_t kPendingCount = 32;

    void Queue(std::string_view inBarcode, bool inIsScan);
    void Settle(const Pending& inPending);
    void SettleAll();

    Pending mPending[kPendingCount];
    std::size_t mFirstPending = 0;
    std::size_t mPendingCount = 0;
    bool mIsFull = false; // a barcode could not be numbered
    CBarcodeTable mBarcodes;
    // by barcode number: its first place in the list (kNoPlace when not
    // listed) and how often it was scanned
    std::vector<std::uint32_t> mFirstPlaces;
    std::vector<std::uint32_t> mScanCounts;
    std::vector<std::uint32_t> mScanNumbers; // by scan
    std::uint32_t mHoldingCount = 0;
    std::uint32_t mLastScanned = CBarcodeTable::kNone; // the barcode number of the last scan
};
