#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A drawn page, in millimetres from its top left corner: filled black
/// rectangles (the bars) and lines of text. The command sheet lays it out
/// once; each writer and the window's painter only draw it.
struct CSheetScene
{
    // Fonts: the writers map them to Helvetica, Helvetica-Bold and Courier.
    static constexpr std::uint16_t kFontSans = 0;
    static constexpr std::uint16_t kFontSansBold = 1;
    static constexpr std::uint16_t kFontMono = 2;

    // Where a text's mX lies on it.
    static constexpr std::uint16_t kAlignLeft = 0;
    static constexpr std::uint16_t kAlignCentre = 1;

    struct Rect
    {
        double mX;
        double mY;
        double mWidth;
        double mHeight;
    };

    struct Text
    {
        double mX;
        double mY;    // the baseline
        double mSize; // the font's size (its em), in millimetres
        std::uint16_t mFont;
        std::uint16_t mAlign;
        std::string mText; // printable ASCII
    };

    double mWidth = 0;
    double mHeight = 0;
    /// The width of a bar module: every bar's edge lies on a whole number of
    /// modules from the page's left edge, so a raster of a whole number of
    /// pixels per module draws every bar exactly.
    double mModule = 0;
    std::vector<Rect> mRects;
    std::vector<Text> mTexts;
};
