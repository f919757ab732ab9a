/*
 * Splits one verb's command-line words into option values and operands, using two option tables
 * that are searched in order. Parse walks the words once. It fills an Arguments whose map keeps
 * each option's values in the order given and whose list keeps everything else as operands. The
 * first problem stops the walk and comes back as the text of a usage error, which TellUsageError
 * prints the tool's way. Lookups on Arguments never fail: an option that was not given yields a
 * shared empty string or an empty list.
 */
#include "CommandLine/CArgumentParser.h"

#include <ostream>

#include "CommandLine/FSCToolTexts.h"

bool CArgumentParser::Arguments::Has(std::string_view inName) const
{
    return mValues.find(inName) != mValues.end();
}

const std::string& CArgumentParser::Arguments::GetValue(std::string_view inName) const
{
    // The value is static so that the reference returned for an absent option stays valid after
    // the call.
    static const std::string kNoValue;
    const std::vector<std::string>& values = GetValues(inName);
    // For a repeatable option given as "--tag a --tag b" the values are {"a", "b"} and this
    // returns "b". A flag holds one empty string per use, so it also yields an empty value.
    return values.empty() ? kNoValue : values.back();
}

const std::vector<std::string>& CArgumentParser::Arguments::GetValues(std::string_view inName) const
{
    static const std::vector<std::string> kNoValues;
    const auto values = mValues.find(inName);
    // The map's std::less<> comparator lets find take the string_view without building a
    // std::string.
    return values != mValues.end() ? values->second : kNoValues;
}

CArgumentParser::CArgumentParser(std::span<const Option> inOptions,
                                 std::span<const Option> inMoreOptions)
    : mOptions(inOptions), mMoreOptions(inMoreOptions)
{
}

const CArgumentParser::Option* CArgumentParser::Find(std::string_view inName) const
{
    // inOptions is searched before inMoreOptions, so when both tables name the same option the
    // first table's entry is used.
    for (const std::span<const Option> options : {mOptions, mMoreOptions})
    {
        for (const Option& option : options)
        {
            if (inName == option.mName)
                return &option;
        }
    }
    return nullptr;
}

std::string CArgumentParser::Parse(const std::vector<std::string>& inArguments,
                                   Arguments& outArguments) const
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < inArguments.size(); ++i)
    {
        const std::string& argument = inArguments[i];
        // a one-letter option ("-o FILE") only where the verb takes it
        const bool isLong = argument.size() >= 2 && argument.compare(0, 2, "--") == 0;
        // A short option is exactly two characters and listed. A "-" alone, an unlisted "-x" or a
        // joined "-ofile" fall through to operands rather than errors.
        const bool isShort =
            argument.size() == 2 && argument[0] == '-' && Find(argument) != nullptr;
        // After "--" every word, even "--json", is an operand, and so is any word in neither form.
        // Operands may therefore come before, between or after the options.
        if (optionsEnded || (!isLong && !isShort))
        {
            outArguments.mOperands.push_back(argument);
            continue;
        }
        // "--" itself passes the long-option test, so it is caught here; only its first occurrence
        // ends the options.
        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }
        // For "--format=png" the '=' is at 8, the name is "--format" and the value is "png".
        // Without '=', npos makes substr take the whole word as the name.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const Option* option = Find(name);
        if (option == nullptr)
            return "unknown option \"" + name + "\"";
        std::string value;
        if (option->mTakesValue)
        {
            if (equals != std::string::npos)
                value = argument.substr(equals + 1);
            else if (i + 1 < inArguments.size())
                value = inArguments[++i];
            else
                return name + " needs a value";
        }
        else if (equals != std::string::npos)
            return name + " takes no value";
        // operator[] creates the entry, so the emptiness test below sees whether an earlier word
        // already gave this option.
        std::vector<std::string>& values = outArguments.mValues[name];
        if (!values.empty() && !option->mRepeatable)
            return name + " is given more than once";
        values.push_back(value);
    }
    // An empty string means success. After an error, outArguments keeps whatever was parsed before
    // it.
    return {};
}

void CArgumentParser::TellUsageError(std::ostream& outErrors, const std::string& inReason)
{
    outErrors << kToolName << ": " << inReason << '\n'
              << "Try \"" << kToolName << " --help\" for more information.\n";
}
