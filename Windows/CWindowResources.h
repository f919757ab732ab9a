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
