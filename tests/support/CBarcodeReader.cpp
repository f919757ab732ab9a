/*
 * Reads drawn barcodes with outside tools: zbarimg on an image, or Ghostscript first, to render a
 * PDF's first page to a grey PNG. The tools' paths come from the CORVALE_ZBARIMG and
 * CORVALE_GHOSTSCRIPT macros.
 */
#include "support/CBarcodeReader.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "support/CProcess.h"

std::vector<std::string> CBarcodeReader::ReadImage(const std::string& inPath)
{
    // --raw: each symbol's text alone, a line each; zbarimg exits with 4 when
    // it found none
    const CProcess::Result result = CProcess::Run({CORVALE_ZBARIMG, "--raw", "-q", inPath});
    // Exit code 4 (nothing found) yields an empty list, not an error.
    if (result.mExitCode != 0 && result.mExitCode != 4)
        throw std::runtime_error("zbarimg failed on " + inPath + ": " + result.mErr);
    std::vector<std::string> texts;
    std::istringstream lines(result.mOut);
    std::string line;
    while (std::getline(lines, line))
        texts.push_back(line);
    // Sorted, so that comparisons do not depend on the order in which zbarimg reports the symbols.
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::vector<std::string> CBarcodeReader::ReadPdf(const std::string& inPath)
{
    // The PNG is written beside the PDF, with ".png" appended, and is left there.
    const std::string image = inPath + ".png";
    const CProcess::Result result = CProcess::Run(
        {CORVALE_GHOSTSCRIPT, "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pnggray", "-r600",
         "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + image, inPath});
    if (result.mExitCode != 0)
        throw std::runtime_error("Ghostscript failed on " + inPath + ": " + result.mErr);
    return ReadImage(image);
}
