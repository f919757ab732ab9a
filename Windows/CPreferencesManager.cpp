#include "Windows/CPreferencesManager.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCAssert.h"

namespace
{
// Offsets of the fields in the file's bytes.
constexpr std::size_t kOffsetIsFirstRun = 0;
constexpr std::size_t kOffsetReserved1 = 1;
constexpr std::size_t kOffsetLastFunction = 16;
constexpr std::size_t kOffsetLastMode = 18;
constexpr std::size_t kOffsetDataFolders = 20;
constexpr std::size_t kOffsetReserved2 = 4116;

std::uint16_t ReadLittleEndian16(const unsigned char* inBytes)
{
    return static_cast<std::uint16_t>(inBytes[0] | (inBytes[1] << 8));
}

void WriteLittleEndian16(std::uint16_t inValue, unsigned char* outBytes)
{
    outBytes[0] = static_cast<unsigned char>(inValue & 0xFF);
    outBytes[1] = static_cast<unsigned char>(inValue >> 8);
}

void FromBytes(const unsigned char* inBytes, Preferences* outPreferences)
{
    outPreferences->isFirstRun = inBytes[kOffsetIsFirstRun];
    std::memcpy(outPreferences->reserved1, inBytes + kOffsetReserved1,
                sizeof outPreferences->reserved1);
    outPreferences->lastFunction = ReadLittleEndian16(inBytes + kOffsetLastFunction);
    outPreferences->lastMode = ReadLittleEndian16(inBytes + kOffsetLastMode);
    std::memcpy(outPreferences->dataFolder, inBytes + kOffsetDataFolders,
                sizeof outPreferences->dataFolder);
    // A folder without its NUL would run into the next one: cut it at 1023.
    for (auto& folder : outPreferences->dataFolder)
        folder[kPathSize - 1] = '\0';
    std::memcpy(outPreferences->reserved2, inBytes + kOffsetReserved2,
                sizeof outPreferences->reserved2);
}

void ToBytes(const Preferences* inPreferences, unsigned char* outBytes)
{
    std::memset(outBytes, 0, kPreferencesSize);
    outBytes[kOffsetIsFirstRun] = inPreferences->isFirstRun;
    std::memcpy(outBytes + kOffsetReserved1, inPreferences->reserved1,
                sizeof inPreferences->reserved1);
    WriteLittleEndian16(inPreferences->lastFunction, outBytes + kOffsetLastFunction);
    WriteLittleEndian16(inPreferences->lastMode, outBytes + kOffsetLastMode);
    std::memcpy(outBytes + kOffsetDataFolders, inPreferences->dataFolder,
                sizeof inPreferences->dataFolder);
    std::memcpy(outBytes + kOffsetReserved2, inPreferences->reserved2,
                sizeof inPreferences->reserved2);
}
// Another running copy holds the file only for the moment of its own load or
// save, a slow synced home folder for longer: wait for it rather than take
// the defaults (a second copy started then would come up in the wrong
// function, greet the operator, or write to the default folder). For a
// moment any failure is tried again (a save may be putting a new file in
// place); after that only a held file is waited for. False when the file was
// still held at the end of the wait.
bool OpenWhenFree(CFSCFile& ioFile)
{
    constexpr int kAttempts = 300;
    constexpr int kAttemptsWhateverTheFailure = 20;
    constexpr long kPauseNanoseconds = 10'000'000;
    for (int attempt = 1;; ++attempt)
    {
        try
        {
            ioFile.Open();
            return true;
        }
        catch (const CFSCException&)
        {
            const bool isHeld = ioFile.IsHeldElsewhere();
            if (attempt == kAttempts && isHeld)
                return false;
            if (attempt == kAttempts || !ioFile.Exists() ||
                (attempt >= kAttemptsWhateverTheFailure && !isHeld))
                throw;
        }
        const timespec pause{0, kPauseNanoseconds};
        nanosleep(&pause, nullptr);
    }
}

// The record holds the folders the operator chose: for the user alone, in a
// folder of the user's alone.
constexpr unsigned int kRecordPermissions = 0600;

// The record's path, its folder made when missing.
std::string PreparedFilePath()
{
    CFSCPlatform::CreatePreferencesFolder();
    char path[kPathSize];
    CPreferencesManager::GetFilePath(path);
    return path;
}

} // namespace

bool CPreferencesManager::Load(Preferences* outPreferences)
{
    if (outPreferences == nullptr)
        return true;
    std::memset(outPreferences, 0, sizeof *outPreferences);
    try
    {
        CFSCFile file(PreparedFilePath().c_str());
        if (!file.Exists())
            file.Create(kRecordPermissions);
        if (!OpenWhenFree(file))
        {
            SetDefaults(outPreferences);
            return false;
        }
        unsigned char bytes[kPreferencesSize];
        file.Read(bytes, kPreferencesSize);
        Preferences local;
        FromBytes(bytes, &local);
        *outPreferences = local;
        Validate(outPreferences);
        return true;
    }
    catch (...)
    {
        SetDefaults(outPreferences);
    }
    return true;
}

void CPreferencesManager::Save(Preferences* ioPreferences)
{
    if (ioPreferences == nullptr)
        return;
    try
    {
        CFSCFile file(PreparedFilePath().c_str());
        if (!file.Exists())
            file.Create(kRecordPermissions);
        // Still held: the file keeps what it held, as after any failure.
        if (!OpenWhenFree(file))
            return;
        Validate(ioPreferences);
        unsigned char bytes[kPreferencesSize];
        ToBytes(ioPreferences, bytes);
        // Never written over in place: a power cut in the middle would leave
        // part of each record, which no check could tell from a whole one.
        file.Replace(bytes, kPreferencesSize);
    }
    catch (...)
    {
        // the file keeps what it held
    }
}

void CPreferencesManager::SetDefaults(Preferences* outPreferences)
{
    FSC_ASSERT_NOT_NULL(outPreferences);
    std::memset(outPreferences, 0, sizeof *outPreferences);
    outPreferences->lastFunction = kFunctionLibraryCirculation;
    outPreferences->lastMode = kModeCheckIn;
    outPreferences->isFirstRun = 1;
    for (auto& folder : outPreferences->dataFolder)
        CFSCPlatform::GetDefaultDataFolder(folder, kPathSize);
}

void CPreferencesManager::Validate(Preferences* ioPreferences)
{
    FSC_ASSERT_NOT_NULL(ioPreferences);
    if (ioPreferences->isFirstRun > 1)
        ioPreferences->isFirstRun = 0;
    if (ioPreferences->lastFunction >= kFunctionCount)
        ioPreferences->lastFunction = kFunctionLibraryCirculation;
    if (ioPreferences->lastMode > kModeCheckOutAlternate)
        ioPreferences->lastMode = kModeCheckIn;
    // A circulation mode the function lacks (library circulation has no third
    // mode, media check-in only checks in) would leave the window in no
    // state; the barcode-collecting functions show the same in every mode.
    const CFunctionInfo& function = CFunctionTable::Get(ioPreferences->lastFunction);
    if (function.IsCirculation() && !function.mModes[ioPreferences->lastMode].mExists)
        ioPreferences->lastMode = kModeCheckIn;
}

void CPreferencesManager::GetFilePath(char* outPath)
{
    FSC_ASSERT_NOT_NULL(outPath);
    char folder[kPathSize];
    CFSCPlatform::GetPreferencesFolder(folder, sizeof folder);
    std::memset(outPath, 0, kPathSize);
    const int length = std::snprintf(outPath, kPathSize, "%s/%s", folder, kPreferencesFileName);
    // a cut path would name another file: none is then opened
    if (length < 0 || static_cast<std::size_t>(length) >= kPathSize)
        std::memset(outPath, 0, kPathSize);
}
