#include "CommandLine/CExportVerb.h"

#include <ostream>

#include "CommandLine/CFileRereading.h"
#include "CommandLine/CScanDate.h"
#include "CommandLine/CScansTool.h"
#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

const CArgumentParser::Option kOptions[] = {
    {"--format", true},
    {"--date", true},
    {"--start", true},
    {"--leave-out-locations", false},
};

constexpr const char* kHelp =
    "export  Writes one record per scan of the given day's files, of any\n"
    "        function, with the fields file, line (from 1), function (its\n"
    "        NAME), action, target, barcode and date. In the circulation\n"
    "        functions each copy checked in or out is a record, its action\n"
    "        check-in, check-out, check-out-to-teacher or check-out-to-location\n"
    "        by the mode in force and its target the patron, teacher or location\n"
    "        it went to (empty for check-ins); command and target lines make no\n"
    "        record. In the other functions each line is a record with the\n"
    "        action scan and an empty target. The date (YYYY-MM-DD) is the one\n"
    "        in the file's name: the day the window opened the file.\n"
    "        --format csv   (the default) a header line, then a line per record,\n"
    "                       fields quoted where they need it (RFC 4180), lines\n"
    "                       ended by CR LF\n"
    "        --format json  one JSON object a line (JSON Lines)\n"
    "        --format koc   a Koha offline circulation file (version 1.0) of\n"
    "                       circulation files: a check-out to a patron or\n"
    "                       teacher issues to that card, a check-in returns;\n"
    "                       times rise one second a record from --start\n"
    "        --format barcodes  one barcode a line (LF), in scan order, of\n"
    "                       inventory, copies, items and patrons files\n"
    "        --date YYYY-MM-DD  the day of files whose name has none\n"
    "        --start HH:MM[:SS]  (koc) the time of each day's first record,\n"
    "                       00:00:00 by default\n"
    "        --leave-out-locations  (koc) leave check-outs to locations out,\n"
    "                       each named on standard error; without it they\n"
    "                       refuse the export\n"
    "        Exit status: 0 every file exported, 2 usage error, a file that\n"
    "        cannot be read, is corrupt, has no date or holds what the format\n"
    "        cannot take (each named on standard error); then no record at all\n"
    "        is written.\n";

} // namespace

const CVerb::Info CExportVerb::kInfo = {
    .mName = "export",
    .mOptions = kOptions,
    .mUsage = "export [--format csv|json|koc|barcodes] [--date YYYY-MM-DD]\n"
              "                            [--start HH:MM[:SS]] [--leave-out-locations]\n"
              "                            [--function NAME] FILE...",
    .mHelp = kHelp,
    .mExample = "corvale-scans export --format koc *Circulation2007-03-05.txt >2007-03-05.koc",
    .mCreate = &CVerb::Create<CExportVerb>,
};

int CExportVerb::Perform(const Arguments& inArguments, std::uint16_t inFunction)
{
    CExportWriter::Settings settings;
    const std::string& formatName = inArguments.GetValue("--format");
    if (inArguments.Has("--format") && !CExportWriter::FindFormat(formatName, settings.mFormat))
        return UsageError("unknown format \"" + formatName +
                          "\": " + CExportWriter::GetFormatNames());
    const bool isKoc = settings.mFormat == CExportWriter::kKoc;
    for (const char* option : {"--start", "--leave-out-locations"})
    {
        if (inArguments.Has(option) && !isKoc)
            return UsageError(std::string(option) + " is for --format koc");
    }
    const std::string& day = inArguments.GetValue("--date");
    if (inArguments.Has("--date") && !CExportWriter::NeedsDay(settings.mFormat))
        return UsageError("--format " + formatName + " has no date");
    if (inArguments.Has("--date") && !CScanDate::IsDay(day))
        return UsageError("--date takes a day of the calendar as YYYY-MM-DD, not \"" + day + "\"");
    const std::string& start = inArguments.GetValue("--start");
    if (inArguments.Has("--start") && !CScanDate::ParseTimeOfDay(start, settings.mStartSecond))
        return UsageError("--start takes a time of day as HH:MM or HH:MM:SS, not \"" + start +
                          "\"");
    settings.mLeaveOutLocations = inArguments.Has("--leave-out-locations");
    if (inArguments.GetOperands().empty())
        return UsageError("export needs at least one FILE");
    return Export(inArguments.GetOperands(), inFunction, settings, day);
}

int CExportVerb::Export(const std::vector<std::string>& inFiles, std::uint16_t inFunction,
                        const CExportWriter::Settings& inSettings, const std::string& inDay)
{
    // Every file is re-read and every problem named before anything is
    // written; only then are the files read again and their records streamed.
    CExportWriter writer(inSettings, mOut, mErr);
    std::vector<CExportWriter::File> files;
    bool isComplete = true;
    for (const std::string& path : inFiles)
    {
        CFileRereading rereading(path, inFunction);
        if (rereading.GetFunction() == kNone16)
        {
            isComplete = rereading.ReadCleanly(nullptr, mErr) && isComplete;
            continue;
        }
        CExportWriter::File file;
        file.mPath = path;
        file.mFunction = rereading.GetFunction();
        const std::string whyNot = CExportWriter::WhyNotTaken(inSettings.mFormat, file.mFunction);
        if (!whyNot.empty())
        {
            mErr << kToolName << ": " << path << ": " << whyNot << '\n';
            isComplete = false;
            continue;
        }
        if (CExportWriter::NeedsDay(inSettings.mFormat) &&
            !CScanDate::FromFileName(path, file.mDay))
        {
            file.mDay = inDay;
            if (inDay.empty())
            {
                mErr << kToolName << ": " << path
                     << ": the name has no date (YYYY-MM-DD.txt at its end); give the day "
                        "with --date YYYY-MM-DD\n";
                isComplete = false;
            }
        }
        isComplete = writer.Plan(rereading, file) && isComplete;
        files.push_back(std::move(file));
    }
    if (writer.HasRefusedLocations())
        mErr << kToolName << ": --leave-out-locations leaves check-outs to locations out\n";
    if (!isComplete || !writer.CheckDays())
        return CScansTool::kExitFailure;

    bool isWritten = writer.WriteHeader();
    for (const CExportWriter::File& file : files)
        isWritten = isWritten && writer.Write(file);
    isWritten = writer.Finish() && isWritten;
    return isWritten ? CScansTool::kExitOk : CScansTool::kExitFailure;
}
