#pragma once

#include <cstdint>
#include <span>

#include "CrossPlatform/FSCTypes.h"

// The main window's resources: its control template, string table, the
// table of interface states with their pictures and stripe colours, and the
// menu. Everything here is constant; the window applies it.

constexpr const char* kProgramTitle = "Corvale Remote";

// The entry warning of a scan that did not arrive whole: a character that a
// scan field cannot hold, more than it holds, or keys lost elsewhere.
constexpr const char* kDamagedEntryWarning = "Entry was damaged, scan it again";

// Size of the main window's client area below the menu, in dialog units.
constexpr int kDialogWidth = 421;
constexpr int kDialogHeight = 242;

// Control ids
constexpr std::uint16_t kIdNewButton = 1002;
constexpr std::uint16_t kIdFirstEntry = 1003;
constexpr std::uint16_t kIdSecondEntry = 1004;
constexpr std::uint16_t kIdSecondPrompt = 1005;
constexpr std::uint16_t kIdFirstPrompt = 1006;
constexpr std::uint16_t kIdCheckInButton = 1024;
constexpr std::uint16_t kIdCheckOutButton = 1025;
constexpr std::uint16_t kIdCheckOutAlternateButton = 1026;
constexpr std::uint16_t kIdPrimaryCounter = 1027;
constexpr std::uint16_t kIdSecondaryCounter = 1028;
constexpr std::uint16_t kIdDataFileName = 1029;
constexpr std::uint16_t kIdPreviousScansLabel = 1030;
constexpr std::uint16_t kIdHiddenButton = 1032;
constexpr std::uint16_t kIdFirstPreviousScan = 1033; // to 1045, newest first
constexpr std::uint16_t kIdPicture = 1048;
constexpr std::uint16_t kIdFileWarningText = 1052;
constexpr std::uint16_t kIdEntryWarningText = 1053;
constexpr std::uint16_t kIdDataFileGroup = 1054;
constexpr std::uint16_t kIdEntryWarningIcon = 1057;
constexpr std::uint16_t kIdFileWarningIcon = 1058;

// Control kinds
constexpr std::uint16_t kControlPicture = 0;
constexpr std::uint16_t kControlModeButton = 1; // push-like, one of three
constexpr std::uint16_t kControlRightText = 2;
constexpr std::uint16_t kControlLeftText = 3;
constexpr std::uint16_t kControlEntry = 4;
constexpr std::uint16_t kControlPushButton = 5;
constexpr std::uint16_t kControlIcon = 6;
constexpr std::uint16_t kControlGroupBox = 7;
constexpr std::uint16_t kControlDefaultButton = 8; // takes Enter, never visible

struct CControlTemplate
{
    std::uint16_t mId;
    std::uint16_t mKind;
    std::int16_t mX; // dialog units
    std::int16_t mY;
    std::int16_t mWidth;
    std::int16_t mHeight;
    const char* mText;
    const char* mObjectName;
};

// The entry warning moves up by this many vertical dialog units (45 pixels at
// the standard font) to sit under the first field in single-field states.
constexpr int kEntryWarningSingleFieldShift = 28;

// Interface states: one cell per controlled control, in the order of
// kUIStateControlIds. A cell's resource is a string id (a bitmap id for the
// picture; 0 for none).
constexpr std::uint16_t kUIStateCount = 18;
// String-table entries

constexpr std::uint16_t kStringCheckIn = 107;
constexpr std::uint16_t kStringCheckOut = 108;
constexpr std::uint16_t kStringCheckOutToPatron = 109;
constexpr std::uint16_t kStringCheckOutToTeacher = 110;
constexpr std::uint16_t kStringScanCopy = 111;
constexpr std::uint16_t kStringScanCopyToCheckIn = 112;
constexpr std::uint16_t kStringScanPatron = 113;
constexpr std::uint16_t kStringScanTeacher = 114;
constexpr std::uint16_t kStringPreviousScans = 115;
constexpr std::uint16_t kStringNewPatron = 116;
constexpr std::uint16_t kStringNewTeacher = 117;
constexpr std::uint16_t kStringCheckIns = 118;
constexpr std::uint16_t kStringCheckOuts = 119;
constexpr std::uint16_t kStringCopiesScanned = 120;
constexpr std::uint16_t kStringPatronsScanned = 121;
constexpr std::uint16_t kStringCheckOutToLocation = 137;
constexpr std::uint16_t kStringScanItemToCheckIn = 138;
constexpr std::uint16_t kStringScanItem = 139;
constexpr std::uint16_t kStringScanLocation = 140;
constexpr std::uint16_t kStringNewLocation = 141;
constexpr std::uint16_t kStringItemsScanned = 142;

// Bitmaps of the interface states
constexpr std::uint16_t kBitmapLibraryCheckIn = 134;
constexpr std::uint16_t kBitmapLibraryCheckOut = 135;
constexpr std::uint16_t kBitmapLibraryInventory = 136;
constexpr std::uint16_t kBitmapTextbookCheckIn = 137;
constexpr std::uint16_t kBitmapTextbookCheckOut = 138;
constexpr std::uint16_t kBitmapTextbookCheckOutToTeacher = 139;
constexpr std::uint16_t kBitmapTextbookInventory = 140;
constexpr std::uint16_t kBitmapPatrons = 141;
constexpr std::uint16_t kBitmapLibraryCopies = 144;
constexpr std::uint16_t kBitmapTextbookCopies = 145;
constexpr std::uint16_t kBitmapAssetCheckIn = 151;
constexpr std::uint16_t kBitmapAssetCheckOutToLocation = 153;
constexpr std::uint16_t kBitmapAssetCheckOut = 154;
constexpr std::uint16_t kBitmapAssetInventory = 155;
constexpr std::uint16_t kBitmapAssetItems = 156;
constexpr std::uint16_t kBitmapMediaInventory = 157;
constexpr std::uint16_t kBitmapMediaCopies = 158;
constexpr std::uint16_t kBitmapMediaCheckIn = 159;

// Interface states
constexpr std::uint16_t kUIStateLibraryCheckIn = 0;
constexpr std::uint16_t kUIStateLibraryCheckOut = 1;
constexpr std::uint16_t kUIStateLibraryInventory = 2;
constexpr std::uint16_t kUIStateLibraryCopies = 3;
constexpr std::uint16_t kUIStateTextbookCheckIn = 4;
constexpr std::uint16_t kUIStateTextbookCheckOut = 5;
constexpr std::uint16_t kUIStateTextbookCheckOutToTeacher = 6;
constexpr std::uint16_t kUIStateTextbookInventory = 7;
constexpr std::uint16_t kUIStateTextbookCopies = 8;
constexpr std::uint16_t kUIStatePatrons = 9;
constexpr std::uint16_t kUIStateAssetCheckIn = 10;
constexpr std::uint16_t kUIStateAssetCheckOut = 11;
constexpr std::uint16_t kUIStateAssetCheckOutToLocation = 12;
constexpr std::uint16_t kUIStateAssetInventory = 13;
constexpr std::uint16_t kUIStateAssetItems = 14;
constexpr std::uint16_t kUIStateMediaCheckIn = 15;
constexpr std::uint16_t kUIStateMediaInventory = 16;
constexpr std::uint16_t kUIStateMediaCopies = 17;
constexpr std::size_t kUIStateControlCount = 12;

struct CUIStateCell
{
    std::uint16_t mResource;
    bool mEnabled;
    bool mVisible;
    bool mChecked;
};

struct CUIState
{
    CUIStateCell mCells[kUIStateControlCount];
};

struct CColor
{
    std::uint8_t mRed;
    std::uint8_t mGreen;
    std::uint8_t mBlue;
};

// Colours of the previous-scan stripes
struct CColorSet
{
    CColor mStrong; // newest line and every second one
    CColor mPale;
};

constexpr std::uint16_t kColorSetCheckIn = 0;
constexpr std::uint16_t kColorSetCount = 6;

struct CPictureInfo
{
    std::uint16_t mBitmap;
    const char* mHeading;
    const char* mLine;
    std::uint16_t mColorSet; // its strong colour is the background
};

// Menu: a row with a null text is a separator; mSubmenu groups rows under
// a submenu of mMenu. mFunction is the function that the entry chooses.
struct CMenuEntry
{
    const char* mMenu;
    const char* mSubmenu;
    const char* mText;
    std::uint16_t mCommand;
    std::uint16_t mFunction;
    const char* mObjectName;
};

constexpr std::uint16_t kCommandFileLocations = 32771;
constexpr std::uint16_t kCommandExit = 32772;
constexpr std::uint16_t kCommandAbout = 32778;
constexpr std::uint16_t kCommandEraseScans = 32790;
constexpr std::uint16_t kCommandOpenDataFolder = 32810;
constexpr std::uint16_t kCommandCommandBarcodes = 32811;
constexpr std::uint16_t kCommandCheckScanner = 32812;
constexpr std::uint16_t kCommandStockTakingReport = 32801;

class CWindowResources
{
public:
    static std::span<const CControlTemplate> GetControls();
    static const CControlTemplate& GetControl(std::uint16_t inId);
    // The text of a string-table entry; "" for an unknown id or 0.
    static const char* GetString(std::uint16_t inId);
    static std::span<const std::uint16_t, kUIStateControlCount> GetUIStateControlIds();
    static const CUIState& GetUIState(std::uint16_t inUIState);
    // The interface state of a function in a mode; kNone16 for library
    // circulation in the alternate mode, which it does not have.
    static std::uint16_t GetFunctionUIState(std::uint16_t inFunction, std::uint16_t inMode);
    static std::uint16_t GetUIStateColorSet(std::uint16_t inUIState);
    static const CColorSet& GetColorSet(std::uint16_t inColorSet);
    static const CPictureInfo& GetPicture(std::uint16_t inBitmap);
    static std::span<const CMenuEntry> GetMenu();
};
