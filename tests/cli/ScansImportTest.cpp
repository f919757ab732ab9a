// corvale-scans import, run as a real process on real files.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTexts.h"
#include "Windows/CPreferencesManager.h"
#include "support/CProcess.h"
#include "support/CTempFolder.h"

namespace
{

// HOME and the working directory are the temporary folder, so the default
// data folder and the preferences stay inside it.
CProcess::Result RunTool(const CTempFolder& inHome, std::vector<std::string> inArguments,
                         const std::string& inInput = "")
{
    // inInput is fed to standard input; the default empty string is an empty batch.
    inArguments.insert(inArguments.begin(), CORVALE_SCANS_BINARY);
    return CProcess::Run(inArguments, inInput, inHome.Path(), {{"HOME", inHome.Path()}});
}

std::string Lines(const std::vector<std::string>& inLines)
{
    std::string bytes;
    for (const std::string& line : inLines)
        bytes += line + "\r\n";
    return bytes;
}

// Builds the function's file name base, then today's local date as YYYY-MM-DD, then ".txt". An
// unknown name fails through EXPECT but still builds a name from index 0. snprintf cuts the name
// at kFileNameSize.
std::string DayFileName(const char* inFunctionName)
{
    std::uint16_t function = 0;
    EXPECT_TRUE(CFunctionTable::FindByName(inFunctionName, function));
    const CFSCPlatform::Date date = CFSCPlatform::GetLocalDate();
    char name[kFileNameSize];
    std::snprintf(name, sizeof name, "%s%04d-%02d-%02d.txt",
                  CFunctionTable::Get(function).mFileNameBase, date.mYear, date.mMonth, date.mDay);
    return name;
}

std::vector<std::string> FolderEntries(const std::string& inFolder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(inFolder))
        names.push_back(entry.path().filename().string());
    // The names are not sorted; callers compare them only with a single-entry list.
    return names;
}

// Polls until the file holds inBytes; false when the child ended first or a
// minute went by without it (a hung import must not hang the test run).
bool WaitForFile(const std::string& inPath, const std::string& inBytes, CProcess& inProcess)
{
    // 6000 tries of 10 ms each give the minute.
    for (int attempt = 0; attempt < 6000; ++attempt)
    {
        if (CTempFolder::ReadFile(inPath) == inBytes)
            return true;
        // WNOHANG returns 0 while the child still runs; any other result, whether the child ended
        // or an error, stops the wait.
        if (waitpid(inProcess.GetPid(), nullptr, WNOHANG) != 0)
            return false;
        usleep(10000);
    }
    return false;
}

struct ImportCase
{
    const char* mName;
    const char* mFunction;
    const char* mMode; // empty: the default
    std::string mBatch;
    // These are the lines the day's file must hold, each ending in CRLF.
    std::vector<std::string> mFileLines;
    // Standard error must match exactly: one line per refused batch line, carrying the batch line
    // number.
    std::string mErr;
    std::string mSummary;
    // The exit code is 1 when any line was refused and 0 otherwise.
    int mExitCode;
};

// Accepted and refused count the non-empty batch lines: in LibraryCheckIn, 13 such lines minus 3
// refusals give accepted 10. The file holds what the tool writes, not the batch. It opens with the
// default mode's command, the lowercase command is written uppercase, and a command line comes
// before P2 although the batch has none there. In LibraryInventory the 51-character line is shown
// cut to 50 with "...", and control bytes show as \xHH.
const ImportCase kImportCases[] = {
    {"LibraryCheckIn",
     "library-circulation",
     "",
     "T1234567\n000123\nP77\nX5\n%c123h\nP1\n111\n222\nP2\n333\n%C127L\n444\n%C159E\n\n",
     {"%C127L", "T1234567", "000123", "%C123H", "P1", "111", "222", "%C123H", "P2", "333", "%C127L",
      "444"},
     "line 3: P77: Entry must be a copy or command\n"
     "line 4: X5: Entry must be a copy or command\n"
     "line 13: %C159E: That command cannot be used here\n",
     "accepted 10, refused 3: Checkins: 3, Checkouts: 3\n",
     1},
    {"LibraryCheckOut",
     "library-circulation",
     "check-out",
     "T8\r\n123\r\nP5\r\nT77\r\nX1\r\n%C123H\r\n%C123H\r\nP6\r\n",
     {"%C123H", "123", "%C123H", "P5", "T77", "%C123H", "P6"},
     "line 1: T8: Entry must be a patron or command\n"
     "line 5: X1: Entry must be a copy or command\n",
     "accepted 6, refused 2: Checkins: 0, Checkouts: 1\n",
     1},
    {"TextbookCheckIn",
     "textbook-circulation",
     "check-in",
     "T1\nX2\n33\nP4\n%C124I\nT9\nP7\nX8\nP10\n%C124I\n%C120P\n",
     {"%C126K", "T1", "X2", "33", "%C124I", "P7", "X8", "%C124I", "P10", "%C124I"},
     "line 4: P4: Entry must be a textbook or command\n"
     "line 6: T9: Entry must be a teacher or command\n"
     "line 11: %C120P: That command cannot be used here\n",
     "accepted 8, refused 3: Checkins: 3, Checkouts: 1\n",
     1},
    {"TextbookCheckOut",
     "textbook-circulation",
     "check-out",
     "P123\n000123\nP456\n77\n%C125J\n%C125J\n%C126K\nX1\n",
     {"%C125J", "P123", "000123", "%C125J", "P456", "77", "%C125J", "%C126K", "X1"},
     "",
     "accepted 8, refused 0: Checkins: 1, Checkouts: 2\n",
     0},
    // the last line has no line end and still counts
    {"TextbookCheckOutToTeacher",
     "textbook-circulation",
     "check-out-to-teacher",
     "T123\nP7\nT123\nX123",
     {"%C124I", "P7", "T123", "X123"},
     "line 1: T123: Entry must be a teacher or command\n",
     "accepted 3, refused 1: Checkins: 0, Checkouts: 2\n",
     1},
    {"AssetCheckIn",
     "asset-circulation",
     "",
     "P123\nT123\nX123\n5000\n",
     {"%C120P", "5000"},
     "line 1: P123: Entry must be an item or command\n"
     "line 2: T123: Entry must be an item or command\n"
     "line 3: X123: Entry must be an item or command\n",
     "accepted 1, refused 3: Checkins: 1, Checkouts: 0\n",
     1},
    {"AssetCheckOut",
     "asset-circulation",
     "check-out",
     "P1\n7001\nP456\nT5\n7002\n",
     {"%C121Q", "P1", "7001", "%C121Q", "P456", "7002"},
     "line 4: T5: Entry must be an item or command\n",
     "accepted 4, refused 1: Checkins: 0, Checkouts: 2\n",
     1},
    {"AssetCheckOutToLocation",
     "asset-circulation",
     "check-out-to-location",
     "P123\nL1\n5001\n5002\nP123\n%C122R\n900\n7002\n",
     {"%C122R", "L1", "5001", "5002", "%C122R", "900", "7002"},
     "line 1: P123: Entry must be a location or command\n"
     "line 5: P123: Entry must be an item or command\n",
     "accepted 6, refused 2: Checkins: 0, Checkouts: 3\n",
     1},
    {"MediaCheckIn",
     "media-circulation",
     "check-in",
     "%c118s\nT123\n000123\nP123\n%C127L\n",
     {"%C118S", "T123", "000123"},
     "line 4: P123: Entry must be a copy or command\n"
     "line 5: %C127L: That command cannot be used here\n",
     "accepted 3, refused 2: Checkins: 2\n",
     1},
    // lines the scan field could never deliver are refused before the controller
    {"LibraryInventory",
     "library-inventory",
     "",
     "T\n123\nP123\nX123\nP123456789\n%C123H\n\n" + std::string(50, '5') + "\n" +
         std::string(51, '6') + "\nabc\tdef\nab\rcd\n",
     {"T", "123", "P123456789", std::string(50, '5')},
     "line 3: P123: Entry must be a copy\n"
     "line 4: X123: Entry must be a copy\n"
     "line 6: %C123H: That command cannot be used here\n"
     "line 9: " +
         std::string(50, '6') +
         "...: longer than 50 characters\n"
         "line 10: abc\\x09def: holds a character that cannot be scanned\n"
         "line 11: ab\\x0Dcd: holds a character that cannot be scanned\n",
     "accepted 4, refused 6: Copies scanned: 4\n",
     1},
    {"Patrons",
     "patrons",
     "",
     "P123\np 4567\n42\nT123\n",
     {"P123", "p 4567", "42"},
     "line 4: T123: Entry must be a patron\n",
     "accepted 3, refused 1: Patrons scanned: 3\n",
     1},
    {"AssetItems",
     "asset-items",
     "",
     "9001\nT123\n",
     {"9001"},
     "line 2: T123: Entry must be an item\n",
     "accepted 1, refused 1: Items scanned: 1\n",
     1},
    // an empty line is no entry, with either line end; a line of spaces is one
    {"EmptyLinesAreNoEntries",
     "library-inventory",
     "",
     "\n1001\r\n\r\n\n  \n1002\n\n",
     {"1001", "  ", "1002"},
     "",
     "accepted 3, refused 0: Copies scanned: 3\n",
     0},
};

class ImportCaseTest : public testing::TestWithParam<ImportCase>
{
};

TEST_P(ImportCaseTest, WritesTheFileAndReportsEachRefusal)
{
    const ImportCase& test = GetParam();
    CTempFolder home;
    // The data folder is created before the run.
    std::filesystem::create_directory(home.File("data"));
    std::vector<std::string> arguments = {"import", "--function", test.mFunction, "--folder",
                                          home.File("data")};
    if (test.mMode[0] != '\0')
    {
        arguments.push_back("--mode");
        arguments.push_back(test.mMode);
    }

    const CProcess::Result result = RunTool(home, arguments, test.mBatch);

    EXPECT_EQ(result.mExitCode, test.mExitCode);
    EXPECT_EQ(result.mErr, test.mErr);
    EXPECT_EQ(result.mOut, test.mSummary);
    const std::string name = DayFileName(test.mFunction);
    // Exactly one file, named for today, is in the data folder.
    EXPECT_EQ(FolderEntries(home.File("data")), std::vector<std::string>{name});
    EXPECT_EQ(CTempFolder::ReadFile(home.File("data/" + name)), Lines(test.mFileLines));
    // with --folder the preferences are neither read nor written
    EXPECT_FALSE(CTempFolder::Exists(home.PreferencesFile()));

    // What import wrote, check reads back with the same counters.
    const CProcess::Result check = RunTool(home, {"check", home.File("data/" + name)});
    // The file import wrote must check as ok even when the batch had refusals.
    EXPECT_EQ(check.mExitCode, 0);
    // The counters are the summary after its first ": ", for example "Checkins: 3, Checkouts:
    // 3\n". Check must print exactly that after "ok: ".
    const std::string counters = test.mSummary.substr(test.mSummary.find(": ") + 2);
    EXPECT_EQ(check.mOut, home.File("data/" + name) + ": ok: " + counters);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportCaseTest, testing::ValuesIn(kImportCases),
                         [](const testing::TestParamInfo<ImportCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

// The second run writes its own leading check-in command before its batch. Its summary counts only
// its own three lines as accepted, but its counters cover the whole file, so the first run's 111
// gives Checkins: 1.
TEST(ImportTest, ContinuesTheDaysFileWhereItStopped)
{
    CTempFolder home;
    const std::string file = home.File(DayFileName("library-circulation"));
    const std::vector<std::string> arguments = {"import", "--function", "library-circulation",
                                                "--folder", home.Path()};

    EXPECT_EQ(RunTool(home, arguments, "111\n").mExitCode, 0);
    const CProcess::Result second = RunTool(home, arguments, "%C123H\nP1\n222\n");

    EXPECT_EQ(second.mExitCode, 0);
    EXPECT_EQ(second.mOut, "accepted 3, refused 0: Checkins: 1, Checkouts: 1\n");
    EXPECT_EQ(CTempFolder::ReadFile(file),
              Lines({"%C127L", "111", "%C127L", "%C123H", "P1", "222"}));
}

TEST(ImportTest, ReadsABatchFileAndTheDashAsStandardInput)
{
    CTempFolder home;
    CTempFolder::WriteFile(home.File("batch.txt"), "T1\r\nT2\r\n");

    // A positional argument names a batch file.
    const CProcess::Result fromFile =
        RunTool(home, {"import", "--function", "media-copies", "--folder", home.Path(),
                       home.File("batch.txt")});
    // "-" reads the batch from standard input. The second summary shows Copies scanned: 3 because
    // the counter covers the whole day's file.
    const CProcess::Result fromDash = RunTool(
        home, {"import", "--function", "media-copies", "--folder", home.Path(), "-"}, "T3\n");

    EXPECT_EQ(fromFile.mExitCode, 0);
    EXPECT_EQ(fromFile.mOut, "accepted 2, refused 0: Copies scanned: 2\n");
    EXPECT_EQ(fromDash.mOut, "accepted 1, refused 0: Copies scanned: 3\n");
    EXPECT_EQ(CTempFolder::ReadFile(home.File(DayFileName("media-copies"))),
              Lines({"T1", "T2", "T3"}));
}

TEST(ImportTest, UsesTheFolderOfTheFunctionsKindFromThePreferences)
{
    CTempFolder home;
    std::filesystem::create_directory(home.File("inventory"));
    // The preferences start from the defaults; only the inventory folder is set, with a trailing
    // "/".
    Preferences preferences;
    CPreferencesManager::SetDefaults(&preferences);
    std::snprintf(preferences.dataFolder[kFolderKindInventory], kPathSize, "%s/",
                  home.File("inventory").c_str());
    // the preferences file of the tool's working directory
    home.BecomeHomeAndCurrentDirectory();
    CPreferencesManager::Save(&preferences);

    // Without --folder, the file goes into the folder stored for the inventory kind.
    const CProcess::Result result =
        RunTool(home, {"import", "--function", "textbook-inventory"}, "X1\n");

    EXPECT_EQ(result.mExitCode, 0);
    EXPECT_EQ(result.mErr, "");
    EXPECT_EQ(CTempFolder::ReadFile(home.File("inventory/" + DayFileName("textbook-inventory"))),
              Lines({"X1"}));
}

TEST(ImportTest, FallsBackToTheDefaultFolderAsTheWindowDoes)
{
    CTempFolder home; // no preferences: the default folder under HOME

    const CProcess::Result result = RunTool(home, {"import", "--function", "patrons"}, "P1\n");

    EXPECT_EQ(result.mExitCode, 0);
    // With no preferences, the file goes into "Corvale Remote" under HOME.
    EXPECT_EQ(CTempFolder::ReadFile(home.File("Corvale Remote/" + DayFileName("patrons"))),
              Lines({"P1"}));
}

TEST(ImportTest, TakesEachLineAsItArrives)
{
    CTempFolder home;
    const std::string file = home.File(DayFileName("asset-items"));
    // The process is started by hand instead of with Run, so its input can stay open between
    // writes.
    CProcess process(
        {CORVALE_SCANS_BINARY, "import", "--function", "asset-items", "--folder", home.Path()});
    process.SetEnvironment("HOME", home.Path());
    process.SetWorkingDirectory(home.Path());
    process.Start();

    process.WriteInput("9001\n");
    // The input stays open: the line must reach the file before the batch ends.
    ASSERT_TRUE(WaitForFile(file, Lines({"9001"}), process));
    process.WriteInput("9002\n");
    // Wait returns the result once the process has ended.
    const CProcess::Result result = process.Wait();

    EXPECT_EQ(result.mExitCode, 0);
    EXPECT_EQ(CTempFolder::ReadFile(file), Lines({"9001", "9002"}));
}

TEST(ImportTest, RefusesAFileHeldByTheWindowWhileCheckStillAnswers)
{
    CTempFolder home;
    const std::string file = home.File(DayFileName("library-circulation"));
    const std::string before = Lines({"%C127L", "111"});
    CTempFolder::WriteFile(file, before);
    // This process holds the file open through CFSCFile for the rest of the test, as the window
    // would.
    CFSCFile window(file.c_str());
    window.Open();

    const CProcess::Result import = RunTool(
        home, {"import", "--function", "library-circulation", "--folder", home.Path()}, "222\n");
    const CProcess::Result check = RunTool(home, {"check", file});

    // The import fails with exit 2 and the cannot-open message and leaves the file untouched,
    // while check still reads it.
    EXPECT_EQ(import.mExitCode, 2);
    EXPECT_NE(import.mErr.find(kMessageTexts[kMessageCannotOpen]), std::string::npos)
        << import.mErr;
    EXPECT_EQ(import.mOut, "");
    EXPECT_EQ(CTempFolder::ReadFile(file), before);
    EXPECT_EQ(check.mExitCode, 0);
    // %C127L then 111 gives one checkin.
    EXPECT_EQ(check.mOut, file + ": ok: Checkins: 1, Checkouts: 0\n");
}

TEST(ImportTest, RefusesAFileHeldByAnotherImport)
{
    CTempFolder home;
    const std::string file = home.File(DayFileName("media-inventory"));
    const std::vector<std::string> arguments = {CORVALE_SCANS_BINARY, "import",   "--function",
                                                "media-inventory",    "--folder", home.Path()};
    CProcess first(arguments);
    first.SetEnvironment("HOME", home.Path());
    first.SetWorkingDirectory(home.Path());
    first.Start();
    // The first import keeps running, since its input stays open.
    first.WriteInput("T1\n");
    // once its first line is in the file, the first import holds the file
    ASSERT_TRUE(WaitForFile(file, Lines({"T1"}), first));

    // The second import runs to the end while the first still holds the file.
    const CProcess::Result second =
        CProcess::Run(arguments, "T2\n", home.Path(), {{"HOME", home.Path()}});
    first.WriteInput("T3\n");
    const CProcess::Result firstResult = first.Wait();

    EXPECT_EQ(second.mExitCode, 2);
    EXPECT_NE(second.mErr.find(kMessageTexts[kMessageCannotOpen]), std::string::npos);
    EXPECT_EQ(firstResult.mExitCode, 0);
    EXPECT_EQ(firstResult.mOut, "accepted 2, refused 0: Copies scanned: 2\n");
    // T2 never reaches the file; only the first import's T1 and T3 do, and its summary counts two.
    EXPECT_EQ(CTempFolder::ReadFile(file), Lines({"T1", "T3"}));
}

TEST(ImportTest, RefusesACorruptFileWithItsParseError)
{
    CTempFolder home;
    const std::string file = home.File(DayFileName("library-circulation"));
    // A circulation file whose first line is a barcode instead of a command is corrupt.
    const std::string before = Lines({"111"});
    CTempFolder::WriteFile(file, before);

    const CProcess::Result result = RunTool(
        home, {"import", "--function", "library-circulation", "--folder", home.Path()}, "222\n");

    EXPECT_EQ(result.mExitCode, 2);
    EXPECT_NE(result.mErr.find("Expected to find a Command, but found a Barcode instead (Line 1)."),
              std::string::npos)
        << result.mErr;
    EXPECT_EQ(result.mOut, "");
    EXPECT_EQ(CTempFolder::ReadFile(file), before);
}

TEST(ImportTest, TakesAFolderExactlyAsDeepAsTheWindowWouldOpen)
{
    // --folder is held to the same limit as the window's folders: the deepest
    // folder whose day's file still fits a path of 1023 characters is taken,
    // one character more is a usage error that writes nothing.
    for (const char* functionName : {"library-circulation", "patrons"})
    {
        SCOPED_TRACE(functionName);
        CTempFolder home;
        // deepest is the longest folder string, including its trailing '/', that still leaves room
        // for the day's file name within kPathSize - 1 characters.
        const std::size_t deepest = kPathSize - 1 - DayFileName(functionName).size();
        // Returns a folder path of exactly inLength characters ending in '/'. It adds 200-letter
        // names while more than 256 characters remain, so the final name is at most 255 letters
        // and no single name grows too long. For example, 256 remaining gives 255 letters and the
        // '/'.
        const auto makeFolder = [&home](std::size_t inLength, char inLetter)
        {
            std::string folder = home.Path() + "/";
            while (inLength - folder.size() > 256)
                folder += std::string(200, inLetter) + "/";
            folder += std::string(inLength - folder.size() - 1, inLetter) + "/";
            std::filesystem::create_directories(folder);
            return folder;
        };
        const std::string fits = makeFolder(deepest, 'f');
        // Different letters keep the two folder trees apart.
        const std::string tooDeep = makeFolder(deepest + 1, 'd');

        // "-" with empty input is an empty batch, yet the day's file is still created in the
        // folder.
        const CProcess::Result taken =
            RunTool(home, {"import", "--function", functionName, "--folder", fits, "-"}, "");
        EXPECT_EQ(taken.mExitCode, 0) << taken.mErr;
        EXPECT_EQ(FolderEntries(fits), std::vector<std::string>{DayFileName(functionName)});

        const CProcess::Result refused =
            RunTool(home, {"import", "--function", functionName, "--folder", tooDeep, "-"}, "");
        EXPECT_EQ(refused.mExitCode, 2);
        // The refusal must name the path as too long and create nothing in the folder.
        EXPECT_NE(refused.mErr.find("is too long"), std::string::npos) << refused.mErr;
        EXPECT_TRUE(FolderEntries(tooDeep).empty());
    }
}

} // namespace
