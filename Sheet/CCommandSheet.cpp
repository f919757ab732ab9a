/*
 * Collects the command barcodes of the circulation functions and lays them out as one page scene.
 * GetSymbols asks each function's controller for its commands, using a window that ignores
 * everything. Draw places a title and a note, then rows of at most three symbols. DrawSymbol
 * rounds each symbol's left edge to a whole module, so every bar lands on the module grid that
 * CSheetScene::mModule describes.
 */
#include "Sheet/CCommandSheet.h"

#include <cmath>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CMainWindow.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCTexts.h"
#include "Sheet/CCode128Symbol.h"

namespace
{

// A window for a controller that is only asked for its commands.
class CInertWindow : public CMainWindow
{
public:
    // Only GetMode and GetEntryState answer, with fixed values; every setter, message and question
    // is dropped or refused.
    std::uint16_t GetMode() override { return kModeCheckIn; }
    std::uint16_t GetEntryState() override { return kEntryStateTarget; }
    void SetMode(std::uint16_t) override {}
    void SetEntryState(std::uint16_t) override {}
    void ShowMessage(std::uint16_t, const char*) override {}
    void ShowFileWarning(std::uint16_t) override {}
    void ClearFileWarning() override {}
    void ShowEntryWarning(std::uint16_t) override {}
    void ShowParseError(const CParseException&, const char*) override {}
    bool AskRemoveCutShortLine(const char*, std::int32_t) override { return false; }
    void StartOver() override {}
    void Beep() override {}
};

// Page: fits both A4 and US Letter, so it prints at its size on either.
constexpr double kPageWidth = 210;
// 210 by 279 mm is no larger than either A4 (210 by 297) or US Letter (215.9 by 279.4).
constexpr double kPageHeight = 279;
constexpr double kMargin = 15;
// The 15 mm margin plus three 60 mm columns reach 195 mm, which leaves 15 mm on the right of a 210
// mm page.
constexpr double kColumnWidth = 60; // three symbols a row

constexpr double kTitleSize = 6;
constexpr double kNoteSize = 3.2;
constexpr double kHeadingSize = 3.2;
constexpr double kLabelSize = 3.5;
constexpr double kSymbolTextSize = 3.5;

constexpr const char* kTitle = "Corvale Remote: command barcodes";
constexpr const char* kNote =
    "Print at actual size (no fitting to the page). Scan a command to switch its function's mode.";
constexpr const char* kScannerCheckHeading = "Scanner check";
constexpr const char* kScannerCheckLabel = "Scan it into Help > Check Scanner...";

// The next whole module at or after inMillimetres.
double OnModule(double inMillimetres)
{
    const double module = CCommandSheet::kModuleMillimetres;
    // The small subtraction stops rounding error from pushing an exact multiple up a whole module.
    // 4.95 mm is 15 modules, but 4.95 / 0.33 may compute as just above 15; without the
    // subtraction, ceil would give 16.
    return std::ceil(inMillimetres / module - 1e-9) * module;
}

// Draws inSymbol under its heading and label, its text under it, the left
// edge of its quiet zone at inLeft; returns the lowest point it reaches.
double DrawSymbol(CSheetScene& ioScene, const CCommandSheet::Symbol& inSymbol, double inLeft,
                  double inTop)
{
    const double module = CCommandSheet::kModuleMillimetres;
    // Throws std::runtime_error when the text cannot be encoded; the exception leaves Draw.
    const CCode128Symbol symbol(inSymbol.mText, CCommandSheet::kBarHeightModules);
    // Rounding the quiet zone's left edge up to a whole module keeps every bar edge on whole
    // modules from the page's left edge.
    const double left = OnModule(inLeft);
    // The heading and label line up with the bars, not with the quiet zone.
    const double barsLeft = left + CCode128Symbol::kQuietZoneModules * module;
    double y = inTop + kHeadingSize;
    ioScene.mTexts.push_back({barsLeft, y, kHeadingSize, CSheetScene::kFontSans,
                              CSheetScene::kAlignLeft, inSymbol.mHeading});
    y += kLabelSize + 1.5;
    ioScene.mTexts.push_back({barsLeft, y, kLabelSize, CSheetScene::kFontSansBold,
                              CSheetScene::kAlignLeft, inSymbol.mLabel});
    const double barsTop = y + 2;
    for (const CSheetScene::Rect& bar : symbol.GetBars())
        ioScene.mRects.push_back({left + bar.mX * module, barsTop + bar.mY * module,
                                  bar.mWidth * module, bar.mHeight * module});
    const double barsBottom = barsTop + CCommandSheet::kBarHeightModules * module;
    const double textBaseline = barsBottom + kSymbolTextSize + 0.5;
    // The quiet zones are equal on both sides, so half the full width is the middle of the bars.
    ioScene.mTexts.push_back({left + symbol.GetWidth() * module / 2, textBaseline, kSymbolTextSize,
                              CSheetScene::kFontMono, CSheetScene::kAlignCentre, inSymbol.mText});
    return textBaseline + 1;
}

} // namespace

// Replaces each hyphen with a space and capitalises an ASCII lowercase first letter; an empty name
// stays empty.
std::string CCommandSheet::ReadableName(const char* inName)
{
    FSC_ASSERT_NOT_NULL(inName);
    std::string name = inName;
    for (char& c : name)
    {
        if (c == '-')
            c = ' ';
    }
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::vector<CCommandSheet::Symbol> CCommandSheet::GetSymbols(std::uint16_t inFunction)
{
    std::vector<Symbol> symbols;
    CInertWindow window;
    // Each controller is destroyed at the end of its iteration, before the glue and the window it
    // points to.
    CMainWindowGlue glue(&window);
    for (std::uint16_t function = 0; function < kFunctionCount; ++function)
    {
        const CFunctionInfo& info = CFunctionTable::Get(function);
        // If inFunction is not a circulation function, no symbols are collected, and the assertion
        // below rejects the empty list.
        if (!info.IsCirculation() || (inFunction != kNone16 && inFunction != function))
            continue;
        const std::unique_ptr<CController> controller =
            CFunctionTable::CreateController(function, &glue);
        for (std::uint16_t i = 0; i < controller->GetCommandCount(); ++i)
        {
            CommandEntry command{};
            controller->GetCommand(i, command);
            std::string mode = ReadableName(CFunctionTable::GetMode(function, command.mMode).mName);
            // beside a check-out to a teacher or location, the window calls
            // the plain one a check-out to a patron
            if (command.mMode == kModeCheckOut && info.GetModeCount() > 2)
                mode += " to patron";
            // The text from kCommandStrings is what the symbol encodes and what is printed under
            // it.
            symbols.push_back({function, command.mMode, kCommandStrings[command.mCommand],
                               ReadableName(info.mName), mode});
        }
    }
    // The scanner check appears only on the full sheet. Its kNone16 function makes Draw give it a
    // row of its own.
    if (inFunction == kNone16)
        symbols.push_back(
            {kNone16, kNone16, kScannerCheckText, kScannerCheckHeading, kScannerCheckLabel});
    FSC_ASSERT_FALSE(symbols.empty());
    return symbols;
}

CSheetScene CCommandSheet::Draw(std::uint16_t inFunction)
{
    CSheetScene scene;
    scene.mWidth = kPageWidth;
    scene.mHeight = kPageHeight;
    scene.mModule = kModuleMillimetres;
    double y = kMargin + kTitleSize;
    scene.mTexts.push_back(
        {kMargin, y, kTitleSize, CSheetScene::kFontSansBold, CSheetScene::kAlignLeft, kTitle});
    y += kNoteSize + 3;
    scene.mTexts.push_back(
        {kMargin, y, kNoteSize, CSheetScene::kFontSans, CSheetScene::kAlignLeft, kNote});

    // a row for each function, three symbols at most; the scanner check
    // alone on the last one
    std::uint16_t rowFunction = kNone16 - 1;
    // The first symbol must open a row, moving it 7 mm below the note. rowFunction therefore
    // starts at kNone16 - 1, unlike the scanner check's kNone16.
    int column = 0;
    double rowTop = y;
    double rowBottom = y;
    for (const Symbol& symbol : GetSymbols(inFunction))
    {
        // A row ends when the function changes or when three symbols are placed. A function with
        // four commands takes two rows: three symbols, then one.
        if (symbol.mFunction != rowFunction || column == 3)
        {
            rowTop = rowBottom + 7;
            rowBottom = rowTop;
            rowFunction = symbol.mFunction;
            column = 0;
        }
        // Moving back by the quiet zone puts the bars, not the quiet zone, at the margin or
        // column. Column 1 gives 15 + 60 - 3.3 = 71.7 mm; OnModule rounds this to 218 modules,
        // 71.94 mm, so the bars begin at 75.24 mm.
        const double left = kMargin + column * kColumnWidth -
                            CCode128Symbol::kQuietZoneModules * kModuleMillimetres;
        const double bottom = DrawSymbol(scene, symbol, left, rowTop);
        // The next row starts 7 mm below the lowest point that any symbol in this row reaches.
        rowBottom = bottom > rowBottom ? bottom : rowBottom;
        ++column;
    }
    // The content must end above 279 - 7.5 = 271.5 mm, keeping half a margin at the bottom.
    FSC_ASSERT_TRUE(rowBottom < kPageHeight - kMargin / 2);
    return scene;
}
