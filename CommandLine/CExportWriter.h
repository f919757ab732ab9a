#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

class CFileRereading;

/// The records of `corvale-scans export` in one of its formats, made in two
/// passes over the day's files so that a run is all or nothing and needs no
/// more memory for a year of files than for one: Plan re-reads every file
/// and finds all that refuses the export, then Write re-reads each again and
/// streams its records out.
class CExportWriter
{
public:
    enum Format
    {
        kCsv,
        kJsonLines,
        kKoc,      // Koha offline circulation, file version 1.0
        kBarcodes, // one barcode a line, for inventory and batch tools
    };

    struct Settings
    {
        Format mFormat = kCsv;
        std::int32_t mStartSecond = 0;   // kKoc: the time of a day's first record
        bool mLeaveOutLocations = false; // kKoc: else a check-out to a location refuses
    };

    /// One file of the export.
    struct File
    {
        std::string mPath;
        std::uint16_t mFunction = 0;
        std::string mDay;            // YYYY-MM-DD; empty where the format has none
        std::int32_t mLineCount = 0; // the lines Plan re-read, the only ones written
    };

    /// The format named inName on the command line; false when none is.
    static bool FindFormat(const std::string& inName, Format& outFormat);
    /// "csv, json, koc or barcodes"
    static std::string GetFormatNames();
    /// Whether the format's records carry the day.
    static bool NeedsDay(Format inFormat);
    /// Empty when the format takes inFunction's files, else why not.
    static std::string WhyNotTaken(Format inFormat, std::uint16_t inFunction);

    CExportWriter(const Settings& inSettings, std::ostream& outRecords, std::ostream& outErrors);
    ~CExportWriter();
    CExportWriter(const CExportWriter&) = delete;
    CExportWriter& operator=(const CExportWriter&) = delete;

    /// First pass: re-reads ioFile through inRereading and sets its
    /// mLineCount. False, said on the errors, when the file cannot be read,
    /// is corrupt or holds what the format refuses (each such line named).
    bool Plan(CFileRereading& inRereading, File& ioFile);
    /// After every Plan: false, said, when a day holds more records than
    /// its clock has seconds left.
    bool CheckDays();
    /// Whether a Plan refused a check-out to a location.
    bool HasRefusedLocations() const { return mHasRefusedLocations; }
    /// Second pass, in the order of the first: the header, each file's
    /// records, the rest of the output. False, said, when the output cannot
    /// be written or a file lost lines it had in the first pass.
    bool WriteHeader();
    bool Write(const File& inFile);
    bool Finish();

private:
    friend class CRecordMaker;

    /// Sends what is gathered to the output once it fills a piece, or at once.
    void Flush(bool inAll);

    Settings mSettings;
    std::ostream& mOut;
    std::ostream& mErr;
    std::string mBuffer;
    bool mFailed = false; // the output could not be written
    bool mHasRefusedLocations = false;
    // kKoc: the records of each day, then the time of each day's next one
    std::map<std::string, std::int32_t> mRecordsByDay;
    std::map<std::string, std::int32_t> mClocks;
    // kKoc: the last record written, while it is a check-out
    bool mHasLastCheckOut = false;
    const std::string* mLastCheckOutPath = nullptr; // of a File the writing goes through
    std::int32_t mLastCheckOutLine = 0;
    std::string mLastCard;
    std::string mLastBarcode;
};
