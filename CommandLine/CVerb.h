#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>

#include "CommandLine/CArgumentParser.h"

/// One verb of corvale-scans (check, import, reconcile, export): what the
/// tool needs to know of it to offer and run it, and what every verb does
/// alike (usage errors, the --function option).
class CVerb
{
public:
    using Arguments = CArgumentParser::Arguments;

    struct Streams
    {
        std::istream& mIn;
        std::ostream& mOut;
        std::ostream& mErr;
    };

    /// What the tool knows of a verb before it runs it.
    struct Info
    {
        const char* mName;
        std::span<const CArgumentParser::Option> mOptions;
        const char* mUsage;   // its usage line, after the tool's name
        const char* mHelp;    // its section of --help
        const char* mExample; // its line among --help's examples
        std::unique_ptr<CVerb> (*mCreate)(const Streams& inStreams);
    };

    explicit CVerb(const Streams& inStreams);
    virtual ~CVerb() = default;
    CVerb(const CVerb&) = delete;
    CVerb& operator=(const CVerb&) = delete;

    /// Runs the verb with what its command line gave; returns the exit status.
    virtual int Run(const Arguments& inArguments) = 0;

    template <class TVerb> static std::unique_ptr<CVerb> Create(const Streams& inStreams)
    {
        return std::make_unique<TVerb>(inStreams);
    }

protected:
    /// Tells the usage error; returns the exit status that follows one.
    int UsageError(const std::string& inReason) const;
    /// The function --function names, kNone16 without it; false after a
    /// usage error.
    bool FindFunction(const Arguments& inArguments, std::uint16_t& outFunction) const;

    std::istream& mIn;
    std::ostream& mOut;
    std::ostream& mErr;
};
