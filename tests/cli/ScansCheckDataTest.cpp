// corvale-scans check on every scan file case of tests/data/<function-name>/<case-name>/
// (format in tests/data/README.md): the tool must say what the window's
// re-reading says, as text and as JSON.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CrossPlatform/CFunctionTable.h"
#include "support/CProcess.h"
#include "support/CTempFolder.h"

namespace
{

namespace fs = std::filesystem;

struct DataCase
{
    // mFunctionName is the name of the folder directly under tests/data, which CheckCase looks up
    // in CFunctionTable. mFolder is the full path of the case folder and is also the sort key in
    // FindCases.
    std::string mFunctionName;
    std::string mFolder;
};

// CORVALE_SOURCE_DIR when the environment has it, else the source folder that
// the build folder of the tool records.
std::string SourceFolder()
{
    // The environment variable wins. The build cache is read only when it is unset.
    if (const char* source = std::getenv("CORVALE_SOURCE_DIR"))
        return source;
    // The cache file is looked for in the folder that holds the tool binary.
    const fs::path cache = fs::path(CORVALE_SCANS_BINARY).parent_path() / "CMakeCache.txt";
    std::istringstream lines(CTempFolder::ReadFile(cache.string()));
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    std::string line;
    while (std::getline(lines, line))
    {
        // Only a line that starts with the key counts, and the rest of that line is the path. For
        // example, "CMAKE_HOME_DIRECTORY:INTERNAL=/src" gives "/src".
        if (line.compare(0, key.size(), key) == 0)
            return line.substr(key.size());
    }
    // With no variable and no matching line the result is empty. FindCases then looks under the
    // relative path tests/data, and the test's failure message shows the folder as "".
    return std::string();
}

std::vector<DataCase> FindCases()
{
    std::vector<DataCase> cases;
    const fs::path data = fs::path(SourceFolder()) / "tests" / "data";
    // A missing data folder gives no cases. The test turns that into a failed assertion instead of
    // letting directory_iterator throw.
    if (!fs::is_directory(data))
        return cases;
    for (const auto& function : fs::directory_iterator(data))
    {
        // Plain files beside the function folders, such as README.md, are skipped.
        if (!function.is_directory())
            continue;
        for (const auto& folder : fs::directory_iterator(function.path()))
        {
            // Only entries that hold an input.txt become cases. Any other entry of a function
            // folder is passed over without a word.
            if (!fs::exists(folder.path() / "input.txt"))
                continue;
            cases.push_back({function.path().filename().string(), folder.path().string()});
        }
    }
    // directory_iterator gives no set order. Sorting by full path makes the run order stable and
    // keeps the cases of one function together.
    std::sort(cases.begin(), cases.end(),
              [](const DataCase& inLeft, const DataCase& inRight)
              { return inLeft.mFolder < inRight.mFolder; });
    return cases;
}

struct Expected
{
    // All values stay as the raw text after the key. mPrimary and mSecondary are pasted unquoted
    // into the expected JSON and are parsed as numbers only for the text verdict.
    std::string mStatus;
    std::string mPrimary;
    std::string mSecondary;
    std::string mMessage;
    // Holds one entry per "scan:" line, in file order. CheckCase requires exactly 13 of them.
    std::vector<std::string> mScans;
};

// The fields in their documented order; "target" (circulation only) is not
// part of what the tool reports.
Expected ReadExpected(const std::string& inPath)
{
    Expected expected;
    std::istringstream lines(CTempFolder::ReadFile(inPath));
    std::string line;
    while (std::getline(lines, line))
    {
        // The split is at the first colon, so a message may itself contain colons. A line without
        // a colon is ignored.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        // Only one leading space is dropped: "status: ok" gives "ok", while "message:  x" keeps
        // one space.
        if (!value.empty() && value[0] == ' ')
            value.erase(0, 1);
        // Unknown keys are ignored. For any key other than scan, a repeated line overwrites the
        // earlier value.
        if (key == "status")
            expected.mStatus = value;
        else if (key == "primary")
            expected.mPrimary = value;
        else if (key == "secondary")
            expected.mSecondary = value;
        else if (key == "message")
            expected.mMessage = value;
        else if (key == "scan")
            expected.mScans.push_back(value);
    }
    return expected;
}

// Scan lines and messages are printable ASCII: only the quote and the
// backslash need escaping.
std::string Json(const std::string& inText)
{
    // For example, a"b becomes "a\"b", with the quotes around it added.
    std::string json = "\"";
    for (const char c : inText)
    {
        if (c == '"' || c == '\\')
            json += '\\';
        json += c;
    }
    return json + "\"";
}

std::string Counters(const char* inFormat, const std::string& inCount)
{
    char line[128];
    // inFormat must take exactly one int. std::stoi throws when the count text is empty or not a
    // number, which fails the test with an exception. The result is cut at 127 characters.
    std::snprintf(line, sizeof line, inFormat, std::stoi(inCount));
    return line;
}

void CheckCase(const DataCase& inCase)
{
    const Expected expected = ReadExpected(inCase.mFolder + "/expected.txt");
    // An ASSERT failure here returns from CheckCase only, so EveryDataFolder still goes on to the
    // next case.
    ASSERT_TRUE(expected.mStatus == "ok" || expected.mStatus == "corrupt") << expected.mStatus;
    // There must be thirteen scan lines even when fewer scans were made; empty values stand for
    // the slots never written.
    ASSERT_EQ(expected.mScans.size(), 13u);
    std::uint16_t function = 0;
    // The folder name must be a function name the table knows; function receives its index for
    // Get.
    ASSERT_TRUE(CFunctionTable::FindByName(inCase.mFunctionName.c_str(), function));
    const CFunctionInfo& info = CFunctionTable::Get(function);

    // As the day's file of its function, so that plain check finds the function by the name.
    CTempFolder home;
    const std::string bytes = CTempFolder::ReadFile(inCase.mFolder + "/input.txt");
    // The name is the function's file name base, then a fixed date, then ".txt". Plain check, run
    // without --function, must infer the function from this name alone.
    const std::string file = home.File(std::string(info.mFileNameBase) + "2026-03-05.txt");
    CTempFolder::WriteFile(file, bytes);

    // The JSON run names the function with --function, while the text run relies on the file name,
    // so both ways of choosing a function are covered. Using the temporary folder as HOME and
    // working directory keeps the user's own preferences out of the run.
    const CProcess::Result json = CProcess::Run(
        {CORVALE_SCANS_BINARY, "check", "--function", inCase.mFunctionName, "--json", file}, "",
        home.Path(), {{"HOME", home.Path()}});
    const CProcess::Result text = CProcess::Run({CORVALE_SCANS_BINARY, "check", file}, "",
                                                home.Path(), {{"HOME", home.Path()}});

    // A corrupt file exits with 1. Exit 2 is kept for files that cannot be checked at all.
    const int exitCode = expected.mStatus == "ok" ? 0 : 1;
    // primary and secondary go in unquoted, so expected.txt must hold them as JSON numbers. The
    // whole line is compared as one string, so the field order must match the tool's exactly.
    std::string line = "{\"file\":" + Json(file) + ",\"function\":" + Json(inCase.mFunctionName) +
                       ",\"status\":" + Json(expected.mStatus) +
                       ",\"primary\":" + expected.mPrimary +
                       ",\"secondary\":" + expected.mSecondary +
                       ",\"message\":" + Json(expected.mMessage) + ",\"scans\":[";
    for (std::size_t i = 0; i < expected.mScans.size(); ++i)
        line += (i == 0 ? "" : ",") + Json(expected.mScans[i]);
    line += "]}\n";
    EXPECT_EQ(json.mExitCode, exitCode);
    EXPECT_EQ(json.mOut, line);
    EXPECT_EQ(json.mErr, "");

    // A corrupt verdict carries the message verbatim; counters are printed only for ok.
    std::string verdict = "corrupt: " + expected.mMessage;
    if (expected.mStatus == "ok")
    {
        verdict = "ok: " + Counters(info.mPrimaryFormat, expected.mPrimary);
        // A function with a null secondary format prints one counter in the text verdict, even
        // though its JSON still carries a secondary value.
        if (info.mSecondaryFormat != nullptr)
            verdict += ", " + Counters(info.mSecondaryFormat, expected.mSecondary);
    }
    EXPECT_EQ(text.mExitCode, exitCode);
    EXPECT_EQ(text.mOut, file + ": " + verdict + "\n");
    EXPECT_EQ(text.mErr, "");

    // Nothing written: the file as it was and nothing beside it.
    EXPECT_EQ(CTempFolder::ReadFile(file), bytes);
    // Exactly one entry means the run left only the case file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.Path()), fs::directory_iterator()), 1);
}

TEST(CheckDataTest, EveryDataFolder)
{
    const std::vector<DataCase> cases = FindCases();
    // The message names the folder that was searched, which is empty when neither source gave one.
    ASSERT_FALSE(cases.empty()) << "no tests/data under \"" << SourceFolder() << "\"";
    for (const DataCase& test : cases)
    {
        // All cases run inside one test, so the trace tags each failure with its case folder.
        SCOPED_TRACE(test.mFolder);
        CheckCase(test);
    }
}

} // namespace
