#include "Reports/CHoldingsList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>

#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/FSCScanCharacters.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

// Spreadsheet programs often begin their UTF-8 files with it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBarcodeColumn = "barcode";
// The separators a header row may use, the first tried first.
constexpr char kSeparators[] = {',', ';', '\t'};
// Said with every refusal of a file that is no list at all.
constexpr const char* kExpectedList =
    "; expected a plain list of one barcode a line, or a list separated by commas, semicolons "
    "or tabs whose header row names a column \"barcode\"";
// What a list is read by at a time.
constexpr std::size_t kPieceSize = 65536;

bool IsSpace(char inCharacter)
{
    return inCharacter == ' ' || inCharacter == '\t';
}

bool IsLineEnd(char inCharacter)
{
    return inCharacter == '\r' || inCharacter == '\n';
}

std::string_view TrimmedView(std::string_view inText)
{
    std::size_t begin = 0;
    std::size_t end = inText.size();
    while (begin < end && IsSpace(inText[begin]))
        ++begin;
    while (end > begin && IsSpace(inText[end - 1]))
        --end;
    return inText.substr(begin, end - begin);
}

bool IsBarcodeColumn(const std::string& inName)
{
    const std::string_view name = TrimmedView(inName);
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
const char* WhyNeverScanned(std::string_view inBarcode)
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

// A field as it stands in the bytes: the text of an unquoted field without
// the spaces around it, or what stands between the quotes of a quoted one.
struct CField
{
    std::string_view mText;
    bool mHasDoubledQuotes = false;
};

std::string FieldText(const CField& inField)
{
    if (!inField.mHasDoubledQuotes)
        return std::string(inField.mText);
    std::string text;
    for (std::size_t i = 0; i < inField.mText.size(); ++i)
    {
        text += inField.mText[i];
        if (inField.mText[i] == '"')
            ++i;
    }
    return text;
}

std::vector<std::string> FieldTexts(const std::vector<CField>& inFields)
{
    std::vector<std::string> texts;
    for (const CField& field : inFields)
        texts.push_back(FieldText(field));
    return texts;
}

} // namespace

// The bytes of a list: all at once, or read a piece at a time. Only the
// bytes from the record being read on are kept.
class CHoldingsList::CBytes
{
public:
    explicit CBytes(std::string_view inAll) : mView(inAll), mIsFinal(true) {}
    explicit CBytes(int inDescriptor) : mDescriptor(inDescriptor), mIsFinal(false) {}

    std::string_view View() const { return mView; }
    bool IsFinal() const { return mIsFinal; }

    /// Drops the bytes before inKeep (positions move back by as many) and
    /// reads the next piece; false, with why, when the read fails.
    bool More(std::size_t inKeep, std::string& outWhy)
    {
        mBuffer.erase(0, inKeep);
        const std::size_t size = mBuffer.size();
        // as much again as is kept: a record read again from its start
        // after every piece would cost the square of its length
        const std::size_t piece = std::max(kPieceSize, size);
        mBuffer.resize(size + piece);
        ssize_t count = 0;
        do
            count = CFSCSystemCalls::Current().read(mDescriptor, mBuffer.data() + size, piece);
        while (count < 0 && errno == EINTR);
        if (count < 0)
        {
            outWhy = std::string("cannot be read: ") + std::strerror(errno);
            mBuffer.resize(size);
            return false;
        }
        mBuffer.resize(size + static_cast<std::size_t>(count));
        mIsFinal = count == 0;
        mView = mBuffer;
        return true;
    }

private:
    int mDescriptor = -1;
    std::string mBuffer;
    std::string_view mView;
    bool mIsFinal;
};

namespace
{

using CBytes = CHoldingsList::CBytes;

enum Result
{
    kRecord,
    kEnd,
    kMalformed,
    kMore, // the bytes end before the record does
};

// Past the line end at ioPosition (CR LF, LF or a lone CR), counting it;
// false when a CR ends bytes that go on.
bool PassLineEnd(std::string_view inBytes, bool inIsFinal, std::size_t& ioPosition,
                 std::size_t& ioLineNumber)
{
    if (inBytes[ioPosition] == '\r')
    {
        if (ioPosition + 1 == inBytes.size() && !inIsFinal)
            return false;
        if (ioPosition + 1 < inBytes.size() && inBytes[ioPosition + 1] == '\n')
            ++ioPosition;
    }
    ++ioPosition;
    ++ioLineNumber;
    return true;
}

// The records of CSV text (RFC 4180), one at a time: fields separated by
// inSeparator, a field in double quotes may hold separators, line ends and
// doubled quotes. Spaces around a field are dropped; inside quotes they stay.
// With inMayDrop the bytes before a record are let go as more are read.
class CCsvRecords
{
public:
    CCsvRecords(CBytes& ioBytes, std::size_t inStart, char inSeparator, bool inMayDrop)
        : mBytes(ioBytes), mPosition(inStart), mSeparator(inSeparator), mMayDrop(inMayDrop)
    {
        for (const char c : {'\r', '\n'})
            mStops[static_cast<unsigned char>(c)] = kEndsField | kEndsQuotedRun;
        mStops[static_cast<unsigned char>(inSeparator)] |= kEndsField;
        mStops[static_cast<unsigned char>('"')] |= kEndsQuotedRun;
    }

    /// outLineNumber: the line the record starts on. A record of empty
    /// fields only is blank. The fields are valid until the next call.
    Result Next(std::vector<CField>& outFields, std::size_t& outLineNumber, bool& outIsBlank,
                std::string& outError)
    {
        for (;;)
        {
            const std::size_t start = mPosition;
            const std::size_t lineNumber = mLineNumber;
            const Result result = TryNext(outFields, outLineNumber, outIsBlank, outError);
            if (result != kMore)
                return result;
            mLineNumber = lineNumber;
            const std::size_t keep = mMayDrop ? start : 0;
            if (!mBytes.More(keep, outError))
                return kMalformed;
            mPosition = start - keep;
        }
    }

private:
    Result TryNext(std::vector<CField>& outFields, std::size_t& outLineNumber, bool& outIsBlank,
                   std::string& outError)
    {
        const std::string_view bytes = mBytes.View();
        const bool isFinal = mBytes.IsFinal();
        outFields.clear();
        outIsBlank = true;
        if (mPosition >= bytes.size())
            return isFinal ? kEnd : kMore;
        outLineNumber = mLineNumber;
        for (;;)
        {
            SkipPadding(bytes);
            CField field;
            if (mPosition < bytes.size() && bytes[mPosition] == '"')
            {
                const Result quoted = ReadQuoted(bytes, isFinal, field);
                if (quoted == kMore)
                    return kMore;
                if (quoted == kMalformed)
                {
                    outError = LinePrefix(outLineNumber) + "a quoted field is not closed";
                    return kMalformed;
                }
                SkipPadding(bytes);
                if (mPosition >= bytes.size() && !isFinal)
                    return kMore;
                if (mPosition < bytes.size() && bytes[mPosition] != mSeparator &&
                    !IsLineEnd(bytes[mPosition]))
                {
                    outError = LinePrefix(mLineNumber) + "text follows a quoted field";
                    return kMalformed;
                }
            }
            else
            {
                const std::size_t start = mPosition;
                while (mPosition < bytes.size() && !Stops(bytes[mPosition], kEndsField))
                    ++mPosition;
                if (mPosition >= bytes.size() && !isFinal)
                    return kMore;
                field.mText = TrimmedView(bytes.substr(start, mPosition - start));
            }
            if (!field.mText.empty())
                outIsBlank = false;
            outFields.push_back(field);

            if (mPosition >= bytes.size())
                return kRecord;
            if (bytes[mPosition] == mSeparator)
            {
                ++mPosition;
                continue;
            }
            if (!PassLineEnd(bytes, isFinal, mPosition, mLineNumber))
                return kMore;
            return kRecord;
        }
    }

    // A tab is a separator in a tab-separated list, never padding.
    void SkipPadding(std::string_view inBytes)
    {
        while (mPosition < inBytes.size() && IsSpace(inBytes[mPosition]) &&
               inBytes[mPosition] != mSeparator)
            ++mPosition;
    }

    // From the opening quote to past the closing one; kMalformed when none
    // closes.
    Result ReadQuoted(std::string_view inBytes, bool inIsFinal, CField& outField)
    {
        ++mPosition;
        const std::size_t start = mPosition;
        for (;;)
        {
            while (mPosition < inBytes.size() && !Stops(inBytes[mPosition], kEndsQuotedRun))
                ++mPosition;
            if (mPosition >= inBytes.size())
                break;
            const char c = inBytes[mPosition];
            if (c == '"')
            {
                if (mPosition + 1 == inBytes.size() && !inIsFinal)
                    return kMore;
                if (mPosition + 1 < inBytes.size() && inBytes[mPosition + 1] == '"')
                {
                    outField.mHasDoubledQuotes = true;
                    mPosition += 2;
                    continue;
                }
                outField.mText = inBytes.substr(start, mPosition - start);
                ++mPosition;
                return kRecord;
            }
            // a line end, kept in the field
            if (!PassLineEnd(inBytes, inIsFinal, mPosition, mLineNumber))
                return kMore;
        }
        return inIsFinal ? kMalformed : kMore;
    }

    // The characters a run of field text ends at, a byte each.
    static constexpr unsigned char kEndsField = 1;     // unquoted: separator, CR, LF
    static constexpr unsigned char kEndsQuotedRun = 2; // quoted: quote, CR, LF
    bool Stops(char inCharacter, unsigned char inKind) const
    {
        return (mStops[static_cast<unsigned char>(inCharacter)] & inKind) != 0;
    }

    CBytes& mBytes;
    std::size_t mPosition;
    char mSeparator;
    bool mMayDrop;
    unsigned char mStops[256] = {};
    std::size_t mLineNumber = 1;
};

// The first record that is not blank; kEnd when there is none.
Result FirstRecord(CCsvRecords& ioRecords, std::vector<CField>& outFields,
                   std::size_t& outLineNumber, std::string& outError)
{
    bool isBlank = true;
    Result result = kEnd;
    while (isBlank)
    {
        result = ioRecords.Next(outFields, outLineNumber, isBlank, outError);
        if (result != kRecord)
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

std::string CHoldingsList::Row::GetColumn(std::size_t inColumn) const
{
    const auto& fields = *static_cast<const std::vector<CField>*>(mFields);
    return fields.empty() ? std::string()
                          : FieldText(fields[inColumn < mBarcodeColumn ? inColumn : inColumn + 1]);
}

std::string CHoldingsList::TrimBarcode(std::string_view inText)
{
    return std::string(TrimmedView(inText));
}

std::string_view CHoldingsList::TrimBarcodeView(std::string_view inText)
{
    return TrimmedView(inText);
}

bool CHoldingsList::Parse(const std::string& inBytes, std::string& outError)
{
    mHoldings.clear();
    CBytes bytes{std::string_view(inBytes)};
    return Run(
        bytes,
        [this](const Row& inRow)
        {
            Holding holding{inRow.mLineNumber, std::string(inRow.mBarcode), {}};
            for (std::size_t column = 0; column < mColumnNames.size(); ++column)
                holding.mColumns.push_back(inRow.GetColumn(column));
            mHoldings.push_back(std::move(holding));
        },
        outError);
}

bool CHoldingsList::Read(int inDescriptor, const RowSink& inSink, std::string& outError)
{
    mHoldings.clear();
    CBytes bytes(inDescriptor);
    return Run(bytes, inSink, outError);
}

bool CHoldingsList::Run(CBytes& ioBytes, const RowSink& inSink, std::string& outError)
{
    mColumnNames.clear();
    mWarnings.clear();
    while (ioBytes.View().size() < kByteOrderMark.size() && !ioBytes.IsFinal())
    {
        if (!ioBytes.More(0, outError))
            return false;
    }
    const std::size_t start = ioBytes.View().substr(0, kByteOrderMark.size()) == kByteOrderMark
                                  ? kByteOrderMark.size()
                                  : 0;

    // The first row that is not blank tells a header from a plain barcode;
    // the separator is the one by which the header names a column "barcode".
    // Nothing is let go before the last of these tries.
    std::vector<CField> fields;
    std::vector<std::string> header;
    std::size_t lineNumber = 0;
    std::size_t barcodeColumn = 0;
    std::vector<std::string> commaHeader;
    std::string commaError;
    std::size_t separatorIndex = 0;
    for (; separatorIndex < std::size(kSeparators); ++separatorIndex)
    {
        CCsvRecords probe(ioBytes, start, kSeparators[separatorIndex], false);
        std::string error;
        const Result result = FirstRecord(probe, fields, lineNumber, error);
        if (result == kEnd)
            return true;
        if (result == kMalformed && error.rfind("cannot be read: ", 0) == 0)
        {
            outError = error;
            return false;
        }
        header = FieldTexts(fields);
        if (separatorIndex == 0)
        {
            commaHeader = header;
            commaError = error;
        }
        if (result == kMalformed)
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

    Row row;
    row.mFields = &fields;
    if (barcodeColumn == header.size())
    {
        // A plain list: each line as it stands, quotes and commas included.
        fields.clear();
        std::size_t position = start;
        lineNumber = 1;
        for (;;)
        {
            std::string_view bytes = ioBytes.View();
            if (position >= bytes.size() && ioBytes.IsFinal())
                return true;
            const std::size_t lineStart = position;
            while (position < bytes.size() && !IsLineEnd(bytes[position]))
                ++position;
            std::size_t next = position;
            std::size_t nextLineNumber = lineNumber;
            if (position == bytes.size()
                    ? !ioBytes.IsFinal()
                    : !PassLineEnd(bytes, ioBytes.IsFinal(), next, nextLineNumber))
            {
                if (!ioBytes.More(lineStart, outError))
                    return false;
                position = 0;
                continue;
            }
            row.mBarcode = TrimmedView(bytes.substr(lineStart, position - lineStart));
            if (!row.mBarcode.empty())
            {
                if (const char* why = WhyNeverScanned(row.mBarcode))
                {
                    outError = LinePrefix(lineNumber) + "the barcode " + why + kExpectedList;
                    return false;
                }
                row.mLineNumber = lineNumber;
                inSink(row);
            }
            position = next;
            lineNumber = nextLineNumber;
        }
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

    CCsvRecords records(ioBytes, start, kSeparators[separatorIndex], true);
    FirstRecord(records, fields, lineNumber, outError);
    row.mBarcodeColumn = barcodeColumn;
    std::string quotedBarcode;
    bool isBlank = false;
    for (;;)
    {
        const Result result = records.Next(fields, lineNumber, isBlank, outError);
        if (result == kEnd)
            return true;
        if (result == kMalformed)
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
        const CField& barcode = fields[barcodeColumn];
        if (barcode.mHasDoubledQuotes)
        {
            quotedBarcode = FieldText(barcode);
            row.mBarcode = TrimmedView(quotedBarcode);
        }
        else
            row.mBarcode = TrimmedView(barcode.mText);
        if (row.mBarcode.empty())
        {
            mWarnings.push_back(LinePrefix(lineNumber) + "no barcode; the row is left out");
            continue;
        }
        if (const char* why = WhyNeverScanned(row.mBarcode))
        {
            outError = LinePrefix(lineNumber) + "the barcode " + why;
            return false;
        }
        row.mLineNumber = lineNumber;
        inSink(row);
    }
}
