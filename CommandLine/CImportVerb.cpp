/*
 * Takes each batch line as if it had been scanned into the window: a headless window and the
 * function's controller stand in for the real window, and each line is handed to the controller.
 * Perform keeps a fixed order. The options are checked first, then the batch is opened and its
 * device and inode are recorded. Next the window and controller are built and the day's file is
 * opened, and only then can the batch be compared with the day's file, since that comparison needs
 * the controller's path. After each controller call, TellMessages relays to standard error
 * whatever the window would have shown.
 */
#include "CommandLine/CImportVerb.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "CommandLine/CFileRereading.h"
#include "CommandLine/CHeadlessWindow.h"
#include "CommandLine/CModeNames.h"
#include "CommandLine/CRecordFormat.h"
#include "CommandLine/CScansTool.h"
#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CDayFileLocator.h"
#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCScanCharacters.h"
#include "CrossPlatform/FSCTexts.h"

namespace
{

// --function is not listed here, yet TakeOptions requires it.
const CArgumentParser::Option kOptions[] = {
    {"--mode", true},
    {"--folder", true},
};

constexpr const char* kHelp =
    "import  Takes each line of BATCH (standard input when absent or \"-\") as\n"
    "        one entry, exactly as if it had been scanned into the window: the\n"
    "        day's file of the function is opened as the window opens it\n"
    "        (created when missing, re-read, the mode's command written in the\n"
    "        circulation functions), command barcodes switch modes and end\n"
    "        check-outs, and accepted entries are appended, each on the disk\n"
    "        before the next line is read. Lines are taken as they arrive and\n"
    "        end with LF or CR LF; an empty line is no entry and is skipped.\n"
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
    "        Exit status: 0 every entry accepted, 1 some refused, 2 usage error,\n"
    "        nothing could be written, or BATCH could not be read to its end\n"
    "        (the lines before were taken).\n";

// Why a batch line never reaches the controller.
constexpr const char* kRefusedTooLong = "longer than 50 characters";
constexpr const char* kRefusedInvalidCharacter = "holds a character that cannot be scanned";
constexpr const char* kRefusedNotWritten = "not written";

// A batch line as it can be shown safely: characters outside 32 to 126 as
// \xNN, and a line cut at the field's length marked with "...".
std::string Printable(const CBatchReader::Line& inLine)
{
    std::string shown;
    // At most kMaxEntryLength characters are shown, however long the line.
    const std::size_t kept =
        inLine.mText.size() < kMaxEntryLength ? inLine.mText.size() : kMaxEntryLength;
    for (std::size_t i = 0; i < kept; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(inLine.mText[i]);
        // Each byte outside the scan characters becomes \xNN in uppercase hex, e.g. a tab shows as
        // \x09. escape holds those four characters and the null.
        if (!IsScanCharacter(c))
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
    // ImportLine needs this to tell a command, whose mode line is written inside SetMode, from a
    // barcode.
    return CController::FindCommand(inEntry) != kNone16;
}

} // namespace

const CVerb::Info CImportVerb::kInfo = {
    .mName = "import",
    .mOptions = kOptions,
    .mUsage = "import --function NAME [--mode MODE] [--folder DIR] [BATCH]",
    .mHelp = kHelp,
    .mExample = "printf '%%C123H\\nP1234\\n000123\\n' | corvale-scans import --function "
                "library-circulation",
    .mCreate = &CVerb::Create<CImportVerb>,
};

// Defined where CHeadlessWindow and CController are complete, so the unique_ptr members can delete
// them. Members die in reverse declaration order, so mController goes before mWindow.
CImportVerb::~CImportVerb() = default;

int CImportVerb::Perform(const Arguments& inArguments, std::uint16_t inFunction)
{
    // Set first, because TakeOptions and TakeFolder read it.
    mFunction = inFunction;
    const std::string wrong = TakeOptions(inArguments);
    if (!wrong.empty())
        return UsageError(wrong);
    // The chain stops at the first failure, and each step tells why. IsBatchTheDayFile must follow
    // OpenDayFile because it stats the controller's file path.
    if (!OpenBatch(inArguments.GetOperands()) || !OpenDayFile() || IsBatchTheDayFile())
        return CScansTool::kExitFailure;

    std::size_t accepted = 0;
    std::size_t refused = 0;
    CBatchReader reader(*mBatch);
    CBatchReader::Line line;
    while (reader.ReadLine(line))
    {
        // an empty line is no entry: nothing was scanned
        if (line.mLength == 0)
            continue;
        const char* refusal = ImportLine(line);
        if (refusal == nullptr)
        {
            ++accepted;
            continue;
        }
        ++refused;
        // Printable keeps the shown entry to the field's length and escapes unscannable bytes.
        mErr << "line " << line.mNumber << ": " << Printable(line) << ": " << refusal << '\n';
    }
    // A batch that could not be read to its end was not taken whole.
    const bool isBatchCut = !mBatchFile.GetFailure().empty();
    // The counters line is still written after a read failure, so entries already appended are
    // accounted for.
    if (isBatchCut)
        mErr << kToolName << ": " << mBatchName << ": cannot be read: " << mBatchFile.GetFailure()
             << '\n';

    mOut << "accepted " << accepted << ", refused " << refused << ": "
         << CRecordFormat::Counters(mFunction, *mController) << '\n';
    // A cut batch outranks refusals, even when every line read was accepted.
    if (isBatchCut)
        return CScansTool::kExitFailure;
    return refused == 0 ? CScansTool::kExitOk : CScansTool::kExitSomeRefused;
}

std::string CImportVerb::TakeOptions(const Arguments& inArguments)
{
    if (!inArguments.Has("--function"))
        return "import needs --function NAME";
    // The mode is looked up only when --mode is given; otherwise mMode keeps kModeCheckIn. The
    // lookup is per function, so a name that one function lacks is a usage error for it.
    const std::string& modeName = inArguments.GetValue("--mode");
    if (inArguments.Has("--mode") && !CModeNames::Find(modeName, mFunction, mMode))
        return "the function " + inArguments.GetValue("--function") + " has no mode \"" + modeName +
               "\"";
    if (inArguments.GetOperands().size() > 1)
        return "import takes one BATCH at most";
    if (inArguments.Has("--folder"))
        return TakeFolder(inArguments.GetValue("--folder"));
    return {};
}

std::string CImportVerb::TakeFolder(const std::string& inFolder)
{
    std::string folder = inFolder;
    struct stat status;
    // An empty name, a failed stat and a non-directory all get the same error. stat follows
    // symbolic links, so a link to a folder is taken.
    if (folder.empty() || CFSCSystemCalls::Current().stat(folder.c_str(), &status) != 0 ||
        !S_ISDIR(status.st_mode))
        return "--folder \"" + folder + "\" is no folder";
    // The day's file's name is appended directly, e.g. "/srv/scans" becomes "/srv/scans/". The
    // slash is added before the depth check so that check sees the full prefix.
    if (folder.back() != '/')
        folder += '/';
    if (CDayFileLocator::IsTooDeep(folder.c_str(), CDayFileLocator::GetNameLength(mFunction)))
        return "--folder \"" + folder + "\" is too long";
    mFolder = folder;
    return {};
}

bool CImportVerb::OpenBatch(const std::vector<std::string>& inOperands)
{
    CFSCSystemCalls& calls = CFSCSystemCalls::Current();
    struct stat status = {};
    // Standard input is examined even when BATCH is named. If that fstat fails with no BATCH,
    // mIsBatchKnown stays false and status stays zeroed, so IsBatchTheDayFile compares nothing.
    mIsBatchKnown = calls.fstat(STDIN_FILENO, &status) == 0;
    if (!inOperands.empty() && inOperands.front() != "-")
    {
        const std::string& path = inOperands.front();
        mBatchName = path;
        // The file is opened only when WhyUnreadable finds nothing.
        std::string why = CFileRereading::WhyUnreadable(path);
        if (why.empty())
            why = mBatchFile.Open(path, status);
        if (!why.empty())
        {
            mErr << kToolName << ": " << path << ": cannot be read: " << why << '\n';
            return false;
        }
        mIsBatchKnown = true;
        mBatch = &mBatchFileStream;
    }
    // status is the variable handed to mBatchFile.Open, so for a named batch these come from what
    // Open left there, else from standard input's fstat.
    mBatchDevice = status.st_dev;
    mBatchInode = status.st_ino;
    return true;
}

bool CImportVerb::OpenDayFile()
{
    // The window and controller are linked both ways before anything runs on the controller.
    mWindow = std::make_unique<CHeadlessWindow>(mFunction, mMode);
    mController = CFunctionTable::CreateController(mFunction, mWindow->GetGlue());
    mWindow->SetController(mController.get());
    // Set before OpenFile, so the day's file is looked for in --folder.
    if (!mFolder.empty())
        mController->SetDataFolder(mFolder.c_str());

    mController->OpenFile();
    // Messages are told whether or not the file opened. isTold keeps the generic message below
    // from repeating what the window said.
    const bool isTold = TellMessages();
    if (mController->IsFileOpen())
        return true;
    // The window only sounds the warning when the mode's command could not
    // be written; the tool must say why it stops.
    if (!isTold)
        mErr << kToolName << ": " << mController->GetFilePath()
             << ": could not be written: nothing is imported\n";
    return false;
}

bool CImportVerb::IsBatchTheDayFile() const
{
    if (!mIsBatchKnown)
        return false;
    struct stat dayFileStatus = {};
    if (CFSCSystemCalls::Current().stat(mController->GetFilePath(), &dayFileStatus) != 0)
    {
        // Unless told apart, the batch might be the day's file.
        mErr << kToolName << ": " << mController->GetFilePath()
             << ": cannot be told apart from the batch: " << std::strerror(errno)
             << ": nothing is imported\n";
        return true;
    }
    // The same device and inode mean the same file, e.g. the day's file redirected as standard
    // input.
    if (dayFileStatus.st_dev != mBatchDevice || dayFileStatus.st_ino != mBatchInode)
        return false;
    mErr << kToolName << ": " << mBatchName
         << " is the day's file the entries would be written to: nothing is imported\n";
    return true;
}

const char* CImportVerb::ImportLine(const CBatchReader::Line& inLine)
{
    // Length is checked before characters, so a long line with bad bytes is refused as too long.
    if (inLine.IsTooLong())
        return kRefusedTooLong;
    if (inLine.mHasInvalidCharacter)
        return kRefusedInvalidCharacter;

    // The array is zero-filled, so the copied text is followed by nulls for HandleEntry and
    // IsCommand.
    char entry[kEntryFieldSize] = {};
    std::memcpy(entry, inLine.mText.data(), inLine.mText.size());
    // This is cleared before every entry so that the previous line's warning is not taken as this
    // one's.
    mWindow->ClearEntryWarning();
    const bool consumed = mController->HandleEntry(entry);
    TellMessages();
    // A window warning wins over the not-written checks; its number indexes kEntryWarningTexts.
    if (mWindow->GetEntryWarning() != kNone16)
        return kEntryWarningTexts[mWindow->GetEntryWarning()];
    // A barcode says itself whether it reached the file. A command's mode
    // line is written inside the window's SetMode, so there a beep is the
    // only sign. A file that could not be reopened took nothing either.
    if (!consumed || (IsCommand(entry) && mWindow->GetBeepCount() > 0) ||
        !mController->IsFileOpen())
        return kRefusedNotWritten;
    return nullptr;
}

bool CImportVerb::TellMessages()
{
    // TakeMessages empties the window's queue, so each message is told once.
    const std::vector<CHeadlessWindow::Message> messages = mWindow->TakeMessages();
    for (const CHeadlessWindow::Message& shown : messages)
        mErr << kToolName << ": " << shown.mText << '\n';
    return !messages.empty();
}
