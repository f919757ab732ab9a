#pragma once

#include <string>
#include <vector>

#include "Sheet/CSheetScene.h"

/// One Code 128 symbol as libzint draws it: its bars as rectangles, in
/// modules, with the quiet zones that the symbology asks for on either side.
class CCode128Symbol
{
public:
    /// Quiet zone on either side of the bars, in modules (ISO/IEC 15417: 10).
    static constexpr int kQuietZoneModules = 10;

    /// Encodes inText (printable ASCII); inHeight in modules. Throws
    /// std::runtime_error with libzint's reason when it cannot be encoded.
    CCode128Symbol(const std::string& inText, double inHeight);

    /// The width with both quiet zones, in modules.
    int GetWidth() const { return mWidth; }
    /// The bars, in modules from the left edge of the left quiet zone.
    const std::vector<CSheetScene::Rect>& GetBars() const { return mBars; }

private:
    int mWidth = 0;
    std::vector<CSheetScene::Rect> mBars;
};
