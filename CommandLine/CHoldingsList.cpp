/*
 * Parses a holdings list given as raw bytes, either as CSV text with a "barcode" column or as a
 * plain list of one barcode a line. The first non-blank row decides which. CCsvRecords splits the
 * text into records and counts lines, and Parse fills mHoldings, mColumnNames and mWarnings from
 * them. Every error names its line, and a barcode that no scan could produce stops the parse.
 */
#include "CommandLine/CHoldingsList.h"

#include <utility>

#include "CrossPlatform/FSCScanCharacters.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

// Spreadsheet programs often begin their UTF-8 files with it.
const std::string kByteOrderMark = "\xEF\xBB\xBF";
// Matched after trimming, with only ASCII A to Z folded to lower case.
const std::string kBarcodeColumn = "barcode";

// Only space and tab: line ends are handled on their own because they end records.
bool IsSpace(char inCharacter)
{
    return inCharacter == ' ' || inCharacter == '\t';
}

bool IsLineEnd(char inCharacter)
{
    return inCharacter == '\r' || inCharacter == '\n';
}

// " \tA1 " gives "A1"; text of spaces only gives an empty string.
std::string Trimmed(const std::string& inText)
{
    std::size_t begin = 0;
    std::size_t end = inText.size();
    while (begin < end && IsSpace(inText[begin]))
        ++begin;
    while (end > begin && IsSpace(inText[end - 1]))
        --end;
    return inText.substr(begin, end - begin);
}

// " Barcode" and "BARCODE" match; "bar code" and "barcodes" do not.
bool IsBarcodeColumn(const std::string& inName)
{
    const std::string name = Trimmed(inName);
    if (name.size() != kBarcodeColumn.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const char c = name[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kBarcodeColumn[i])
            return false;
    }
    return true;
}

std::string LinePrefix(std::size_t inLineNumber)
{
    return "line " + std::to_string(inLineNumber) + ": ";
}

// Null when inBarcode could come from the scan field, else why not: a barcode
// that can never be scanned would only ever be reported missing.
const char* WhyNeverScanned(const std::string& inBarcode)
{
    if (inBarcode.size() > kMaxEntryLength)
        return "is longer than 50 characters, which no scan can be";
    for (const char c : inBarcode)
    {
        if (!IsScanCharacter(static_cast<unsigned char>(c)))
            return "holds a character that cannot be scanned";
    }
    return nullptr;
}

// Moves past the line end at ioPosition (CR LF, LF or a lone CR), counting it.
void PassLineEnd(const std::string& inBytes, std::size_t& ioPosition, std::size_t& ioLineNumber)
{
    // Precondition: ioPosition is at a CR or LF inside inBytes. A CR followed by LF is taken as
    // one line end, so "a\r\nb" counts two lines, not three.
    if (inBytes[ioPosition] == '\r' && ioPosition + 1 < inBytes.size() &&
        inBytes[ioPosition + 1] == '\n')
        ++ioPosition;
    ++ioPosition;
    ++ioLineNumber;
}

// The records of CSV text (RFC 4180), one at a time: fields separated by
// commas, a field in double quotes may hold commas, line ends and doubled
// quotes. Spaces around a field are dropped; inside quotes they stay.
class CCsvRecords
{
public:
    enum Result
    {
        kRecord,
        kEnd,
        kMalformed,
    };

    CCsvRecords(const std::string& inBytes, std::size_t inStart)
        : mBytes(inBytes), mPosition(inStart)
    {
    }

    /// outLineNumber: the line the record starts on. A record of empty
    /// fields only is blank.
    Result Next(std::vector<std::string>& outFields, std::size_t& outLineNumber, bool& outIsBlank,
                std::string& outError)
    {
        outFields.clear();
        outIsBlank = true;
        // A final line end has already been passed, so "a\n" gives one record and then kEnd, not a
        // trailing empty record.
        if (mPosition >= mBytes.size())
            return kEnd;
        outLineNumber = mLineNumber;
        // Each turn reads one field, then either goes on after a comma or ends the record.
        for (;;)
        {
            while (mPosition < mBytes.size() && IsSpace(mBytes[mPosition]))
                ++mPosition;
            std::string field;
            if (mPosition < mBytes.size() && mBytes[mPosition] == '"')
            {
                if (!ReadQuoted(field))
                {
                    outError = LinePrefix(outLineNumber) + "a quoted field is not closed";
                    return kMalformed;
                }
                // Spaces after the closing quote are allowed before the comma or line end.
                while (mPosition < mBytes.size() && IsSpace(mBytes[mPosition]))
                    ++mPosition;
                if (mPosition < mBytes.size() && mBytes[mPosition] != ',' &&
                    !IsLineEnd(mBytes[mPosition]))
                {
                    // mLineNumber, not outLineNumber: a quoted field holding line ends has moved
                    // on, so this names the line where the quote closed.
                    outError = LinePrefix(mLineNumber) + "text follows a quoted field";
                    return kMalformed;
                }
            }
            else
            {
                const std::size_t start = mPosition;
                while (mPosition < mBytes.size() && mBytes[mPosition] != ',' &&
                       !IsLineEnd(mBytes[mPosition]))
                    ++mPosition;
                // An unquoted field loses its outer spaces; spaces inside it stay.
                field = Trimmed(mBytes.substr(start, mPosition - start));
            }
            // A quoted empty field "" is empty too, so a row of only "" fields still counts as
            // blank.
            if (!field.empty())
                outIsBlank = false;
            outFields.push_back(std::move(field));

            // A last record with no line end after it is still returned whole.
            if (mPosition >= mBytes.size())
                return kRecord;
            if (mBytes[mPosition] == ',')
            {
                ++mPosition;
                continue;
            }
            // Neither a comma nor the end, so a line end stands here.
            PassLineEnd(mBytes, mPosition, mLineNumber);
            return kRecord;
        }
    }

private:
    // From the opening quote to past the closing one; false when none closes.
    bool ReadQuoted(std::string& outField)
    {
        ++mPosition;
        while (mPosition < mBytes.size())
        {
            const char c = mBytes[mPosition];
            if (c == '"')
            {
                // A doubled quote inside the field stands for one quote and does not close it.
                if (mPosition + 1 < mBytes.size() && mBytes[mPosition + 1] == '"')
                {
                    outField += '"';
                    mPosition += 2;
                    continue;
                }
                ++mPosition;
                return true;
            }
            if (IsLineEnd(c))
            {
                // Line ends inside quotes are kept byte for byte, CR LF included, and still
                // counted, so later errors name the right line.
                const std::size_t start = mPosition;
                PassLineEnd(mBytes, mPosition, mLineNumber);
                outField.append(mBytes, start, mPosition - start);
                continue;
            }
            outField += c;
            ++mPosition;
        }
        // The bytes ran out before a closing quote.
        return false;
    }

    // A reference: the bytes must outlive this reader.
    const std::string& mBytes;
    std::size_t mPosition;
    std::size_t mLineNumber = 1;
};

} // namespace

bool CHoldingsList::Parse(const std::string& inBytes, std::string& outError)
{
    // Cleared first, so that nothing from an earlier Parse mixes into this one.
    mHoldings.clear();
    mColumnNames.clear();
    mWarnings.clear();
    // The byte order mark is skipped only at the very start of the bytes.
    const std::size_t start =
        inBytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;

    // The first row that is not blank tells a CSV header from a plain barcode.
    CCsvRecords records(inBytes, start);
    std::vector<std::string> header;
    std::size_t lineNumber = 0;
    bool isBlank = true;
    // Blank rows before the first real one are passed over; bytes holding nothing but blank rows
    // give an empty list and true.
    while (isBlank)
    {
        const CCsvRecords::Result result = records.Next(header, lineNumber, isBlank, outError);
        if (result == CCsvRecords::kEnd)
            return true;
        if (result == CCsvRecords::kMalformed)
            return false;
    }

    // header.size() stands for "no barcode column found".
    std::size_t barcodeColumn = header.size();
    for (std::size_t column = 0; column < header.size(); ++column)
    {
        if (!IsBarcodeColumn(header[column]))
            continue;
        if (barcodeColumn != header.size())
        {
            outError = LinePrefix(lineNumber) + "two columns are named \"barcode\"";
            return false;
        }
        barcodeColumn = column;
    }
    // One column that is not named "barcode" makes the text a plain list. A first row "X123" is
    // thus read as a barcode, while "title,author" without "barcode" is refused.
    if (barcodeColumn == header.size() && header.size() > 1)
    {
        outError = LinePrefix(lineNumber) +
                   "the header names no column \"barcode\"; a list without a header holds one "
                   "barcode a line";
        return false;
    }

    // The plain list is walked again from the start, so the first row becomes a barcode too.
    if (barcodeColumn == header.size())
    {
        // A plain list: each line as it stands, quotes and commas included.
        std::size_t position = start;
        // Line numbers restart at 1 because the bytes are walked again from the start.
        lineNumber = 1;
        while (position < inBytes.size())
        {
            const std::size_t lineStart = position;
            while (position < inBytes.size() && !IsLineEnd(inBytes[position]))
                ++position;
            const std::string barcode = Trimmed(inBytes.substr(lineStart, position - lineStart));
            if (!barcode.empty())
            {
                if (const char* why = WhyNeverScanned(barcode))
                {
                    outError = LinePrefix(lineNumber) + "the barcode " + why;
                    return false;
                }
                mHoldings.push_back({lineNumber, barcode, {}});
            }
            // Passed only when a line end is there, so a last line without one still ends the
            // loop.
            if (position < inBytes.size())
                PassLineEnd(inBytes, position, lineNumber);
        }
        return true;
    }

    // Other columns keep their order. Their names are compared exactly, untrimmed and with case
    // kept, unlike the barcode column's name.
    for (std::size_t column = 0; column < header.size(); ++column)
    {
        if (column == barcodeColumn)
            continue;
        for (const std::string& earlier : mColumnNames)
        {
            if (earlier == header[column])
            {
                outError = LinePrefix(lineNumber) + "two columns are named \"" + earlier + "\"";
                return false;
            }
        }
        mColumnNames.push_back(header[column]);
    }

    std::vector<std::string> fields;
    for (;;)
    {
        const CCsvRecords::Result result = records.Next(fields, lineNumber, isBlank, outError);
        if (result == CCsvRecords::kEnd)
            return true;
        if (result == CCsvRecords::kMalformed)
            return false;
        // Blank rows are skipped without a warning.
        if (isBlank)
            continue;
        // A row cut or split by a stray comma or quote would carry another
        // column's text as its barcode.
        if (fields.size() != header.size())
        {
            outError = LinePrefix(lineNumber) + std::to_string(fields.size()) +
                       " fields where the header has " + std::to_string(header.size());
            return false;
        }
        // Trimmed again because a quoted field keeps the spaces around its text.
        Holding holding{lineNumber, Trimmed(fields[barcodeColumn]), {}};
        if (holding.mBarcode.empty())
        {
            // A row without a barcode is only warned about; the parse goes on.
            mWarnings.push_back(LinePrefix(lineNumber) + "no barcode; the row is left out");
            continue;
        }
        if (const char* why = WhyNeverScanned(holding.mBarcode))
        {
            outError = LinePrefix(lineNumber) + "the barcode " + why;
            return false;
        }
        // The barcode column is left out here as it was from mColumnNames, so mColumns lines up
        // with mColumnNames.
        for (std::size_t column = 0; column < fields.size(); ++column)
        {
            if (column != barcodeColumn)
                holding.mColumns.push_back(std::move(fields[column]));
        }
        mHoldings.push_back(std::move(holding));
    }
}
