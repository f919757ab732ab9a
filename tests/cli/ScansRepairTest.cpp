// corvale-scans repair, run as a real process on real files: a last line cut
// short removed with the file kept beside it, everything else refused and
// left as it was, and a file another process holds refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "support/CProcess.h"
#include "support/CTempFolder.h"

namespace
{

CProcess::Result RunTool(const CTempFolder& inHome, std::vector<std::string> inArguments)
{
    inArguments.insert(inArguments.begin(), CORVALE_SCANS_BINARY);
    return CProcess::Run(inArguments, "", inHome.Path(), {{"HOME", inHome.Path()}});
}

// Sorted, so comparisons do not depend on directory order. Tests compare the result with just the
// file's name to prove no .before-repair copy was made.
std::vector<std::string> FolderEntries(const std::string& inFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(inFolder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A day long past, so the file is opened by name and not as today's file.
const std::string kName = "LibraryCirculation2007-03-05.txt";
// Four whole CRLF lines, reported below as 2 scans and 2 command lines; everything after them is
// the damage.
const std::string kKept = "%C127L\r\n200\r\n%C123H\r\nP12\r\n";

TEST(ScansRepair, RemovesTheLineCutShortAndKeepsTheFileAsItWasBesideIt)
{
    CTempFolder home;
    const std::string path = home.File(kName);
    // "3100000" has no line ending: the 7 bytes the report names.
    const std::string torn = kKept + "3100000";
    CTempFolder::WriteFile(path, torn);

    // --dry-run speaks in "would" and changes nothing: same bytes, and no copy beside the file.
    const CProcess::Result dry = RunTool(home, {"repair", "--dry-run", kName});
    EXPECT_EQ(dry.mExitCode, 0) << dry.mErr;
    EXPECT_EQ(dry.mOut, kName +
                            ": would repair: would remove the last line cut short, "
                            "\"3100000\" (7 bytes); would keep 2 scans and 2 command lines "
                            "before it; would keep the file as it was in " +
                            kName + ".before-repair\n");
    EXPECT_EQ(CTempFolder::ReadFile(path), torn);
    EXPECT_EQ(FolderEntries(home.Path()), std::vector<std::string>{kName});

    // The file is cut back to kKept, and the torn bytes go into the .before-repair copy.
    const CProcess::Result repaired = RunTool(home, {"repair", kName});
    EXPECT_EQ(repaired.mExitCode, 0) << repaired.mErr;
    EXPECT_EQ(repaired.mOut, kName +
                                 ": repaired: removed the last line cut short, \"3100000\" "
                                 "(7 bytes); kept 2 scans and 2 command lines before it; the "
                                 "file as it was is in " +
                                 kName + ".before-repair\n");
    EXPECT_EQ(repaired.mErr, "");
    EXPECT_EQ(CTempFolder::ReadFile(path), kKept);
    EXPECT_EQ(CTempFolder::ReadFile(path + ".before-repair"), torn);

    // The copy is no day's file: check, given the folder's files, passes it by name.
    const CProcess::Result check = RunTool(home, {"check", kName});
    // The repaired file checks clean; the copy's name does not end in a day's .txt, so check
    // refuses it with 2.
    EXPECT_EQ(check.mExitCode, 0) << check.mOut;
    const CProcess::Result copyChecked = RunTool(home, {"check", kName + ".before-repair"});
    EXPECT_EQ(copyChecked.mExitCode, 2);

    // Sound now: nothing more to do.
    const CProcess::Result again = RunTool(home, {"repair", kName});
    // Repairing a sound file is exit 0 and leaves its bytes alone.
    EXPECT_EQ(again.mExitCode, 0);
    EXPECT_EQ(again.mOut, kName + ": sound: nothing to repair\n");
    EXPECT_EQ(CTempFolder::ReadFile(path), kKept);
}

TEST(ScansRepair, OtherDamageIsRefusedNamedAndLeftAsItIs)
{
    const struct
    {
        const char* mName;
        std::string mBytes;
        std::string mSaid;
    } cases[] = {
        {"a bad line in the middle", "1001\r\nP12\r\n1003\r\n10",
         "Expected to find a Copy, but found a Patron instead (Line 2)."},
        {"a torn line that is not last", std::string("1001\r\n10\0\0\r\n1003\r\n", 14),
         "A scan was found that contains invalid characters (Line 2)."},
        {"an over-long last line", "1001\r\n" + std::string(51, '9'),
         "A scan was found that contains more than the maximum number of characters allowed "
         "(Line 2)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        CTempFolder home;
        const std::string name = "LibraryInventory2007-03-05.txt";
        CTempFolder::WriteFile(home.File(name), c.mBytes);
        // Each case runs as a dry run and as a real repair with --function given. Both refuse with
        // exit 1 and the parser's own words, and neither changes the file or adds a copy.
        for (const char* option : {"--dry-run", "--function=library-inventory"})
        {
            const CProcess::Result result = RunTool(home, {"repair", option, name});
            EXPECT_EQ(result.mExitCode, 1);
            EXPECT_EQ(result.mOut, name +
                                       ": not repaired: the damage is not only a last line cut "
                                       "short: " +
                                       c.mSaid + "\n");
            EXPECT_EQ(CTempFolder::ReadFile(home.File(name)), c.mBytes);
            EXPECT_EQ(FolderEntries(home.Path()), std::vector<std::string>{name});
        }
    }
}

TEST(ScansRepair, AFileAnotherProcessHoldsIsRefused)
{
    CTempFolder home;
    const std::string path = home.File(kName);
    const std::string torn = kKept + "31";
    CTempFolder::WriteFile(path, torn);
    // held as the window holds its day's file; the tool is another process
    CFSCFile holder(path.c_str());
    holder.Open();

    const CProcess::Result held = RunTool(home, {"repair", kName});
    EXPECT_EQ(held.mExitCode, 1);
    EXPECT_EQ(held.mOut, kName + ": not repaired: in use by another program (Corvale Remote or an "
                                 "import holds it)\n");
    EXPECT_EQ(CTempFolder::ReadFile(path), torn);
    EXPECT_EQ(FolderEntries(home.Path()), std::vector<std::string>{kName});

    // Once the holder closes, the same repair succeeds and removes "31".
    holder.Close();
    EXPECT_EQ(RunTool(home, {"repair", kName}).mExitCode, 0);
    EXPECT_EQ(CTempFolder::ReadFile(path), kKept);
}

TEST(ScansRepair, AnImportIntoAFileCutShortNamesTheWayOut)
{
    CTempFolder home;
    // Builds today's local name, so the import opens this torn file instead of starting a new one.
    const CFSCPlatform::Date date = CFSCPlatform::GetLocalDate();
    char name[64];
    std::snprintf(name, sizeof name, "LibraryInventory%04d-%02d-%02d.txt", date.mYear, date.mMonth,
                  date.mDay);
    const std::string torn = "1001\r\n31";
    CTempFolder::WriteFile(home.File(name), torn);

    // 1002 is offered, but the torn last line stops the import. The exit is 2, the error names the
    // repair command, and the file's bytes stay as they were.
    CProcess::Result result = CProcess::Run({CORVALE_SCANS_BINARY, "import", "--function",
                                             "library-inventory", "--folder", home.Path() + "/"},
                                            "1002\n", home.Path(), {{"HOME", home.Path()}});
    EXPECT_EQ(result.mExitCode, 2);
    EXPECT_NE(result.mErr.find("End of file reached prematurely. (Line 2)."), std::string::npos)
        << result.mErr;
    EXPECT_NE(result.mErr.find("corvale-scans: the last line, \"31\", was cut short and never "
                               "recorded as a scan; \"corvale-scans repair FILE\" removes it\n"),
              std::string::npos)
        << result.mErr;
    EXPECT_EQ(CTempFolder::ReadFile(home.File(name)), torn);
}

TEST(ScansRepair, UsageAndFilesThatCannotBeHad)
{
    CTempFolder home;
    CTempFolder::WriteFile(home.File(kName), kKept + "3");
    CTempFolder::WriteFile(home.File("scans.txt"), kKept + "3");

    // Exit 2 with no file given, and with more than one file, even the same name twice.
    EXPECT_EQ(RunTool(home, {"repair"}).mExitCode, 2);
    EXPECT_EQ(RunTool(home, {"repair", kName, kName}).mExitCode, 2);
    // This inventory file is never written in this test.
    const CProcess::Result missing = RunTool(home, {"repair", "LibraryInventory2007-03-05.txt"});
    EXPECT_EQ(missing.mExitCode, 2);
    EXPECT_NE(missing.mErr.find("not repaired: cannot be opened: No such file"), std::string::npos)
        << missing.mErr;
    // scans.txt has no day's name, so --function is required, and the file is left untouched.
    const CProcess::Result unnamed = RunTool(home, {"repair", "scans.txt"});
    EXPECT_EQ(unnamed.mExitCode, 2);
    EXPECT_NE(unnamed.mErr.find("--function"), std::string::npos) << unnamed.mErr;
    EXPECT_EQ(CTempFolder::ReadFile(home.File("scans.txt")), kKept + "3");

    // With the function given, a file named otherwise is repaired and keeps its copy beside it.
    const CProcess::Result named =
        RunTool(home, {"repair", "--function", "library-circulation", "scans.txt"});
    EXPECT_EQ(named.mExitCode, 0) << named.mOut << named.mErr;
    EXPECT_EQ(CTempFolder::ReadFile(home.File("scans.txt")), kKept);
    EXPECT_EQ(CTempFolder::ReadFile(home.File("scans.txt.before-repair")), kKept + "3");
}

} // namespace
