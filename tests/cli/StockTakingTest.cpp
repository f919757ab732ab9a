// A stock-taking reads its list twice: once for the barcodes, again for the
// rows its report names. A list changed in between gives no report.

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/FSCTypes.h"
#include "Reports/CStockTaking.h"
#include "support/CTempFolder.h"

namespace
{

// State shared with ChangingClose, which is installed as a plain function and so cannot capture
// anything. Each test instance resets it before Take.
std::string gListPath;
std::string gListAfter;
int gCloseCount = 0;

// The list is written anew as its first reading ends.
int ChangingClose(int inDescriptor)
{
    // Only the first close rewrites the list, which by the file's own description ends the list's
    // first reading, so the second reading sees gListAfter. Every close still reaches the real
    // close.
    if (++gCloseCount == 1)
        CTempFolder::WriteFile(gListPath, gListAfter);
    return ::close(inDescriptor);
}

// mIsTaken says whether Take must still succeed after the list is replaced with mAfter.
struct ChangeCase
{
    const char* mName;
    std::string mAfter;
    bool mIsTaken;
};

// The barcodes, their order and the header must survive between the readings. A changed value in
// another column is accepted and shows in the report.
const ChangeCase kChangeCases[] = {
    {"Unchanged", "barcode,shelf\n1001,A\n1002,B\n1003,C\n", true},
    // only what the report shows changed: the barcodes still hold
    {"OtherColumnChanged", "barcode,shelf\n1001,A\n1002,B\n1003,D\n", true},
    {"BarcodeChanged", "barcode,shelf\n1001,A\n1002,B\n1004,C\n", false},
    {"RowAdded", "barcode,shelf\n1001,A\n1002,B\n1003,C\n1005,E\n", false},
    {"RowsSwapped", "barcode,shelf\n1002,B\n1001,A\n1003,C\n", false},
    {"ColumnRenamed", "barcode,place\n1001,A\n1002,B\n1003,C\n", false},
};

class StockTakingTest : public testing::TestWithParam<ChangeCase>
{
};

TEST_P(StockTakingTest, AListChangedBetweenItsReadingsGivesNoReport)
{
    CTempFolder folder;
    gListPath = folder.File("list.csv");
    gListAfter = GetParam().mAfter;
    gCloseCount = 0;
    CTempFolder::WriteFile(gListPath, "barcode,shelf\n1001,A\n1002,B\n1003,C\n");
    const std::string scans = folder.File("LibraryInventory2026-03-05.txt");
    CTempFolder::WriteFile(scans, "1002\r\n1001\r\n");
    // The hook lasts only for Take, and Reset restores the real calls before any assertion can
    // return early.
    CFSCSystemCalls::Current().close = ChangingClose;

    CStockTaking stockTaking;
    const bool isTaken = stockTaking.Take(gListPath, {scans}, kNone16, {});
    CFSCSystemCalls::Reset();

    // At least two closes shows that a close followed the rewrite that the first close made.
    EXPECT_GE(gCloseCount, 2);
    EXPECT_EQ(isTaken, GetParam().mIsTaken);
    if (isTaken)
    {
        EXPECT_TRUE(stockTaking.GetProblems().empty());
        // The holding shows the second reading's shelf. For OtherColumnChanged, mAfter ends in
        // "1003,D\n", so the character taken is "D", not the first reading's "C".
        EXPECT_EQ(
            stockTaking.GetHolding(2).mColumns,
            std::vector<std::string>{GetParam().mAfter.substr(GetParam().mAfter.size() - 2, 1)});
    }
    else
    {
        EXPECT_EQ(stockTaking.GetProblems(),
                  std::vector<std::string>{gListPath +
                                           ": changed while it was read; nothing is reported"});
        // When the list is refused, even 1003, which was never scanned, is not kept as missing.
        EXPECT_TRUE(stockTaking.GetResult().mMissing.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StockTakingTest, testing::ValuesIn(kChangeCases),
                         [](const testing::TestParamInfo<ChangeCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

} // namespace
