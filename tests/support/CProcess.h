#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

/// A child process started from a program path, for tests that run a built
/// executable for real: bytes on its standard input (all at once, or piece by
/// piece through a pipe), its standard output and error kept in unlinked
/// temporary files (so a chatty child never blocks on a full pipe), its exit
/// status, and environment and working-directory overrides.
class CProcess
{
public:
    struct Result
    {
        int mExitCode = -1; // -1 when ended by a signal
        int mSignal = 0;    // the signal that ended it, or 0
        std::string mOut;
        std::string mErr;
    };

    /// inArguments[0] is the program's path.
    explicit CProcess(std::vector<std::string> inArguments);
    ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    /// Set before Start: a variable of the child's environment, the rest
    /// inherited.
    void SetEnvironment(const std::string& inName, const std::string& inValue);
    void SetWorkingDirectory(const std::string& inFolder);

    void Start();
    /// Writes all of inBytes to the child's standard input.
    void WriteInput(const std::string& inBytes);
    void CloseInput();
    void Signal(int inSignal);
    /// Closes the input if still open, waits for the end, collects the output.
    Result Wait();
    /// What the child has written so far.
    std::string ReadOutputSoFar() const;
    std::string ReadErrorSoFar() const;
    pid_t GetPid() const { return mPid; }

    /// Start, feed inInput, close the input, wait.
    static Result Run(std::vector<std::string> inArguments, const std::string& inInput = "",
                      const std::string& inWorkingDirectory = "",
                      const std::vector<std::pair<std::string, std::string>>& inEnvironment = {});

private:
    std::vector<std::string> mArguments;
    std::vector<std::pair<std::string, std::string>> mEnvironment;
    std::string mWorkingDirectory;
    pid_t mPid = -1;
    int mInput = -1;
    int mOutput = -1;
    int mError = -1;
};
