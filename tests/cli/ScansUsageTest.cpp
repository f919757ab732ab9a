// corvale-scans: what the command line accepts, run as a real process.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/CProcess.h"
#include "support/CTempFolder.h"

namespace
{

// Builds the argument list by putting the CORVALE_SCANS_BINARY path in front of inArguments, which
// is taken by value so the caller's vector stays as it was. CProcess::Run then gets that list, the
// fixed line "111\n", the temporary folder's path, and HOME set to that same folder, so anything
// the tool writes under its home directory lands where the tests can see it.
CProcess::Result RunTool(const CTempFolder& inHome, std::vector<std::string> inArguments)
{
    inArguments.insert(inArguments.begin(), CORVALE_SCANS_BINARY);
    return CProcess::Run(inArguments, "111\n", inHome.Path(), {{"HOME", inHome.Path()}});
}

// One row of the parameterised table. mName becomes the gtest case name through the name generator
// below, so it must use only letters, digits and underscores and be unique within kUsageCases.
struct UsageCase
{
    const char* mName;
    std::vector<std::string> mArguments;
};

// Each row is an argument list the tool must refuse as a usage error. The rows cover no command,
// unknown commands and values, options missing their value, options that belong to another
// command, values in the wrong letter case, impossible dates and times, flags given a value, and
// options given twice. A new row becomes a new test with no other change.
const UsageCase kUsageCases[] = {
    {"NoCommand", {}},
    {"UnknownCommand", {"merge"}},
    {"CheckWithoutFiles", {"check", "--json"}},
    {"CheckUnknownFunction", {"check", "--function", "library", "x.txt"}},
    {"CheckFunctionWithoutValue", {"check", "x.txt", "--function"}},
    {"CheckUnknownOption", {"check", "--verbose", "x.txt"}},
    {"CheckImportOption", {"check", "--mode", "check-in", "x.txt"}},
    {"ImportWithoutFunction", {"import"}},
    {"ImportUnknownFunction", {"import", "--function", "Patrons"}},
    {"ImportJson", {"import", "--function", "patrons", "--json"}},
    {"ImportTwoBatches", {"import", "--function", "patrons", "a.txt", "b.txt"}},
    {"ImportUnknownMode", {"import", "--function", "library-circulation", "--mode", "checkout"}},
    {"LibraryHasNoTeacher",
     {"import", "--function", "library-circulation", "--mode", "check-out-to-teacher"}},
    {"TextbookHasNoLocation",
     {"import", "--function", "textbook-circulation", "--mode", "check-out-to-location"}},
    {"AssetHasNoTeacher",
     {"import", "--function", "asset-circulation", "--mode", "check-out-to-teacher"}},
    {"MediaHasNoCheckOut", {"import", "--function", "media-circulation", "--mode", "check-out"}},
    {"InventoryHasNoCheckOut",
     {"import", "--function", "library-inventory", "--mode", "check-out"}},
    {"MissingFolder", {"import", "--function", "patrons", "--folder", "no-such-folder"}},
    {"FlagWithValue", {"check", "--json=yes", "x.txt"}},
    {"CheckExpectedOption", {"check", "--expected", "list.txt", "x.txt"}},
    {"ReconcileWithoutList", {"reconcile", "LibraryInventory2026-03-05.txt"}},
    {"ReconcileWithoutFiles", {"reconcile", "--expected", "list.txt"}},
    {"ReconcileListWithoutValue", {"reconcile", "x.txt", "--expected"}},
    {"ReconcileCirculation",
     {"reconcile", "--expected", "list.txt", "--function", "library-circulation", "x.txt"}},
    {"ReconcilePatrons", {"reconcile", "--expected", "list.txt", "--function", "patrons", "x.txt"}},
    {"ReconcileUnknownFunction",
     {"reconcile", "--expected", "list.txt", "--function", "inventory", "x.txt"}},
    {"ReconcileMode", {"reconcile", "--expected", "list.txt", "--mode", "check-in", "x.txt"}},
    {"ExportWithoutFiles", {"export", "--format", "json"}},
    {"ExportUnknownFormat", {"export", "--format", "xml", "x.txt"}},
    {"ExportFormatInCapitals", {"export", "--format", "CSV", "x.txt"}},
    {"ExportJsonFlag", {"export", "--json", "x.txt"}},
    {"ExportUnknownFunction", {"export", "--function", "media", "x.txt"}},
    {"ExportFormatKocInCapitals", {"export", "--format", "KOC", "x.txt"}},
    {"ExportDateNotOfTheCalendar", {"export", "--date", "2026-02-29", "x.txt"}},
    {"ExportDateOtherwiseWritten", {"export", "--date", "5.3.2026", "x.txt"}},
    {"ExportDateWithoutValue", {"export", "x.txt", "--date"}},
    {"ExportDateOfBarcodes", {"export", "--format", "barcodes", "--date", "2026-03-05", "x.txt"}},
    {"ExportStartForCsv", {"export", "--start", "09:00", "x.txt"}},
    {"ExportStartPastTheDay", {"export", "--format", "koc", "--start", "24:00", "x.txt"}},
    {"ExportStartWithoutMinutes", {"export", "--format", "koc", "--start", "9", "x.txt"}},
    {"ExportStartSixtySeconds", {"export", "--format", "koc", "--start", "09:00:60", "x.txt"}},
    {"ExportLocationsForJson", {"export", "--format", "json", "--leave-out-locations", "x.txt"}},
    {"ExportLocationsWithValue",
     {"export", "--format", "koc", "--leave-out-locations=yes", "x.txt"}},
    // an option given twice: the second value would silently replace the first
    {"ReconcileListTwice", {"reconcile", "--expected", "a.txt", "--expected", "b.txt", "x.txt"}},
    {"ExportFormatTwice", {"export", "--format", "csv", "--format=json", "x.txt"}},
    {"CheckFunctionTwice",
     {"check", "--function", "patrons", "--function", "patrons", "Patrons2026-03-05.txt"}},
    {"CheckJsonTwice", {"check", "--json", "--json", "x.txt"}},
};

// Empty fixture that only gives TEST_P and INSTANTIATE_TEST_SUITE_P a type that carries the
// UsageCase parameter.
class UsageErrorTest : public testing::TestWithParam<UsageCase>
{
};

TEST_P(UsageErrorTest, ExitsWithTwoAndWritesNothing)
{
    CTempFolder home;

    const CProcess::Result result = RunTool(home, GetParam().mArguments);

    // Every refused case must exit with 2, while VersionAndHelp below expects 0 for the help and
    // version runs.
    EXPECT_EQ(result.mExitCode, 2);
    EXPECT_EQ(result.mOut, "");
    // The help hint must appear somewhere on standard error, and the whole of standard error is
    // printed on failure so the actual message can be read.
    EXPECT_NE(result.mErr.find("corvale-scans --help"), std::string::npos) << result.mErr;
    // The home folder must still be empty, so a refused command may create no file or folder there
    // before it gives up.
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

// Names each instance after mName, so a failure reads as
// Cases/UsageErrorTest.ExitsWithTwoAndWritesNothing/NoCommand rather than as a bare index.
INSTANTIATE_TEST_SUITE_P(Cases, UsageErrorTest, testing::ValuesIn(kUsageCases),
                         [](const testing::TestParamInfo<UsageCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

// Checks that --version and each help request exit with 0, that the top-level help names every
// command's usage and sections, and that each command's own help covers only that command.
TEST(UsageTest, VersionAndHelp)
{
    CTempFolder home;

    // All five runs share one home folder, so the emptiness check at the end covers every one of
    // them.
    const CProcess::Result version = RunTool(home, {"--version"});
    const CProcess::Result help = RunTool(home, {"--help"});
    const CProcess::Result importHelp = RunTool(home, {"import", "--help"});
    const CProcess::Result reconcileHelp = RunTool(home, {"reconcile", "--help"});
    const CProcess::Result exportHelp = RunTool(home, {"export", "--help"});

    EXPECT_EQ(version.mExitCode, 0);
    // An exact match that includes the trailing newline.
    EXPECT_EQ(version.mOut, "corvale-scans 3.0\n");
    EXPECT_EQ(help.mExitCode, 0);
    // Each topic only has to appear somewhere in the top-level help. Streaming the topic shows
    // which one is missing. The reconcile usage is one topic, written as two joined string
    // literals.
    for (const char* topic :
         {"check [--function NAME] [--json] FILE...",
          "import --function NAME [--mode MODE] [--folder DIR] [BATCH]",
          "corvale-scans check --json", "| corvale-scans import --function",
          "check-out-to-location", "media-copies", "Exit status",
          "reconcile --expected LIST [--function NAME] [--not-on-shelf COLUMN=VALUE]... "
          "[--format FORMAT] FILE...",
          "export [--format csv|json|koc|barcodes] [--date YYYY-MM-DD]",
          "[--start HH:MM[:SS]] [--leave-out-locations]", "--format koc", "--format barcodes",
          "corvale-scans reconcile --expected", "corvale-scans export --format"})
        EXPECT_NE(help.mOut.find(topic), std::string::npos) << topic;
    // each command's help is its own usage and section, no other command's
    const struct
    {
        // Refers to a result declared above, and the array lives only inside this test.
        const CProcess::Result& mResult;
        const char* mOwn;
        // Substrings of other commands' help that must not appear. Reconcile's list also forbids
        // "--mode MODE", which agrees with the ReconcileMode row above being refused.
        std::vector<const char*> mOthers;
    } verbHelps[] = {
        {importHelp,
         "Usage: corvale-scans import --function NAME",
         {"reconcile", "export [", "corvale-scans check"}},
        {reconcileHelp,
         "Usage: corvale-scans reconcile --expected LIST",
         {"import --function", "export [", "corvale-scans check", "--mode MODE"}},
        {exportHelp,
         "Usage: corvale-scans export [--format csv|json|koc|barcodes]",
         {"import --function", "reconcile --expected", "corvale-scans check"}},
    };
    for (const auto& verbHelp : verbHelps)
    {
        // Labels every failure in this iteration with the usage line of the command being checked.
        SCOPED_TRACE(verbHelp.mOwn);
        EXPECT_EQ(verbHelp.mResult.mExitCode, 0);
        // rfind with position 0 only looks for a match at the very start, so the help must open
        // with its own usage line and not merely contain it.
        EXPECT_EQ(verbHelp.mResult.mOut.rfind(verbHelp.mOwn, 0), 0u) << verbHelp.mResult.mOut;
        EXPECT_NE(verbHelp.mResult.mOut.find("Exit status"), std::string::npos);
        for (const char* other : verbHelp.mOthers)
            EXPECT_EQ(verbHelp.mResult.mOut.find(other), std::string::npos) << other;
        // Help goes to standard output only, so standard error must stay empty.
        EXPECT_EQ(verbHelp.mResult.mErr, "");
    }
    // The home folder must still be empty after the version and all four help runs.
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}

} // namespace
