// The .koc file of corvale-scans export read back as Koha's upload reads it:
// the first line a header of TAB-separated KEY=VALUE fields, then one
// operation a line, its fields split at TAB, the timestamp split at white
// space into date, time and an optional id, the arguments named by the
// operation. Koha queues the operations and runs them in timestamp order, so
// every check-out and check-in must be there, in scan order, each later
// than the one before.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/CProcess.h"
#include "support/CTempFolder.h"

namespace
{

std::vector<std::string> Split(const std::string& inText, char inSeparator)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = inText.find(inSeparator, start)) != std::string::npos;
         start = end + 1)
        fields.push_back(inText.substr(start, end - start));
    fields.push_back(inText.substr(start));
    return fields;
}

// One pending offline operation, as the upload stores it.
struct Operation
{
    std::string mDate;
    std::string mTime;
    std::string mAction;
    std::string mCardNumber;
    std::string mBarcode;
};

struct KocFile
{
    std::map<std::string, std::string> mHeader;
    std::vector<Operation> mOperations;
};

// Koha reads the file as Perl lines (up to LF), drops the line end and every
// CR, and splits as above; a line end of CR LF or LF reads the same.
KocFile ReadLikeKoha(const std::string& inBytes)
{
    KocFile koc;
    std::vector<std::string> lines = Split(inBytes, '\n');
    EXPECT_EQ(lines.back(), "") << "the last line has its line end";
    lines.pop_back();
    for (std::string& line : lines)
        std::erase(line, '\r');
    EXPECT_FALSE(lines.empty());
    if (lines.empty())
        return koc;
    for (const std::string& field : Split(lines.front(), '\t'))
    {
        const std::vector<std::string> pair = Split(field, '=');
        EXPECT_EQ(pair.size(), 2u) << field;
        koc.mHeader[pair.front()] = pair.back();
    }
    const std::map<std::string, std::vector<std::string>> kArguments = {
        {"issue", {"cardnumber", "barcode"}}, {"return", {"barcode"}}};
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        const std::vector<std::string> fields = Split(lines[i], '\t');
        EXPECT_GE(fields.size(), 2u) << lines[i];
        if (fields.size() < 2)
            continue;
        // split /\s/: date, time and an optional id
        const std::vector<std::string> stamp = Split(fields[0], ' ');
        EXPECT_TRUE(stamp.size() == 2 || stamp.size() == 3) << lines[i];
        Operation operation{stamp[0], stamp.size() > 1 ? stamp[1] : "", fields[1], "", ""};
        const auto names = kArguments.find(operation.mAction);
        EXPECT_NE(names, kArguments.end()) << "unknown command: " << lines[i];
        if (names == kArguments.end())
            continue;
        EXPECT_EQ(fields.size(), 2 + names->second.size()) << lines[i];
        for (std::size_t a = 0; a < names->second.size() && 2 + a < fields.size(); ++a)
            (names->second[a] == "cardnumber" ? operation.mCardNumber : operation.mBarcode) =
                fields[2 + a];
        koc.mOperations.push_back(operation);
    }
    return koc;
}

// Seconds from midnight of HH:MM:SS, or -1.
int Seconds(const std::string& inTime)
{
    const std::vector<std::string> parts = Split(inTime, ':');
    if (parts.size() != 3 || inTime.size() != 8)
        return -1;
    return (std::stoi(parts[0]) * 60 + std::stoi(parts[1])) * 60 + std::stoi(parts[2]);
}

CProcess::Result RunTool(const CTempFolder& inHome, std::vector<std::string> inArguments,
                         const std::string& inInput = "")
{
    inArguments.insert(inArguments.begin(), CORVALE_SCANS_BINARY);
    return CProcess::Run(inArguments, inInput, inHome.Path(), {{"HOME", inHome.Path()}});
}

TEST(ExportKocReaderTest, KohaFindsEveryCheckOutAndCheckInInOrder)
{
    CTempFolder home;
    const std::string folder = home.File("scans");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Two desks of one day, written as the window writes them.
    struct Batch
    {
        const char* mFunction;
        const char* mMode;
        const char* mEntries;
    };
    const Batch kBatches[] = {
        {"textbook-circulation", "check-out-to-teacher",
         "P9\nX1\nX2\n%C125J\nP8\nT3\n%C126K\nX1\n"},
        {"library-circulation", "check-out", "P1\n11\n12\nP2\n13\n%C127L\n11\n"},
    };
    for (const Batch& batch : kBatches)
    {
        const CProcess::Result imported = RunTool(
            home,
            {"import", "--function", batch.mFunction, "--mode", batch.mMode, "--folder", folder},
            batch.mEntries);
        ASSERT_EQ(imported.mExitCode, 0) << imported.mErr;
    }
    std::string textbookFile;
    std::string libraryFile;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        (name.starts_with("Textbook") ? textbookFile : libraryFile) = entry.path().string();
    }
    const std::string day = textbookFile.substr(textbookFile.size() - 14, 10);

    // from a start that crosses a minute and an hour
    const CProcess::Result exported = RunTool(
        home, {"export", "--format", "koc", "--start", "08:59:58", textbookFile, libraryFile});
    ASSERT_EQ(exported.mExitCode, 0) << exported.mErr;
    EXPECT_EQ(exported.mErr, "");
    const KocFile koc = ReadLikeKoha(exported.mOut);

    EXPECT_EQ(koc.mHeader.at("Version"), "1.0");
    EXPECT_EQ(koc.mHeader.at("Generator"), "corvale-scans");
    EXPECT_EQ(koc.mHeader.at("GeneratorVersion"), "3.0");
    const std::vector<std::vector<std::string>> expected = {
        {"issue", "P9", "X1"}, {"issue", "P9", "X2"}, {"issue", "P8", "T3"}, {"return", "", "X1"},
        {"issue", "P1", "11"}, {"issue", "P1", "12"}, {"issue", "P2", "13"}, {"return", "", "11"},
    };
    ASSERT_EQ(koc.mOperations.size(), expected.size()) << exported.mOut;
    int previous = -1;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const Operation& operation = koc.mOperations[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(operation.mAction, expected[i][0]);
        EXPECT_EQ(operation.mCardNumber, expected[i][1]);
        EXPECT_EQ(operation.mBarcode, expected[i][2]);
        EXPECT_EQ(operation.mDate, day);
        const int seconds = Seconds(operation.mTime);
        EXPECT_GT(seconds, previous) << operation.mTime;
        previous = seconds;
    }
    EXPECT_EQ(koc.mOperations.front().mTime, "08:59:58");
    EXPECT_EQ(koc.mOperations.back().mTime, "09:00:05");
}

} // namespace
