#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

/// The command-line companion: `check` re-reads scan files as the window
/// does when their function is chosen, `import` takes a batch of entries as
/// if each had been scanned into the window, `reconcile` sets a stock-taking
/// against the holdings expected, `export` writes scans as flat records.
class CScansTool
{
public:
    /// Exit statuses.
    static constexpr int kExitOk = 0;
    static constexpr int kExitSomeRefused = 1; // check: a file is corrupt; reconcile: amiss
    static constexpr int kExitFailure = 2;     // usage, unreadable, nothing written

    int Run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);

private:
    struct Options
    {
        std::vector<std::string> mOperands;
        std::string mFunctionName;
        std::string mModeName;
        std::string mFolder;
        std::string mExpected;
        std::string mFormat;
        bool mHasFunction = false;
        bool mHasMode = false;
        bool mHasFolder = false;
        bool mHasExpected = false;
        bool mHasFormat = false;
        bool mJson = false;
        bool mHelp = false;
    };

    bool ParseOptions(const std::vector<std::string>& inArguments, unsigned inCommand,
                      Options& outOptions);
    /// The function --function names, kNone16 without it; false after a
    /// usage error.
    bool FindFunction(const Options& inOptions, std::uint16_t& outFunction);
    int RunCheck(const Options& inOptions);
    int CheckFile(const std::string& inPath, std::uint16_t inFunction, bool inJson);
    int RunImport(const Options& inOptions, std::istream& in);
    int RunReconcile(const Options& inOptions);
    int RunExport(const Options& inOptions);
    int UsageError(const std::string& inReason);

    std::ostream* mOut = nullptr;
    std::ostream* mErr = nullptr;
};
