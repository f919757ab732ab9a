/*
 * Turns a CSheetScene into the bytes of an SVG, a one-page PDF or a grayscale PNG. SVG keeps the
 * scene's millimetres through its viewBox. PDF converts them to points, flips y to its bottom-left
 * origin and builds objects, an xref table and a trailer by hand. PNG rasterises only the
 * rectangles, at kPngPixelsPerModule pixels a module, and tags the image with its resolution so
 * that it keeps its printed size.
 */
#include "Sheet/CSheetWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <png.h>

namespace
{

constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// Courier's advance, in ems, for centring without the font's metrics.
constexpr double kMonoAdvance = 0.6;

// Formats to three decimals, then trims the fraction. 71.940 gives "71.94", 15.000 gives "15", and
// a tiny negative that prints as "-0.000" ends as "0". The decimal point that %.3f always writes
// stops the trimming before any integer digits.
std::string Number(double inValue)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", inValue);
    std::string number = text;
    // trailing zeros say nothing
    while (number.back() == '0')
        number.pop_back();
    if (number.back() == '.')
        number.pop_back();
    return number == "-0" ? "0" : number;
}

// Escapes the characters that XML treats as markup. This covers the double quote that delimits the
// attributes written below.
std::string SvgEscaped(const std::string& inText)
{
    std::string escaped;
    for (char c : inText)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Any font number other than the two named falls back to plain sans.
const char* SvgFont(std::uint16_t inFont)
{
    switch (inFont)
    {
    case CSheetScene::kFontMono:
        return "font-family=\"Courier, monospace\"";
    case CSheetScene::kFontSansBold:
        return "font-family=\"Helvetica, Arial, sans-serif\" font-weight=\"bold\"";
    default:
        return "font-family=\"Helvetica, Arial, sans-serif\"";
    }
}

// A backslash goes before each parenthesis and backslash, because these delimit or escape PDF
// literal strings.
std::string PdfEscaped(const std::string& inText)
{
    std::string escaped;
    for (char c : inText)
    {
        if (c == '(' || c == ')' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// libpng passes each chunk of output here, and the bytes are appended to the std::string given as
// its io pointer.
void AppendPngBytes(png_structp inPng, png_bytep inData, png_size_t inLength)
{
    auto* bytes = static_cast<std::string*>(png_get_io_ptr(inPng));
    bytes->append(reinterpret_cast<const char*>(inData), inLength);
}

} // namespace

std::string CSheetWriter::ToSvg(const CSheetScene& inScene)
{
    const std::string width = Number(inScene.mWidth);
    const std::string height = Number(inScene.mHeight);
    // The viewBox uses the scene's millimetres as user units, while the mm width and height give
    // the printed size. A white rectangle fills the page under the black group.
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      width + "mm\" height=\"" + height + "mm\" viewBox=\"0 0 " + width + " " +
                      height + "\">\n" + "<rect x=\"0\" y=\"0\" width=\"" + width + "\" height=\"" +
                      height + "\" fill=\"#ffffff\"/>\n<g fill=\"#000000\">\n";
    for (const CSheetScene::Rect& rect : inScene.mRects)
        svg += "<rect x=\"" + Number(rect.mX) + "\" y=\"" + Number(rect.mY) + "\" width=\"" +
               Number(rect.mWidth) + "\" height=\"" + Number(rect.mHeight) + "\"/>\n";
    for (const CSheetScene::Text& text : inScene.mTexts)
        svg += "<text x=\"" + Number(text.mX) + "\" y=\"" + Number(text.mY) + "\" " +
               SvgFont(text.mFont) + " font-size=\"" + Number(text.mSize) + "\"" +
               (text.mAlign == CSheetScene::kAlignCentre ? " text-anchor=\"middle\"" : "") + ">" +
               SvgEscaped(text.mText) + "</text>\n";
    svg += "</g>\n</svg>\n";
    return svg;
}

std::string CSheetWriter::ToPdf(const CSheetScene& inScene)
{
    // PDF measures y upward from the bottom, so a rectangle's corner is its lower edge. On a 279
    // mm page, 790.866 pt high, a bar at y 100 mm with height 13.2 mm starts at 790.866 - 320.882
    // = 469.984 pt.
    const double pageHeight = inScene.mHeight * kPointsPerMillimetre;
    std::string content = "0 g\n";
    for (const CSheetScene::Rect& rect : inScene.mRects)
        content += Number(rect.mX * kPointsPerMillimetre) + " " +
                   Number(pageHeight - (rect.mY + rect.mHeight) * kPointsPerMillimetre) + " " +
                   Number(rect.mWidth * kPointsPerMillimetre) + " " +
                   Number(rect.mHeight * kPointsPerMillimetre) + " re f\n";
    for (const CSheetScene::Text& text : inScene.mTexts)
    {
        const double size = text.mSize * kPointsPerMillimetre;
        double x = text.mX * kPointsPerMillimetre;
        // only the monospaced texts are centred: their width is known
        if (text.mAlign == CSheetScene::kAlignCentre)
            x -= kMonoAdvance * size * static_cast<double>(text.mText.size()) / 2;
        // mFont + 1 selects /F1, /F2 or /F3, which the page's Resources map to objects 5, 6 and 7:
        // Helvetica, Helvetica-Bold and Courier, in the order of the kFont values.
        content += "BT /F" + std::to_string(text.mFont + 1) + " " + Number(size) + " Tf " +
                   Number(x) + " " + Number(pageHeight - text.mY * kPointsPerMillimetre) + " Td (" +
                   PdfEscaped(text.mText) + ") Tj ET\n";
    }

    // An object's number is its position here plus one. The references "2 0 R", "3 0 R", "4 0 R"
    // and "5 0 R" to "7 0 R" depend on this order.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
            Number(inScene.mWidth * kPointsPerMillimetre) + " " + Number(pageHeight) +
            "] /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>",
    };
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        // The byte offset of each object, taken before it is written, goes into the xref table.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // Entry 0 is the head of the free list. Each entry written is 20 bytes long: 10 digits, a
    // space, 5 digits, a space, a letter, a space and a newline.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets)
    {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    // /Size counts the free entry too. startxref gives the byte offset at which the xref table
    // begins.
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string CSheetWriter::ToPng(const CSheetScene& inScene)
{
    // With 0.33 mm modules this is 12.12 px/mm. A 210 by 279 mm page becomes 2545 by 3382 px, and
    // bar edges that lie on whole modules become multiples of 4 px.
    const double pixelsPerMillimetre = kPngPixelsPerModule / inScene.mModule;
    const auto toPixels = [pixelsPerMillimetre](double inMillimetres)
    { return static_cast<long>(std::lround(inMillimetres * pixelsPerMillimetre)); };
    const long width = toPixels(inScene.mWidth);
    const long height = toPixels(inScene.mHeight);
    // One byte a pixel: 0xFF is white, and bars are written as 0.
    std::vector<png_byte> pixels(static_cast<std::size_t>(width * height), 0xFF);
    for (const CSheetScene::Rect& rect : inScene.mRects)
    {
        // Clamping keeps a rectangle that reaches past the page inside the image.
        const long left = std::max(0L, toPixels(rect.mX));
        const long right = std::min(width, toPixels(rect.mX + rect.mWidth));
        const long top = std::max(0L, toPixels(rect.mY));
        const long bottom = std::min(height, toPixels(rect.mY + rect.mHeight));
        for (long y = top; y < bottom; ++y)
        {
            for (long x = left; x < right; ++x)
                pixels[static_cast<std::size_t>(y * width + x)] = 0;
        }
    }

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // If either libpng structure cannot be made, the image is not started.
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("no memory for the PNG image");
    }
    std::string bytes;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (long y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = &pixels[static_cast<std::size_t>(y * width)];
    // libpng reports its failures by jumping back here
    if (setjmp(png_jmpbuf(png)))
    {
        // A libpng error jumps back to the setjmp above; the structures are freed and the error
        // becomes an exception.
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("the PNG image cannot be made");
    }
    png_set_write_fn(png, &bytes, AppendPngBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // pHYs is given in pixels per metre, 12121 here, so viewers can print the image at its true
    // size.
    const auto perMetre = static_cast<png_uint_32>(std::lround(pixelsPerMillimetre * 1000));
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    png_set_rows(png, info, rows.data());
    // The identity transform writes the rows exactly as given, 8-bit gray.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}
