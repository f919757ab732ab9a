// corvale-scans export and reconcile, run as real processes on files the
// tool itself wrote as the window writes them, and on files named otherwise.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/CProcess.h"
#include "support/CTempFolder.h"

namespace
{

// Runs the binary directly, with no shell, in inHome as its working folder and with HOME set to
// inHome. inInput becomes its standard input. inArguments comes by value so the binary can be put
// at its front.
CProcess::Result RunTool(const CTempFolder& inHome, std::vector<std::string> inArguments,
                         const std::string& inInput = "")
{
    inArguments.insert(inArguments.begin(), CORVALE_SCANS_BINARY);
    return CProcess::Run(inArguments, inInput, inHome.Path(), {{"HOME", inHome.Path()}});
}

// The only file of inFolder.
std::string OnlyFile(const std::string& inFolder)
{
    // Collects the entry names in directory order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(inFolder))
        names.push_back(entry.path().filename().string());
    // EXPECT rather than ASSERT, because the function returns a value. With no file it returns an
    // empty name, so the caller fails later on a path that does not exist; with several files the
    // one returned is whichever came first.
    EXPECT_EQ(names.size(), 1u);
    return names.empty() ? std::string() : names.front();
}

struct ImportedCase
{
    const char* mName;
    const char* mFunction;
    const char* mMode;
    std::string mBatch;
    std::vector<std::string> mRecords; // "line,action,target,barcode"
};

// What the window writes around the entries (the mode's command at opening,
// a new patron ending the last one's check-out) shows in the lines, never as
// a record.
const ImportedCase kImportedCases[] = {
    {"NewPatronEndsTheLastCheckOut",
     "library-circulation",
     "check-out",
     "P1\n11\n12\nP2\n13\n%C127L\n11\n",
     {"3,check-out,P1,11", "4,check-out,P1,12", "7,check-out,P2,13", "9,check-in,,11"}},
    {"TeacherThenPatron",
     "textbook-circulation",
     "check-out-to-teacher",
     "P9\nX1\n%c125j\nP8\nX2\nT3\n",
     {"3,check-out-to-teacher,P9,X1", "6,check-out,P8,X2", "7,check-out,P8,T3"}},
    {"LocationUntilTheCommand",
     "asset-circulation",
     "check-out-to-location",
     "ROOM 4\n7001\n7002\n%C122R\nROOM 5\n7003\n",
     {"3,check-out-to-location,ROOM 4,7001", "4,check-out-to-location,ROOM 4,7002",
      "7,check-out-to-location,ROOM 5,7003"}},
    {"MediaChecksInOnly",
     "media-circulation",
     "check-in",
     "T1\n2\n",
     {"2,check-in,,T1", "3,check-in,,2"}},
    {"PatronsAreScans", "patrons", "check-in", "P1\n77\n", {"1,scan,,P1", "2,scan,,77"}},
};

// Plain parameterised fixture; each case builds its own temporary home.
class ExportImportedTest : public testing::TestWithParam<ImportedCase>
{
};

TEST_P(ExportImportedTest, RecordsWhatTheFileSays)
{
    const ImportedCase& test = GetParam();
    CTempFolder home;
    const std::string folder = home.File("scans");
    // The folder is made fresh, so OnlyFile can check that the import wrote exactly one file into
    // it.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const CProcess::Result imported = RunTool(
        home, {"import", "--function", test.mFunction, "--mode", test.mMode, "--folder", folder},
        test.mBatch);
    ASSERT_EQ(imported.mExitCode, 0) << imported.mErr;
    // The name is taken from the folder, because import picks it itself.
    const std::string name = OnlyFile(folder);
    // Export echoes the path as given into the file column, so the expected records use this same
    // full path.
    const std::string file = folder + "/" + name;
    // the day the import opened the file, from its name
    const std::string day = name.substr(name.size() - 14, 10);

    // CSV is the default format; the JSON run uses the "--format=json" spelling, while other tests
    // pass the value as a separate argument.
    const CProcess::Result csv = RunTool(home, {"export", file});
    const CProcess::Result json = RunTool(home, {"export", "--format=json", file});

    // CSV rows end in CRLF, the header included.
    std::string records = "file,line,function,action,target,barcode,date\r\n";
    std::string lines;
    for (const std::string& record : test.mRecords)
    {
        records += file + "," + record.substr(0, record.find(',')) + "," + test.mFunction +
                   record.substr(record.find(',')) + "," + day + "\r\n";
        // Splits on every comma, so an empty target stays a field: "9,check-in,,11" gives
        // {"9","check-in","","11"}.
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t comma; (comma = record.find(',', start)) != std::string::npos;
             start = comma + 1)
            fields.push_back(record.substr(start, comma - start));
        // The last field has no comma after it, so it is added once the loop ends.
        fields.push_back(record.substr(start));
        // One JSON object per line, ending in "\n" and not CRLF. line is an unquoted number; every
        // other value is a quoted string.
        lines += "{\"file\":\"" + file + "\",\"line\":" + fields[0] + ",\"function\":\"" +
                 test.mFunction + "\",\"action\":\"" + fields[1] + "\",\"target\":\"" + fields[2] +
                 "\",\"barcode\":\"" + fields[3] + "\",\"date\":\"" + day + "\"}\n";
    }
    // Only the CSV run's standard error is checked to be empty.
    EXPECT_EQ(csv.mExitCode, 0);
    EXPECT_EQ(csv.mErr, "");
    EXPECT_EQ(csv.mOut, records);
    EXPECT_EQ(json.mExitCode, 0);
    EXPECT_EQ(json.mOut, lines);
}

// gtest names each case by mName, which must stay letters and digits only.
INSTANTIATE_TEST_SUITE_P(Cases, ExportImportedTest, testing::ValuesIn(kImportedCases),
                         [](const testing::TestParamInfo<ImportedCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

// Many times the pieces the records are written in.
TEST(ExportTest, EveryLineOfALongFileNotOnlyTheLatestScans)
{
    CTempFolder home;
    std::string bytes;
    std::string records = "file,line,function,action,target,barcode,date\r\n";
    for (int line = 1; line <= 20000; ++line)
    {
        bytes += std::to_string(1000 + line) + "\r\n";
        records += "MediaInventory2026-03-05.txt," + std::to_string(line) +
                   ",media-inventory,scan,," + std::to_string(1000 + line) + ",2026-03-05\r\n";
    }
    CTempFolder::WriteFile(home.File("MediaInventory2026-03-05.txt"), bytes);

    // A bare name, resolved against home, which is the working folder.
    const CProcess::Result result = RunTool(home, {"export", "MediaInventory2026-03-05.txt"});

    EXPECT_EQ(result.mExitCode, 0);
    EXPECT_EQ(result.mOut, records);
}

TEST(ExportTest, AFileNamedOtherwiseNeedsItsFunctionAndItsDay)
{
    CTempFolder home;
    CTempFolder::WriteFile(home.File("monday.txt"), "%C120P\r\n7001\r\n");
    CTempFolder::WriteFile(home.File("desk-2-2026-03-09.txt"), "%C120P\r\n7002\r\n");

    const CProcess::Result unnamed = RunTool(home, {"export", "monday.txt"});
    const CProcess::Result undated =
        RunTool(home, {"export", "--function", "asset-circulation", "monday.txt"});
    // --date dates the files whose name has no day, and only those
    const CProcess::Result dated =
        RunTool(home, {"export", "--function", "asset-circulation", "--date", "2026-03-06",
                       "monday.txt", "desk-2-2026-03-09.txt"});

    // Both refusals leave standard output empty, not even the CSV header.
    EXPECT_EQ(unnamed.mExitCode, 2);
    EXPECT_EQ(unnamed.mOut, "");
    EXPECT_EQ(unnamed.mErr, "corvale-scans: monday.txt: the name is no day's scan file of a "
                            "function; name the function with --function\n");
    EXPECT_EQ(undated.mExitCode, 2);
    EXPECT_EQ(undated.mOut, "");
    EXPECT_EQ(undated.mErr, "corvale-scans: monday.txt: the name has no date (YYYY-MM-DD.txt at "
                            "its end); give the day with --date YYYY-MM-DD\n");
    EXPECT_EQ(dated.mExitCode, 0);
    EXPECT_EQ(dated.mErr, "");
    // monday.txt takes the --date day, while desk-2-2026-03-09.txt keeps the day at its name's
    // end. --function applies to both files.
    EXPECT_EQ(dated.mOut,
              "file,line,function,action,target,barcode,date\r\n"
              "monday.txt,2,asset-circulation,check-in,,7001,2026-03-06\r\n"
              "desk-2-2026-03-09.txt,2,asset-circulation,check-in,,7002,2026-03-09\r\n");
}

TEST(ReconcileTest, FilesNamedOtherwiseAndAListThatIsNoFile)
{
    CTempFolder home;
    CTempFolder::WriteFile(home.File("shelf-a.txt"), "T1\r\n");
    CTempFolder::WriteFile(home.File("shelf-b.txt"), "X2\r\n");
    CTempFolder::WriteFile(home.File("list.txt"), "T1\nX2\n");
    // A folder named as --expected, to be refused as "not a regular file".
    ASSERT_EQ(mkdir(home.File("lists").c_str(), 0700), 0);

    // One scan per file against a list of two: everything is found, so the exit is 0.
    const CProcess::Result named =
        RunTool(home, {"reconcile", "--function", "textbook-copies", "--expected", "list.txt",
                       "shelf-a.txt", "shelf-b.txt"});
    const CProcess::Result folder = RunTool(
        home, {"reconcile", "--function", "textbook-copies", "--expected", "lists", "shelf-a.txt"});
    // a library copies file refuses the textbook: no report from a corrupt file
    const CProcess::Result corrupt =
        RunTool(home, {"reconcile", "--function", "library-copies", "--json", "--expected",
                       "list.txt", "shelf-a.txt", "shelf-b.txt"});

    // The tally line's counters appear in this fixed order.
    EXPECT_EQ(named.mExitCode, 0);
    EXPECT_EQ(named.mOut, "expected 2, found 2, missing 0, unexpected 0, duplicates 0, out of "
                          "order 0\n");
    EXPECT_EQ(folder.mExitCode, 2);
    EXPECT_EQ(folder.mOut, "");
    EXPECT_EQ(folder.mErr, "corvale-scans: lists: cannot be read: not a regular file\n");
    EXPECT_EQ(corrupt.mExitCode, 2);
    EXPECT_EQ(corrupt.mOut, "");
    EXPECT_EQ(corrupt.mErr, "corvale-scans: shelf-b.txt: corrupt: Expected to find a Copy, but "
                            "found a Textbook instead (Line 1).\n");
}

// The page to read and print comes whole on standard output, like any report.
TEST(ReconcileTest, HtmlPageOnStandardOutput)
{
    CTempFolder home;
    // Scans 7002 then 7001 against the list 7001, 7002, 7003: 7003 is missing (1) and one scan is
    // out of order (1). Exit 1 marks discrepancies found, unlike the 0 of a full match.
    CTempFolder::WriteFile(home.File("MediaCopies2026-03-05.txt"), "7002\r\n7001\r\n");
    CTempFolder::WriteFile(home.File("list.txt"), "7001\n7002\n7003\n");

    const CProcess::Result result = RunTool(home, {"reconcile", "--format", "html", "--expected",
                                                   "list.txt", "MediaCopies2026-03-05.txt"});

    EXPECT_EQ(result.mExitCode, 1);
    EXPECT_EQ(result.mErr, "");
    // An rfind starting at 0 returns 0 only when the page starts with the doctype.
    EXPECT_EQ(result.mOut.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(result.mOut.find("<h2>Missing (1)</h2>"), std::string::npos);
    EXPECT_NE(result.mOut.find("<h2>Out of order (1)</h2>"), std::string::npos);
    EXPECT_NE(result.mOut.find("<li>MediaCopies2026-03-05.txt</li>"), std::string::npos);
    // The last 8 bytes must be exactly "</html>\n", so the page is whole.
    EXPECT_EQ(result.mOut.substr(result.mOut.size() - 8), "</html>\n");
}

} // namespace

namespace
{

// A report or records cut by a full disk must not pass for whole ones.
TEST(OutputTest, AFullDiskIsAFailure)
{
    CTempFolder home;
    CTempFolder::WriteFile(home.File("LibraryInventory2026-03-05.txt"), "1001\r\n");
    CTempFolder::WriteFile(home.File("LibraryCirculation2026-03-05.txt"), "%C127L\r\n1001\r\n");
    CTempFolder::WriteFile(home.File("list.txt"), "1001\n");

    // Covers both reports and every export format, koc on a circulation file.
    for (const std::string& command :
         {std::string("export LibraryInventory2026-03-05.txt"),
          std::string("export --format json LibraryInventory2026-03-05.txt"),
          std::string("export --format koc LibraryCirculation2026-03-05.txt"),
          std::string("export --format barcodes LibraryInventory2026-03-05.txt"),
          std::string("reconcile --expected list.txt LibraryInventory2026-03-05.txt")})
    {
        // "$0" is the binary. The command sits unquoted in the script, so the shell splits it into
        // arguments and sends its output to /dev/full, where writes fail.
        const CProcess::Result result = CProcess::Run(
            {"/bin/sh", "-c", "exec \"$0\" " + command + " >/dev/full", CORVALE_SCANS_BINARY}, "",
            home.Path(), {{"HOME", home.Path()}});
        EXPECT_EQ(result.mExitCode, 2) << command;
        EXPECT_EQ(result.mErr, "corvale-scans: standard output: cannot be written\n") << command;
    }
}

} // namespace
