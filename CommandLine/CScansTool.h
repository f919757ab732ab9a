#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

/// The command-line companion: `check` re-reads scan files as the window
/// does when their function is chosen, `import` takes a batch of entries as
/// if each had been scanned into the window.
class CScansTool
{
public:
    /// Exit statuses.
    static constexpr int kExitOk = 0;
    static constexpr int kExitSomeRefused = 1; // check: a file is corrupt
    static constexpr int kExitFailure = 2;     // usage, unreadable, nothing written

    int Run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);

private:
    struct Options
    {
        std::vector<std::string> mOperands;
        std::string mFunctionName;
        std::string mModeName;
        std::string mFolder;
        bool mHasFunction = false;
        bool mHasMode = false;
        bool mHasFolder = false;
        bool mJson = false;
        bool mHelp = false;
    };

    bool ParseOptions(const std::vector<std::string>& inArguments, bool inIsCheck,
                      Options& outOptions);
    int RunCheck(const Options& inOptions);
    int CheckFile(const std::string& inPath, std::uint16_t inFunction, bool inJson);
    int RunImport(const Options& inOptions, std::istream& in);
    int UsageError(const std::string& inReason);

    std::ostream* mOut = nullptr;
    std::ostream* mErr = nullptr;
};
