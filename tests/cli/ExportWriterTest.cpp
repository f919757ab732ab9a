// The two passes of export over real files: what the second pass writes is
// what the first found sound, whatever happened to the file in between.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "CommandLine/CExportWriter.h"
#include "CommandLine/CFileRereading.h"
#include "CrossPlatform/FSCTypes.h"
#include "support/CTempFolder.h"

namespace
{

constexpr const char* kName = "LibraryCirculation2026-03-05.txt";

// Outcome of one plan-change-write run: whether the header, the record and the finish all
// succeeded, and the exact text the writer sent to its output and error streams.
struct ExportRun
{
    bool mIsWritten = false;
    std::string mOut;
    std::string mErr;
};

// Plans the file, does inBetween to it, then writes.
template <class TChange>
ExportRun PlanChangeWrite(const CTempFolder& inFolder, CExportWriter::Format inFormat,
                          TChange inBetween)
{
    std::ostringstream out;
    std::ostringstream err;
    CExportWriter::Settings settings;
    settings.mFormat = inFormat;
    // Records go to out and complaints go to err, and both are kept so the test can compare them
    // whole.
    CExportWriter writer(settings, out, err);
    CExportWriter::File file;
    file.mPath = inFolder.File(kName);
    file.mDay = "2026-03-05";
    // The file's function is taken from a rereading of the file and not set by hand, so Plan and
    // Write see the same function.
    CFileRereading rereading(file.mPath, kNone16);
    file.mFunction = rereading.GetFunction();
    // Plan is the first pass, and it has to succeed on the untouched file for the change that
    // follows to mean anything.
    EXPECT_TRUE(writer.Plan(rereading, file)) << err.str();
    EXPECT_TRUE(writer.CheckDays());
    // The change happens strictly between the passes, after Plan and CheckDays and before anything
    // is written.
    inBetween(file.mPath);
    ExportRun run;
    run.mIsWritten = writer.WriteHeader() && writer.Write(file);
    // Finish is the left operand so it runs even when the header or the record failed, and a
    // failed Write still makes the run count as not written.
    run.mIsWritten = writer.Finish() && run.mIsWritten;
    run.mOut = out.str();
    run.mErr = err.str();
    return run;
}

// A station goes on scanning into the day's file while it is exported.
TEST(ExportWriterTest, LinesAppendedAfterTheFirstPassAreNotWritten)
{
    CTempFolder folder;
    // The starting content is three CR LF lines that Plan sees.
    CTempFolder::WriteFile(folder.File(kName), "%C123H\r\nP1\r\n000123\r\n");

    const ExportRun run =
        PlanChangeWrite(folder, CExportWriter::kKoc,
                        [](const std::string& inPath)
                        {
                            // Two whole lines are appended, and a third is left without its CR LF.
                            std::ofstream(inPath, std::ios::app | std::ios::binary)
                                << "000124\r\n%C127L\r\n0001"; // the last line still coming
                        });

    EXPECT_TRUE(run.mIsWritten);
    EXPECT_EQ(run.mErr, "");
    // Only the scan present at Plan time is written; 000124 and the appended command line are
    // absent.
    EXPECT_EQ(run.mOut, "Version=1.0\tGenerator=corvale-scans\tGeneratorVersion=3.0\n"
                        "2026-03-05 00:00:00\tissue\tP1\t000123\n");
}

TEST(ExportWriterTest, AFileThatLostLinesIsNamed)
{
    CTempFolder folder;
    CTempFolder::WriteFile(folder.File(kName), "%C127L\r\n000123\r\n000124\r\n");

    const ExportRun shortened = PlanChangeWrite(
        folder, CExportWriter::kCsv,
        [](const std::string& inPath) { CTempFolder::WriteFile(inPath, "%C127L\r\n000123\r\n"); });
    // The first run left the file shortened, so the full content is written back before the second
    // run plans it.
    CTempFolder::WriteFile(folder.File(kName), "%C127L\r\n000123\r\n000124\r\n");
    const ExportRun removed =
        PlanChangeWrite(folder, CExportWriter::kJsonLines,
                        [](const std::string& inPath) { std::remove(inPath.c_str()); });

    EXPECT_FALSE(shortened.mIsWritten);
    EXPECT_EQ(shortened.mErr, "corvale-scans: " + folder.File(kName) +
                                  ": changed while it was exported: its records are not all "
                                  "written\n");
    EXPECT_FALSE(removed.mIsWritten);
    // Removing the file produces the same message, word for word, as shortening it.
    EXPECT_EQ(removed.mErr, shortened.mErr);
}

} // namespace
