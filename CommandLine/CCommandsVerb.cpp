/*
 * Draws the command barcode sheet for one circulation function, or for all of them when inFunction
 * is kNone16. It then encodes the sheet as PDF, SVG or PNG and writes the bytes to standard output
 * or to a file. Perform checks the operands, the function and the options before drawing, so a
 * usage error produces no output. WriteFile writes to a file beside the target and renames it into
 * place only after every byte has been written and synced, so inPath ends up whole or untouched.
 */
#include "CommandLine/CCommandsVerb.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ostream>

#include "CommandLine/CRecordFormat.h"
#include "CommandLine/CScansTool.h"
#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/CFunctionTable.h"
#include "Sheet/CCommandSheet.h"
#include "Sheet/CSheetWriter.h"

namespace
{

// -o is read as an option only because it is listed here; the parser treats unlisted "-x" words as
// operands.
const CArgumentParser::Option kOptions[] = {
    {"--format", true},
    {"-o", true},
};

constexpr const char* kHelp =
    "commands\n"
    "        Writes the sheet of command barcodes to print: for each circulation\n"
    "        function (or only the one --function names) the commands that\n"
    "        switch its modes, as Code 128 symbols with their function, mode\n"
    "        and text, and, for all functions, the scanner check that Help >\n"
    "        Check Scanner... in the window compares. Print it at actual size.\n"
    "        --format pdf   (the default) one page that fits A4 and US Letter\n"
    "        --format svg   the same page as SVG\n"
    "        --format png   the symbols only, without their texts, 4 pixels a\n"
    "                       bar module (about 308 dpi)\n"
    "        -o FILE        write to FILE (whole or not at all) instead of\n"
    "                       standard output\n"
    "        Exit status: 0 written, 2 usage error or output that cannot be\n"
    "        written.\n";

} // namespace

const CVerb::Info CCommandsVerb::kInfo = {
    .mName = "commands",
    .mOptions = kOptions,
    .mUsage = "commands [--function NAME] [--format svg|pdf|png] [-o FILE]",
    .mHelp = kHelp,
    .mExample = "corvale-scans commands --function library-circulation -o commands.pdf",
    .mCreate = &CVerb::Create<CCommandsVerb>,
};

int CCommandsVerb::Perform(const Arguments& inArguments, std::uint16_t inFunction)
{
    // Any operand is refused, and the first one is named in the error.
    if (!inArguments.GetOperands().empty())
        return UsageError("commands takes no FILE operand: \"" + inArguments.GetOperands().front() +
                          "\"");
    // kNone16 means every function. A named function must be a circulation one, since only those
    // have commands.
    if (inFunction != kNone16 && !CFunctionTable::Get(inFunction).IsCirculation())
        return UsageError(std::string(CFunctionTable::Get(inFunction).mName) +
                          " has no commands: it is no circulation function");
    const std::string& format = inArguments.GetValue("--format");
    const std::string& output = inArguments.GetValue("-o");
    // Has is true but the value is empty for `-o ""`, which would otherwise try to write to an
    // empty path.
    if (inArguments.Has("-o") && output.empty())
        return UsageError("-o needs a FILE");

    std::string bytes;
    const CSheetScene scene = CCommandSheet::Draw(inFunction);
    // PDF is the default only when --format is absent. An explicit "--format=" has an empty value
    // and is refused below as an unknown format.
    if (!inArguments.Has("--format") || format == "pdf")
        bytes = CSheetWriter::ToPdf(scene);
    else if (format == "svg")
        bytes = CSheetWriter::ToSvg(scene);
    else if (format == "png")
        bytes = CSheetWriter::ToPng(scene);
    else
        return UsageError("unknown format \"" + format + "\": svg, pdf or png");

    const bool written =
        inArguments.Has("-o") ? WriteFile(output, bytes) : CRecordFormat::WriteAll(mOut, bytes);
    return written ? CScansTool::kExitOk : CScansTool::kExitFailure;
}

bool CCommandsVerb::WriteFile(const std::string& inPath, const std::string& inBytes)
{
    CFSCSystemCalls& calls = CFSCSystemCalls::Current();
    // The partial file sits beside inPath, for example "commands.pdf.partial", so that the rename
    // moves it within one directory.
    const std::string partial = inPath + ".partial";
    const int fd = RetryOnInterrupt(
        [&] { return calls.open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666); });
    bool isWritten = fd >= 0;
    // errno is captured right after open so that a failed open reports its own error; if open
    // succeeded, this value is replaced before any use.
    int problem = errno;
    std::size_t done = 0;
    // write may take fewer bytes than asked for, so the loop resumes at done until all are
    // written.
    while (isWritten && done < inBytes.size())
    {
        const ssize_t wrote = RetryOnInterrupt(
            [&] { return calls.write(fd, inBytes.data() + done, inBytes.size() - done); });
        if (wrote <= 0)
        {
            // A write that returns 0 with bytes still left is reported as no space left.
            problem = wrote == 0 ? ENOSPC : errno;
            isWritten = false;
        }
        else
            done += static_cast<std::size_t>(wrote);
    }
    // The data is synced before the rename, so the name never points at content that has not
    // reached the device.
    if (isWritten && RetryOnInterrupt([&] { return calls.fsync(fd); }) != 0)
    {
        problem = errno;
        isWritten = false;
    }
    // The file is always closed when open succeeded, but a close error counts only when nothing
    // failed earlier, so the first problem is the one reported.
    if (fd >= 0 && calls.close(fd) != 0 && isWritten)
    {
        problem = errno;
        isWritten = false;
    }
    if (isWritten &&
        RetryOnInterrupt([&] { return calls.rename(partial.c_str(), inPath.c_str()); }) != 0)
    {
        problem = errno;
        isWritten = false;
    }
    if (isWritten)
        return true;
    // The partial file is removed only if it was created. On success it was renamed away and the
    // function already returned.
    if (fd >= 0)
        calls.unlink(partial.c_str());
    // inPath itself is left as it was; only this message tells of the failure.
    mErr << kToolName << ": " << inPath << ": cannot be written: " << std::strerror(problem)
         << '\n';
    return false;
}
