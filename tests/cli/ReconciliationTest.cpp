// Setting scans against the holdings expected: each group by its definition,
// and out of order as the fewest moves, checked against every subset.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine/CReconciliation.h"

namespace
{

std::vector<std::string_view> Views(const std::vector<std::string>& inBarcodes)
{
    return std::vector<std::string_view>(inBarcodes.begin(), inBarcodes.end());
}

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
    EXPECT_EQ(result.mOutOfOrder, test.mOutOfOrder);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReconcileTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReconcileCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

TEST(ReconcileTest, ListedTwiceIsReportedWithItsFirstPlace)
{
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

// The longest rising run of inPlaces, by trying every subset.
std::size_t LongestRunByEverySubset(const std::vector<std::size_t>& inPlaces)
{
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
            const std::size_t place = std::stoul(scanned[scan]);
            if (place >= shelf || seen[place])
                continue;
            seen[place] = true;
            places.push_back(place);
            const bool isMoved =
                moved < result.mOutOfOrder.size() && result.mOutOfOrder[moved] == scan;
            if (isMoved)
                ++moved;
            else
                stayed.push_back(place);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(moved, result.mOutOfOrder.size()) << "a moved scan is no first scan of a holding";
        ASSERT_TRUE(std::is_sorted(stayed.begin(), stayed.end()));
        ASSERT_EQ(stayed.size(), LongestRunByEverySubset(places));
        ASSERT_EQ(result.mFoundCount, places.size());
    }
}

} // namespace
