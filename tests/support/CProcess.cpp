/*
 * Runs a program as a child process for tests. Start builds argv and a merged environment, forks,
 * and in the child wires a pipe to standard input and two unlinked temporary files to standard
 * output and error before execve. The parent keeps the pipe's write end in mInput and the files in
 * mOutput and mError, so WriteInput, CloseInput, Signal and Wait only act after Start. Wait reaps
 * the child, clears mPid and reads both files from their start. The destructor kills and reaps a
 * child still running. Run chains these steps for a one-shot call.
 */
#include "support/CProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// An unlinked file for one output stream of the child.
int MakeOutputFile()
{
    char pattern[] = "/tmp/corvale-process-XXXXXX";
    // O_CLOEXEC keeps this descriptor out of other children; the copies the child makes with dup2
    // onto 1 and 2 lack the flag, so they survive execve.
    const int descriptor = mkostemp(pattern, O_CLOEXEC);
    if (descriptor < 0)
        throw std::runtime_error("mkostemp failed");
    // Unlinked at once, the file lives only as long as its descriptors, so nothing stays behind in
    // /tmp.
    unlink(pattern);
    return descriptor;
}

std::string ReadWhole(int inDescriptor)
{
    std::string bytes;
    if (inDescriptor < 0)
        return bytes;
    char buffer[4096];
    off_t offset = 0;
    for (;;)
    {
        // pread at an explicit offset leaves the file offset shared with the child untouched, and
        // each call starts from zero, so every read returns everything written so far.
        const ssize_t got = pread(inDescriptor, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
    return bytes;
}

void CloseIfOpen(int& ioDescriptor)
{
    if (ioDescriptor >= 0)
        close(ioDescriptor);
    // Reset to -1 so CloseInput, Wait and the destructor can all call this without closing a
    // descriptor twice.
    ioDescriptor = -1;
}

} // namespace

CProcess::CProcess(std::vector<std::string> inArguments) : mArguments(std::move(inArguments))
{
    if (mArguments.empty())
        throw std::invalid_argument("CProcess needs a program");
}

CProcess::~CProcess()
{
    CloseIfOpen(mInput);
    // mPid is positive only between Start and Wait.
    if (mPid > 0)
    {
        // a test that failed half-way leaves no orphan behind
        kill(mPid, SIGKILL);
        int status = 0;
        while (waitpid(mPid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }
    CloseIfOpen(mOutput);
    CloseIfOpen(mError);
}

void CProcess::SetEnvironment(const std::string& inName, const std::string& inValue)
{
    mEnvironment.emplace_back(inName, inValue);
}

void CProcess::SetWorkingDirectory(const std::string& inFolder)
{
    mWorkingDirectory = inFolder;
}

void CProcess::Start()
{
    if (mPid > 0)
        throw std::logic_error("CProcess already started");
    // a child that leaves before reading all its input must not end the test
    signal(SIGPIPE, SIG_IGN);

    int inputPipe[2];
    // The child's dup2 copy on 0 lacks O_CLOEXEC while both original ends close at execve, so the
    // child holds no write end and sees end of file once the parent closes mInput.
    if (pipe2(inputPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    mOutput = MakeOutputFile();
    mError = MakeOutputFile();

    // Everything the child needs is built before fork: after it only
    // async-signal-safe calls run.
    std::vector<char*> argv;
    for (std::string& argument : mArguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string entry = *variable;
        bool overridden = false;
        for (const auto& [name, value] : mEnvironment)
            overridden = overridden || entry.compare(0, name.size() + 1, name + "=") == 0;
        if (!overridden)
            environment.push_back(entry);
    }
    for (const auto& [name, value] : mEnvironment)
        environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
    {
        // Every setup failure, including a path execve cannot run, exits with 127, which Result
        // cannot tell apart from the program's own 127.
        if (dup2(inputPipe[0], 0) < 0 || dup2(mOutput, 1) < 0 || dup2(mError, 2) < 0)
            _exit(127);
        // An ignored disposition survives execve, so the default is restored for the child.
        signal(SIGPIPE, SIG_DFL);
        if (!mWorkingDirectory.empty() && chdir(mWorkingDirectory.c_str()) != 0)
            _exit(127);
        // execve does no PATH search: argv[0] must be a path.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    mPid = pid;
    close(inputPipe[0]);
    mInput = inputPipe[1];
}

void CProcess::WriteInput(const std::string& inBytes)
{
    std::size_t written = 0;
    while (written < inBytes.size() && mInput >= 0)
    {
        const ssize_t done = write(mInput, inBytes.data() + written, inBytes.size() - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return; // the child no longer reads
        written += static_cast<std::size_t>(done);
    }
}

void CProcess::CloseInput()
{
    CloseIfOpen(mInput);
}

void CProcess::Signal(int inSignal)
{
    if (mPid > 0)
        kill(mPid, inSignal);
}

CProcess::Result CProcess::Wait()
{
    // Closing the input first lets a child that reads to end of file finish, instead of both
    // waiting on each other.
    CloseInput();
    Result result;
    if (mPid <= 0)
        throw std::logic_error("CProcess not started");
    int status = 0;
    while (waitpid(mPid, &status, 0) < 0)
    {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    // Cleared so the destructor does not kill a process id that may since have been reused.
    mPid = -1;
    if (WIFEXITED(status))
        result.mExitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.mSignal = WTERMSIG(status);
    result.mOut = ReadWhole(mOutput);
    result.mErr = ReadWhole(mError);
    return result;
}

std::string CProcess::ReadOutputSoFar() const
{
    return ReadWhole(mOutput);
}

std::string CProcess::ReadErrorSoFar() const
{
    return ReadWhole(mError);
}

CProcess::Result
CProcess::Run(std::vector<std::string> inArguments, const std::string& inInput,
              const std::string& inWorkingDirectory,
              const std::vector<std::pair<std::string, std::string>>& inEnvironment)
{
    CProcess process(std::move(inArguments));
    for (const auto& [name, value] : inEnvironment)
        process.SetEnvironment(name, value);
    // An empty folder leaves the child in the parent's directory.
    process.SetWorkingDirectory(inWorkingDirectory);
    process.Start();
    process.WriteInput(inInput);
    return process.Wait();
}
