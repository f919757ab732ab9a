// The power failing after any file-system call while `corvale-scans import`
// takes a batch, run in this process so that its calls go through the
// power-cut model. import reads a line only once the one before is on the
// device: a line counts as acknowledged when the next is asked for.

#include <gtest/gtest.h>

#include <cstdio>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "CommandLine/CScansTool.h"
#include "CrossPlatform/FSCTypes.h"
#include "support/CPowerCutStation.h"

namespace
{

// Hands out one line per refill and tells the station, at each refill, that
// the line before was taken.
class CAcknowledgingBatch : public std::streambuf
{
public:
    CAcknowledgingBatch(CPowerCutStation& ioStation, const std::vector<std::string>& inLines)
        : mStation(ioStation), mLines(inLines)
    {
        for (const std::string& line : mLines)
            mStation.Send(line);
    }

protected:
    int_type underflow() override
    {
        if (mNext > mAcknowledged)
        {
            mAcknowledged = mNext;
            if (!IsCommand(mLines[mNext - 1]))
                mStation.Acknowledge(mLines[mNext - 1]);
        }
        if (mNext == mLines.size())
            return traits_type::eof();
        mCurrent = mLines[mNext++] + "\n";
        setg(mCurrent.data(), mCurrent.data(), mCurrent.data() + mCurrent.size());
        return traits_type::to_int_type(mCurrent[0]);
    }

private:
    static bool IsCommand(const std::string& inLine) { return inLine.rfind("%C", 0) == 0; }

    CPowerCutStation& mStation;
    std::vector<std::string> mLines;
    std::size_t mNext = 0;         // the line the next refill hands out
    std::size_t mAcknowledged = 0; // lines acknowledged
    std::string mCurrent;
};

TEST(ImportPowerCuts, EveryLineTakenBeforeTheCutIsInTheFileOnce)
{
    CPowerCutStation station(kFunctionLibraryCirculation, kModeCheckOut);
    station.StorePreferences();
    // Scans of the window earlier in the day.
    station.Choose();
    station.Scan("P40");
    station.Scan("400");
    station.Start();

    const std::vector<std::string> batch = {"P41", "410",    "411", "%C127L",
                                            "412", "%C123H", "P42", "420"};
    CAcknowledgingBatch lines(station, batch);
    std::istream in(&lines);
    std::ostringstream out;
    std::ostringstream err;
    const char* arguments[] = {"corvale-scans",       "import", "--function",
                               "library-circulation", "--mode", "check-out"};
    CScansTool tool;
    EXPECT_EQ(tool.Run(6, const_cast<char**>(arguments), in, out, err), CScansTool::kExitOk)
        << err.str();

    const CPowerCutStation::Report report = station.CheckEveryCut();
    std::printf("[ power    ] %s\n", report.Summary().c_str());
    EXPECT_GT(report.mStates, 0u);
    for (const std::string& failure : report.mFailures)
        ADD_FAILURE() << failure;
}

} // namespace
