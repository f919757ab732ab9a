/*
 * Holds the main window's constant tables and the lookups over them: control templates, button and
 * prompt texts, the cells each interface state sets, the map from function and mode to state,
 * stripe colour pairs, picture captions and the menu. A function and mode go through
 * GetFunctionUIState to a state. That state picks a CUIState row, whose cells line up with
 * GetUIStateControlIds, and a colour set through GetUIStateColorSet. Lookups by id search
 * linearly, while lookups by index assert their range. Adding a state means adding a row in
 * kUIStates, an entry in kUIStateColorSets and a kPictures row for its bitmap.
 */
#include "Windows/CWindowResources.h"

#include "CrossPlatform/FSCAssert.h"

namespace
{
// Each row holds an id, a control kind, four layout numbers, an initial text and a name string.
// GetControls hands out the whole table and GetControl finds one row by id. Texts with %s or %d
// are placeholders filled in later. The thirteen previous-scan lines take the plain ids 1033 to
// 1045 in order, one row each, in one column, with the second layout number growing by 9 or 10
// from row to row.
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

// A string id with its text. GetString searches kStrings linearly for it.
struct CStringEntry
{
    std::uint16_t mId;
    const char* mText;
};

// The entry warnings (123 to 148) live with the core's texts, the folder
// choosers' titles with the File Locations dialog's rows. The "&" marks the
// Alt mnemonic of a button; the menu bar's F, U and H are not used.
constexpr CStringEntry kStrings[] = {
    {kStringCheckIn, "Check &In"},
    {kStringCheckOut, "Check &Out"},
    {kStringCheckOutToPatron, "Check Out to &Patron"},
    {kStringCheckOutToTeacher, "Check Out to &Teacher"},
    {kStringScanCopy, "Scan copy:"},
    {kStringScanCopyToCheckIn, "Scan copy to check in:"},
    {kStringScanPatron, "Scan patron:"},
    {kStringScanTeacher, "Scan teacher:"},
    {kStringPreviousScans, "Previous Scans:"},
    {kStringNewPatron, "&New Patron"},
    {kStringNewTeacher, "&New Teacher"},
    {kStringCheckIns, "Checkins: %d"},
    {kStringCheckOuts, "Checkouts: %d"},
    {kStringCopiesScanned, "Copies scanned: %d"},
    {kStringPatronsScanned, "Patrons scanned: %d"},
    {kStringCheckOutToLocation, "Check Out to &Location"},
    {kStringScanItemToCheckIn, "Scan item to check in:"},
    {kStringScanItem, "Scan item:"},
    {kStringScanLocation, "Scan location:"},
    {kStringNewLocation, "&New Location"},
    {kStringItemsScanned, "Items scanned: %d"},
};

// The controls an interface state sets, in the order of every CUIState's cells: cell i of a
// kUIStates row applies to kUIStateControls[i]. Reordering this list without reordering every row
// would put texts, bitmaps and flags on the wrong controls.
constexpr std::uint16_t kUIStateControls[kUIStateControlCount] = {
    kIdPicture,     kIdCheckInButton,      kIdCheckOutButton, kIdCheckOutAlternateButton,
    kIdFirstPrompt, kIdSecondPrompt,       kIdFirstEntry,     kIdSecondEntry,
    kIdNewButton,   kIdPreviousScansLabel, kIdPrimaryCounter, kIdSecondaryCounter,
};

// The cell makers differ only in their three flags. Shown sets the first two, Checked sets all
// three, Waiting sets only the second, and kHidden sets none. The first field is the resource id
// passed in, a bitmap for the picture cell and a kStrings id for the text cells.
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
// Entry-field cells are built with resource 0, so only their flags change from row to row.
constexpr CUIStateCell kField = Shown(0);
// Every row of kUIStates below uses kLabel in the label column. Check-out rows set the second
// prompt, second field and New button to Waiting, and rows with a single field hide them.
// Inventory, copies, items and patron rows also hide all three mode buttons and the second
// counter. In two-button rows the alternate check-out column is kHidden, and the Checked cell
// marks the current mode.
constexpr CUIStateCell kLabel = Shown(kStringPreviousScans);

// Picture, Check In, Check Out, alternate check-out, first prompt, second
// prompt, first field, second field, New, label, first and second counter.
constexpr CUIState kUIStates[kUIStateCount] = {
    // kUIStateLibraryCheckIn
    {{Shown(kBitmapLibraryCheckIn), Checked(kStringCheckIn), Shown(kStringCheckOut), kHidden,
      Shown(kStringScanCopyToCheckIn), kHidden, kField, kHidden, kHidden, kLabel,
      Shown(kStringCheckIns), Shown(kStringCheckOuts)}},
    // kUIStateLibraryCheckOut
    {{Shown(kBitmapLibraryCheckOut), Shown(kStringCheckIn), Checked(kStringCheckOut), kHidden,
      Shown(kStringScanPatron), Waiting(kStringScanCopy), kField, Waiting(0),
      Waiting(kStringNewPatron), kLabel, Shown(kStringCheckIns), Shown(kStringCheckOuts)}},
    // kUIStateLibraryInventory
    {{Shown(kBitmapLibraryInventory), kHidden, kHidden, kHidden, Shown(kStringScanCopy), kHidden,
      kField, kHidden, kHidden, kLabel, Shown(kStringCopiesScanned), kHidden}},
    // kUIStateLibraryCopies
    {{Shown(kBitmapLibraryCopies), kHidden, kHidden, kHidden, Shown(kStringScanCopy), kHidden,
      kField, kHidden, kHidden, kLabel, Shown(kStringCopiesScanned), kHidden}},
    // kUIStateTextbookCheckIn
    {{Shown(kBitmapTextbookCheckIn), Checked(kStringCheckIn), Shown(kStringCheckOutToPatron),
      Shown(kStringCheckOutToTeacher), Shown(kStringScanCopyToCheckIn), kHidden, kField, kHidden,
      kHidden, kLabel, Shown(kStringCheckIns), Shown(kStringCheckOuts)}},
    // kUIStateTextbookCheckOut
    {{Shown(kBitmapTextbookCheckOut), Shown(kStringCheckIn), Checked(kStringCheckOutToPatron),
      Shown(kStringCheckOutToTeacher), Shown(kStringScanPatron), Waiting(kStringScanCopy), kField,
      Waiting(0), Waiting(kStringNewPatron), kLabel, Shown(kStringCheckIns),
      Shown(kStringCheckOuts)}},
    // kUIStateTextbookCheckOutToTeacher
    {{Shown(kBitmapTextbookCheckOutToTeacher), Shown(kStringCheckIn),
      Shown(kStringCheckOutToPatron), Checked(kStringCheckOutToTeacher), Shown(kStringScanTeacher),
      Waiting(kStringScanCopy), kField, Waiting(0), Waiting(kStringNewTeacher), kLabel,
      Shown(kStringCheckIns), Shown(kStringCheckOuts)}},
    // kUIStateTextbookInventory
    {{Shown(kBitmapTextbookInventory), kHidden, kHidden, kHidden, Shown(kStringScanCopy), kHidden,
      kField, kHidden, kHidden, kLabel, Shown(kStringCopiesScanned), kHidden}},
    // kUIStateTextbookCopies
    {{Shown(kBitmapTextbookCopies), kHidden, kHidden, kHidden, Shown(kStringScanCopy), kHidden,
      kField, kHidden, kHidden, kLabel, Shown(kStringCopiesScanned), kHidden}},
    // kUIStatePatrons
    {{Shown(kBitmapPatrons), kHidden, kHidden, kHidden, Shown(kStringScanPatron), kHidden, kField,
      kHidden, kHidden, kLabel, Shown(kStringPatronsScanned), kHidden}},
    // kUIStateAssetCheckIn
    {{Shown(kBitmapAssetCheckIn), Checked(kStringCheckIn), Shown(kStringCheckOutToPatron),
      Shown(kStringCheckOutToLocation), Shown(kStringScanItemToCheckIn), kHidden, kField, kHidden,
      kHidden, kLabel, Shown(kStringCheckIns), Shown(kStringCheckOuts)}},
    // kUIStateAssetCheckOut
    {{Shown(kBitmapAssetCheckOut), Shown(kStringCheckIn), Checked(kStringCheckOutToPatron),
      Shown(kStringCheckOutToLocation), Shown(kStringScanPatron), Waiting(kStringScanItem), kField,
      Waiting(0), Waiting(kStringNewPatron), kLabel, Shown(kStringCheckIns),
      Shown(kStringCheckOuts)}},
    // kUIStateAssetCheckOutToLocation
    {{Shown(kBitmapAssetCheckOutToLocation), Shown(kStringCheckIn), Shown(kStringCheckOutToPatron),
      Checked(kStringCheckOutToLocation), Shown(kStringScanLocation), Waiting(kStringScanItem),
      kField, Waiting(0), Waiting(kStringNewLocation), kLabel, Shown(kStringCheckIns),
      Shown(kStringCheckOuts)}},
    // kUIStateAssetInventory
    {{Shown(kBitmapAssetInventory), kHidden, kHidden, kHidden, Shown(kStringScanItem), kHidden,
      kField, kHidden, kHidden, kLabel, Shown(kStringItemsScanned), kHidden}},
    // kUIStateAssetItems
    {{Shown(kBitmapAssetItems), kHidden, kHidden, kHidden, Shown(kStringScanItem), kHidden, kField,
      kHidden, kHidden, kLabel, Shown(kStringItemsScanned), kHidden}},
    // kUIStateMediaCheckIn
    {{Shown(kBitmapMediaCheckIn), kHidden, kHidden, kHidden, Shown(kStringScanCopyToCheckIn),
      kHidden, kField, kHidden, kHidden, kLabel, Shown(kStringCheckIns), kHidden}},
    // kUIStateMediaInventory
    {{Shown(kBitmapMediaInventory), kHidden, kHidden, kHidden, Shown(kStringScanCopy), kHidden,
      kField, kHidden, kHidden, kLabel, Shown(kStringCopiesScanned), kHidden}},
    // kUIStateMediaCopies
    {{Shown(kBitmapMediaCopies), kHidden, kHidden, kHidden, Shown(kStringScanCopy), kHidden, kField,
      kHidden, kHidden, kLabel, Shown(kStringCopiesScanned), kHidden}},
};

// kNo marks a mode a function lacks in kFunctionUIStates below, so callers must catch it before
// using it as a state. For example, the library circulation row returns kNo for mode 2, as it has
// no alternate check-out. Media circulation maps all three modes to its check-in state, and each
// barcode-collecting row repeats one state in every column.
constexpr std::uint16_t kNo = kNone16;

// Interface state by function (rows, in function order) and mode (columns:
// check in, check out, the alternate check-out). A barcode-collecting function
// shows the same in every mode; kNo for a mode a circulation function lacks.
constexpr std::uint16_t kFunctionUIStates[kFunctionCount][3] = {
    // Library circulation
    {kUIStateLibraryCheckIn, kUIStateLibraryCheckOut, kNo},
    // Library inventory
    {kUIStateLibraryInventory, kUIStateLibraryInventory, kUIStateLibraryInventory},
    // Library copies
    {kUIStateLibraryCopies, kUIStateLibraryCopies, kUIStateLibraryCopies},
    // Textbook circulation
    {kUIStateTextbookCheckIn, kUIStateTextbookCheckOut, kUIStateTextbookCheckOutToTeacher},
    // Textbook inventory
    {kUIStateTextbookInventory, kUIStateTextbookInventory, kUIStateTextbookInventory},
    // Textbook copies
    {kUIStateTextbookCopies, kUIStateTextbookCopies, kUIStateTextbookCopies},
    // Scan patrons
    {kUIStatePatrons, kUIStatePatrons, kUIStatePatrons},
    // Asset circulation
    {kUIStateAssetCheckIn, kUIStateAssetCheckOut, kUIStateAssetCheckOutToLocation},
    // Asset inventory
    {kUIStateAssetInventory, kUIStateAssetInventory, kUIStateAssetInventory},
    // Asset items
    {kUIStateAssetItems, kUIStateAssetItems, kUIStateAssetItems},
    // Media circulation
    {kUIStateMediaCheckIn, kUIStateMediaCheckIn, kUIStateMediaCheckIn},
    // Media inventory
    {kUIStateMediaInventory, kUIStateMediaInventory, kUIStateMediaInventory},
    // Media copies
    {kUIStateMediaCopies, kUIStateMediaCopies, kUIStateMediaCopies},
};

// Stripe colour pairs, indexed by the constants kCheckIn to kPatrons below. In every pair, each of
// the second colour's three numbers is at least the first's, so the second is the paler stripe.
// For example, colour set kAlternate (2) gives {136, 204, 255} and {204, 238, 255}.
constexpr CColorSet kColorSets[kColorSetCount] = {
    {{136, 255, 136}, {204, 255, 204}}, // check in
    {{255, 153, 153}, {255, 204, 204}}, // check out to patron
    {{136, 204, 255}, {204, 238, 255}}, // check out to teacher or location
    {{255, 255, 119}, {255, 255, 221}}, // inventory
    {{255, 204, 153}, {255, 238, 221}}, // copies or items
    {{204, 153, 255}, {255, 221, 255}}, // patrons
};

// Colour-set indices, shared by kUIStateColorSets and the last field of kPictures. Each must stay
// below kColorSetCount to pass GetColorSet's range assert.
constexpr std::uint16_t kCheckIn = 0;
constexpr std::uint16_t kCheckOut = 1;
constexpr std::uint16_t kAlternate = 2;
constexpr std::uint16_t kInventory = 3;
constexpr std::uint16_t kCopies = 4;
constexpr std::uint16_t kPatrons = 5;

// One colour set per interface state, in the same order as kUIStates, so GetUIStateColorSet and
// GetUIState describe the same state for one index. For example, the seventh entry is kAlternate,
// matching the textbook check-out-to-teacher row, the seventh row of kUIStates.
constexpr std::uint16_t kUIStateColorSets[kUIStateCount] = {
    kCheckIn,   kCheckOut,  kInventory, kCopies,  kCheckIn,   kCheckOut,
    kAlternate, kInventory, kCopies,    kPatrons, kCheckIn,   kCheckOut,
    kAlternate, kInventory, kCopies,    kCheckIn, kInventory, kCopies,
};

// For each bitmap: a group name, a caption and a colour-set index. The index matches the one
// kUIStateColorSets gives the state that shows this bitmap. GetPicture finds rows by bitmap, so
// the order of rows here does not matter.
constexpr CPictureInfo kPictures[] = {
    {kBitmapLibraryCheckIn, "Library", "Check In", kCheckIn},
    {kBitmapLibraryCheckOut, "Library", "Check Out", kCheckOut},
    {kBitmapLibraryInventory, "Library", "Inventory (Copies)", kInventory},
    {kBitmapLibraryCopies, "Library", "Scan Copies", kCopies},
    {kBitmapTextbookCheckIn, "Textbook", "Check In", kCheckIn},
    {kBitmapTextbookCheckOut, "Textbook", "Check Out to Patron", kCheckOut},
    {kBitmapTextbookCheckOutToTeacher, "Textbook", "Check Out to Teacher", kAlternate},
    {kBitmapTextbookInventory, "Textbook", "Inventory (Copies)", kInventory},
    {kBitmapTextbookCopies, "Textbook", "Scan Copies", kCopies},
    {kBitmapPatrons, "Patrons", "Scan Patrons", kPatrons},
    {kBitmapAssetCheckIn, "Asset", "Check In", kCheckIn},
    {kBitmapAssetCheckOut, "Asset", "Check Out to Patron", kCheckOut},
    {kBitmapAssetCheckOutToLocation, "Asset", "Check Out to Location", kAlternate},
    {kBitmapAssetInventory, "Asset", "Inventory (Items)", kInventory},
    {kBitmapAssetItems, "Asset", "Scan Items", kCopies},
    {kBitmapMediaCheckIn, "Media", "Check In", kCheckIn},
    {kBitmapMediaInventory, "Media", "Inventory (Copies)", kInventory},
    {kBitmapMediaCopies, "Media", "Scan Copies", kCopies},
};

// Menu rows hold a menu title, an optional submenu, the item text, a command id, a function and an
// object name. A null item with command 0 is a separator. Items that switch function carry their
// kFunction constant, and the others carry kNo. Library, Textbook, Asset and Media items share a
// submenu text per group, while Scan Patrons has none.
constexpr CMenuEntry kMenu[] = {
    {"&File", nullptr, "File &Locations...", kCommandFileLocations, kNo, "actionFileLocations"},
    {"&File", nullptr, "Stock-Taking &Report...", kCommandStockTakingReport, kNo,
     "actionStockTakingReport"},
    {"&File", nullptr, "Open Data &Folder", kCommandOpenDataFolder, kNo, "actionOpenDataFolder"},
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
    {"&Help", nullptr, "Command &Barcodes...", kCommandCommandBarcodes, kNo,
     "actionCommandBarcodes"},
    {"&Help", nullptr, "Check &Scanner...", kCommandCheckScanner, kNo, "actionCheckScanner"},
    {"&Help", nullptr, "&About", kCommandAbout, kNo, "actionAbout"},
};
} // namespace

// Returns the whole namespace-scope table, so the span stays valid for the program's run.
std::span<const CControlTemplate> CWindowResources::GetControls()
{
    return kControls;
}

// Linear search by id; the first matching row wins.
const CControlTemplate& CWindowResources::GetControl(std::uint16_t inId)
{
    for (const CControlTemplate& control : kControls)
    {
        if (control.mId == inId)
            return control;
    }
    // Reached only when no row has this id. If FSC_FAIL returns, the first row is handed back, so
    // a reference is still returned.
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
    // Unlike GetControl, an unknown id gives an empty text rather than a failure.
    return "";
}

// The fixed extent lets callers index it with the same bounds as a CUIState's cells.
std::span<const std::uint16_t, kUIStateControlCount> CWindowResources::GetUIStateControlIds()
{
    return std::span<const std::uint16_t, kUIStateControlCount>(kUIStateControls);
}

const CUIState& CWindowResources::GetUIState(std::uint16_t inUIState)
{
    // Only real states are rows here, so callers must handle a kNo from GetFunctionUIState before
    // calling.
    FSC_ASSERT_IN_RANGE(inUIState, 0, kUIStateCount - 1);
    return kUIStates[inUIState];
}

std::uint16_t CWindowResources::GetFunctionUIState(std::uint16_t inFunction, std::uint16_t inMode)
{
    FSC_ASSERT_IN_RANGE(inFunction, 0, kFunctionCount - 1);
    // The mode indexes the three columns: check in, check out and the alternate check-out.
    FSC_ASSERT_IN_RANGE(inMode, 0, 2);
    return kFunctionUIStates[inFunction][inMode];
}

std::uint16_t CWindowResources::GetUIStateColorSet(std::uint16_t inUIState)
{
    // Uses the same index as GetUIState, because the two tables share one order.
    FSC_ASSERT_IN_RANGE(inUIState, 0, kUIStateCount - 1);
    return kUIStateColorSets[inUIState];
}

const CColorSet& CWindowResources::GetColorSet(std::uint16_t inColorSet)
{
    // Indices come from the constants kCheckIn to kPatrons.
    FSC_ASSERT_IN_RANGE(inColorSet, 0, kColorSetCount - 1);
    return kColorSets[inColorSet];
}

// Searched by bitmap rather than indexed, so the bitmap constants need not be row numbers.
const CPictureInfo& CWindowResources::GetPicture(std::uint16_t inBitmap)
{
    for (const CPictureInfo& picture : kPictures)
    {
        if (picture.mBitmap == inBitmap)
            return picture;
    }
    // Same fallback as GetControl: the first row, if FSC_FAIL returns.
    FSC_FAIL(unknownBitmap);
    return kPictures[0];
}

std::span<const CMenuEntry> CWindowResources::GetMenu()
{
    // Callers get every row in table order, separators included.
    return kMenu;
}
