#include "CrossPlatform/FSCInventoryGroups.h"

#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCTypes.h"

// Columns by barcode type: patron (P), copy (T), textbook (X), other. A found
// noun is given only for a type the group refuses.
const CInventoryGroup kInventoryGroups[kInventoryGroupCount] = {
    // library and media: copies, plain barcodes
    {{false, true, false, true},
     kEntryWarningCopy,
     "Copy %s scanned",
     "Copy",
     {"Patron", nullptr, "Textbook", nullptr}},
    // textbook: a P barcode is a patron or a teacher in this group's words
    {{false, true, true, true},
     kEntryWarningTextbook,
     "Textbook %s scanned",
     "Textbook",
     {"Patron or Teacher", nullptr, nullptr, nullptr}},
    // asset: items carry plain barcodes only
    {{false, false, false, true},
     kEntryWarningItem,
     "Item %s scanned",
     "Item",
     {"Patron", "Copy", "Textbook", nullptr}},
    // scan patrons
    {{true, false, false, true},
     kEntryWarningPatron,
     "Patron %s scanned",
     "Patron",
     {nullptr, "Copy", "Textbook", nullptr}},
};

const CInventoryGroup& GetInventoryGroup(std::uint16_t inFunction)
{
    const std::uint16_t group = CFunctionTable::Get(inFunction).mInventoryGroup;
    FSC_ASSERT_IN_RANGE(group, 0, kInventoryGroupCount - 1);
    return kInventoryGroups[group];
}
