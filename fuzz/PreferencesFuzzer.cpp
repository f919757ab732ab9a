// Arbitrary bytes as the preferences file, then Load, Save, Load. A file too
// short for the record loads as the defaults; a whole record loads field by
// field, with the flag, function and mode brought into range and every folder
// ended within its field. Save writes back exactly the record loaded, keeps
// whatever lies beyond it, and the next Load returns the same record.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/FSCTypes.h"
#include "Windows/CPreferencesManager.h"
#include "fuzz/CFuzzStation.h"
#include "support/CTempFolder.h"

namespace
{

std::uint16_t LittleEndian16(const std::uint8_t* inBytes)
{
    return static_cast<std::uint16_t>(inBytes[0] | (inBytes[1] << 8));
}

// The highest mode each function offers that a stored mode may keep.
std::uint16_t HighestStoredMode(std::uint16_t inFunction)
{
    switch (inFunction)
    {
    case kFunctionLibraryCirculation:
        return kModeCheckOut;
    case kFunctionMediaCirculation:
        return kModeCheckIn;
    default:
        return kModeCheckOutAlternate;
    }
}

// The record a whole file must load as, from the file's layout.
Preferences ExpectedRecord(const std::uint8_t* inBytes)
{
    Preferences record;
    std::memset(&record, 0, sizeof record);
    record.isFirstRun = inBytes[0] > 1 ? 0 : inBytes[0];
    std::memcpy(record.reserved1, inBytes + 1, sizeof record.reserved1);
    record.lastFunction = LittleEndian16(inBytes + 16);
    if (record.lastFunction >= kFunctionCount)
        record.lastFunction = kFunctionLibraryCirculation;
    record.lastMode = LittleEndian16(inBytes + 18);
    if (record.lastMode > HighestStoredMode(record.lastFunction))
        record.lastMode = kModeCheckIn;
    std::memcpy(record.dataFolder, inBytes + 20, sizeof record.dataFolder);
    for (auto& folder : record.dataFolder)
        folder[kPathSize - 1] = '\0';
    std::memcpy(record.reserved2, inBytes + 4116, sizeof record.reserved2);
    return record;
}

bool SameRecord(const Preferences& inLeft, const Preferences& inRight)
{
    return std::memcmp(&inLeft, &inRight, sizeof inLeft) == 0;
}

// The station's HOME is the folder: its preferences lie under its .config.
std::string PreferencesFile()
{
    return CFuzzStation::Get().Folder() + ".config/corvale-remote/CorvaleRemote2.DAT";
}

std::string ReadPreferencesFile()
{
    return CTempFolder::ReadFile(PreferencesFile());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize)
{
    // the station first: it makes its folder HOME, where the preferences go
    const std::string file = PreferencesFile();
    CFSCPlatform::CreatePreferencesFolder();
    CFuzzStation::WriteFile(file, inData, inSize);

    Preferences loaded;
    CPreferencesManager::Load(&loaded);
    Preferences expected;
    if (inSize < kPreferencesSize)
        CPreferencesManager::SetDefaults(&expected);
    else
        expected = ExpectedRecord(inData);
    CFuzzStation::Require(SameRecord(loaded, expected),
                          "Load gives the file's record, in range, or the defaults");
    CFuzzStation::Require(ReadPreferencesFile() ==
                              std::string(reinterpret_cast<const char*>(inData), inSize),
                          "Load writes nothing");

    Preferences saved = loaded;
    CPreferencesManager::Save(&saved);
    CFuzzStation::Require(SameRecord(saved, loaded), "Save leaves a loaded record as it was");

    const std::string written = ReadPreferencesFile();
    CFuzzStation::Require(written.size() == (inSize > kPreferencesSize ? inSize : kPreferencesSize),
                          "Save writes the whole record and never shortens the file");
    if (inSize > kPreferencesSize)
        CFuzzStation::Require(
            written.compare(kPreferencesSize, std::string::npos,
                            reinterpret_cast<const char*>(inData) + kPreferencesSize,
                            inSize - kPreferencesSize) == 0,
            "Save keeps the bytes beyond the record");
    CFuzzStation::Require(
        written.compare(0, kPreferencesSize, CFuzzStation::PreferencesLayout(loaded)) == 0,
        "Save writes the record's layout");

    Preferences reloaded;
    CPreferencesManager::Load(&reloaded);
    CFuzzStation::Require(SameRecord(reloaded, loaded), "Load after Save gives the same record");
    return 0;
}
