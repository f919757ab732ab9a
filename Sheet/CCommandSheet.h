#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Sheet/CSheetScene.h"

/// The printed sheet of command barcodes: for each circulation function the
/// commands that switch its modes, as the function's own command table
/// holds them, each a Code 128 symbol labelled with function and mode and
/// with its text printed under it; then the scanner check. One layout for
/// the window (display, print, save) and corvale-scans commands.
class CCommandSheet
{
public:
    /// The characters that keyboard layouts most often swap (digits, y z a q
    /// m w in both cases, - . / %), a text the scan fields take as it is.
    static constexpr const char* kScannerCheckText = "Az09-Qy18.Wm27/Zq36%Ma45wY";

    /// The bar module (X dimension): 0.33 mm, the 13 mil of ordinary labels,
    /// which office laser and ink-jet printers draw at 300 dpi and more with
    /// bars of 4 dots or so, and which ordinary handheld scanners read from a
    /// few centimetres.
    static constexpr double kModuleMillimetres = 0.33;
    /// Bar height in modules: 13.2 mm, more than the 6.35 mm and 15 % of the
    /// symbol's length asked for, so a hand need not aim.
    static constexpr double kBarHeightModules = 40;

    struct Symbol
    {
        std::uint16_t mFunction; // kNone16 for the scanner check
        std::uint16_t mMode;     // kNone16 for the scanner check
        std::string mText;
        std::string mHeading; // the function: "Library circulation"
        std::string mLabel;   // the mode: "Check out"
    };

    /// The symbols of the sheet: the commands of inFunction (a circulation
    /// function), or with kNone16 those of every circulation function and
    /// the scanner check last.
    static std::vector<Symbol> GetSymbols(std::uint16_t inFunction);
    /// The sheet of those symbols on one page.
    static CSheetScene Draw(std::uint16_t inFunction);
    /// The people's name of a command-line name: "check-out-to-teacher"
    /// gives "Check out to teacher".
    static std::string ReadableName(const char* inName);
};
