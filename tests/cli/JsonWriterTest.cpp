// The JSON writer: commas where nested objects and arrays meet, strings
// escaped as JSON wants them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CommandLine/CJsonWriter.h"

namespace
{

// The chain puts a separator at every kind of join: an empty array as a member's value, an object,
// an empty object and an array as siblings in one array, and a member after a closed array; each
// sibling gets exactly one comma and nothing follows an opening bracket.
TEST(JsonWriterTest, SeparatesMembersAndElementsAtEveryDepth)
{
    CJsonWriter json;
    json.BeginObject()
        .Member("empty", "")
        .Key("none")
        .BeginArray()
        .EndArray()
        .Key("rows")
        .BeginArray()
        .BeginObject()
        .Member("n", std::int32_t{-1})
        .EndObject()
        .BeginObject()
        .EndObject()
        .BeginArray()
        .Number(std::size_t{2})
        .String("b")
        .EndArray()
        .EndArray()
        .Member("last", std::uint16_t{3})
        .EndObject();

    EXPECT_EQ(json.GetText(), R"({"empty":"","none":[],"rows":[{"n":-1},{},[2,"b"]],"last":3})");
}

TEST(JsonWriterTest, EscapesNamesAndStrings)
{
    CJsonWriter json;
    json.BeginObject().Member("a\"b", "c\\d\n\x01\xFF").EndObject();

    EXPECT_EQ(json.GetText(), R"({"a\"b":"c\\d\n\u0001\ufffd"})");
}

} // namespace
