// Re-reading the day's files of tests/data/<function-name>/<case-name>/: each
// input.txt is opened as the function's day's file and the outcome compared
// with expected.txt (format in tests/data/README.md).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "support/CScanSession.h"
#include "support/CTempFolder.h"

namespace
{

namespace fs = std::filesystem;

// One case's expected.txt; mHasTarget tells whether the optional last line, target, was present.
struct Expected
{
    std::string mStatus;
    std::int32_t mPrimary = 0;
    std::int32_t mSecondary = 0;
    std::string mMessage;
    std::vector<std::string> mScans;
    bool mHasTarget = false;
    std::string mTarget;
};

// "key: value" (or "key:" with an empty value), keys in the documented order.
bool ParseExpected(const std::string& inText, Expected& outExpected, std::string& outError)
{
    std::vector<std::pair<std::string, std::string>> fields;
    std::istringstream lines(inText);
    std::string line;
    while (std::getline(lines, line))
    {
        // The trailing CR is removed so expected.txt files with CRLF line ends parse the same as
        // LF ones.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t colon = line.find(':');
        // Any line without a colon, an empty one included, fails the whole file.
        if (colon == std::string::npos)
        {
            outError = "no key in line \"" + line + "\"";
            return false;
        }
        std::string value = line.substr(colon + 1);
        // Only one space after the colon is dropped, so "scan:  x" keeps " x" as its value.
        if (!value.empty() && value[0] == ' ')
            value.erase(0, 1);
        fields.emplace_back(line.substr(0, colon), value);
    }

    // The required order is status, primary, secondary, message, then one "scan" line per display
    // slot. A target line is accepted only as exactly one extra line at the end.
    std::vector<std::string> keys = {"status", "primary", "secondary", "message"};
    keys.insert(keys.end(), kPreviousScanCount, "scan");
    if (fields.size() == keys.size() + 1)
        keys.push_back("target");
    if (fields.size() != keys.size())
    {
        outError = "expected " + std::to_string(keys.size()) + " lines, found " +
                   std::to_string(fields.size());
        return false;
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        if (fields[i].first != keys[i])
        {
            outError = "line " + std::to_string(i + 1) + " should be \"" + keys[i] + ":\"";
            return false;
        }
    }

    outExpected.mStatus = fields[0].second;
    // A count that is not a number makes std::stoi throw std::invalid_argument rather than return
    // false; gtest then reports the exception.
    outExpected.mPrimary = std::stoi(fields[1].second);
    outExpected.mSecondary = std::stoi(fields[2].second);
    outExpected.mMessage = fields[3].second;
    for (std::size_t i = 0; i < kPreviousScanCount; ++i)
        outExpected.mScans.push_back(fields[4 + i].second);
    outExpected.mHasTarget = keys.back() == "target";
    if (outExpected.mHasTarget)
        outExpected.mTarget = fields.back().second;
    return true;
}

std::vector<fs::path> FindCaseFolders(const fs::path& inDataFolder)
{
    std::vector<fs::path> folders;
    for (const fs::directory_entry& function : fs::directory_iterator(inDataFolder))
    {
        // Plain files at the top level are skipped; only folders named after functions hold cases.
        if (!function.is_directory())
            continue;
        // Folders without input.txt are cases of the command-line tool's
        // other commands.
        for (const fs::directory_entry& scanCase : fs::directory_iterator(function.path()))
        {
            if (scanCase.is_directory() && fs::exists(scanCase.path() / "input.txt"))
                folders.push_back(scanCase.path());
        }
    }
    // directory_iterator gives no fixed order, so the list is sorted to keep the run order and
    // failure output stable.
    std::sort(folders.begin(), folders.end());
    return folders;
}

void CheckCase(const fs::path& inFolder)
{
    // The case's parent folder names the function, and that name has to be found in
    // CFunctionTable.
    const std::string functionName = inFolder.parent_path().filename().string();
    std::uint16_t function = kNone16;
    ASSERT_TRUE(CFunctionTable::FindByName(functionName.c_str(), function))
        << "no function is named " << functionName;

    Expected expected;
    std::string error;
    ASSERT_TRUE(
        ParseExpected(CTempFolder::ReadFile((inFolder / "expected.txt").string()), expected, error))
        << "expected.txt: " << error;
    const std::string input = CTempFolder::ReadFile((inFolder / "input.txt").string());

    // Every case runs in check-in mode; the appended command and the "Ready to check in" line
    // below depend on that.
    CScanSession session(function, kModeCheckIn);
    session.WriteDayFile(input);

    // Read-only, the state re-reading rebuilds, line for line.
    const bool isClean = session.ChooseToCheck();
    // Every check below is tagged "checked" or "opened" so a failure shows which of the two reads
    // it came from.
    EXPECT_EQ(isClean ? "ok" : "corrupt", expected.mStatus) << "checked";
    EXPECT_EQ(session.LastMessage(), expected.mMessage) << "checked";
    EXPECT_EQ(session.Controller().mPrimaryCount, expected.mPrimary) << "checked";
    EXPECT_EQ(session.Controller().mSecondaryCount, expected.mSecondary) << "checked";
    EXPECT_EQ(session.DisplayLines(), expected.mScans) << "checked";
    if (expected.mHasTarget)
    {
        EXPECT_EQ(session.Target(), expected.mTarget) << "checked";
    }
    // The read-only check must leave the input byte for byte.
    EXPECT_EQ(session.DayFileBytes(), input) << "checking wrote to the file";

    // Chosen in the window: the same state, and a circulation file that
    // re-read cleanly gains the check-in command, whose display line is the
    // newest; the oldest expected line has scrolled out.
    session.Window().ClearEvents();
    session.Choose();
    const bool isOpen = session.Controller().IsFileOpen();
    EXPECT_EQ(isOpen ? "ok" : "corrupt", expected.mStatus) << "opened";
    EXPECT_EQ(session.LastMessage(), expected.mMessage) << "opened";
    EXPECT_EQ(session.Controller().mPrimaryCount, expected.mPrimary) << "opened";
    EXPECT_EQ(session.Controller().mSecondaryCount, expected.mSecondary) << "opened";
    if (expected.mHasTarget)
    {
        EXPECT_EQ(session.Target(), expected.mTarget) << "opened";
    }

    std::string appended;
    // A command is appended only when the file opened and the function has commands;
    // inventory-style functions append nothing, so the file must equal the input.
    if (isOpen && session.Controller().GetCommandCount() > 0)
    {
        CommandEntry command;
        session.Controller().GetCommand(kModeCheckIn, command);
        char commandString[kEntryFieldSize];
        CController::GetCommandString(command.mCommand, commandString);
        appended = std::string(commandString) + "\r\n";
    }
    EXPECT_EQ(session.DayFileBytes(), input + appended) << "opened";

    // For example, with kPreviousScanCount slots the oldest expected line drops off the end and
    // "Ready to check in" becomes the first.
    std::vector<std::string> scans = expected.mScans;
    if (!appended.empty())
    {
        scans.pop_back();
        scans.insert(scans.begin(), "Ready to check in");
    }
    EXPECT_EQ(session.DisplayLines(), scans) << "opened";
}

TEST(ScanFileCases, EveryDataFolder)
{
    const char* sourceDirectory = std::getenv("CORVALE_SOURCE_DIR");
    // The environment variable has to name the source tree so the data folder can be found from
    // the build directory.
    ASSERT_NE(sourceDirectory, nullptr) << "CORVALE_SOURCE_DIR names the source tree";
    const std::vector<fs::path> folders =
        FindCaseFolders(fs::path(sourceDirectory) / "tests" / "data");
    // An empty list fails, so a wrong path cannot pass as zero cases.
    ASSERT_FALSE(folders.empty());

    for (const fs::path& folder : folders)
    {
        SCOPED_TRACE(folder.parent_path().filename().string() + "/" + folder.filename().string());
        CheckCase(folder);
    }
}

} // namespace
