// corvale-scans check, run as a real process on real files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/CProcess.h"
#include "support/CTempFolder.h"

namespace
{

// The binary is put in front, so callers pass only the verb and its arguments. inArguments is
// taken by value, so the insert leaves the caller's vector alone. Standard input is empty, and
// both HOME and the working directory are the temporary folder.
CProcess::Result RunTool(const CTempFolder& inHome, std::vector<std::string> inArguments)
{
    inArguments.insert(inArguments.begin(), CORVALE_SCANS_BINARY);
    return CProcess::Run(inArguments, "", inHome.Path(), {{"HOME", inHome.Path()}});
}

// Every line, the last one included, ends with CRLF; an empty list gives no bytes.
std::string Lines(const std::vector<std::string>& inLines)
{
    std::string bytes;
    for (const std::string& line : inLines)
        bytes += line + "\r\n";
    return bytes;
}

std::vector<std::string> FolderEntries(const std::string& inFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(inFolder))
        names.push_back(entry.path().filename().string());
    // Sorting makes the comparison independent of the directory's order.
    std::sort(names.begin(), names.end());
    return names;
}

// The end of a JSON line: the thirteen previous scans, newest first, "" for
// the slots never written.
std::string ScansJson(const std::vector<std::string>& inScans)
{
    std::string json = "\"scans\":[";
    // There are always exactly thirteen slots: extra scans are dropped and missing ones become "".
    // For example, two scans give their two texts followed by eleven empty strings. The texts are
    // not escaped, so they must hold no quote or backslash.
    for (std::size_t slot = 0; slot < 13; ++slot)
    {
        json += slot == 0 ? "\"" : ",\"";
        json += slot < inScans.size() ? inScans[slot] : "";
        json += "\"";
    }
    return json + "]}\n";
}

struct CheckCase
{
    const char* mName;
    const char* mFileName; // names the function unless mFunction does
    const char* mFunction; // empty: from the file name
    std::string mBytes;
    std::string mText; // after "FILE: "
    std::string mJson; // after "{\"file\":\"FILE\","
    // The expected exit code is 0 for ok and 1 for corrupt.
    int mExitCode;
};

// In CirculationByName the scans run newest first, so the last batch line, 13, leads as "Copy 13
// checked in". LineReaderError leaves the final line without a line end and expects the
// premature-end message. The single-counter cases still show secondary 0 in JSON but no second
// counter in text.
const CheckCase kCheckCases[] = {
    {"CirculationByName", "LibraryCirculation2007-03-05.txt", "",
     Lines({"%C123H", "P1234", "11", "12", "%C127L", "13"}), "ok: Checkins: 1, Checkouts: 2\n",
     "\"function\":\"library-circulation\",\"status\":\"ok\",\"primary\":1,\"secondary\":2,"
     "\"message\":\"\"," +
         ScansJson({"Copy 13 checked in", "Ready to check in", "Copy 12 checked out to P1234",
                    "Copy 11 checked out to P1234", "Patron P1234 scanned", "Ready to check out"}),
     0},
    {"CorruptByFunctionOption", "scans.txt", "library-circulation", Lines({"%C127L", "11", "P5"}),
     "corrupt: Expected to find a Copy or Command, but found a Patron instead (Line 3).\n",
     "\"function\":\"library-circulation\",\"status\":\"corrupt\",\"primary\":0,\"secondary\":0,"
     "\"message\":\"Expected to find a Copy or Command, but found a Patron instead (Line 3).\"," +
         ScansJson({"Copy 11 checked in", "Ready to check in"}),
     1},
    {"LineReaderError", "MediaCirculation2026-01-31.txt", "", "%C118S\r\n12",
     "corrupt: End of file reached prematurely. (Line 2).\n",
     "\"function\":\"media-circulation\",\"status\":\"corrupt\",\"primary\":0,\"secondary\":0,"
     "\"message\":\"End of file reached prematurely. (Line 2).\"," +
         ScansJson({"Ready to check in"}),
     1},
    {"InventoryOnlyOneCounter", "AssetItems2026-02-01.txt", "", Lines({"9001", "9002"}),
     "ok: Items scanned: 2\n",
     "\"function\":\"asset-items\",\"status\":\"ok\",\"primary\":2,\"secondary\":0,"
     "\"message\":\"\"," +
         ScansJson({"Item 9002 scanned", "Item 9001 scanned"}),
     0},
    // the option wins over a name that names another function
    {"OptionOverName", "LibraryInventory2026-02-01.txt", "patrons", Lines({"P1", "P2"}),
     "ok: Patrons scanned: 2\n",
     "\"function\":\"patrons\",\"status\":\"ok\",\"primary\":2,\"secondary\":0,"
     "\"message\":\"\"," +
         ScansJson({"Patron P2 scanned", "Patron P1 scanned"}),
     0},
};

class CheckCaseTest : public testing::TestWithParam<CheckCase>
{
};

TEST_P(CheckCaseTest, PrintsTheVerdictAsTextAndAsJson)
{
    const CheckCase& test = GetParam();
    CTempFolder home;
    const std::string file = home.File(test.mFileName);
    CTempFolder::WriteFile(file, test.mBytes);
    std::vector<std::string> text = {"check", file};
    std::vector<std::string> json = {"check", "--json", file};
    // An empty mFunction means the file name alone picks the function.
    if (test.mFunction[0] != '\0')
    {
        // The text run puts --function right after the verb and the JSON run puts it after the
        // file, so the option's position must not matter.
        text.insert(text.begin() + 1, {"--function", test.mFunction});
        json.push_back("--function");
        json.push_back(test.mFunction);
    }

    const CProcess::Result textResult = RunTool(home, text);
    const CProcess::Result jsonResult = RunTool(home, json);

    EXPECT_EQ(textResult.mExitCode, test.mExitCode);
    EXPECT_EQ(textResult.mOut, file + ": " + test.mText);
    EXPECT_EQ(textResult.mErr, "");
    EXPECT_EQ(jsonResult.mExitCode, test.mExitCode);
    // The path is inserted as it is, so this relies on the temporary path needing no JSON
    // escaping.
    EXPECT_EQ(jsonResult.mOut, "{\"file\":\"" + file + "\"," + test.mJson);
    // A check writes nothing: the file as it was, no preferences, no folder.
    EXPECT_EQ(CTempFolder::ReadFile(file), test.mBytes);
    // After both runs, only the scan file may be in the folder.
    EXPECT_EQ(FolderEntries(home.Path()), std::vector<std::string>{test.mFileName});
}

// Each instance is named after mName, so the names must be unique and valid as gtest test names.
INSTANTIATE_TEST_SUITE_P(Cases, CheckCaseTest, testing::ValuesIn(kCheckCases),
                         [](const testing::TestParamInfo<CheckCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

TEST(CheckTest, ReportsEveryFileAndExitsWithTheWorstVerdict)
{
    CTempFolder home;
    const std::string good = home.File("Patrons2026-03-01.txt");
    const std::string bad = home.File("Patrons2026-03-02.txt");
    const std::string missing = home.File("Patrons2026-03-03.txt");
    CTempFolder::WriteFile(good, Lines({"P1"}));
    CTempFolder::WriteFile(bad, Lines({"T1"}));

    // Files are reported in argument order, and the exit code is the worst verdict: one corrupt
    // file gives 1.
    const CProcess::Result corrupt = RunTool(home, {"check", good, bad});
    // The missing file goes to standard error only, the other files are still checked with the
    // same output, and exit 2 outranks 1.
    const CProcess::Result unreadable = RunTool(home, {"check", missing, good, bad});

    EXPECT_EQ(corrupt.mExitCode, 1);
    EXPECT_EQ(corrupt.mOut, good + ": ok: Patrons scanned: 1\n" + bad +
                                ": corrupt: Expected to find a Patron, but found a Copy instead "
                                "(Line 1).\n");
    EXPECT_EQ(unreadable.mExitCode, 2);
    EXPECT_EQ(unreadable.mOut, corrupt.mOut);
    EXPECT_NE(unreadable.mErr.find(missing), std::string::npos) << unreadable.mErr;
}

TEST(CheckTest, FilesThatCannotBeCheckedAreNamedOnStandardError)
{
    CTempFolder home;
    const std::string folder = home.File("Patrons2026-03-01.txt");
    const std::string unnamed = home.File("scans.txt");
    const std::string locked = home.File("AssetItems2026-03-01.txt");
    // These are a folder with a day's-file name, a file whose name names no function, and a file
    // that cannot be read. Each must give exit 2, nothing on standard output, and its path on
    // standard error.
    std::filesystem::create_directory(folder);
    CTempFolder::WriteFile(unnamed, Lines({"P1"}));
    CTempFolder::WriteFile(locked, Lines({"1"}));
    // Mode 0 takes away every permission, including read.
    chmod(locked.c_str(), 0);

    for (const std::string& path : {folder, unnamed, locked})
    {
        // If the file is still readable after chmod, that case is skipped instead of failed.
        if (path == locked && access(locked.c_str(), R_OK) == 0)
            continue; // running as root: every file can be read
        const CProcess::Result result = RunTool(home, {"check", path});
        EXPECT_EQ(result.mExitCode, 2) << path;
        EXPECT_EQ(result.mOut, "") << path;
        EXPECT_NE(result.mErr.find(path), std::string::npos) << result.mErr;
    }
}

TEST(CheckTest, EscapesTheFileNameInJson)
{
    CTempFolder home;
    // The name holds a quote, a backslash, a tab, the control byte 0x01, a valid two-byte UTF-8
    // sequence and a lone 0xFF byte.
    const std::string name = std::string("a\"b\\c\td\x01") + "\xC3\xA9" + "\xFF.txt";
    const std::string file = home.File(name);
    // An empty file checked as patrons is ok, so the exit code is 0.
    CTempFolder::WriteFile(file, "");

    const CProcess::Result result =
        RunTool(home, {"check", "--json", "--function", "patrons", file});

    EXPECT_EQ(result.mExitCode, 0);
    const std::string escaped = "a\\\"b\\\\c\\td\\u0001\xC3\xA9\\ufffd.txt";
    // Only the file field is compared, up to where the function field begins.
    EXPECT_EQ(result.mOut.substr(0, result.mOut.find(",\"function\"")),
              "{\"file\":\"" + home.Path() + "/" + escaped + "\"");
}

} // namespace
