#include "CommandLine/CScansTool.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <sys/stat.h>

#include "CommandLine/CBatchReader.h"
#include "CommandLine/CExportVerb.h"
#include "CommandLine/CFileRereading.h"
#include "CommandLine/CHeadlessWindow.h"
#include "CommandLine/CModeNames.h"
#include "CommandLine/CReconcileVerb.h"
#include "CommandLine/CRecordFormat.h"
#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

constexpr const char* kVersionText = "corvale-scans 3.0";

// Why a batch line never reaches the controller.
constexpr const char* kRefusedTooLong = "longer than 50 characters";
constexpr const char* kRefusedInvalidCharacter = "holds a character that cannot be scanned";
constexpr const char* kRefusedNotWritten = "not written";

// The commands, and the options each takes.
enum : unsigned
{
    kCheck = 1u << 0,
    kImport = 1u << 1,
    kReconcile = 1u << 2,
    kExport = 1u << 3,
};

struct CCommandName
{
    const char* mName;
    unsigned mCommand;
};

const CCommandName kCommandNames[] = {
    {"check", kCheck},
    {"import", kImport},
    {"reconcile", kReconcile},
    {"export", kExport},
};

struct COptionName
{
    const char* mName;
    bool mTakesValue;
    unsigned mCommands;
};

const COptionName kOptionNames[] = {
    {"--function", true, kCheck | kImport | kReconcile | kExport},
    {"--mode", true, kImport},
    {"--folder", true, kImport},
    {"--json", false, kCheck | kReconcile},
    {"--expected", true, kReconcile},
    {"--format", true, kExport},
    {"--help", false, kCheck | kImport | kReconcile | kExport},
};

const char kHelpText[] =
    "Usage: corvale-scans check [--function NAME] [--json] FILE...\n"
    "       corvale-scans import --function NAME [--mode MODE] [--folder DIR] [BATCH]\n"
    "       corvale-scans reconcile --expected LIST [--function NAME] [--json] FILE...\n"
    "       corvale-scans export [--format csv|json] [--function NAME] FILE...\n"
    "       corvale-scans --help | --version\n"
    "\n"
    "check   Re-reads each scan file exactly as Corvale Remote does when its\n"
    "        function is chosen, and reports whether it is sound. It writes\n"
    "        nothing and takes no lock, so it works while the window holds the\n"
    "        file. The function comes from the file's name (for example\n"
    "        LibraryCirculation2007-03-05.txt) or from --function NAME.\n"
    "        One line per file:\n"
    "          FILE: ok: COUNTERS          the counters as the window shows them,\n"
    "                                      e.g. \"ok: Checkins: 1, Checkouts: 2\"\n"
    "          FILE: corrupt: MESSAGE      the message the window would show\n"
    "        --json writes one JSON object per line instead, with the members\n"
    "        file, function, status (\"ok\" or \"corrupt\"), primary and secondary\n"
    "        (the two counters, 0 when corrupt), message (empty when ok) and\n"
    "        scans (the thirteen previous scans, newest first, \"\" when unused).\n"
    "        Exit status: 0 every file ok, 1 some file corrupt, 2 usage error or\n"
    "        a file that cannot be read (named on standard error).\n"
    "\n"
    "import  Takes each line of BATCH (standard input when absent or \"-\") as\n"
    "        one entry, exactly as if it had been scanned into the window: the\n"
    "        day's file of the function is opened as the window opens it\n"
    "        (created when missing, re-read, the mode's command written in the\n"
    "        circulation functions), command barcodes switch modes and end\n"
    "        check-outs, and accepted entries are appended, each on the disk\n"
    "        before the next line is read. Lines are taken as they arrive and\n"
    "        end with LF or CR LF.\n"
    "        An entry the window would refuse is reported on standard error as\n"
    "        \"line N: ENTRY: WARNING\"; so is a line the scan field could never\n"
    "        deliver (more than 50 characters, or a character outside 32 to\n"
    "        126), and an entry that could not be written (\"not written\").\n"
    "        At the end one line on standard output:\n"
    "          accepted N, refused M: COUNTERS\n"
    "        --mode MODE   the mode the window starts in: check-in (the default),\n"
    "                      check-out (library, textbook and asset circulation),\n"
    "                      check-out-to-teacher (textbook circulation) or\n"
    "                      check-out-to-location (asset circulation)\n"
    "        --folder DIR  the data folder to use; without it, the folder of the\n"
    "                      function's kind in the window's preferences\n"
    "                      ($XDG_CONFIG_HOME/corvale-remote/CorvaleRemote2.DAT,\n"
    "                      ~/.config when unset). With it the preferences are\n"
    "                      neither read nor written.\n"
    "        A file held by another program (the window, another import) or a\n"
    "        corrupt file is refused with the window's message, the file's path\n"
    "        and the reason; nothing is written. A day's file that is a\n"
    "        symbolic link is not followed. A batch that is the day's file\n"
    "        itself is refused, and so is an import while another program\n"
    "        holds the preferences for more than a few seconds. When a job\n"
    "        removes, renames, replaces or shortens the day's file between two\n"
    "        lines, the day's file is opened again by its name.\n"
    "        Exit status: 0 every entry accepted, 1 some refused, 2 usage error\n"
    "        or nothing could be written.\n"
    "\n"
    "reconcile\n"
    "        Sets the day's files of a stock-taking (inventory, copies and items\n"
    "        functions), given in the order they were scanned and re-read as\n"
    "        check reads them, against LIST: the holdings expected on those\n"
    "        shelves, in shelf order, either a plain text file of one barcode a\n"
    "        line or a CSV file whose header names a column \"barcode\" (in any\n"
    "        case), its other columns carried into the report. Blank lines and\n"
    "        the spaces around a barcode do not count; barcodes compare exactly.\n"
    "        The first line of the report:\n"
    "          expected E, found F, missing M, unexpected U, duplicates D, out of order O\n"
    "        then a section for each group that is not empty, one barcode a line:\n"
    "          missing:       never scanned, in list order, with the list's columns\n"
    "          unexpected:    not in the list, in scan order, with FILE:LINE\n"
    "          duplicates:    scanned more than once: the first FILE:LINE, the count\n"
    "          out of order:  the fewest scans that, moved, would leave the rest\n"
    "                         in list order, with FILE:LINE\n"
    "        --json writes one JSON object instead, with the members expected\n"
    "        and found (numbers), missing (objects: barcode and the list's\n"
    "        columns by their names), unexpected and out_of_order (objects:\n"
    "        barcode, file, line) and duplicates (objects: barcode, count).\n"
    "        Exit status: 0 nothing missing, unexpected, duplicated or out of\n"
    "        order, 1 otherwise, 2 usage error, or a list or file that cannot\n"
    "        be read or is corrupt (each named on standard error; no report).\n"
    "\n"
    "export  Writes one record per scan of the given day's files, of any\n"
    "        function, with the fields file, line (from 1), function (its\n"
    "        NAME), action, target and barcode. In the circulation functions\n"
    "        each copy checked in or out is a record, its action check-in,\n"
    "        check-out, check-out-to-teacher or check-out-to-location by the mode\n"
    "        in force and its target the patron, teacher or location it went to\n"
    "        (empty for check-ins); command and target lines make no record. In\n"
    "        the other functions each line is a record with the action scan and\n"
    "        an empty target.\n"
    "        --format csv   (the default) a header line, then a line per record,\n"
    "                       fields quoted where they need it (RFC 4180), lines\n"
    "                       ended by CR LF\n"
    "        --format json  one JSON object a line (JSON Lines)\n"
    "        Exit status: 0 every file exported, 2 usage error, or a file that\n"
    "        cannot be read or is corrupt (each named on standard error); then\n"
    "        no record at all is written.\n"
    "\n"
    "NAME is one of library-circulation, library-inventory, library-copies,\n"
    "textbook-circulation, textbook-inventory, textbook-copies, patrons,\n"
    "asset-circulation, asset-inventory, asset-items, media-circulation,\n"
    "media-inventory, media-copies.\n"
    "\n"
    "Examples:\n"
    "  corvale-scans check --json \"$HOME/Corvale Remote/LibraryCirculation2007-03-05.txt\"\n"
    "  printf '%%C123H\\nP1234\\n000123\\n' | corvale-scans import --function library-circulation\n"
    "  corvale-scans reconcile --expected shelf-list.csv LibraryInventory2007-03-05.txt\n"
    "  corvale-scans export --format json TextbookCirculation2007-03-05.txt\n"
    "\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

// "Checkins: 1, Checkouts: 2", as the window's counter lines read.
std::string FormatCounters(std::uint16_t inFunction, const CController& inController)
{
    const CFunctionInfo& info = CFunctionTable::Get(inFunction);
    char line[kPathSize];
    std::snprintf(line, sizeof line, info.mPrimaryFormat, inController.mPrimaryCount);
    std::string counters = line;
    if (info.mSecondaryFormat != nullptr)
    {
        std::snprintf(line, sizeof line, info.mSecondaryFormat, inController.mSecondaryCount);
        counters += ", ";
        counters += line;
    }
    return counters;
}

// A batch line as it can be shown safely: characters outside 32 to 126 as
// \xNN, and a line cut at the field's length marked with "...".
std::string Printable(const CBatchReader::Line& inLine)
{
    std::string shown;
    const std::size_t kept =
        inLine.mText.size() < kMaxEntryLength ? inLine.mText.size() : kMaxEntryLength;
    for (std::size_t i = 0; i < kept; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(inLine.mText[i]);
        if (c < 32 || c > 126)
        {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            shown += escape;
        }
        else
            shown += static_cast<char>(c);
    }
    if (inLine.IsTooLong())
        shown += "...";
    return shown;
}

bool IsCommand(const char* inEntry)
{
    for (std::uint16_t command = 0; command < kCommandCount; ++command)
    {
        char commandString[kEntryFieldSize];
        CController::GetCommandString(command, commandString);
        if (CController::IsSameCommand(inEntry, commandString))
            return true;
    }
    return false;
}

} // namespace

int CScansTool::Run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err)
{
    mOut = &out;
    mErr = &err;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");

    if (arguments.empty())
        return UsageError("a command is needed: check, import, reconcile or export");
    const std::string command = arguments.front();
    if (command == "--help" || command == "-h")
    {
        out << kHelpText;
        return kExitOk;
    }
    if (command == "--version")
    {
        out << kVersionText << '\n';
        return kExitOk;
    }
    unsigned commandBit = 0;
    for (const CCommandName& name : kCommandNames)
    {
        if (command == name.mName)
            commandBit = name.mCommand;
    }
    if (commandBit == 0)
        return UsageError("unknown command \"" + command + "\"");

    Options options;
    arguments.erase(arguments.begin());
    if (!ParseOptions(arguments, commandBit, options))
        return kExitFailure;
    if (options.mHelp)
    {
        out << kHelpText;
        return kExitOk;
    }
    try
    {
        int status = kExitFailure;
        if (commandBit == kCheck)
            status = RunCheck(options);
        else if (commandBit == kImport)
            status = RunImport(options, in);
        else if (commandBit == kReconcile)
            status = RunReconcile(options);
        else
            status = RunExport(options);
        out.flush();
        return status;
    }
    catch (const std::exception& failure)
    {
        out.flush();
        err << kToolName << ": " << failure.what() << '\n';
        return kExitFailure;
    }
}

bool CScansTool::ParseOptions(const std::vector<std::string>& inArguments, unsigned inCommand,
                              Options& outOptions)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < inArguments.size(); ++i)
    {
        const std::string& argument = inArguments[i];
        if (optionsEnded || argument.size() < 2 || argument.compare(0, 2, "--") != 0)
        {
            outOptions.mOperands.push_back(argument);
            continue;
        }
        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const COptionName* option = nullptr;
        for (const COptionName& candidate : kOptionNames)
        {
            if (name == candidate.mName && (candidate.mCommands & inCommand) != 0)
                option = &candidate;
        }
        if (option == nullptr)
        {
            UsageError("unknown option \"" + name + "\"");
            return false;
        }
        std::string value;
        if (option->mTakesValue)
        {
            if (equals != std::string::npos)
                value = argument.substr(equals + 1);
            else if (i + 1 < inArguments.size())
                value = inArguments[++i];
            else
            {
                UsageError(name + " needs a value");
                return false;
            }
        }
        else if (equals != std::string::npos)
        {
            UsageError(name + " takes no value");
            return false;
        }

        if (name == "--function")
        {
            outOptions.mFunctionName = value;
            outOptions.mHasFunction = true;
        }
        else if (name == "--mode")
        {
            outOptions.mModeName = value;
            outOptions.mHasMode = true;
        }
        else if (name == "--folder")
        {
            outOptions.mFolder = value;
            outOptions.mHasFolder = true;
        }
        else if (name == "--expected")
        {
            outOptions.mExpected = value;
            outOptions.mHasExpected = true;
        }
        else if (name == "--format")
        {
            outOptions.mFormat = value;
            outOptions.mHasFormat = true;
        }
        else if (name == "--json")
            outOptions.mJson = true;
        else
            outOptions.mHelp = true;
    }
    return true;
}

int CScansTool::UsageError(const std::string& inReason)
{
    *mErr << kToolName << ": " << inReason << '\n'
          << "Try \"" << kToolName << " --help\" for more information.\n";
    return kExitFailure;
}

bool CScansTool::FindFunction(const Options& inOptions, std::uint16_t& outFunction)
{
    outFunction = kNone16;
    if (!inOptions.mHasFunction ||
        CFunctionTable::FindByName(inOptions.mFunctionName.c_str(), outFunction))
        return true;
    UsageError("unknown function \"" + inOptions.mFunctionName + "\"");
    return false;
}

int CScansTool::RunCheck(const Options& inOptions)
{
    std::uint16_t function = kNone16;
    if (!FindFunction(inOptions, function))
        return kExitFailure;
    if (inOptions.mOperands.empty())
        return UsageError("check needs at least one FILE");

    int status = kExitOk;
    for (const std::string& path : inOptions.mOperands)
    {
        const int fileStatus = CheckFile(path, function, inOptions.mJson);
        if (fileStatus > status)
            status = fileStatus;
    }
    return status;
}

int CScansTool::CheckFile(const std::string& inPath, std::uint16_t inFunction, bool inJson)
{
    CFileRereading rereading(inPath, inFunction);
    const CFileRereading::Outcome outcome = rereading.Read();
    if (outcome == CFileRereading::kUnreadable)
    {
        *mErr << kToolName << ": " << inPath << ": " << rereading.GetProblem() << '\n';
        return kExitFailure;
    }
    const std::uint16_t function = rereading.GetFunction();
    const CController* controller = &rereading.GetController();
    const bool clean = outcome == CFileRereading::kClean;
    const std::string& message = rereading.GetProblem();

    if (inJson)
    {
        std::string line = "{\"file\":" + CRecordFormat::JsonString(inPath) + ",\"function\":" +
                           CRecordFormat::JsonString(CFunctionTable::Get(function).mName) +
                           ",\"status\":" + (clean ? "\"ok\"" : "\"corrupt\"") +
                           ",\"primary\":" + std::to_string(controller->mPrimaryCount) +
                           ",\"secondary\":" + std::to_string(controller->mSecondaryCount) +
                           ",\"message\":" + CRecordFormat::JsonString(message) + ",\"scans\":[";
        std::uint16_t slot = controller->GetNewestPreviousScan();
        for (std::size_t i = 0; i < kPreviousScanCount; ++i)
        {
            char scan[kPreviousScanLength];
            controller->GetPreviousScan(slot, scan);
            scan[kPreviousScanLength - 1] = '\0';
            if (i > 0)
                line += ',';
            line += CRecordFormat::JsonString(scan);
            // the slot after 12 is 0
            slot = static_cast<std::uint16_t>(slot + 1u < kPreviousScanCount ? slot + 1u : 0u);
        }
        line += "]}";
        *mOut << line << '\n';
    }
    else if (clean)
        *mOut << inPath << ": ok: " << FormatCounters(function, *controller) << '\n';
    else
        *mOut << inPath << ": corrupt: " << message << '\n';
    return clean ? kExitOk : kExitSomeRefused;
}

int CScansTool::RunReconcile(const Options& inOptions)
{
    std::uint16_t function = kNone16;
    if (!FindFunction(inOptions, function))
        return kExitFailure;
    if (!inOptions.mHasExpected)
        return UsageError("reconcile needs --expected LIST");
    if (inOptions.mOperands.empty())
        return UsageError("reconcile needs at least one FILE");
    if (function != kNone16 && !CReconcileVerb::IsStockTaking(function))
        return UsageError("reconcile reads the day's files of the inventory, copies and items "
                          "functions, not " +
                          inOptions.mFunctionName);
    CReconcileVerb reconcile(*mOut, *mErr);
    return reconcile.Run(inOptions.mExpected, inOptions.mOperands, function, inOptions.mJson);
}

int CScansTool::RunExport(const Options& inOptions)
{
    std::uint16_t function = kNone16;
    if (!FindFunction(inOptions, function))
        return kExitFailure;
    CExportVerb::Format format = CExportVerb::kCsv;
    if (inOptions.mHasFormat && inOptions.mFormat == "json")
        format = CExportVerb::kJsonLines;
    else if (inOptions.mHasFormat && inOptions.mFormat != "csv")
        return UsageError("unknown format \"" + inOptions.mFormat + "\": csv or json");
    if (inOptions.mOperands.empty())
        return UsageError("export needs at least one FILE");
    CExportVerb exporter(*mOut, *mErr);
    return exporter.Run(inOptions.mOperands, function, format);
}

int CScansTool::RunImport(const Options& inOptions, std::istream& in)
{
    if (!inOptions.mHasFunction)
        return UsageError("import needs --function NAME");
    std::uint16_t function = kNone16;
    if (!CFunctionTable::FindByName(inOptions.mFunctionName.c_str(), function))
        return UsageError("unknown function \"" + inOptions.mFunctionName + "\"");
    std::uint16_t mode = kModeCheckIn;
    if (inOptions.mHasMode && !CModeNames::Find(inOptions.mModeName, function, mode))
        return UsageError("the function " + inOptions.mFunctionName + " has no mode \"" +
                          inOptions.mModeName + "\"");
    if (inOptions.mOperands.size() > 1)
        return UsageError("import takes one BATCH at most");

    std::string folder;
    if (inOptions.mHasFolder)
    {
        folder = inOptions.mFolder;
        struct stat status;
        if (folder.empty() || stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            return UsageError("--folder \"" + folder + "\" is no folder");
        if (folder.back() != '/')
            folder += '/';
        // the folder and the day's file name must fit the path field
        if (folder.size() + kFileNameSize > kPathSize)
            return UsageError("--folder \"" + folder + "\" is too long");
    }

    std::ifstream batchFile;
    std::istream* batch = &in;
    std::string batchName = "standard input";
    struct stat batchStatus = {};
    bool isBatchKnown = fstat(STDIN_FILENO, &batchStatus) == 0;
    if (!inOptions.mOperands.empty() && inOptions.mOperands.front() != "-")
    {
        const std::string& path = inOptions.mOperands.front();
        batchName = path;
        isBatchKnown = stat(path.c_str(), &batchStatus) == 0;
        const std::string why = CFileRereading::WhyUnreadable(path);
        if (!why.empty())
        {
            *mErr << kToolName << ": " << path << ": cannot be read: " << why << '\n';
            return kExitFailure;
        }
        batchFile.open(path, std::ios::binary);
        if (!batchFile)
        {
            *mErr << kToolName << ": " << path << ": cannot be read\n";
            return kExitFailure;
        }
        batch = &batchFile;
    }

    CHeadlessWindow window(function, mode);
    std::unique_ptr<CController> controller =
        CFunctionTable::CreateController(function, window.GetGlue());
    window.SetController(controller.get());
    if (inOptions.mHasFolder)
        controller->SetDataFolder(folder.c_str());

    controller->OpenFile();
    for (const CHeadlessWindow::Message& shown : window.TakeMessages())
        *mErr << kToolName << ": " << shown.mText << '\n';
    if (!controller->IsFileOpen())
        return kExitFailure;
    // The day's file fed back as its own batch would read its own appends
    // until the disk is full.
    struct stat dayFileStatus = {};
    if (isBatchKnown && stat(controller->GetFilePath(), &dayFileStatus) == 0 &&
        dayFileStatus.st_dev == batchStatus.st_dev && dayFileStatus.st_ino == batchStatus.st_ino)
    {
        *mErr << kToolName << ": " << batchName
              << " is the day's file the entries would be written to: nothing is imported\n";
        return kExitFailure;
    }

    std::size_t accepted = 0;
    std::size_t refused = 0;
    CBatchReader reader(*batch);
    CBatchReader::Line line;
    while (reader.ReadLine(line))
    {
        const char* refusal = nullptr;
        if (line.IsTooLong())
            refusal = kRefusedTooLong;
        else if (line.mHasInvalidCharacter)
            refusal = kRefusedInvalidCharacter;
        else
        {
            char entry[kEntryFieldSize] = {};
            std::memcpy(entry, line.mText.data(), line.mText.size());
            window.ClearEntryWarning();
            const bool consumed = controller->HandleEntry(entry);
            for (const CHeadlessWindow::Message& shown : window.TakeMessages())
                *mErr << kToolName << ": " << shown.mText << '\n';
            if (window.GetEntryWarning() != kNone16)
                refusal = kEntryWarningTexts[window.GetEntryWarning()];
            // A barcode says itself whether it reached the file. A command's
            // mode line is written inside the window's SetMode, so there a
            // beep is the only sign. A file that could not be reopened took
            // nothing either.
            else if (!consumed || (IsCommand(entry) && window.GetBeepCount() > 0) ||
                     !controller->IsFileOpen())
                refusal = kRefusedNotWritten;
        }
        if (refusal == nullptr)
        {
            ++accepted;
            continue;
        }
        ++refused;
        *mErr << "line " << line.mNumber << ": " << Printable(line) << ": " << refusal << '\n';
    }

    *mOut << "accepted " << accepted << ", refused " << refused << ": "
          << FormatCounters(function, *controller) << '\n';
    return refused == 0 ? kExitOk : kExitSomeRefused;
}
