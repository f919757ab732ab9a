#pragma once

#include <cstddef>
#include <cstdint>

// Enumerations are 16-bit unsigned values passed by value; texts live in
// fixed, zero-filled fields of the sizes below.

constexpr std::size_t kMaxEntryLength = 50;
constexpr std::size_t kEntryFieldSize = 51;     // an entry or a command
constexpr std::size_t kLineFieldSize = 53;      // an entry with CR LF
constexpr std::size_t kPreviousScanLength = 60; // a display line
constexpr std::size_t kPreviousScanCount = 13;
constexpr std::size_t kFileNameSize = 256;
constexpr std::size_t kPathSize = 1024; // a path or a message

// Entry types
constexpr std::uint16_t kEntryTypeBarcode = 0;
constexpr std::uint16_t kEntryTypeCommand = 1;

constexpr std::uint16_t kCommandCount = 11;

// Barcode types
constexpr std::uint16_t kBarcodeTypePatron = 0;
constexpr std::uint16_t kBarcodeTypeCopy = 1;
constexpr std::uint16_t kBarcodeTypeTextbook = 2;
constexpr std::uint16_t kBarcodeTypeOther = 3;

// Modes
constexpr std::uint16_t kModeCheckIn = 0;
constexpr std::uint16_t kModeCheckOut = 1;
constexpr std::uint16_t kModeCheckOutAlternate = 2;

// Entry states
constexpr std::uint16_t kEntryStateTarget = 0;
constexpr std::uint16_t kEntryStateMaterial = 1;

// Entry warnings (5, 6 and 7 have no text)
constexpr std::uint16_t kEntryWarningBlank = 0;
constexpr std::uint16_t kEntryWarningPatron = 1;
constexpr std::uint16_t kEntryWarningTeacher = 2;
constexpr std::uint16_t kEntryWarningCopy = 3;
constexpr std::uint16_t kEntryWarningTextbook = 4;
constexpr std::uint16_t kEntryWarningCommandNotAllowed = 8;
constexpr std::uint16_t kEntryWarningItem = 9;
constexpr std::uint16_t kEntryWarningLocation = 10;
constexpr std::uint16_t kEntryWarningPatronOrCommand = 11;
constexpr std::uint16_t kEntryWarningTeacherOrCommand = 12;
constexpr std::uint16_t kEntryWarningLocationOrCommand = 13;
constexpr std::uint16_t kEntryWarningCopyOrCommand = 14;
constexpr std::uint16_t kEntryWarningTextbookOrCommand = 15;
constexpr std::uint16_t kEntryWarningItemOrCommand = 16;
constexpr std::uint16_t kEntryWarningCount = 17;

// File warnings
constexpr std::uint16_t kFileWarningNotOpened = 0;
constexpr std::uint16_t kFileWarningCorrupt = 1;
constexpr std::uint16_t kFileWarningCount = 2;

// Messages; the window's table continues with the erase confirmations 7 to 19.
constexpr std::uint16_t kMessageCannotOpen = 0;
constexpr std::uint16_t kMessageCorrupt = 1;
constexpr std::uint16_t kMessageEraseFailed = 2;
constexpr std::uint16_t kMessageEraseNotOpen = 3;
constexpr std::uint16_t kMessageLocationChanged = 4;
constexpr std::uint16_t kMessageLocationMissing = 5;
constexpr std::uint16_t kMessageLocationsMissing = 6;
constexpr std::uint16_t kMessageCount = 7;
constexpr std::uint16_t kMessageEraseConfirmFirst = 7;
constexpr std::uint16_t kMessageTableSize = 20;

// Functions
constexpr std::uint16_t kFunctionLibraryCirculation = 0;
constexpr std::uint16_t kFunctionLibraryInventory = 1;
constexpr std::uint16_t kFunctionLibraryCopies = 2;
constexpr std::uint16_t kFunctionTextbookCirculation = 3;
constexpr std::uint16_t kFunctionTextbookInventory = 4;
constexpr std::uint16_t kFunctionTextbookCopies = 5;
constexpr std::uint16_t kFunctionScanPatrons = 6;
constexpr std::uint16_t kFunctionAssetCirculation = 7;
constexpr std::uint16_t kFunctionAssetInventory = 8;
constexpr std::uint16_t kFunctionAssetItems = 9;
constexpr std::uint16_t kFunctionMediaCirculation = 10;
constexpr std::uint16_t kFunctionMediaInventory = 11;
constexpr std::uint16_t kFunctionMediaCopies = 12;
constexpr std::uint16_t kFunctionCount = 13;

// Data folder kinds: the index of the folder in the preferences
constexpr std::uint16_t kFolderKindCirculation = 0;
constexpr std::uint16_t kFolderKindInventory = 1;
constexpr std::uint16_t kFolderKindCopies = 2;
constexpr std::uint16_t kFolderKindPatrons = 3;
constexpr std::uint16_t kFolderKindCount = 4;

constexpr std::uint16_t kNone16 = 65535; // no function, mode, state yet
