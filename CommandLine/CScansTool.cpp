#include "CommandLine/CScansTool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "CommandLine/CBatchReader.h"
#include "CommandLine/CHeadlessWindow.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

constexpr const char* kToolName = "corvale-scans";
constexpr const char* kVersionText = "corvale-scans 3.0";

// Why a batch line never reaches the controller.
constexpr const char* kRefusedTooLong = "longer than 50 characters";
constexpr const char* kRefusedInvalidCharacter = "holds a character that cannot be scanned";
constexpr const char* kRefusedNotWritten = "not written";

// The modes a window can start in. A mode tied to one function belongs only
// to it; the others belong to every function with more modes than the value.
struct CModeName
{
    const char* mName;
    std::uint16_t mMode;
    std::uint16_t mFunction; // kNone16: by the function's mode count
};

const CModeName kModeNames[] = {
    {"check-in", kModeCheckIn, kNone16},
    {"check-out", kModeCheckOut, kNone16},
    {"check-out-to-teacher", kModeCheckOutAlternate, kFunctionTextbookCirculation},
    {"check-out-to-location", kModeCheckOutAlternate, kFunctionAssetCirculation},
};

bool FindMode(const std::string& inName, std::uint16_t inFunction, std::uint16_t& outMode)
{
    for (const CModeName& mode : kModeNames)
    {
        if (inName != mode.mName)
            continue;
        const bool belongs = mode.mFunction == kNone16
                                 ? mode.mMode < CFunctionTable::Get(inFunction).mModeCount
                                 : mode.mFunction == inFunction;
        if (!belongs)
            return false;
        outMode = mode.mMode;
        return true;
    }
    return false;
}

// The options that take a value, and whether each belongs to check or import.
struct COptionName
{
    const char* mName;
    bool mTakesValue;
    bool mForCheck;
    bool mForImport;
};

const COptionName kOptionNames[] = {
    {"--function", true, true, true}, {"--mode", true, false, true},
    {"--folder", true, false, true},  {"--json", false, true, false},
    {"--help", false, true, true},
};

const char kHelpText[] =
    "Usage: corvale-scans check [--function NAME] [--json] FILE...\n"
    "       corvale-scans import --function NAME [--mode MODE] [--folder DIR] [BATCH]\n"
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
    "                      function's kind in the preferences of the current\n"
    "                      directory, as the window finds it. With it the\n"
    "                      preferences are neither read nor written.\n"
    "        A file held by another program (the window, another import) or a\n"
    "        corrupt file is refused with the window's message; nothing is\n"
    "        written.\n"
    "        Exit status: 0 every entry accepted, 1 some refused, 2 usage error\n"
    "        or nothing could be written.\n"
    "\n"
    "NAME is one of library-circulation, library-inventory, library-copies,\n"
    "textbook-circulation, textbook-inventory, textbook-copies, patrons,\n"
    "asset-circulation, asset-inventory, asset-items, media-circulation,\n"
    "media-inventory, media-copies.\n"
    "\n"
    "Examples:\n"
    "  corvale-scans check --json \"$HOME/Corvale Remote/LibraryCirculation2007-03-05.txt\"\n"
    "  printf '%%C123H\\nP1234\\n000123\\n' | corvale-scans import --function library-circulation\n"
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

// Length of the well-formed UTF-8 sequence at inText, or 0.
std::size_t Utf8SequenceLength(const unsigned char* inText, std::size_t inRemaining)
{
    const unsigned char lead = inText[0];
    std::size_t length = 0;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        lowest = lead == 0xE0 ? 0xA0 : 0x80;
        highest = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        lowest = lead == 0xF0 ? 0x90 : 0x80;
        highest = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || length > inRemaining)
        return 0;
    if (inText[1] < lowest || inText[1] > highest)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
    {
        if (inText[i] < 0x80 || inText[i] > 0xBF)
            return 0;
    }
    return length;
}

// A JSON string; bytes that are not UTF-8 (a file name may hold any) become
// U+FFFD so that the line stays valid JSON.
std::string JsonString(const std::string& inText)
{
    std::string json = "\"";
    const auto* text = reinterpret_cast<const unsigned char*>(inText.data());
    const std::size_t size = inText.size();
    for (std::size_t i = 0; i < size;)
    {
        const unsigned char c = text[i];
        if (c == '"' || c == '\\')
        {
            json += '\\';
            json += static_cast<char>(c);
        }
        else if (c == '\n')
            json += "\\n";
        else if (c == '\r')
            json += "\\r";
        else if (c == '\t')
            json += "\\t";
        else if (c < 0x20 || c == 0x7F)
        {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            json += escape;
        }
        else if (c >= 0x80)
        {
            const std::size_t length = Utf8SequenceLength(text + i, size - i);
            if (length == 0)
            {
                json += "\\ufffd";
                ++i;
                continue;
            }
            json.append(inText, i, length);
            i += length;
            continue;
        }
        else
            json += static_cast<char>(c);
        ++i;
    }
    json += '"';
    return json;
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

std::string BaseName(const std::string& inPath)
{
    const std::size_t slash = inPath.find_last_of('/');
    return slash == std::string::npos ? inPath : inPath.substr(slash + 1);
}

// Empty when inPath is a regular file this process may read, else why not.
std::string WhyUnreadable(const std::string& inPath)
{
    struct stat status;
    if (stat(inPath.c_str(), &status) != 0)
        return std::strerror(errno);
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    const int descriptor = open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::strerror(errno);
    close(descriptor);
    return std::string();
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
        return UsageError("a command is needed: check or import");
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
    if (command != "check" && command != "import")
        return UsageError("unknown command \"" + command + "\"");

    const bool isCheck = command == "check";
    Options options;
    arguments.erase(arguments.begin());
    if (!ParseOptions(arguments, isCheck, options))
        return kExitFailure;
    if (options.mHelp)
    {
        out << kHelpText;
        return kExitOk;
    }
    try
    {
        const int status = isCheck ? RunCheck(options) : RunImport(options, in);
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

bool CScansTool::ParseOptions(const std::vector<std::string>& inArguments, bool inIsCheck,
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
            if (name == candidate.mName && (inIsCheck ? candidate.mForCheck : candidate.mForImport))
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

int CScansTool::RunCheck(const Options& inOptions)
{
    std::uint16_t function = kNone16;
    if (inOptions.mHasFunction &&
        !CFunctionTable::FindByName(inOptions.mFunctionName.c_str(), function))
        return UsageError("unknown function \"" + inOptions.mFunctionName + "\"");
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
    std::uint16_t function = inFunction;
    if (function == kNone16 && !CFunctionTable::FindByFileName(BaseName(inPath).c_str(), function))
    {
        *mErr << kToolName << ": " << inPath
              << ": the name is no day's scan file of a function; name the function with "
                 "--function\n";
        return kExitFailure;
    }
    const std::string why = WhyUnreadable(inPath);
    if (!why.empty())
    {
        *mErr << kToolName << ": " << inPath << ": cannot be read: " << why << '\n';
        return kExitFailure;
    }

    CHeadlessWindow window(function, kModeCheckIn);
    std::unique_ptr<CController> controller =
        CFunctionTable::CreateController(function, window.GetGlue());
    window.SetController(controller.get());
    const bool clean = controller->CheckFile(inPath.c_str());

    std::string message;
    for (const CHeadlessWindow::Message& shown : window.TakeMessages())
    {
        if (shown.mMessage == kMessageCannotOpen)
        {
            *mErr << kToolName << ": " << inPath << ": cannot be read: " << shown.mText << '\n';
            return kExitFailure;
        }
        if (message.empty())
            message = shown.mText;
    }
    if (!clean && message.empty())
        message = kMessageTexts[kMessageCorrupt];
    if (clean)
        message.clear();

    if (inJson)
    {
        std::string line = "{\"file\":" + JsonString(inPath) +
                           ",\"function\":" + JsonString(CFunctionTable::Get(function).mName) +
                           ",\"status\":" + (clean ? "\"ok\"" : "\"corrupt\"") +
                           ",\"primary\":" + std::to_string(controller->mPrimaryCount) +
                           ",\"secondary\":" + std::to_string(controller->mSecondaryCount) +
                           ",\"message\":" + JsonString(message) + ",\"scans\":[";
        std::uint16_t slot = controller->GetNewestPreviousScan();
        for (std::size_t i = 0; i < kPreviousScanCount; ++i)
        {
            char scan[kPreviousScanLength];
            controller->GetPreviousScan(slot, scan);
            scan[kPreviousScanLength - 1] = '\0';
            if (i > 0)
                line += ',';
            line += JsonString(scan);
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

int CScansTool::RunImport(const Options& inOptions, std::istream& in)
{
    if (!inOptions.mHasFunction)
        return UsageError("import needs --function NAME");
    std::uint16_t function = kNone16;
    if (!CFunctionTable::FindByName(inOptions.mFunctionName.c_str(), function))
        return UsageError("unknown function \"" + inOptions.mFunctionName + "\"");
    std::uint16_t mode = kModeCheckIn;
    if (inOptions.mHasMode && !FindMode(inOptions.mModeName, function, mode))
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
    if (!inOptions.mOperands.empty() && inOptions.mOperands.front() != "-")
    {
        const std::string& path = inOptions.mOperands.front();
        const std::string why = WhyUnreadable(path);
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
