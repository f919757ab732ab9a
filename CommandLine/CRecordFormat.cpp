/*
 * Escapes text for the tool's outputs: JSON strings, HTML text, CSV fields and report lines with
 * control bytes shown as \xNN. It also formats a function's counters line and writes a whole text
 * with a flush. JSON and HTML copy well-formed UTF-8 sequences whole and replace each byte of a
 * malformed one. Lookup tables built at compile time let text with no special byte be copied in
 * one step.
 */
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
    // Lead bytes C2 to DF, E0 to EF and F0 to F4 start sequences of 2, 3 and 4 bytes. Any other
    // lead byte, including a continuation byte, gives 0.
    const unsigned char lead = inText[0];
    std::size_t length = 0;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        // The second byte's range narrows for some lead bytes: E0 needs A0 to BF, ED 80 to 9F, F0
        // 90 to BF and F4 80 to 8F. For example, ED A0 80 gives 0.
        lowest = lead == 0xE0 ? 0xA0 : 0x80;
        highest = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        lowest = lead == 0xF0 ? 0x90 : 0x80;
        highest = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // A sequence cut off by the end of the text gives 0.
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
    // Bytes of 0x80 and above are not controls here.
    return inCharacter < 0x20 || inCharacter == 0x7F;
}

// Which bytes a JSON string escapes (or checks as UTF-8), which a CSV field
// quotes: records are made by the million.
struct CSpecialBytes
{
    bool mIsSpecial[256] = {};
};

constexpr CSpecialBytes MakeJsonSpecial()
{
    CSpecialBytes special;
    for (int c = 0; c < 256; ++c)
        special.mIsSpecial[c] = c < 0x20 || c >= 0x7F || c == '"' || c == '\\';
    return special;
}

constexpr CSpecialBytes MakeCsvSpecial()
{
    CSpecialBytes special;
    // Only these four bytes force quoting; semicolons and tabs pass unquoted.
    for (const unsigned char c : {',', '"', '\r', '\n'})
        special.mIsSpecial[c] = true;
    return special;
}

constexpr CSpecialBytes kJsonSpecial = MakeJsonSpecial();
constexpr CSpecialBytes kCsvSpecial = MakeCsvSpecial();

bool IsPlain(std::string_view inText, const CSpecialBytes& inSpecial)
{
    for (const char c : inText)
    {
        if (inSpecial.mIsSpecial[static_cast<unsigned char>(c)])
            return false;
    }
    return true;
}

} // namespace

std::string CRecordFormat::JsonString(std::string_view inText)
{
    std::string json;
    AppendJsonString(json, inText);
    return json;
}

void CRecordFormat::AppendJsonString(std::string& outText, std::string_view inText)
{
    std::string& json = outText;
    json += '"';
    // Scan lines are printable ASCII: most strings go in whole.
    if (IsPlain(inText, kJsonSpecial))
    {
        json += inText;
        json += '"';
        return;
    }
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
}

std::string CRecordFormat::HtmlText(std::string_view inText)
{
    static constexpr const char* kReplacement = "\xEF\xBF\xBD";
    std::string html;
    const auto* text = reinterpret_cast<const unsigned char*>(inText.data());
    const std::size_t size = inText.size();
    for (std::size_t i = 0; i < size;)
    {
        const unsigned char c = text[i];
        if (c >= 0x80)
        {
            const std::size_t length = Utf8SequenceLength(text + i, size - i);
            if (length == 0)
            {
                html += kReplacement;
                ++i;
                continue;
            }
            html.append(inText.substr(i, length));
            i += length;
            continue;
        }
        if (c == '&')
            html += "&amp;";
        else if (c == '<')
            html += "&lt;";
        else if (c == '>')
            html += "&gt;";
        else if (c == '"')
            html += "&quot;";
        else if (IsControl(c) && c != '\t' && c != '\n' && c != '\r')
            html += kReplacement;
        else
            html += static_cast<char>(c);
        ++i;
    }
    return html;
}

std::string CRecordFormat::CsvField(const std::string& inText)
{
    std::string field;
    AppendCsvField(field, inText);
    return field;
}

void CRecordFormat::AppendCsvField(std::string& outText, std::string_view inText)
{
    // A quote is doubled inside the quoted field, e.g. a"b becomes "a""b".
    if (IsPlain(inText, kCsvSpecial))
    {
        outText += inText;
        return;
    }
    outText += '"';
    for (const char c : inText)
    {
        if (c == '"')
            outText += '"';
        outText += c;
    }
    outText += '"';
}

std::string CRecordFormat::ReportText(const std::string& inText)
{
    std::string shown;
    for (const char c : inText)
    {
        // Only controls are escaped, e.g. a tab becomes \x09; bytes of 0x80 and above pass
        // unchanged.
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
    // The function's printf formats make the line, and the secondary counter is added after ", "
    // only when the function has one. snprintf cuts anything longer than kPathSize.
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
    // The flush makes a write error show in the stream state before it is tested.
    outStream.flush();
    return static_cast<bool>(outStream);
}
