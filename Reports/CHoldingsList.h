#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// The holdings expected on the shelves, in shelf order, as a library system
/// exports them: a plain list of one barcode a line, or a list separated by
/// commas, semicolons or tabs (RFC 4180 quoting) whose header row names a
/// column "barcode" (in any case), the other columns carried along. Lines
/// end with LF, CR LF or CR; blank lines and the spaces around a barcode do
/// not count.
class CHoldingsList
{
public:
    struct Holding
    {
        std::size_t mLineNumber; // where its row starts, from 1
        std::string mBarcode;
        std::vector<std::string> mColumns; // in the order of GetColumnNames
    };

    /// One row as it is read, valid during the call it is given to only.
    class Row
    {
    public:
        std::size_t mLineNumber = 0; // where it starts, from 1
        std::string_view mBarcode;   // without the spaces around it
        /// Its column inColumn, in the order of GetColumnNames.
        std::string GetColumn(std::size_t inColumn) const;

    private:
        friend class CHoldingsList;
        const void* mFields = nullptr;
        std::size_t mBarcodeColumn = 0;
    };
    using RowSink = std::function<void(const Row&)>;

    /// A barcode as it is compared: without the spaces and tabs around it,
    /// in the list and in the scans alike.
    static std::string TrimBarcode(std::string_view inText);
    static std::string_view TrimBarcodeView(std::string_view inText);

    /// False, with the line and the reason in outError, when inBytes is no
    /// list whose barcodes could all be scanned.
    bool Parse(const std::string& inBytes, std::string& outError);
    /// The same read from inDescriptor a piece at a time (through
    /// CFSCSystemCalls), each row told to inSink instead of kept: a list of
    /// a million rows costs what its caller keeps of it. A read that fails
    /// is "cannot be read: why" in outError.
    bool Read(int inDescriptor, const RowSink& inSink, std::string& outError);

    /// The rows Parse read; Read keeps none.
    const std::vector<Holding>& GetHoldings() const { return mHoldings; }
    /// The header's names of the carried columns; none for a plain list.
    const std::vector<std::string>& GetColumnNames() const { return mColumnNames; }
    /// Rows left out (a CSV row without a barcode), each "line N: why".
    const std::vector<std::string>& GetWarnings() const { return mWarnings; }

    /// Where Parse and Read take their bytes from (the reader's own).
    class CBytes;

private:
    bool Run(CBytes& ioBytes, const RowSink& inSink, std::string& outError);

    std::vector<Holding> mHoldings;
    std::vector<std::string> mColumnNames;
    std::vector<std::string> mWarnings;
};
