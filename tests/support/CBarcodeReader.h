#pragma once

#include <string>
#include <vector>

/// An independent reader of drawn barcodes: zbar's zbarimg, run on an image
/// file (PNG), or on a PDF rendered to an image by Ghostscript first.
class CBarcodeReader
{
public:
    /// The texts of every symbol found in the image at inPath, sorted.
    static std::vector<std::string> ReadImage(const std::string& inPath);
    /// The texts of every symbol on the PDF's first page, rendered at 600 dpi.
    static std::vector<std::string> ReadPdf(const std::string& inPath);
};
