#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Reports/CHoldingsList.h"
#include "Reports/CReconciliation.h"

/// One stock-taking set against its list, for the tool and the window alike:
/// the holdings expected on the shelves, the day's files of the stock-taking
/// (inventory, copies and items functions) re-read as `check` re-reads them,
/// read-only beside a station that keeps its own file, and the holdings the
/// library system marks as not on the shelf.
class CStockTaking
{
public:
    /// Rows whose column mColumn (its name in any case) holds one of
    /// mValues (in any case, without the spaces around) are not expected on
    /// the shelf.
    struct Mark
    {
        std::string mColumn;
        std::vector<std::string> mValues;
    };

    /// Whether inFunction's files are a stock-taking's.
    static bool IsStockTaking(std::uint16_t inFunction);
    /// "COLUMN=VALUE[,VALUE...]" into outMark; false, with why in outError,
    /// when inText is none.
    static bool ParseMark(const std::string& inText, Mark& outMark, std::string& outError);

    /// The list at inPath into outList; false, with "PATH: why" in
    /// outProblem, when it cannot be read or is no list.
    static bool ReadList(const std::string& inPath, CHoldingsList& outList,
                         std::string& outProblem);
    /// Today's files of the stock-taking functions that exist in the data
    /// folders of the preferences, in the order of the functions.
    static std::vector<std::string> FindTodaysFiles();

    /// inFunction kNone16: each file's function from its name. False when
    /// no report can be made (a list or file that cannot be read, is no
    /// list or is corrupt, a mark naming no column): GetProblems names each,
    /// so that one run shows them all.
    bool Take(const std::string& inListPath, const std::vector<std::string>& inFiles,
              std::uint16_t inFunction, const std::vector<Mark>& inMarks);

    /// Each "PATH: why".
    const std::vector<std::string>& GetProblems() const { return mProblems; }
    /// What a report is told besides, each "PATH: why": rows left out of the
    /// list, holdings listed twice.
    const std::vector<std::string>& GetNotes() const { return mNotes; }
    const std::string& GetListPath() const { return mListPath; }
    /// The list's column names; its rows are not kept (see GetHolding).
    const CHoldingsList& GetList() const { return mList; }
    const std::vector<std::string>& GetFiles() const { return mFiles; }
    const CReconciliation& GetResult() const { return mResult; }
    /// Of a scan of the result: the index into GetFiles of its file, its
    /// line there and its barcode as compared (without the spaces around it).
    std::size_t GetScanFile(std::size_t inScan) const;
    std::int32_t GetScanLine(std::size_t inScan) const { return mScanLines[inScan]; }
    std::string_view GetScanBarcode(std::size_t inScan) const
    {
        return mResult.GetScanBarcode(inScan);
    }
    /// A holding the result names (missing, duplicated, out of order or
    /// marked but found, one a misplaced scan belongs after, one listed
    /// twice), with its line, barcode and columns.
    const CHoldingsList::Holding& GetHolding(std::size_t inHolding) const;
    /// Whether marks were given: the report then tells what was marked but found.
    bool HasMarks() const { return mHasMarks; }
    /// Whether anything is missing, unexpected, duplicated, out of order
    /// or marked but found.
    bool IsAmiss() const;

private:
    /// The list read a row at a time into the reconciliation, with one
    /// flag per holding in outNotOnShelf, set where a mark holds; false,
    /// with each problem told, when it cannot be read or is no list, or a
    /// mark names no column of it.
    bool ReadExpected(const std::vector<Mark>& inMarks, std::vector<bool>& outNotOnShelf);
    /// The list read again for the rows the result names; false when it is
    /// no longer the list it was.
    bool ReadNamedHoldings();

    std::string mListPath;
    std::vector<std::string> mFiles;
    CHoldingsList mList;
    std::uint64_t mListDigest = 0; // of the barcodes read, to tell a list changed since
    std::size_t mHoldingCount = 0;
    std::vector<std::size_t> mFileStarts;           // the first scan of each file
    std::vector<std::int32_t> mScanLines;           // by scan
    std::vector<std::size_t> mNamedHoldings;        // rising
    std::vector<CHoldingsList::Holding> mNamedRows; // by mNamedHoldings
    CReconciliation mResult;
    bool mHasMarks = false;
    std::vector<std::string> mProblems;
    std::vector<std::string> mNotes;
};
