#pragma once

#include <concepts>
#include <string>
#include <string_view>

/// Writes one JSON value, objects and arrays nested as they are begun and
/// ended, with no space between its parts; the commas come by themselves.
class CJsonWriter
{
public:
    CJsonWriter& BeginObject() { return Open('{'); }
    CJsonWriter& EndObject() { return Close('}'); }
    CJsonWriter& BeginArray() { return Open('['); }
    CJsonWriter& EndArray() { return Close(']'); }
    /// The name of the object's next member; its value follows.
    CJsonWriter& Key(std::string_view inName);
    CJsonWriter& String(std::string_view inText);
    template <std::integral TNumber> CJsonWriter& Number(TNumber inNumber)
    {
        Separate();
        mText += std::to_string(inNumber);
        return *this;
    }
    CJsonWriter& Member(std::string_view inName, std::string_view inText)
    {
        return Key(inName).String(inText);
    }
    template <std::integral TNumber> CJsonWriter& Member(std::string_view inName, TNumber inNumber)
    {
        return Key(inName).Number(inNumber);
    }

    const std::string& GetText() const { return mText; }

private:
    CJsonWriter& Open(char inBracket);
    CJsonWriter& Close(char inBracket);
    /// The comma before a value that follows another in its object or array.
    void Separate();

    std::string mText;
    bool mFollowsValue = false;
};
