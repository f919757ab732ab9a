/*
 * Builds compact JSON in mText. mFollowsValue makes Separate put a comma before an item that
 * follows another, and Key and Open clear it, so the output reads {"a":"x","b":1}.
 */
#include "CommandLine/CJsonWriter.h"

#include "CommandLine/CRecordFormat.h"

CJsonWriter& CJsonWriter::Key(std::string_view inName)
{
    Separate();
    mText += CRecordFormat::JsonString(inName);
    mText += ':';
    mFollowsValue = false;
    return *this;
}

CJsonWriter& CJsonWriter::String(std::string_view inText)
{
    Separate();
    mText += CRecordFormat::JsonString(inText);
    return *this;
}

CJsonWriter& CJsonWriter::Open(char inBracket)
{
    Separate();
    mText += inBracket;
    mFollowsValue = false;
    return *this;
}

CJsonWriter& CJsonWriter::Close(char inBracket)
{
    mText += inBracket;
    mFollowsValue = true;
    return *this;
}

void CJsonWriter::Separate()
{
    if (mFollowsValue)
        mText += ',';
    mFollowsValue = true;
}
