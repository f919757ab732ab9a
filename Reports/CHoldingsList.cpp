#include "Reports/CHoldingsList.h"

#include <iterator>
#include <utility>

#include "CrossPlatform/FSCScanCharacters.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

// Spreadsheet programs often begin their UTF-8 files with it.
const std::string kByteOrderMark = "\xEF\xBB\xBF";
const std::string kBarcodeColumn = "barcode";
// The separators a header row may use, the first tried first.
constexpr char kSeparators[] = {',', ';', '\t'};
// Said with every refusal of a file that is no list at all.
constexpr const char* kExpectedList =
    "; expected a plain list of one barcode a line, or a list separated by commas, semicolons "
    "or tabs whose header row names a column \"barcode\"";

bool IsSpace(char inCharacter)
{
    return inCharacter == ' ' || inCharacter == '\t';
}

bool IsLineEnd(char inCharacter)
{
    return inCharacter == '\r' || inCharacter == '\n';
}

std::string Trimmed(const std::string& inText)
{
    return CHoldingsList::TrimBarcode(inText);
}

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
    if (inBytes[ioPosition] == '\r' && ioPosition + 1 < inBytes.size() &&
        inBytes[ioPosition + 1] == '\n')
        ++ioPosition;
    ++ioPosition;
    ++ioLineNumber;
}

// The records of CSV text (RFC 4180), one at a time: fields separated by
// inSeparator, a field in double quotes may hold separators, line ends and
// doubled quotes. Spaces around a field are dropped; inside quotes they stay.
class CCsvRecords
{
public:
    enum Result
    {
        kRecord,
        kEnd,
        kMalformed,
    };

    CCsvRecords(const std::string& inBytes, std::size_t inStart, char inSeparator)
        : mBytes(inBytes), mPosition(inStart), mSeparator(inSeparator)
    {
    }

    /// outLineNumber: the line the record starts on. A record of empty
    /// fields only is blank.
    Result Next(std::vector<std::string>& outFields, std::size_t& outLineNumber, bool& outIsBlank,
                std::string& outError)
    {
        outFields.clear();
        outIsBlank = true;
        if (mPosition >= mBytes.size())
            return kEnd;
        outLineNumber = mLineNumber;
        for (;;)
        {
            SkipPadding();
            std::string field;
            if (mPosition < mBytes.size() && mBytes[mPosition] == '"')
            {
                if (!ReadQuoted(field))
                {
                    outError = LinePrefix(outLineNumber) + "a quoted field is not closed";
                    return kMalformed;
                }
                SkipPadding();
                if (mPosition < mBytes.size() && mBytes[mPosition] != mSeparator &&
                    !IsLineEnd(mBytes[mPosition]))
                {
                    outError = LinePrefix(mLineNumber) + "text follows a quoted field";
                    return kMalformed;
                }
            }
            else
            {
                const std::size_t start = mPosition;
                while (mPosition < mBytes.size() && mBytes[mPosition] != mSeparator &&
                       !IsLineEnd(mBytes[mPosition]))
                    ++mPosition;
                field = Trimmed(mBytes.substr(start, mPosition - start));
            }
            if (!field.empty())
                outIsBlank = false;
            outFields.push_back(std::move(field));

            if (mPosition >= mBytes.size())
                return kRecord;
            if (mBytes[mPosition] == mSeparator)
            {
                ++mPosition;
                continue;
            }
            PassLineEnd(mBytes, mPosition, mLineNumber);
            return kRecord;
        }
    }

private:
    // A tab is a separator in a tab-separated list, never padding.
    void SkipPadding()
    {
        while (mPosition < mBytes.size() && IsSpace(mBytes[mPosition]) &&
               mBytes[mPosition] != mSeparator)
            ++mPosition;
    }

    // From the opening quote to past the closing one; false when none closes.
    bool ReadQuoted(std::string& outField)
    {
        ++mPosition;
        while (mPosition < mBytes.size())
        {
            const char c = mBytes[mPosition];
            if (c == '"')
            {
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
                const std::size_t start = mPosition;
                PassLineEnd(mBytes, mPosition, mLineNumber);
                outField.append(mBytes, start, mPosition - start);
                continue;
            }
            outField += c;
            ++mPosition;
        }
        return false;
    }

    const std::string& mBytes;
    std::size_t mPosition;
    char mSeparator;
    std::size_t mLineNumber = 1;
};

// The first record that is not blank; kEnd when there is none.
CCsvRecords::Result FirstRecord(CCsvRecords& ioRecords, std::vector<std::string>& outFields,
                                std::size_t& outLineNumber, std::string& outError)
{
    bool isBlank = true;
    CCsvRecords::Result result = CCsvRecords::kEnd;
    while (isBlank)
    {
        result = ioRecords.Next(outFields, outLineNumber, isBlank, outError);
        if (result != CCsvRecords::kRecord)
            break;
    }
    return result;
}

// The index of the header's column "barcode", inHeader.size() when none.
std::size_t FindBarcodeColumn(const std::vector<std::string>& inHeader)
{
    for (std::size_t column = 0; column < inHeader.size(); ++column)
    {
        if (IsBarcodeColumn(inHeader[column]))
            return column;
    }
    return inHeader.size();
}

} // namespace

std::string CHoldingsList::TrimBarcode(std::string_view inText)
{
    std::size_t begin = 0;
    std::size_t end = inText.size();
    while (begin < end && IsSpace(inText[begin]))
        ++begin;
    while (end > begin && IsSpace(inText[end - 1]))
        --end;
    return std::string(inText.substr(begin, end - begin));
}

bool CHoldingsList::Parse(const std::string& inBytes, std::string& outError)
{
    mHoldings.clear();
    mColumnNames.clear();
    mWarnings.clear();
    const std::size_t start =
        inBytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;

    // The first row that is not blank tells a header from a plain barcode;
    // the separator is the one by which the header names a column "barcode".
    std::vector<std::string> header;
    std::size_t lineNumber = 0;
    std::size_t barcodeColumn = 0;
    std::vector<std::string> commaHeader;
    std::string commaError;
    std::size_t separatorIndex = 0;
    for (; separatorIndex < std::size(kSeparators); ++separatorIndex)
    {
        CCsvRecords probe(inBytes, start, kSeparators[separatorIndex]);
        std::string error;
        const CCsvRecords::Result result = FirstRecord(probe, header, lineNumber, error);
        if (result == CCsvRecords::kEnd)
            return true;
        if (separatorIndex == 0)
        {
            commaHeader = header;
            commaError = error;
        }
        if (result == CCsvRecords::kMalformed)
            continue;
        barcodeColumn = FindBarcodeColumn(header);
        if (barcodeColumn != header.size())
            break;
    }
    if (separatorIndex == std::size(kSeparators))
    {
        // No header: a plain list, unless its first line is broken CSV.
        if (!commaError.empty())
        {
            outError = commaError;
            return false;
        }
        header = commaHeader;
        barcodeColumn = header.size();
    }
    if (barcodeColumn == header.size() && header.size() > 1)
    {
        outError =
            LinePrefix(lineNumber) + "the header names no column \"barcode\"" + kExpectedList;
        return false;
    }
    for (std::size_t column = barcodeColumn + 1; column < header.size(); ++column)
    {
        if (IsBarcodeColumn(header[column]))
        {
            outError = LinePrefix(lineNumber) + "two columns are named \"barcode\"";
            return false;
        }
    }

    if (barcodeColumn == header.size())
    {
        // A plain list: each line as it stands, quotes and commas included.
        std::size_t position = start;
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
                    outError = LinePrefix(lineNumber) + "the barcode " + why + kExpectedList;
                    return false;
                }
                mHoldings.push_back({lineNumber, barcode, {}});
            }
            if (position < inBytes.size())
                PassLineEnd(inBytes, position, lineNumber);
        }
        return true;
    }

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

    CCsvRecords records(inBytes, start, kSeparators[separatorIndex]);
    std::vector<std::string> fields;
    FirstRecord(records, fields, lineNumber, outError);
    bool isBlank = false;
    for (;;)
    {
        const CCsvRecords::Result result = records.Next(fields, lineNumber, isBlank, outError);
        if (result == CCsvRecords::kEnd)
            return true;
        if (result == CCsvRecords::kMalformed)
            return false;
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
        Holding holding{lineNumber, Trimmed(fields[barcodeColumn]), {}};
        if (holding.mBarcode.empty())
        {
            mWarnings.push_back(LinePrefix(lineNumber) + "no barcode; the row is left out");
            continue;
        }
        if (const char* why = WhyNeverScanned(holding.mBarcode))
        {
            outError = LinePrefix(lineNumber) + "the barcode " + why;
            return false;
        }
        for (std::size_t column = 0; column < fields.size(); ++column)
        {
            if (column != barcodeColumn)
                holding.mColumns.push_back(std::move(fields[column]));
        }
        mHoldings.push_back(std::move(holding));
    }
}
