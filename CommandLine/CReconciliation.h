#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

/// A stock-taking set against the holdings expected: what was found, what is
/// missing, what should not be there, what was scanned twice and what stands
/// on the wrong shelf. Barcodes compare exactly.
class CReconciliation
{
public:
    struct Duplicate
    {
        std::size_t mScan; // the first of them
        std::size_t mCount;
    };
    struct Repeat
    {
        std::size_t mHolding; // listed again here
        std::size_t mFirst;   // where it was listed first
    };

    /// inExpected in list (shelf) order, inScanned in the order of scanning;
    /// both must outlive this object's use of them.
    void Reconcile(const std::vector<std::string_view>& inExpected,
                   const std::vector<std::string_view>& inScanned);

    /// Distinct barcodes of the list; a barcode listed again counts at its
    /// first place only.
    std::size_t mExpectedCount = 0;
    std::size_t mFoundCount = 0;
    /// Indices into inExpected, in list order.
    std::vector<std::size_t> mMissing;
    /// Indices into inScanned of first occurrences, in scan order.
    std::vector<std::size_t> mUnexpected;
    /// Every barcode scanned more than once, in the order of its first scan.
    std::vector<Duplicate> mDuplicates;
    /// The fewest expected scans that, moved, leave the rest in list order:
    /// the first occurrences off one longest run of rising list places, as
    /// indices into inScanned, in scan order.
    std::vector<std::size_t> mOutOfOrder;
    std::vector<Repeat> mRepeats;
};
