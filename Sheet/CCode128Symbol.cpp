/*
 * Encodes one text as a Code 128 symbol with libzint and keeps its bars as rectangles measured in
 * modules, plus the symbol's full width including both quiet zones. Each step throws
 * std::runtime_error when it fails.
 */
#include "Sheet/CCode128Symbol.h"

#include <memory>
#include <stdexcept>

#include <zint.h>

namespace
{

struct CSymbolDeleter
{
    void operator()(zint_symbol* inSymbol) const { ZBarcode_Delete(inSymbol); }
};

// libzint's vector output counts two units a module at scale 1.
constexpr float kScale = 0.5F;

} // namespace

CCode128Symbol::CCode128Symbol(const std::string& inText, double inHeight)
{
    // The deleter frees the libzint symbol on every return and throw below.
    std::unique_ptr<zint_symbol, CSymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw std::runtime_error("no memory for a barcode");
    symbol->symbology = BARCODE_CODE128;
    symbol->height = static_cast<float>(inHeight);
    symbol->scale = kScale;
    symbol->whitespace_width = kQuietZoneModules;
    symbol->output_options |= BARCODE_NO_QUIET_ZONES; // ours, stated above
    symbol->show_hrt = 0;                             // the sheet prints the text itself
    // DATA_MODE has libzint encode the bytes of inText as they stand.
    symbol->input_mode = DATA_MODE;
    const int encoded =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(inText.data()),
                        static_cast<int>(inText.size()));
    // Both the encoding and the building of the vector rectangles are checked; errtxt carries
    // libzint's reason for either. A symbol 101 modules wide gives mWidth 121.
    if (encoded >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR)
        throw std::runtime_error("\"" + inText +
                                 "\" cannot be drawn as Code 128: " + symbol->errtxt);
    mWidth = symbol->width + 2 * kQuietZoneModules;
    for (const zint_vector_rect* bar = symbol->vector->rectangles; bar != nullptr; bar = bar->next)
        mBars.push_back({bar->x, bar->y, bar->width, bar->height});
}
