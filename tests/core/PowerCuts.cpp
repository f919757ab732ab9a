// The power failing after any file-system call while the station works:
// the first scans of a first run and of a new day, scans and command barcodes
// in each mode of the circulation functions, the day's file reopened and
// re-read, the scans erased, the preferences saved. After every call, every
// state the device may then hold is written back and the function chosen
// again (CPowerCutStation says what must hold then).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "CrossPlatform/FSCTypes.h"
#include "Windows/CPreferencesManager.h"
#include "support/CPowerCutStation.h"

namespace
{

void ScanAll(CPowerCutStation& ioStation, const std::vector<std::string>& inEntries)
{
    for (const std::string& entry : inEntries)
        EXPECT_TRUE(ioStation.Scan(entry)) << entry;
}

void ExpectNoLoss(CPowerCutStation& ioStation)
{
    const CPowerCutStation::Report report = ioStation.CheckEveryCut();
    std::printf("[ power    ] %s\n", report.Summary().c_str());
    EXPECT_GT(report.mStates, 0u);
    for (const std::string& failure : report.mFailures)
        ADD_FAILURE() << failure;
}

TEST(PowerCuts, FirstRunCreatesTheFolderThePreferencesAndTheDayFile)
{
    CPowerCutStation station(kFunctionLibraryInventory, kModeCheckIn);
    station.Start();
    // As the window starts the first time: the defaults loaded, the welcome
    // flag cleared and saved, then the function chosen.
    Preferences record;
    CPreferencesManager::Load(&record);
    record.isFirstRun = 0;
    station.SavePreferences(record);
    station.Choose();
    ScanAll(station, {"1001", "1002", "1003"});
    ExpectNoLoss(station);
}

TEST(PowerCuts, FirstScansOfANewDay)
{
    CPowerCutStation station(kFunctionLibraryCirculation, kModeCheckOut);
    station.StorePreferences();
    station.Start();
    station.Choose();
    ScanAll(station, {"P100", "1001", "1002"});
    ExpectNoLoss(station);
}

struct ModeCase
{
    const char* mName;
    std::uint16_t mFunction;
    std::uint16_t mMode;
    std::vector<std::string> mEntries; // barcodes unique; commands switch modes
};

const ModeCase kModeCases[] = {
    {"LibraryCheckIn",
     kFunctionLibraryCirculation,
     kModeCheckIn,
     {"T101", "102", "%C123H", "P103", "104"}},
    {"LibraryCheckOut",
     kFunctionLibraryCirculation,
     kModeCheckOut,
     {"P201", "202", "203", "%C127L", "204"}},
    {"TextbookCheckIn",
     kFunctionTextbookCirculation,
     kModeCheckIn,
     {"T301", "X302", "%C125J", "P303", "X304"}},
    {"TextbookCheckOut",
     kFunctionTextbookCirculation,
     kModeCheckOut,
     {"P401", "X402", "%C124I", "P403", "X404"}},
    {"TextbookCheckOutToTeacher",
     kFunctionTextbookCirculation,
     kModeCheckOutAlternate,
     {"P501", "T502", "%C126K", "X503"}},
    {"AssetCheckIn", kFunctionAssetCirculation, kModeCheckIn, {"5601", "%C121Q", "P602", "7603"}},
    {"AssetCheckOut",
     kFunctionAssetCirculation,
     kModeCheckOut,
     {"P701", "7702", "%C122R", "L703", "7704"}},
    {"AssetCheckOutToLocation",
     kFunctionAssetCirculation,
     kModeCheckOutAlternate,
     {"L801", "8802", "%C120P", "8803"}},
    {"MediaCheckIn", kFunctionMediaCirculation, kModeCheckIn, {"T901", "902", "%C118S", "903"}},
};

void PrintTo(const ModeCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

class PowerCutsInMode : public testing::TestWithParam<ModeCase>
{
};

TEST_P(PowerCutsInMode, ScansAndCommandsKeepEveryAcknowledgedScan)
{
    const ModeCase& modeCase = GetParam();
    CPowerCutStation station(modeCase.mFunction, modeCase.mMode);
    station.StorePreferences();
    station.Start();
    station.Choose();
    ScanAll(station, modeCase.mEntries);
    ExpectNoLoss(station);
}

INSTANTIATE_TEST_SUITE_P(Modes, PowerCutsInMode, testing::ValuesIn(kModeCases),
                         [](const testing::TestParamInfo<ModeCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

TEST(PowerCuts, ReopeningRereadsAndContinuesTheFile)
{
    CPowerCutStation station(kFunctionLibraryCirculation, kModeCheckOut);
    station.StorePreferences();
    // Earlier in the day, on the device.
    station.Choose();
    station.Scan("P11");
    station.Scan("12");
    station.Start();
    station.Choose();
    ScanAll(station, {"P13", "14"});
    station.Reopen();
    EXPECT_TRUE(station.Scan("15"));
    ExpectNoLoss(station);
}

TEST(PowerCuts, LongScansAcrossASectorOfTheDevice)
{
    // The day's file ends a few bytes short of 512; scans of 50 characters
    // then reach into the next sector, which a cut may keep or lose whole.
    CPowerCutStation station(kFunctionLibraryInventory, kModeCheckIn);
    station.StorePreferences();
    std::vector<std::string> earlier;
    for (int i = 0; i < 62; ++i)
        earlier.push_back(std::to_string(100000 + i));
    station.WriteDayFile(earlier);
    station.Start();
    station.Choose();
    for (const char letter : {'A', 'B', 'C'})
    {
        const std::string entry = std::string(1, letter) + std::string(49, '7');
        EXPECT_TRUE(station.Scan(entry)) << entry;
    }
    ExpectNoLoss(station);
}

TEST(PowerCuts, ALineEndCutBetweenItsCrAndItsLf)
{
    // 62 lines of 8 bytes, then a scan of 15 characters: its CR is the last
    // byte of the first sector, so a cut may keep the CR without the LF.
    CPowerCutStation station(kFunctionLibraryInventory, kModeCheckIn);
    station.StorePreferences();
    std::vector<std::string> earlier;
    for (int i = 0; i < 62; ++i)
        earlier.push_back(std::to_string(100000 + i));
    station.WriteDayFile(earlier);
    station.Start();
    station.Choose();
    ScanAll(station, {"A" + std::string(14, '7'), "1002"});
    ExpectNoLoss(station);
}

TEST(PowerCuts, ErasingLeavesTheOldScansOrTheNewFile)
{
    CPowerCutStation station(kFunctionLibraryCirculation, kModeCheckOut);
    station.StorePreferences();
    station.Choose();
    station.Scan("P21");
    station.Scan("22");
    station.Start();
    station.Choose();
    EXPECT_TRUE(station.Scan("P23"));
    station.Erase();
    ScanAll(station, {"P24", "25"});
    ExpectNoLoss(station);
}

TEST(PowerCutsPreferences, SavingLeavesTheOldRecordOrTheNew)
{
    CPowerCutStation station(kFunctionLibraryInventory, kModeCheckIn);
    station.StorePreferences();
    station.Start();
    station.Choose();
    EXPECT_TRUE(station.Scan("31"));
    // As the File Locations dialog and the choice of a function save it.
    Preferences changed = CPowerCutStation::Stored(kFunctionMediaCopies, kModeCheckIn);
    std::snprintf(changed.dataFolder[kFolderKindCopies], kPathSize, "%s", "/elsewhere/copies/");
    std::snprintf(changed.dataFolder[kFolderKindPatrons], kPathSize, "%s", "/elsewhere/patrons/");
    station.SavePreferences(changed);
    EXPECT_TRUE(station.Scan("32"));
    changed.lastFunction = kFunctionLibraryInventory;
    station.SavePreferences(changed);
    EXPECT_TRUE(station.Scan("33"));
    ExpectNoLoss(station);
}

} // namespace
