#pragma once

#include <cstdint>

#include "CrossPlatform/CInventoryController.h"

// What each barcode-collecting function accepts and says. Inventory and
// copies/items functions of one group share a row; library and media collect
// copies alike.
constexpr std::uint16_t kInventoryGroupCopies = 0;    // library and media
constexpr std::uint16_t kInventoryGroupTextbooks = 1; // textbook
constexpr std::uint16_t kInventoryGroupItems = 2;     // asset
constexpr std::uint16_t kInventoryGroupPatrons = 3;   // scan patrons
constexpr std::uint16_t kInventoryGroupCount = 4;

extern const CInventoryGroup kInventoryGroups[kInventoryGroupCount];

/// The group of a barcode-collecting function, as the catalogue gives it.
const CInventoryGroup& GetInventoryGroup(std::uint16_t inFunction);
