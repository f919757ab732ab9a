// corvale-scans reconcile and export on the cases of tests/data/<command>/<case-name>/
// (format in tests/data/README.md): each run of a case, in a copy of its
// folder, must write exactly the expected output, errors and exit status,
// and leave every file as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/CProcess.h"
#include "support/CTempFolder.h"

namespace
{

namespace fs = std::filesystem;

// Every file of inFolder by name, with its bytes.
std::map<std::string, std::string> FolderContents(const fs::path& inFolder)
{
    // The map is keyed by file name and ordered, so two snapshots compare equal only with the same
    // names and the same bytes.
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(inFolder))
        contents[entry.path().filename().string()] = CTempFolder::ReadFile(entry.path().string());
    return contents;
}

std::string ReadIfThere(const fs::path& inPath)
{
    // A missing .out or .err file means the run must print nothing on that stream.
    return fs::exists(inPath) ? CTempFolder::ReadFile(inPath.string()) : std::string();
}

void CheckRun(const fs::path& inCase, const std::string& inRun)
{
    SCOPED_TRACE(inRun);
    std::vector<std::string> arguments = {CORVALE_SCANS_BINARY};
    // Each line of the .args file is one argument, with no quoting. getline adds no empty argument
    // for a final line end, but an empty line in the middle becomes an empty argument.
    std::istringstream lines(CTempFolder::ReadFile((inCase / (inRun + ".args")).string()));
    std::string argument;
    while (std::getline(lines, argument))
        arguments.push_back(argument);
    // std::stoi skips leading whitespace and stops at the trailing newline, so a .status of "1\n"
    // reads as 1.
    const int status = std::stoi(CTempFolder::ReadFile((inCase / (inRun + ".status")).string()));

    CTempFolder folder;
    // Every file of the case folder is copied, .args and expected files included. Relative paths
    // in the arguments then resolve inside the copy, because it becomes the working directory.
    for (const fs::directory_entry& entry : fs::directory_iterator(inCase))
        fs::copy_file(entry.path(), fs::path(folder.Path()) / entry.path().filename());
    // The snapshot is taken after the copy and before the run, so any write by the tool shows up.
    const std::map<std::string, std::string> before = FolderContents(folder.Path());

    const CProcess::Result result =
        CProcess::Run(arguments, "", folder.Path(), {{"HOME", folder.Path()}});

    EXPECT_EQ(result.mExitCode, status);
    EXPECT_EQ(result.mOut, ReadIfThere(inCase / (inRun + ".out")));
    EXPECT_EQ(result.mErr, ReadIfThere(inCase / (inRun + ".err")));
    // Map equality catches a changed file, a new file and a removed one alike.
    EXPECT_TRUE(FolderContents(folder.Path()) == before) << "a file was written";
}

TEST(CommandDataTest, EveryCase)
{
    const char* source = std::getenv("CORVALE_SOURCE_DIR");
    // Unlike the check data test, there is no fallback to the build cache here.
    ASSERT_NE(source, nullptr) << "CORVALE_SOURCE_DIR names the source tree";
    std::size_t runs = 0;
    for (const char* command : {"reconcile", "export"})
    {
        const fs::path commandFolder = fs::path(source) / "tests" / "data" / command;
        // Both command folders must exist; a missing one stops the test.
        ASSERT_TRUE(fs::is_directory(commandFolder)) << commandFolder;
        std::vector<fs::path> cases;
        for (const fs::directory_entry& entry : fs::directory_iterator(commandFolder))
            cases.push_back(entry.path());
        // The cases are sorted so the run order is stable.
        std::sort(cases.begin(), cases.end());
        for (const fs::path& scanCase : cases)
        {
            SCOPED_TRACE(std::string(command) + "/" + scanCase.filename().string());
            for (const fs::directory_entry& entry : fs::directory_iterator(scanCase))
            {
                // Each .args file is one run, and its stem names the sibling files: "a.args" goes
                // with "a.status", "a.out" and "a.err".
                if (entry.path().extension() != ".args")
                    continue;
                CheckRun(scanCase, entry.path().stem().string());
                ++runs;
            }
        }
    }
    // This keeps the test from passing when no runs were found.
    EXPECT_GT(runs, 0u) << "no runs found";
}

} // namespace
