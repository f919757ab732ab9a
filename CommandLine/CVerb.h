#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>

#include "CommandLine/CArgumentParser.h"

/// One verb of corvale-scans (check, import, reconcile, export): what the
/// tool needs to know of it to offer and run it, and what every verb does
/// alike: --function, which names the function whose files the verb reads
/// or writes, and usage errors.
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

    /// What every verb takes besides its own options.
    static const std::span<const CArgumentParser::Option> kCommonOptions;

    /// Runs the verb with what its command line gave; returns the exit status.
    int Run(const Arguments& inArguments);

    template <class TVerb> static std::unique_ptr<CVerb> Create(const Streams& inStreams)
    {
        return std::make_unique<TVerb>(inStreams);
    }

protected:
    /// The verb's own work. inFunction: the function --function names, or
    /// kNone16 without it.
    virtual int Perform(const Arguments& inArguments, std::uint16_t inFunction) = 0;
    /// Tells the usage error; returns the exit status that follows one.
    int UsageError(const std::string& inReason) const;

    std::istream& mIn;
    std::ostream& mOut;
    std::ostream& mErr;
};
