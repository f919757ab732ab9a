// The numbered table of a stock-taking's barcodes: texts that share a slot,
// a run of them across the end of the table, and numbers kept as it grows.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Reports/CBarcodeTable.h"

namespace
{

// The first table's size, the smallest a table has.
constexpr std::size_t kSlots = 1024;

// inCount barcodes whose first slot in the first table is inSlot.
std::vector<std::string> SharingSlot(std::size_t inSlot, std::size_t inCount)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; texts.size() < inCount; ++i)
    {
        const std::string text = std::to_string(3000000000000 + i);
        if (CBarcodeTable::FirstSlot(CBarcodeTable::Hash(text), kSlots) == inSlot)
            texts.push_back(text);
    }
    return texts;
}

TEST(BarcodeTableTest, TextsSharingASlotKeepTheirOwnNumbers)
{
    // the last slot: the run goes on at the start of the table
    for (const std::size_t slot : {std::size_t{0}, std::size_t{517}, kSlots - 1})
    {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const std::vector<std::string> texts = SharingSlot(slot, 12);
        CBarcodeTable table;
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            bool isNew = false;
            EXPECT_EQ(table.Add(texts[i], isNew), i);
            EXPECT_TRUE(isNew);
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
        {
            bool isNew = true;
            EXPECT_EQ(table.Add(texts[i], isNew), i);
            EXPECT_FALSE(isNew);
            EXPECT_EQ(table.Find(texts[i]), i);
            EXPECT_EQ(table.GetText(static_cast<std::uint32_t>(i)), texts[i]);
        }
        // not added, though its slot is in the run
        EXPECT_EQ(table.Find(SharingSlot(slot, 13).back()), CBarcodeTable::kNone);
        EXPECT_EQ(table.Find(texts[0] + " "), CBarcodeTable::kNone);
        EXPECT_EQ(table.Find(texts[0].substr(1)), CBarcodeTable::kNone);
    }
}

TEST(BarcodeTableTest, NumbersAndTextsOutlastGrowing)
{
    CBarcodeTable table;
    std::vector<std::string> texts;
    // every length a scan may have, and the empty text
    for (std::size_t i = 0; i < 200000; ++i)
        texts.push_back(std::string(i % 51, 'A') + std::to_string(i).substr(0, i % 51 ? 50 : 0));
    std::vector<std::uint32_t> numbers;
    for (const std::string& text : texts)
    {
        bool isNew = false;
        numbers.push_back(table.Add(text, isNew));
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        ASSERT_EQ(table.Find(texts[i]), numbers[i]) << texts[i];
        ASSERT_EQ(table.GetText(numbers[i]), texts[i]);
    }
    table.EndLookups();
    EXPECT_EQ(table.GetText(numbers.back()), texts.back());
}

} // namespace
