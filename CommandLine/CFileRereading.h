#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "CrossPlatform/FSCTypes.h"

class CController;
class CHeadlessWindow;
class CReadObserver;

/// One scan file re-read as the window re-reads it when its function is
/// chosen, but read-only and without the writer's lock: the function comes
/// from the file's name unless it is given. What `check` reports, and what
/// the other commands read their scans through.
class CFileRereading
{
public:
    enum Outcome
    {
        kClean,
        kCorrupt,    // GetProblem: the message the window would show
        kUnreadable, // GetProblem: why, to follow "FILE: "
    };

    /// inFunction kNone16: the function whose day's file name inPath has.
    CFileRereading(std::string inPath, std::uint16_t inFunction);
    ~CFileRereading();
    CFileRereading(const CFileRereading&) = delete;
    CFileRereading& operator=(const CFileRereading&) = delete;

    /// The function the file is read as, or kNone16 when its name names none.
    std::uint16_t GetFunction() const { return mFunction; }
    /// inObserver (null for none) is told of each line as it is read.
    Outcome Read(CReadObserver* inObserver = nullptr);
    /// Read, naming on outErrors a file that is unreadable or corrupt, with
    /// why; true when it re-read cleanly.
    bool ReadCleanly(CReadObserver* inObserver, std::ostream& outErrors);
    /// "PATH: why" (with "corrupt: " before why) after a Read that was not clean.
    std::string DescribeProblem(Outcome inOutcome) const;
    const std::string& GetPath() const { return mPath; }
    const std::string& GetProblem() const { return mProblem; }
    /// After Read, unless unreadable: the counters and previous scans.
    const CController& GetController() const { return *mController; }

    /// Empty when inPath is a regular file this process may read, else why not.
    static std::string WhyUnreadable(const std::string& inPath);

private:
    std::string mPath;
    std::uint16_t mFunction;
    std::string mProblem;
    std::unique_ptr<CHeadlessWindow> mWindow;
    std::unique_ptr<CController> mController;
};
