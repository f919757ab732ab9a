#include "CommandLine/CRecordFormat.h"

#include <cstdio>
#include <ostream>

#include "CommandLine/FSCToolTexts.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

// Length of the well-formed UTF-8 sequence at inText, or 0.
std::size_t Utf8SequenceLength(const unsigned char* inText, std::size_t inRemaining)
{
    const unsigned char lead = inText[0];
    std::size_t length = 0;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        lowest = lead == 0xE0 ? 0xA0 : 0x80;
        highest = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        lowest = lead == 0xF0 ? 0x90 : 0x80;
        highest = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || length > inRemaining)
        return 0;
    if (inText[1] < lowest || inText[1] > highest)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
    {
        if (inText[i] < 0x80 || inText[i] > 0xBF)
            return 0;
    }
    return length;
}

bool IsControl(unsigned char inCharacter)
{
    return inCharacter < 0x20 || inCharacter == 0x7F;
}

} // namespace

std::string CRecordFormat::JsonString(std::string_view inText)
{
    std::string json = "\"";
    const auto* text = reinterpret_cast<const unsigned char*>(inText.data());
    const std::size_t size = inText.size();
    for (std::size_t i = 0; i < size;)
    {
        const unsigned char c = text[i];
        if (c == '"' || c == '\\')
        {
            json += '\\';
            json += static_cast<char>(c);
        }
        else if (c == '\n')
            json += "\\n";
        else if (c == '\r')
            json += "\\r";
        else if (c == '\t')
            json += "\\t";
        else if (IsControl(c))
        {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            json += escape;
        }
        else if (c >= 0x80)
        {
            const std::size_t length = Utf8SequenceLength(text + i, size - i);
            if (length == 0)
            {
                json += "\\ufffd";
                ++i;
                continue;
            }
            json.append(inText.substr(i, length));
            i += length;
            continue;
        }
        else
            json += static_cast<char>(c);
        ++i;
    }
    json += '"';
    return json;
}

std::string CRecordFormat::CsvField(const std::string& inText)
{
    if (inText.find_first_of(",\"\r\n") == std::string::npos)
        return inText;
    std::string field = "\"";
    for (const char c : inText)
    {
        if (c == '"')
            field += '"';
        field += c;
    }
    field += '"';
    return field;
}

std::string CRecordFormat::ReportText(const std::string& inText)
{
    std::string shown;
    for (const char c : inText)
    {
        if (IsControl(static_cast<unsigned char>(c)))
        {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            shown += escape;
        }
        else
            shown += c;
    }
    return shown;
}

std::string CRecordFormat::Counters(std::uint16_t inFunction, const CController& inController)
{
    const CFunctionInfo& info = CFunctionTable::Get(inFunction);
    char line[kPathSize];
    std::snprintf(line, sizeof line, info.mPrimaryFormat, inController.mPrimaryCount);
    std::string counters = line;
    if (info.mSecondaryFormat != nullptr)
    {
        std::snprintf(line, sizeof line, info.mSecondaryFormat, inController.mSecondaryCount);
        counters += ", ";
        counters += line;
    }
    return counters;
}

bool CRecordFormat::WriteAll(std::ostream& outStream, const std::string& inText)
{
    outStream << inText;
    outStream.flush();
    return static_cast<bool>(outStream);
}
