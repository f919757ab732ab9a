// Setting scans against the holdings expected: each group by its definition,
// and out of order as the fewest moves, checked against every subset.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Reports/CReconciliation.h"

namespace
{

// The views point into the strings of inBarcodes, so that vector has to outlive them; every caller
// here passes one alive for the whole test body.
std::vector<std::string_view> Views(const std::vector<std::string>& inBarcodes)
{
    return std::vector<std::string_view>(inBarcodes.begin(), inBarcodes.end());
}

// Keeps just the scan index of each misplaced entry, in the result's order, so a case can state
// its out-of-order scans as plain numbers.
std::vector<std::size_t> ScansOf(const std::vector<CReconciliation::Misplaced>& inMisplaced)
{
    std::vector<std::size_t> scans;
    for (const CReconciliation::Misplaced& misplaced : inMisplaced)
        scans.push_back(misplaced.mScan);
    return scans;
}

// One expected outcome of Reconcile: counts are of distinct listed barcodes (one listed twice
// counts once), missing names only first list places, and unexpected and duplicates name each
// barcode by its first scan; a duplicate is any barcode scanned more than once, listed or not.
struct ReconcileCase
{
    const char* mName;
    std::vector<std::string> mExpected;
    std::vector<std::string> mScanned;
    std::size_t mExpectedCount;
    std::size_t mFoundCount;
    std::vector<std::size_t> mMissing;                            // into mExpected
    std::vector<std::size_t> mUnexpected;                         // into mScanned
    std::vector<std::pair<std::size_t, std::size_t>> mDuplicates; // first scan, count
    std::vector<std::size_t> mOutOfOrder;                         // into mScanned
};

// In RepeatedScanOutOfOrderCountsOnce the first scans sit at places 0, 3, 1, 2, whose longest
// rising run 0, 1, 2 moves only scan 1. In CaseAndSpacesCount barcodes match byte for byte, so
// "t1" is unexpected and "t1 " missing. In ListedTwiceCountsAtItsFirstPlace barcode 1 stands at
// place 0, giving places 1, 2, 0 and moving scan 2.
const ReconcileCase kCases[] = {
    {"NothingAmiss", {"1", "2", "3"}, {"1", "2", "3"}, 3, 3, {}, {}, {}, {}},
    {"EmptyList", {}, {"1", "1"}, 0, 0, {}, {0}, {{0, 2}}, {}},
    {"NothingScanned", {"1", "2"}, {}, 2, 0, {0, 1}, {}, {}, {}},
    {"MissingInListOrder", {"4", "1", "3", "2"}, {"1", "2"}, 4, 2, {0, 2}, {}, {}, {}},
    {"UnexpectedFirstOccurrenceInScanOrder",
     {"1"},
     {"9", "1", "8", "9"},
     1,
     1,
     {},
     {0, 2},
     {{0, 2}},
     {}},
    {"DuplicatesOfBothKindsByFirstScan",
     {"1", "2"},
     {"1", "7", "2", "1", "7", "7"},
     2,
     2,
     {},
     {1},
     {{0, 2}, {1, 3}},
     {}},
    // a repeat scanned later in list order does not move the first one
    {"RepeatedScanOutOfOrderCountsOnce",
     {"1", "2", "3", "4"},
     {"1", "4", "2", "3", "1"},
     4,
     4,
     {},
     {},
     {{0, 2}},
     {1}},
    {"OneBookOnTheWrongShelf",
     {"1", "2", "3", "4", "5"},
     {"1", "5", "2", "3", "4"},
     5,
     5,
     {},
     {},
     {},
     {1}},
    {"CaseAndSpacesCount", {"T1", "t1 "}, {"t1", "T1"}, 2, 1, {1}, {0}, {}, {}},
    {"ListedTwiceCountsAtItsFirstPlace",
     {"1", "2", "3", "1"},
     {"2", "3", "1"},
     3,
     3,
     {},
     {},
     {},
     {2}},
};

class ReconcileTest : public testing::TestWithParam<ReconcileCase>
{
};

TEST_P(ReconcileTest, Groups)
{
    const ReconcileCase& test = GetParam();
    CReconciliation result;

    result.Reconcile(Views(test.mExpected), Views(test.mScanned));

    EXPECT_EQ(result.mExpectedCount, test.mExpectedCount);
    EXPECT_EQ(result.mFoundCount, test.mFoundCount);
    EXPECT_EQ(result.mMissing, test.mMissing);
    EXPECT_EQ(result.mUnexpected, test.mUnexpected);
    std::vector<std::pair<std::size_t, std::size_t>> duplicates;
    for (const CReconciliation::Duplicate& duplicate : result.mDuplicates)
        duplicates.emplace_back(duplicate.mScan, duplicate.mCount);
    EXPECT_EQ(duplicates, test.mDuplicates);
    EXPECT_EQ(ScansOf(result.mOutOfOrder), test.mOutOfOrder);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReconcileTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReconcileCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

TEST(ReconcileTest, ListedTwiceIsReportedWithItsFirstPlace)
{
    // Barcode 1 stands at places 0, 2 and 3: each later place is a repeat pointing back to 0, and
    // with nothing scanned only the first places 0 and 1 are missing.
    const std::vector<std::string> expected = {"1", "2", "1", "1"};
    CReconciliation result;

    result.Reconcile(Views(expected), {});

    ASSERT_EQ(result.mRepeats.size(), 2u);
    EXPECT_EQ(result.mRepeats[0].mHolding, 2u);
    EXPECT_EQ(result.mRepeats[0].mFirst, 0u);
    EXPECT_EQ(result.mRepeats[1].mHolding, 3u);
    EXPECT_EQ(result.mRepeats[1].mFirst, 0u);
    EXPECT_EQ(result.mMissing, (std::vector<std::size_t>{0, 1}));
}

struct BelongsAfterCase
{
    const char* mName;
    std::vector<std::string> mScanned; // against the list 1 to 6
    // each scan out of order as "BARCODE>AFTER", AFTER empty at the start
    std::vector<std::string> mOutOfOrder;
};

// In PastAHoldingNeverFound the places 0, 1, 4, 5, 3 keep the run 0, 1, 4, 5, so 4 moves after the
// nearest kept place below it, 1 (barcode 2). TwoMisplaced has two runs of four, keeping 6 or
// keeping 5; the case requires the one that keeps 5.
const BelongsAfterCase kBelongsAfterCases[] = {
    {"AtTheStart", {"2", "3", "1", "4"}, {"1>"}},
    {"InTheMiddle", {"1", "2", "5", "3", "4", "6"}, {"5>4"}},
    // the nearest found in order, not the nearest listed: 3 was never scanned
    {"PastAHoldingNeverFound", {"1", "2", "5", "6", "4"}, {"4>2"}},
    {"AfterTheLastFound", {"6", "1", "2", "3"}, {"6>3"}},
    {"TwoMisplaced", {"1", "4", "2", "3", "6", "5"}, {"4>3", "6>5"}},
};

class BelongsAfterTest : public testing::TestWithParam<BelongsAfterCase>
{
};

TEST_P(BelongsAfterTest, NearestHoldingFoundInOrderBeforeIt)
{
    const std::vector<std::string> expected = {"1", "2", "3", "4", "5", "6"};
    CReconciliation result;

    result.Reconcile(Views(expected), Views(GetParam().mScanned));

    // Barcodes replace list indices, with kNone written as an empty AFTER.
    std::vector<std::string> outOfOrder;
    for (const CReconciliation::Misplaced& misplaced : result.mOutOfOrder)
        outOfOrder.push_back(expected[misplaced.mHolding] + ">" +
                             (misplaced.mBelongsAfter == CReconciliation::kNone
                                  ? std::string()
                                  : expected[misplaced.mBelongsAfter]));
    EXPECT_EQ(outOfOrder, GetParam().mOutOfOrder);
}

INSTANTIATE_TEST_SUITE_P(Cases, BelongsAfterTest, testing::ValuesIn(kBelongsAfterCases),
                         [](const testing::TestParamInfo<BelongsAfterCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

// Copies a library system says are not on the shelf: never missing, and a
// group of their own when found, out of the order of the rest.
TEST(ReconcileTest, MarkedNotOnShelfAreNeverMissingAndFoundApart)
{
    const std::vector<std::string> expected = {"1", "2", "3", "4", "5"};
    const std::vector<bool> notOnShelf = {false, true, true, false, false};
    // 3 is marked and found, 2 is marked and not found, 5 stands before 4
    // and belongs after it
    const std::vector<std::string> scanned = {"1", "3", "5", "4", "3", "9"};
    CReconciliation result;

    // The third argument marks holdings by list index; here 2 and 3, so three of the five are
    // expected.
    result.Reconcile(Views(expected), Views(scanned), notOnShelf);

    // 1, 4 and 5 are found; the marked 2 is unfound yet not missing.
    EXPECT_EQ(result.mExpectedCount, 3u);
    EXPECT_EQ(result.mFoundCount, 3u);
    EXPECT_TRUE(result.mMissing.empty());
    // The marked 3, first scanned at scan 1, is reported apart with holding index 2, and its
    // second scan still makes it a duplicate.
    ASSERT_EQ(result.mMarkedFound.size(), 1u);
    EXPECT_EQ(result.mMarkedFound[0].mScan, 1u);
    EXPECT_EQ(result.mMarkedFound[0].mHolding, 2u);
    EXPECT_EQ(result.mUnexpected, (std::vector<std::size_t>{5}));
    ASSERT_EQ(result.mDuplicates.size(), 1u);
    EXPECT_EQ(result.mDuplicates[0].mHolding, 2u);
    EXPECT_EQ(result.mDuplicates[0].mCount, 2u);
    // Ordering looks only at unmarked first scans, places 0, 4, 3: the run 0, 3 stays, so 5 (index
    // 4) moves after 4 (index 3).
    ASSERT_EQ(result.mOutOfOrder.size(), 1u);
    EXPECT_EQ(result.mOutOfOrder[0].mHolding, 4u);
    EXPECT_EQ(result.mOutOfOrder[0].mBelongsAfter, 3u);
}

// The longest rising run of inPlaces, by trying every subset.
std::size_t LongestRunByEverySubset(const std::vector<std::size_t>& inPlaces)
{
    // Each bit of subset picks one place, and a subset counts only if its picks rise strictly; the
    // empty subset gives 0. 1u << size limits this to fewer than 32 places; the caller passes at
    // most 10, so at most 1024 subsets.
    std::size_t longest = 0;
    for (unsigned subset = 0; subset < (1u << inPlaces.size()); ++subset)
    {
        std::size_t length = 0;
        bool isRising = true;
        std::size_t last = 0;
        for (std::size_t i = 0; i < inPlaces.size(); ++i)
        {
            if ((subset & (1u << i)) == 0)
                continue;
            isRising = isRising && (length == 0 || inPlaces[i] > last);
            last = inPlaces[i];
            ++length;
        }
        if (isRising && length > longest)
            longest = length;
    }
    return longest;
}

TEST(ReconcileTest, OutOfOrderIsTheFewestMovesAndLeavesTheRestInListOrder)
{
    // The fixed seed repeats the same rounds on every run, so a failing round number can be
    // replayed.
    std::mt19937 random(19);
    for (int round = 0; round < 2000; ++round)
    {
        // A shelf of up to 10 holdings, scanned in some order, some twice,
        // some not, with strangers between them.
        const std::size_t shelf = 1 + random() % 10;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < shelf; ++i)
            expected.push_back(std::to_string(i));
        std::vector<std::string> scanned;
        // Values from shelf to shelf + 2 are unlisted and make the strangers.
        const std::size_t scans = random() % 14;
        for (std::size_t i = 0; i < scans; ++i)
            scanned.push_back(std::to_string(random() % (shelf + 3)));

        CReconciliation result;
        result.Reconcile(Views(expected), Views(scanned));

        // the list places of the first scans, and which of them stay
        std::vector<std::size_t> places;
        std::vector<std::size_t> stayed;
        std::vector<bool> seen(shelf + 3, false);
        std::size_t moved = 0;
        for (std::size_t scan = 0; scan < scanned.size(); ++scan)
        {
            // Barcodes are the decimal text of their place, so stoul gives the place back;
            // strangers and later scans of a holding are skipped.
            const std::size_t place = std::stoul(scanned[scan]);
            if (place >= shelf || seen[place])
                continue;
            seen[place] = true;
            places.push_back(place);
            // mOutOfOrder is consumed in scan order: an entry counts only when it names this very
            // scan, so an entry out of sequence or for a scan that is not a first scan leaves
            // moved short, which the assertion below catches.
            const bool isMoved =
                moved < result.mOutOfOrder.size() && result.mOutOfOrder[moved].mScan == scan;
            if (isMoved)
            {
                EXPECT_EQ(result.mOutOfOrder[moved].mHolding, place);
                ++moved;
            }
            else
                stayed.push_back(place);
        }
        // each moved scan belongs after the nearest holding before it that stayed
        for (const CReconciliation::Misplaced& misplaced : result.mOutOfOrder)
        {
            // Because stayed rises, the last stayed place below the holding is the nearest one;
            // kNone remains when none is below.
            std::size_t nearest = CReconciliation::kNone;
            for (const std::size_t place : stayed)
            {
                if (place < misplaced.mHolding)
                    nearest = place;
            }
            ASSERT_EQ(misplaced.mBelongsAfter, nearest);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(moved, result.mOutOfOrder.size()) << "a moved scan is no first scan of a holding";
        ASSERT_TRUE(std::is_sorted(stayed.begin(), stayed.end()));
        // As many kept as the longest rising run means no smaller set of moves exists.
        ASSERT_EQ(stayed.size(), LongestRunByEverySubset(places));
        ASSERT_EQ(result.mFoundCount, places.size());
    }
}

// Thousands of barcodes walked mostly in list order, as shelves are: more
// than are looked up at once, found by the table or as the next listed, with
// holdings listed twice, strangers, scans again and jumps back. Each group
// against its definition.
TEST(ReconcileTest, ALongWalkAlongTheShelves)
{
    std::mt19937 random(28);
    for (int round = 0; round < 20; ++round)
    {
        const std::size_t shelf = 1 + random() % 3000;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < shelf; ++i)
            expected.push_back(random() % 50 == 0 && i > 0 ? expected[random() % i]
                                                           : std::to_string(3000000000000 + i));
        std::vector<std::string> scanned;
        for (std::size_t i = 0; i < shelf; ++i)
        {
            // The rolls stack: 0 to 4 skip the holding; 5 to 7 add a stranger from 100 barcodes, a
            // rescan and a jump; 8 and 9 a rescan and a jump; 10 and 11 only a jump back of up to
            // 19 places, clamped at 0, from which the walk goes on.
            const unsigned roll = random() % 100;
            if (roll < 5)
                continue; // not found
            if (roll < 8)
                scanned.push_back(std::to_string(9000000000000 + random() % 100));
            if (roll < 10 && !scanned.empty())
                scanned.push_back(scanned[random() % scanned.size()]);
            if (roll < 12)
                i -= std::min<std::size_t>(i, random() % 20);
            scanned.push_back(expected[i]);
        }

        CReconciliation result;
        result.Reconcile(Views(expected), Views(scanned));
        SCOPED_TRACE("round " + std::to_string(round));

        // Reference groups are built from their definitions: emplace keeps a barcode's first
        // place, and each later place becomes a repeat with it, in list order.
        std::map<std::string, std::size_t> firstPlaces;
        std::vector<CReconciliation::Repeat> repeats;
        for (std::size_t place = 0; place < shelf; ++place)
        {
            const auto [entry, isNew] = firstPlaces.emplace(expected[place], place);
            if (!isNew)
                repeats.push_back({place, entry->second});
        }
        std::map<std::string, std::size_t> counts;
        for (const std::string& barcode : scanned)
            ++counts[barcode];
        std::vector<std::size_t> missing;
        for (std::size_t place = 0; place < shelf; ++place)
        {
            // Both lookups find or test an existing key, so neither map grows.
            if (firstPlaces[expected[place]] == place && counts.count(expected[place]) == 0)
                missing.push_back(place);
        }
        std::vector<std::size_t> unexpected;
        std::vector<std::pair<std::size_t, std::size_t>> duplicates;
        std::vector<std::size_t> places; // of the first scans of listed barcodes
        std::vector<std::size_t> placeScans;
        std::map<std::string, bool> seen;
        // Each scanned barcode is visited once, at its first scan: a duplicate with its total
        // count when scanned again, unexpected when unlisted, otherwise its first place and scan
        // feed the ordering check.
        for (std::size_t scan = 0; scan < scanned.size(); ++scan)
        {
            if (seen[scanned[scan]])
                continue;
            seen[scanned[scan]] = true;
            if (counts[scanned[scan]] > 1)
                duplicates.emplace_back(scan, counts[scanned[scan]]);
            const auto listed = firstPlaces.find(scanned[scan]);
            if (listed == firstPlaces.end())
                unexpected.push_back(scan);
            else
            {
                places.push_back(listed->second);
                placeScans.push_back(scan);
            }
        }

        EXPECT_EQ(result.mExpectedCount, firstPlaces.size());
        EXPECT_EQ(result.mFoundCount, places.size());
        EXPECT_EQ(result.mMissing, missing);
        EXPECT_EQ(result.mUnexpected, unexpected);
        std::vector<std::pair<std::size_t, std::size_t>> found;
        for (const CReconciliation::Duplicate& duplicate : result.mDuplicates)
            found.emplace_back(duplicate.mScan, duplicate.mCount);
        EXPECT_EQ(found, duplicates);
        ASSERT_EQ(result.mRepeats.size(), repeats.size());
        for (std::size_t i = 0; i < repeats.size(); ++i)
        {
            EXPECT_EQ(result.mRepeats[i].mHolding, repeats[i].mHolding);
            EXPECT_EQ(result.mRepeats[i].mFirst, repeats[i].mFirst);
        }
        // the scans that stay rise, and are as many as the longest rising run
        std::vector<std::size_t> longest(places.size(), 1);
        std::size_t longestRun = 0;
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            for (std::size_t j = 0; j < i; ++j)
            {
                if (places[j] < places[i])
                    longest[i] = std::max(longest[i], longest[j] + 1);
            }
            longestRun = std::max(longestRun, longest[i]);
        }
        std::vector<std::size_t> stayed;
        std::size_t moved = 0;
        // Moved entries must come in scan order, each naming a first scan of a listed barcode.
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            if (moved < result.mOutOfOrder.size() &&
                result.mOutOfOrder[moved].mScan == placeScans[i])
                ++moved;
            else
                stayed.push_back(places[i]);
        }
        EXPECT_EQ(moved, result.mOutOfOrder.size());
        EXPECT_TRUE(std::adjacent_find(stayed.begin(), stayed.end(), std::greater_equal<>()) ==
                    stayed.end());
        EXPECT_EQ(stayed.size(), longestRun);
        // Each scan's text comes back unchanged, strangers and repeats included.
        for (std::size_t scan = 0; scan < scanned.size(); ++scan)
            ASSERT_EQ(result.GetScanBarcode(scan), scanned[scan]);
    }
}

} // namespace
