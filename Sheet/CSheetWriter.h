#pragma once

#include <string>

#include "Sheet/CSheetScene.h"

/// A scene as the bytes of a file: SVG and PDF draw the bars and the texts
/// (PDF with the standard Helvetica and Courier fonts, which a reader has
/// without their being embedded); PNG draws the bars only, at a whole number
/// of pixels a module, for pasting into other documents and for readers that
/// decode images.
class CSheetWriter
{
public:
    /// Pixels a bar module in PNG.
    static constexpr int kPngPixelsPerModule = 4;

    static std::string ToSvg(const CSheetScene& inScene);
    static std::string ToPdf(const CSheetScene& inScene);
    /// Throws std::runtime_error when libpng fails.
    static std::string ToPng(const CSheetScene& inScene);
};
