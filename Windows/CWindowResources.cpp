#include "Windows/CWindowResources.h"

#include "CrossPlatform/FSCAssert.h"

namespace
{
constexpr CControlTemplate kControls[] = {
    {kIdPicture, kControlPicture, 8, 3, 124, 46, "IDB_BITMAP_LMCHECKIN", "picture"},
    {kIdCheckInButton, kControlModeButton, 154, 12, 77, 16, "Check In", "checkInButton"},
    {kIdCheckOutButton, kControlModeButton, 246, 12, 77, 16, "Check Out to Patron",
     "checkOutButton"},
    {kIdCheckOutAlternateButton, kControlModeButton, 335, 12, 77, 16, "Check Out to Teacher",
     "checkOutAlternateButton"},
    {kIdFirstPrompt, kControlRightText, 133, 43, 91, 9, "Scan <aaa>", "firstPrompt"},
    {kIdFirstEntry, kControlEntry, 231, 41, 104, 14, "", "firstEntry"},
    {kIdNewButton, kControlPushButton, 345, 40, 68, 14, "&New", "newButton"},
    {kIdSecondPrompt, kControlRightText, 132, 66, 92, 8, "Scan <bbb>", "secondPrompt"},
    {kIdSecondEntry, kControlEntry, 231, 65, 104, 14, "", "secondEntry"},
    {kIdEntryWarningIcon, kControlIcon, 239, 83, 20, 20, "", "entryWarningIcon"},
    {kIdEntryWarningText, kControlLeftText, 269, 89, 148, 8, "%s", "entryWarningText"},
    {kIdPreviousScansLabel, kControlLeftText, 4, 77, 108, 8, "Static", "previousScansLabel"},
    {1033, kControlLeftText, 8, 91, 212, 10, "Static", "previousScan1"},
    {1034, kControlLeftText, 8, 100, 212, 10, "Static", "previousScan2"},
    {1035, kControlLeftText, 8, 110, 212, 10, "Static", "previousScan3"},
    {1036, kControlLeftText, 8, 120, 212, 10, "Static", "previousScan4"},
    {1037, kControlLeftText, 8, 130, 212, 10, "Static", "previousScan5"},
    {1038, kControlLeftText, 8, 139, 212, 10, "Static", "previousScan6"},
    {1039, kControlLeftText, 8, 149, 212, 10, "Static", "previousScan7"},
    {1040, kControlLeftText, 8, 159, 212, 10, "Static", "previousScan8"},
    {1041, kControlLeftText, 8, 168, 212, 10, "Static", "previousScan9"},
    {1042, kControlLeftText, 8, 178, 212, 10, "Static", "previousScan10"},
    {1043, kControlLeftText, 8, 187, 212, 10, "Static", "previousScan11"},
    {1044, kControlLeftText, 8, 197, 212, 10, "Static", "previousScan12"},
    {1045, kControlLeftText, 8, 207, 212, 10, "Static", "previousScan13"},
    {kIdDataFileGroup, kControlGroupBox, 241, 113, 176, 44, "Data File", "dataFileGroup"},
    {kIdDataFileName, kControlLeftText, 251, 126, 156, 8, "%s", "dataFileName"},
    {kIdFileWarningIcon, kControlIcon, 244, 136, 20, 20, "", "fileWarningIcon"},
    {kIdFileWarningText, kControlLeftText, 267, 143, 145, 8, "%s", "fileWarningText"},
    {kIdPrimaryCounter, kControlLeftText, 13, 230, 92, 8, "Checkins: %d", "primaryCounter"},
    {kIdSecondaryCounter, kControlLeftText, 120, 230, 108, 8, "Checkouts: %d", "secondaryCounter"},
    {kIdHiddenButton, kControlDefaultButton, 367, 224, 50, 14, "Hidden button", "hiddenButton"},
};

struct CStringEntry
{
    std::uint16_t mId;
    const char* mText;
};

// The entry warnings (123 to 148) live with the core's texts, the folder
// choosers' titles with the File Locations dialog's rows. The "&" marks the
// Alt mnemonic of a button; the menu bar's F, U and H are not used.
constexpr CStringEntry kStrings[] = {
    {107, "Check &In"},
    {108, "Check &Out"},
    {109, "Check Out to &Patron"},
    {110, "Check Out to &Teacher"},
    {111, "Scan copy:"},
    {112, "Scan copy to check in:"},
    {113, "Scan patron:"},
    {114, "Scan teacher:"},
    {115, "Previous Scans:"},
    {116, "&New Patron"},
    {117, "&New Teacher"},
    {118, "Checkins: %d"},
    {119, "Checkouts: %d"},
    {120, "Copies scanned: %d"},
    {121, "Patrons scanned: %d"},
    {137, "Check Out to &Location"},
    {138, "Scan item to check in:"},
    {139, "Scan item:"},
    {140, "Scan location:"},
    {141, "&New Location"},
    {142, "Items scanned: %d"},
};

constexpr std::uint16_t kUIStateControls[kUIStateControlCount] = {
    kIdPicture,     kIdCheckInButton,      kIdCheckOutButton, kIdCheckOutAlternateButton,
    kIdFirstPrompt, kIdSecondPrompt,       kIdFirstEntry,     kIdSecondEntry,
    kIdNewButton,   kIdPreviousScansLabel, kIdPrimaryCounter, kIdSecondaryCounter,
};

constexpr CUIStateCell Shown(std::uint16_t inResource)
{
    return {inResource, true, true, false};
}
constexpr CUIStateCell Checked(std::uint16_t inResource)
{
    return {inResource, true, true, true};
}
// Shown but waiting for the check-out target
constexpr CUIStateCell Waiting(std::uint16_t inResource)
{
    return {inResource, false, true, false};
}
constexpr CUIStateCell kHidden = {0, false, false, false};
constexpr CUIStateCell kField = Shown(0);
constexpr CUIStateCell kLabel = Shown(115);

// Picture, Check In, Check Out, alternate check-out, first prompt, second
// prompt, first field, second field, New, label, first and second counter.
constexpr CUIState kUIStates[kUIStateCount] = {
    {{Shown(134), Checked(107), Shown(108), kHidden, Shown(112), kHidden, kField, kHidden, kHidden,
      kLabel, Shown(118), Shown(119)}},
    {{Shown(135), Shown(107), Checked(108), kHidden, Shown(113), Waiting(111), kField, Waiting(0),
      Waiting(116), kLabel, Shown(118), Shown(119)}},
    {{Shown(136), kHidden, kHidden, kHidden, Shown(111), kHidden, kField, kHidden, kHidden, kLabel,
      Shown(120), kHidden}},
    {{Shown(144), kHidden, kHidden, kHidden, Shown(111), kHidden, kField, kHidden, kHidden, kLabel,
      Shown(120), kHidden}},
    {{Shown(137), Checked(107), Shown(109), Shown(110), Shown(112), kHidden, kField, kHidden,
      kHidden, kLabel, Shown(118), Shown(119)}},
    {{Shown(138), Shown(107), Checked(109), Shown(110), Shown(113), Waiting(111), kField,
      Waiting(0), Waiting(116), kLabel, Shown(118), Shown(119)}},
    {{Shown(139), Shown(107), Shown(109), Checked(110), Shown(114), Waiting(111), kField,
      Waiting(0), Waiting(117), kLabel, Shown(118), Shown(119)}},
    {{Shown(140), kHidden, kHidden, kHidden, Shown(111), kHidden, kField, kHidden, kHidden, kLabel,
      Shown(120), kHidden}},
    {{Shown(145), kHidden, kHidden, kHidden, Shown(111), kHidden, kField, kHidden, kHidden, kLabel,
      Shown(120), kHidden}},
    {{Shown(141), kHidden, kHidden, kHidden, Shown(113), kHidden, kField, kHidden, kHidden, kLabel,
      Shown(121), kHidden}},
    {{Shown(151), Checked(107), Shown(109), Shown(137), Shown(138), kHidden, kField, kHidden,
      kHidden, kLabel, Shown(118), Shown(119)}},
    {{Shown(154), Shown(107), Checked(109), Shown(137), Shown(113), Waiting(139), kField,
      Waiting(0), Waiting(116), kLabel, Shown(118), Shown(119)}},
    {{Shown(153), Shown(107), Shown(109), Checked(137), Shown(140), Waiting(139), kField,
      Waiting(0), Waiting(141), kLabel, Shown(118), Shown(119)}},
    {{Shown(155), kHidden, kHidden, kHidden, Shown(139), kHidden, kField, kHidden, kHidden, kLabel,
      Shown(142), kHidden}},
    {{Shown(156), kHidden, kHidden, kHidden, Shown(139), kHidden, kField, kHidden, kHidden, kLabel,
      Shown(142), kHidden}},
    {{Shown(159), kHidden, kHidden, kHidden, Shown(112), kHidden, kField, kHidden, kHidden, kLabel,
      Shown(118), kHidden}},
    {{Shown(157), kHidden, kHidden, kHidden, Shown(111), kHidden, kField, kHidden, kHidden, kLabel,
      Shown(120), kHidden}},
    {{Shown(158), kHidden, kHidden, kHidden, Shown(111), kHidden, kField, kHidden, kHidden, kLabel,
      Shown(120), kHidden}},
};

constexpr std::uint16_t kNo = kNone16;

// Interface state by function (rows) and mode (columns)
constexpr std::uint16_t kFunctionUIStates[kFunctionCount][3] = {
    {0, 1, kNo},  {2, 2, 2},    {3, 3, 3},    {4, 5, 6},    {7, 7, 7},    {8, 8, 8},    {9, 9, 9},
    {10, 11, 12}, {13, 13, 13}, {14, 14, 14}, {15, 15, 15}, {16, 16, 16}, {17, 17, 17},
};

constexpr CColorSet kColorSets[kColorSetCount] = {
    {{136, 255, 136}, {204, 255, 204}}, // check in
    {{255, 153, 153}, {255, 204, 204}}, // check out to patron
    {{136, 204, 255}, {204, 238, 255}}, // check out to teacher or location
    {{255, 255, 119}, {255, 255, 221}}, // inventory
    {{255, 204, 153}, {255, 238, 221}}, // copies or items
    {{204, 153, 255}, {255, 221, 255}}, // patrons
};

constexpr std::uint16_t kCheckIn = 0;
constexpr std::uint16_t kCheckOut = 1;
constexpr std::uint16_t kAlternate = 2;
constexpr std::uint16_t kInventory = 3;
constexpr std::uint16_t kCopies = 4;
constexpr std::uint16_t kPatrons = 5;

constexpr std::uint16_t kUIStateColorSets[kUIStateCount] = {
    kCheckIn,   kCheckOut,  kInventory, kCopies,  kCheckIn,   kCheckOut,
    kAlternate, kInventory, kCopies,    kPatrons, kCheckIn,   kCheckOut,
    kAlternate, kInventory, kCopies,    kCheckIn, kInventory, kCopies,
};

constexpr CPictureInfo kPictures[] = {
    {134, "Library", "Check In", kCheckIn},
    {135, "Library", "Check Out", kCheckOut},
    {136, "Library", "Inventory (Copies)", kInventory},
    {144, "Library", "Scan Copies", kCopies},
    {137, "Textbook", "Check In", kCheckIn},
    {138, "Textbook", "Check Out to Patron", kCheckOut},
    {139, "Textbook", "Check Out to Teacher", kAlternate},
    {140, "Textbook", "Inventory (Copies)", kInventory},
    {145, "Textbook", "Scan Copies", kCopies},
    {141, "Patrons", "Scan Patrons", kPatrons},
    {151, "Asset", "Check In", kCheckIn},
    {154, "Asset", "Check Out to Patron", kCheckOut},
    {153, "Asset", "Check Out to Location", kAlternate},
    {155, "Asset", "Inventory (Items)", kInventory},
    {156, "Asset", "Scan Items", kCopies},
    {159, "Media", "Check In", kCheckIn},
    {157, "Media", "Inventory (Copies)", kInventory},
    {158, "Media", "Scan Copies", kCopies},
};

constexpr CMenuEntry kMenu[] = {
    {"&File", nullptr, "File &Locations...", kCommandFileLocations, kNo, "actionFileLocations"},
    {"&File", nullptr, nullptr, 0, kNo, nullptr},
    {"&File", nullptr, "&Erase Scans", kCommandEraseScans, kNo, "actionEraseScans"},
    {"&File", nullptr, nullptr, 0, kNo, nullptr},
    {"&File", nullptr, "E&xit", kCommandExit, kNo, "actionExit"},
    {"F&unction", "Library", "Circulation", 32787, kFunctionLibraryCirculation,
     "actionLibraryCirculation"},
    {"F&unction", "Library", "Inventory (copies)", 32788, kFunctionLibraryInventory,
     "actionLibraryInventory"},
    {"F&unction", "Library", "Copies", 32791, kFunctionLibraryCopies, "actionLibraryCopies"},
    {"F&unction", nullptr, nullptr, 0, kNo, nullptr},
    {"F&unction", "Textbook", "Circulation", 32780, kFunctionTextbookCirculation,
     "actionTextbookCirculation"},
    {"F&unction", "Textbook", "Inventory (copies)", 32781, kFunctionTextbookInventory,
     "actionTextbookInventory"},
    {"F&unction", "Textbook", "Copies", 32792, kFunctionTextbookCopies, "actionTextbookCopies"},
    {"F&unction", nullptr, nullptr, 0, kNo, nullptr},
    {"F&unction", "Asset", "Circulation", 32793, kFunctionAssetCirculation,
     "actionAssetCirculation"},
    {"F&unction", "Asset", "Inventory (items)", 32794, kFunctionAssetInventory,
     "actionAssetInventory"},
    {"F&unction", "Asset", "Items", 32795, kFunctionAssetItems, "actionAssetItems"},
    {"F&unction", nullptr, nullptr, 0, kNo, nullptr},
    {"F&unction", "Media", "Check In", 32798, kFunctionMediaCirculation, "actionMediaCirculation"},
    {"F&unction", "Media", "Inventory (Copies)", 32796, kFunctionMediaInventory,
     "actionMediaInventory"},
    {"F&unction", "Media", "Copies", 32797, kFunctionMediaCopies, "actionMediaCopies"},
    {"F&unction", nullptr, nullptr, 0, kNo, nullptr},
    {"F&unction", nullptr, "Scan &Patrons", 32789, kFunctionScanPatrons, "actionScanPatrons"},
    {"&Help", nullptr, "&About", kCommandAbout, kNo, "actionAbout"},
};
} // namespace

std::span<const CControlTemplate> CWindowResources::GetControls()
{
    return kControls;
}

const CControlTemplate& CWindowResources::GetControl(std::uint16_t inId)
{
    for (const CControlTemplate& control : kControls)
    {
        if (control.mId == inId)
            return control;
    }
    FSC_FAIL(unknownControl);
    return kControls[0];
}

const char* CWindowResources::GetString(std::uint16_t inId)
{
    for (const CStringEntry& entry : kStrings)
    {
        if (entry.mId == inId)
            return entry.mText;
    }
    return "";
}

std::span<const std::uint16_t, kUIStateControlCount> CWindowResources::GetUIStateControlIds()
{
    return std::span<const std::uint16_t, kUIStateControlCount>(kUIStateControls);
}

const CUIState& CWindowResources::GetUIState(std::uint16_t inUIState)
{
    FSC_ASSERT_IN_RANGE(inUIState, 0, kUIStateCount - 1);
    return kUIStates[inUIState];
}

std::uint16_t CWindowResources::GetFunctionUIState(std::uint16_t inFunction, std::uint16_t inMode)
{
    FSC_ASSERT_IN_RANGE(inFunction, 0, kFunctionCount - 1);
    FSC_ASSERT_IN_RANGE(inMode, 0, 2);
    return kFunctionUIStates[inFunction][inMode];
}

std::uint16_t CWindowResources::GetUIStateColorSet(std::uint16_t inUIState)
{
    FSC_ASSERT_IN_RANGE(inUIState, 0, kUIStateCount - 1);
    return kUIStateColorSets[inUIState];
}

const CColorSet& CWindowResources::GetColorSet(std::uint16_t inColorSet)
{
    FSC_ASSERT_IN_RANGE(inColorSet, 0, kColorSetCount - 1);
    return kColorSets[inColorSet];
}

const CPictureInfo& CWindowResources::GetPicture(std::uint16_t inBitmap)
{
    for (const CPictureInfo& picture : kPictures)
    {
        if (picture.mBitmap == inBitmap)
            return picture;
    }
    FSC_FAIL(unknownBitmap);
    return kPictures[0];
}

std::span<const CMenuEntry> CWindowResources::GetMenu()
{
    return kMenu;
}
