#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The options and operands of one verb's command line: "--name VALUE",
/// "--name=VALUE", a verb's one-letter options ("-o VALUE"), flags, operands anywhere among them,
/// and "--" after which everything is an operand. An option given twice is a usage error unless it
/// is marked repeatable: a second value would silently replace the first.
class CArgumentParser
{
public:
    /// One option a verb takes.
    struct Option
    {
        const char* mName; // with its "--", or "-" and one letter
        bool mTakesValue;
        bool mRepeatable = false; // may be given more than once; GetValues has each
    };

    /// What a command line gave.
    class Arguments
    {
    public:
        /// Whether the option was given, with or without a value.
        bool Has(std::string_view inName) const;
        /// The option's value, empty when it was not given; a repeatable
        /// option's last.
        const std::string& GetValue(std::string_view inName) const;
        /// Each value of the option in the order given; none when not given.
        const std::vector<std::string>& GetValues(std::string_view inName) const;
        const std::vector<std::string>& GetOperands() const { return mOperands; }

    private:
        friend class CArgumentParser;
        std::map<std::string, std::vector<std::string>, std::less<>> mValues;
        std::vector<std::string> mOperands;
    };

    /// inOptions and inMoreOptions: all the options the verb takes.
    explicit CArgumentParser(std::span<const Option> inOptions,
                             std::span<const Option> inMoreOptions = {});

    /// Empty when inArguments fit the options, else the usage error to tell.
    std::string Parse(const std::vector<std::string>& inArguments, Arguments& outArguments) const;

    /// Tells a usage error the way every usage error of the tool is told.
    static void TellUsageError(std::ostream& outErrors, const std::string& inReason);

private:
    const Option* Find(std::string_view inName) const;

    std::span<const Option> mOptions;
    std::span<const Option> mMoreOptions;
};
