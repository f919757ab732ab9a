// The verbs' argument parser: options with and without values, operands
// among them, and the usage errors it finds.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CommandLine/CArgumentParser.h"

namespace
{

// The fields are the name, whether it takes a value, and whether it may be repeated; "--json"
// takes none, so a value given to it is an error, while "--tag" may be given again and again.
const CArgumentParser::Option kOwnOptions[] = {
    {"--mode", true},
    {"--json", false},
    {"--tag", true, true},
};

// A second list, handed to the parser beside the first; its options parse exactly like the first
// list's, including the check against giving one twice.
const CArgumentParser::Option kMoreOptions[] = {
    {"--function", true},
};

struct ParseCase
{
    const char* mName;
    std::vector<std::string> mArguments;
    std::string mError; // empty: parsed, with mValues and mOperands
    // Each option given maps to its values in order; a flag shows as one empty value.
    std::map<std::string, std::vector<std::string>> mValues;
    std::vector<std::string> mOperands;
};

// The value splits from the name at the first '=' only, so "--mode=check=out" gives "check=out";
// the word after a value-taking option is its value even when it begins with "--"; after "--"
// every word is an operand, a second "--" included.
const ParseCase kParseCases[] = {
    {"Nothing", {}, "", {}, {}},
    {"ValueAfterTheOption",
     {"a", "--mode", "check-out", "b"},
     "",
     {{"--mode", {"check-out"}}},
     {"a", "b"}},
    {"ValueAfterEquals", {"--mode=check=out"}, "", {{"--mode", {"check=out"}}}, {}},
    {"EmptyValueAfterEquals", {"--mode="}, "", {{"--mode", {""}}}, {}},
    {"ValueThatLooksLikeAnOption", {"--mode", "--json"}, "", {{"--mode", {"--json"}}}, {}},
    {"RepeatableOptionKeepsEachValue",
     {"--tag", "a", "x", "--tag=b", "--tag", "a"},
     "",
     {{"--tag", {"a", "b", "a"}}},
     {"x"}},
    // a second value would silently replace the first
    {"ValueTwice", {"--mode", "a", "--mode=b"}, "--mode is given more than once", {}, {}},
    {"SameValueTwice", {"--mode", "a", "--mode", "a"}, "--mode is given more than once", {}, {}},
    {"FlagTwice", {"--json", "x", "--json"}, "--json is given more than once", {}, {}},
    {"OptionOfTheSecondListTwice",
     {"--function", "a", "--function", "b"},
     "--function is given more than once",
     {},
     {}},
    {"Flag", {"x", "--json"}, "", {{"--json", {""}}}, {"x"}},
    {"OptionOfTheSecondList", {"--function", "patrons"}, "", {{"--function", {"patrons"}}}, {}},
    {"SingleDashesAreOperands", {"-", "-h", "-x=1"}, "", {}, {"-", "-h", "-x=1"}},
    {"EverythingAfterTwoDashesIsAnOperand",
     {"--json", "--", "--mode", "--", "y"},
     "",
     {{"--json", {""}}},
     {"--mode", "--", "y"}},
    {"UnknownOption", {"a", "--verbose"}, "unknown option \"--verbose\"", {}, {}},
    {"UnknownOptionNamedWithoutItsValue",
     {"--expected=x"},
     "unknown option \"--expected\"",
     {},
     {}},
    {"ValueMissingAtTheEnd", {"x", "--mode"}, "--mode needs a value", {}, {}},
    {"FlagWithAValue", {"--json=yes"}, "--json takes no value", {}, {}},
    {"FirstErrorCounts", {"--json=1", "--bad"}, "--json takes no value", {}, {}},
};

class ParseTest : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseTest, FindsTheOptionsAndOperands)
{
    const ParseCase& test = GetParam();
    const CArgumentParser parser(kOwnOptions, kMoreOptions);
    CArgumentParser::Arguments arguments;

    // On a usage error only the message is compared; what the arguments hold then is left
    // unchecked.
    const std::string error = parser.Parse(test.mArguments, arguments);

    EXPECT_EQ(error, test.mError);
    if (!test.mError.empty())
        return;
    EXPECT_EQ(arguments.GetOperands(), test.mOperands);
    // Every known name is checked, given or not: one absent from mValues must report Has false, no
    // values and an empty value.
    for (const char* name : {"--mode", "--json", "--function", "--tag"})
    {
        const auto expected = test.mValues.find(name);
        const std::vector<std::string> values =
            expected != test.mValues.end() ? expected->second : std::vector<std::string>();
        EXPECT_EQ(arguments.Has(name), !values.empty()) << name;
        EXPECT_EQ(arguments.GetValues(name), values) << name;
        // GetValue gives the last value, so the tags "a", "b", "a" give "a".
        EXPECT_EQ(arguments.GetValue(name), values.empty() ? std::string() : values.back()) << name;
    }
}

// The case's mName becomes the test's name, so each one has to be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, ParseTest, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

// A repeatable option keeps every value, in order, each form alike.
TEST(ParseTest, RepeatableOptionKeepsEachValue)
{
    const CArgumentParser::Option options[] = {
        {"--mark", true, true},
        {"--mode", true},
    };
    // A parser built from one list alone.
    const CArgumentParser parser(options);
    CArgumentParser::Arguments arguments;

    // A value may hold '=' and ',' and may be empty, and each is kept as given.
    EXPECT_EQ(parser.Parse({"--mark", "a=1", "x", "--mark=b=2,3", "--mode", "m", "--mark", ""},
                           arguments),
              "");

    EXPECT_EQ(arguments.GetValues("--mark"), (std::vector<std::string>{"a=1", "b=2,3", ""}));
    EXPECT_EQ(arguments.GetValues("--mode"), std::vector<std::string>{"m"});
    // An option no list names gives no values, not an error.
    EXPECT_TRUE(arguments.GetValues("--other").empty());
    EXPECT_EQ(arguments.GetOperands(), std::vector<std::string>{"x"});
}

} // namespace
