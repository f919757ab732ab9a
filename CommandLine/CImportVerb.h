#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "CommandLine/CBatchFile.h"
#include "CommandLine/CBatchReader.h"
#include "CommandLine/CVerb.h"
#include "CrossPlatform/FSCTypes.h"

class CController;
class CHeadlessWindow;

/// `corvale-scans import`: each line of a batch taken as one entry, exactly
/// as if it had been scanned into the window, into the function's day's file.
class CImportVerb : public CVerb
{
public:
    static const Info kInfo;

    using CVerb::CVerb;
    ~CImportVerb() override;

private:
    int Perform(const Arguments& inArguments, std::uint16_t inFunction) override;
    /// Takes the mode and the folder, checks the function; empty when they are
    /// usable, else the usage error to tell.
    std::string TakeOptions(const Arguments& inArguments);
    /// Empty when inFolder can hold the day's file, else the usage error.
    std::string TakeFolder(const std::string& inFolder);
    /// The batch, standard input when inOperands name none or "-"; false
    /// when it cannot be read (said).
    bool OpenBatch(const std::vector<std::string>& inOperands);
    /// Opens the function's day's file as the window opens it; false when
    /// it could not be opened (the window's messages said).
    bool OpenDayFile();
    /// The day's file fed back as its own batch would read its own appends
    /// until the disk is full: true when the batch is the day's file, or
    /// cannot be told apart from it (said).
    bool IsBatchTheDayFile() const;
    /// Why the line was not taken, or null when it was.
    const char* ImportLine(const CBatchReader::Line& inLine);
    /// Tells on standard error the messages the window would have shown;
    /// false when there were none.
    bool TellMessages();

    std::uint16_t mFunction = kNone16;
    std::uint16_t mMode = kModeCheckIn;
    std::string mFolder; // ends with '/'; empty: the folder from the preferences

    CBatchFile mBatchFile;
    std::istream mBatchFileStream{&mBatchFile};
    std::istream* mBatch = &mIn;
    std::string mBatchName = "standard input";
    bool mIsBatchKnown = false; // mBatchDevice and mBatchInode are the batch's
    dev_t mBatchDevice = 0;
    ino_t mBatchInode = 0;

    std::unique_ptr<CHeadlessWindow> mWindow;
    std::unique_ptr<CController> mController; // destroyed before its window
};
