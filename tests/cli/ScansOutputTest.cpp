// corvale-scans reports what really happened: output that could not reach
// its destination (a closed or full standard output) is a failure, whatever
// the command did besides, and running out of memory is never a corrupt
// file. Run as real processes through the shell that redirects them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CProcess.h"
#include "support/CTempFolder.h"

namespace
{

constexpr const char* kDayFile = "LibraryInventory2026-03-05.txt";

// A sound library inventory file of inLines copies, and a list of two of them.
void WriteFiles(const CTempFolder& inFolder, int inLines)
{
    std::string bytes;
    for (int i = 0; i < inLines; ++i)
        bytes += std::to_string(1000000 + i) + "\r\n";
    CTempFolder::WriteFile(inFolder.Path() + "/" + kDayFile, bytes);
    CTempFolder::WriteFile(inFolder.Path() + "/list.txt", "1000000\n1000001\n");
}

// The tool with inArguments, through "sh -c": inShell runs first (a ulimit)
// and inRedirection applies to the tool.
CProcess::Result RunThroughShell(const CTempFolder& inFolder, const std::string& inShell,
                                 const std::string& inRedirection,
                                 std::vector<std::string> inArguments)
{
    const std::string script = inShell + " exec \"$0\" \"$@\" " + inRedirection;
    inArguments.insert(inArguments.begin(), {"/bin/sh", "-c", script, CORVALE_SCANS_BINARY});
    return CProcess::Run(inArguments, "", inFolder.Path(), {{"HOME", inFolder.Path()}});
}

struct OutputCase
{
    const char* mName;
    const char* mRedirection;
    std::vector<std::string> mArguments;
};

const OutputCase kOutputCases[] = {
    {"CheckClosed", ">&-", {"check", kDayFile}},
    {"CheckFull", ">/dev/full", {"check", kDayFile}},
    {"CheckJsonFull", ">/dev/full", {"check", "--json", kDayFile}},
    {"ExportClosed", ">&-", {"export", kDayFile}},
    {"ExportJsonClosed", ">&-", {"export", "--format", "json", kDayFile}},
    {"ExportFull", ">/dev/full", {"export", kDayFile}},
    {"ReconcileClosed", ">&-", {"reconcile", "--expected", "list.txt", kDayFile}},
    {"ReconcileFull", ">/dev/full", {"reconcile", "--expected", "list.txt", kDayFile}},
    {"ImportClosed", ">&-", {"import", "--function", "patrons", "--folder", "."}},
    {"HelpClosed", ">&-", {"--help"}},
    {"VersionFull", ">/dev/full", {"--version"}},
    {"VerbHelpFull", ">/dev/full", {"export", "--help"}},
};

class OutputFailureTest : public testing::TestWithParam<OutputCase>
{
};

TEST_P(OutputFailureTest, ExitsWithTwoAndSaysSo)
{
    CTempFolder folder;
    WriteFiles(folder, 3);

    const CProcess::Result result =
        RunThroughShell(folder, "", GetParam().mRedirection, GetParam().mArguments);

    EXPECT_EQ(result.mExitCode, 2) << result.mErr;
    EXPECT_EQ(result.mErr, "corvale-scans: standard output: cannot be written\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputFailureTest, testing::ValuesIn(kOutputCases),
                         [](const testing::TestParamInfo<OutputCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

// Nothing to write: a closed standard output is no failure.
TEST(OutputTest, NothingToWriteToAClosedOutput)
{
    CTempFolder folder;
    WriteFiles(folder, 3);

    const CProcess::Result usage = RunThroughShell(folder, "", ">&-", {"export", "--bad"});

    EXPECT_EQ(usage.mExitCode, 2);
    EXPECT_EQ(usage.mErr.find("standard output"), std::string::npos) << usage.mErr;
}

TEST(OutputTest, RunningOutOfMemoryIsNoCorruptFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a memory limit and the address sanitizer do not go together";
#else
    CTempFolder folder;
    WriteFiles(folder, 300000);
    // room to start, not to hold the file's barcodes
    const std::string limit = "ulimit -v 12000 &&";

    const CProcess::Result reconcile = RunThroughShell(
        folder, limit, ">/dev/null", {"reconcile", "--expected", "list.txt", kDayFile});
    EXPECT_EQ(reconcile.mExitCode, 2) << reconcile.mErr;
    EXPECT_EQ(reconcile.mErr, "corvale-scans: memory ran out\n");

    // export streams its records: the same room is enough
    const CProcess::Result exported =
        RunThroughShell(folder, limit, ">/dev/null", {"export", kDayFile});
    EXPECT_EQ(exported.mExitCode, 0) << exported.mErr;
    EXPECT_EQ(exported.mErr, "");
    // the same file re-reads cleanly with room enough
    const CProcess::Result check = RunThroughShell(folder, "", ">/dev/null", {"check", kDayFile});
    EXPECT_EQ(check.mExitCode, 0) << check.mErr;
#endif
}

} // namespace
