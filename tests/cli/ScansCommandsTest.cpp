// corvale-scans commands: the sheet of command barcodes, read back by an
// independent reader (zbar; Ghostscript renders the PDF for it).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CrossPlatform/FSCTypes.h"
#include "Sheet/CCommandSheet.h"
#include "support/CBarcodeReader.h"
#include "support/CProcess.h"
#include "support/CTempFolder.h"

namespace
{

// The commands of each circulation function, as the operator's sheet must
// carry them.
struct FunctionCommands
{
    const char* mFunction;
    // The commands are barcode texts. Every test here compares them sorted, so their order in this
    // table does not matter.
    std::vector<std::string> mCommands;
};

// Only these four functions have commands; other functions, such as patrons, are usage errors for
// the commands verb.
const FunctionCommands kFunctionCommands[] = {
    {"library-circulation", {"%C127L", "%C123H"}},
    {"textbook-circulation", {"%C126K", "%C125J", "%C124I"}},
    {"asset-circulation", {"%C120P", "%C121Q", "%C122R"}},
    {"media-circulation", {"%C118S"}},
};

// The reader's result is compared with this sorted copy, so it must come back in the same order.
std::vector<std::string> Sorted(std::vector<std::string> inTexts)
{
    std::sort(inTexts.begin(), inTexts.end());
    return inTexts;
}

std::vector<std::string> WholeSheet()
{
    // The whole sheet is the scanner check plus every command, each text once; a symbol printed
    // twice would appear twice in the reader's list and fail.
    std::vector<std::string> texts = {CCommandSheet::kScannerCheckText};
    for (const FunctionCommands& function : kFunctionCommands)
        texts.insert(texts.end(), function.mCommands.begin(), function.mCommands.end());
    return Sorted(texts);
}

CProcess::Result RunTool(const CTempFolder& inHome, std::vector<std::string> inArguments)
{
    inArguments.insert(inArguments.begin(), CORVALE_SCANS_BINARY);
    return CProcess::Run(inArguments, "", inHome.Path(), {{"HOME", inHome.Path()}});
}

TEST(CommandsTest, EverySymbolOfTheSheetIsReadBackOnce)
{
    CTempFolder home;
    const std::string png = home.File("sheet.png");
    const std::string pdf = home.File("sheet.pdf");

    // The two runs give their options in different orders, so order must not matter.
    const CProcess::Result pngRun = RunTool(home, {"commands", "--format", "png", "-o", png});
    const CProcess::Result pdfRun = RunTool(home, {"commands", "-o", pdf, "--format", "pdf"});

    ASSERT_EQ(pngRun.mExitCode, 0) << pngRun.mErr;
    ASSERT_EQ(pdfRun.mExitCode, 0) << pdfRun.mErr;
    // Writing to a file must print nothing on either stream.
    EXPECT_EQ(pngRun.mOut + pngRun.mErr + pdfRun.mOut + pdfRun.mErr, "");
    EXPECT_EQ(CBarcodeReader::ReadImage(png), WholeSheet());
    EXPECT_EQ(CBarcodeReader::ReadPdf(pdf), WholeSheet());
    // the texts under the symbols, in the page's own words
    const std::string pdfText = CTempFolder::ReadFile(pdf);
    for (const std::string& text : WholeSheet())
        EXPECT_NE(pdfText.find("(" + text + ") Tj"), std::string::npos) << text;
}

TEST(CommandsTest, OneFunctionGivesItsOwnCommandsOnly)
{
    for (const FunctionCommands& function : kFunctionCommands)
    {
        SCOPED_TRACE(function.mFunction);
        CTempFolder home;
        const std::string png = home.File("sheet.png");

        const CProcess::Result run = RunTool(
            home, {"commands", "--function", function.mFunction, "--format", "png", "-o", png});

        ASSERT_EQ(run.mExitCode, 0) << run.mErr;
        // The sheet of one function carries only its own commands, without the scanner check.
        EXPECT_EQ(CBarcodeReader::ReadImage(png), Sorted(function.mCommands));
    }
}

TEST(CommandsTest, StandardOutputCarriesTheSameBytesAsTheFile)
{
    for (const char* format : {"png", "pdf", "svg"})
    {
        SCOPED_TRACE(format);
        CTempFolder home;
        // The name has no extension, so the format can come only from --format.
        const std::string file = home.File("sheet");

        const CProcess::Result toFile = RunTool(home, {"commands", "--format", format, "-o", file});
        const CProcess::Result toOutput = RunTool(home, {"commands", "--format", format});

        ASSERT_EQ(toFile.mExitCode, 0) << toFile.mErr;
        ASSERT_EQ(toOutput.mExitCode, 0) << toOutput.mErr;
        // Without -o the same bytes go to standard output.
        EXPECT_EQ(toOutput.mOut, CTempFolder::ReadFile(file));
        EXPECT_EQ(toOutput.mErr, "");
    }
    CTempFolder home;
    const CProcess::Result svg = RunTool(home, {"commands", "--format", "svg"});
    EXPECT_EQ(svg.mOut.rfind("<?xml", 0), 0U);
    EXPECT_NE(svg.mOut.find(">%C124I</text>"), std::string::npos);
    // With no --format the output starts as a PDF 1.4 file, so PDF is the default.
    EXPECT_EQ(RunTool(home, {"commands"}).mOut.rfind("%PDF-1.4\n", 0), 0U);
}

TEST(CommandsTest, AFileThatCannotBeWrittenIsAFailureAndLeavesNothing)
{
    CTempFolder home;
    // The parent folder does not exist, so the file cannot be created.
    const std::string file = home.File("no-such-folder/sheet.pdf");

    const CProcess::Result run = RunTool(home, {"commands", "-o", file});

    EXPECT_EQ(run.mExitCode, 2);
    EXPECT_EQ(run.mOut, "");
    EXPECT_NE(run.mErr.find(file + ": cannot be written"), std::string::npos) << run.mErr;
    // The folder stays empty: no partial file and no preferences are left.
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

TEST(CommandsTest, AnExistingFileIsReplacedWhole)
{
    CTempFolder home;
    const std::string file = home.File("sheet.svg");
    // The old file is far larger than the sheet, so a write that did not truncate would leave
    // trailing x bytes and fail the comparison.
    CTempFolder::WriteFile(file, std::string(100000, 'x'));

    const CProcess::Result run = RunTool(home, {"commands", "--format", "svg", "-o", file});

    ASSERT_EQ(run.mExitCode, 0) << run.mErr;
    EXPECT_EQ(CTempFolder::ReadFile(file), RunTool(home, {"commands", "--format", "svg"}).mOut);
    // One entry means no temporary or backup file was left beside the sheet.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(CommandsTest, UsageErrors)
{
    // The cases cover an unknown format, a format in the wrong case, functions without commands,
    // an unknown function name, a stray positional argument, -o without a value and an unknown
    // option.
    const std::vector<std::vector<std::string>> cases = {
        {"commands", "--format", "jpeg"},
        {"commands", "--format", "PDF"},
        {"commands", "--function", "patrons"},
        {"commands", "--function", "library-inventory"},
        {"commands", "--function", "library"},
        {"commands", "sheet.pdf"},
        {"commands", "-o"},
        {"commands", "-x", "sheet.pdf"},
    };
    for (const std::vector<std::string>& arguments : cases)
    {
        SCOPED_TRACE(testing::PrintToString(arguments));
        CTempFolder home;

        const CProcess::Result run = RunTool(home, arguments);

        EXPECT_EQ(run.mExitCode, 2);
        EXPECT_EQ(run.mOut, "");
        // Every usage error must point at --help and write nothing.
        EXPECT_NE(run.mErr.find("corvale-scans --help"), std::string::npos) << run.mErr;
        EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
    }
}

TEST(CommandsTest, HelpDescribesTheVerb)
{
    CTempFolder home;
    const CProcess::Result help = RunTool(home, {"commands", "--help"});
    EXPECT_EQ(help.mExitCode, 0);
    // Each topic must appear verbatim in the help text.
    for (const char* topic : {"commands [--function NAME] [--format svg|pdf|png] [-o FILE]",
                              "corvale-scans commands --function", "--format png"})
        EXPECT_NE(help.mOut.find(topic), std::string::npos) << topic;
}

TEST(CommandsTest, EachSymbolIsLabelledWithItsFunctionAndMode)
{
    const std::vector<std::vector<std::string>> expected = {
        {"%C127L", "Library circulation", "Check in"},
        {"%C123H", "Library circulation", "Check out"},
        {"%C126K", "Textbook circulation", "Check in"},
        {"%C125J", "Textbook circulation", "Check out to patron"},
        {"%C124I", "Textbook circulation", "Check out to teacher"},
        {"%C120P", "Asset circulation", "Check in"},
        {"%C121Q", "Asset circulation", "Check out to patron"},
        {"%C122R", "Asset circulation", "Check out to location"},
        {"%C118S", "Media circulation", "Check in"},
        {CCommandSheet::kScannerCheckText, "Scanner check", "Scan it into Help > Check Scanner..."},
    };
    std::vector<std::vector<std::string>> labels;
    // With kNone16, GetSymbols must return the whole sheet in exactly this order, with the scanner
    // check last.
    for (const CCommandSheet::Symbol& symbol : CCommandSheet::GetSymbols(kNone16))
        labels.push_back({symbol.mText, symbol.mHeading, symbol.mLabel});
    EXPECT_EQ(labels, expected);

    // and the page prints them, each over its symbol's text
    CTempFolder home;
    const std::string svg = RunTool(home, {"commands", "--format", "svg"}).mOut;
    // SVG text carries '>' as "&gt;", as in the scanner check's label. The lambda replaces each
    // '>' and wraps the result as one text element. The search restarts at the replacement, and
    // "&gt;" holds no '>', so the loop ends.
    const auto inSvg = [](std::string inText)
    {
        for (std::size_t at = inText.find('>'); at != std::string::npos; at = inText.find('>', at))
            inText.replace(at, 1, "&gt;");
        return ">" + inText + "</text>";
    };
    for (const std::vector<std::string>& label : expected)
    {
        // Each search starts at the previous hit, so heading, mode and text must appear in that
        // order. A miss gives npos, and a search from npos stays npos, so one miss fails the whole
        // check.
        const std::size_t heading = svg.find(">" + label[1] + "</text>");
        const std::size_t mode = svg.find(inSvg(label[2]), heading);
        const std::size_t text = svg.find(">" + label[0] + "</text>", mode);
        EXPECT_TRUE(heading != std::string::npos && mode != std::string::npos &&
                    text != std::string::npos)
            << label[0];
    }
}

TEST(CommandsTest, TheScannerCheckIsAnEntryTheFieldsTake)
{
    const std::string check = CCommandSheet::kScannerCheckText;
    // The text must fit 50 characters and hold printable ASCII only, matching what the import
    // tests show the scan field accepts.
    EXPECT_LE(check.size(), 50U);
    EXPECT_TRUE(
        std::all_of(check.begin(), check.end(), [](char c) { return c >= 32 && c <= 126; }));
    // the characters that layouts swap
    for (char c : std::string("0123456789yzaqmwYZAQMW-./%"))
        EXPECT_NE(check.find(c), std::string::npos) << c;
}

} // namespace
