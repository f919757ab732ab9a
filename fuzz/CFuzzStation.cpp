#include "fuzz/CFuzzStation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "CrossPlatform/CCirculationController.h"
#include "CrossPlatform/CController.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFSCSystemCalls.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTypes.h"
#include "Windows/CPreferencesManager.h"
#include "support/CTempFolder.h"

CFuzzStation& CFuzzStation::Get()
{
    // Made once and reused by every input: a folder per input would cost more
    // than the reading it serves.
    static CFuzzStation sStation;
    return sStation;
}

namespace
{
int SkipSync(int)
{
    return 0;
}
} // namespace

CFuzzStation::CFuzzStation() : mFolder(std::make_unique<CTempFolder>())
{
    // HOME only: libFuzzer reads and writes its corpus by the paths it was
    // given, which may be relative to the current directory.
    setenv("HOME", mFolder->Path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    CFSCPlatform::PinDate(2007, 3, 5);
    // What reaches the device is not under test here, and a sync per scan
    // would leave little time for the inputs.
    CFSCSystemCalls::Current().fdatasync = SkipSync;
    CFSCSystemCalls::Current().fsync = SkipSync;
}

std::string CFuzzStation::Folder() const
{
    return mFolder->Path() + "/";
}

std::string CFuzzStation::DayFilePath(std::uint16_t inFunction) const
{
    char name[kFileNameSize];
    CController::MakeFileName(CFunctionTable::Get(inFunction).mFileNameBase, name);
    return Folder() + name;
}

void CFuzzStation::WriteFile(const std::string& inPath, const std::uint8_t* inBytes,
                             std::size_t inSize)
{
    // Overwritten in place and then cut: a file emptied by O_TRUNC before it
    // is written again is flushed to the disk on close, which would cost more
    // than the input's whole run.
    const int fd = open(inPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    Require(fd != -1, "the input's file can be opened", inPath);
    std::size_t written = 0;
    while (written < inSize)
    {
        const ssize_t put =
            pwrite(fd, inBytes + written, inSize - written, static_cast<off_t>(written));
        Require(put > 0, "the input's file can be written", inPath);
        written += static_cast<std::size_t>(put);
    }
    Require(ftruncate(fd, static_cast<off_t>(inSize)) == 0, "the input's file can be cut", inPath);
    close(fd);
}

void CFuzzStation::WriteDayFile(std::uint16_t inFunction, const std::uint8_t* inBytes,
                                std::size_t inSize) const
{
    WriteFile(DayFilePath(inFunction), inBytes, inSize);
}

std::string CFuzzStation::ReadDayFile(std::uint16_t inFunction) const
{
    return CTempFolder::ReadFile(DayFilePath(inFunction));
}

void CFuzzStation::RemoveDayFile(std::uint16_t inFunction) const
{
    unlink(DayFilePath(inFunction).c_str());
}

std::uint16_t CFuzzStation::FunctionFrom(std::uint8_t inByte)
{
    return static_cast<std::uint16_t>(inByte % kFunctionCount);
}

std::uint16_t CFuzzStation::ModeFrom(std::uint16_t inFunction, std::uint8_t inByte)
{
    return static_cast<std::uint16_t>(inByte % CFunctionTable::Get(inFunction).GetModeCount());
}

bool CFuzzStation::IsCirculation(std::uint16_t inFunction)
{
    return CFunctionTable::Get(inFunction).mFolderKind == kFolderKindCirculation;
}

CFuzzStation::State CFuzzStation::StateOf(const CController& inController)
{
    State state;
    state.mPrimary = inController.mPrimaryCount;
    state.mSecondary = inController.mSecondaryCount;
    for (std::string_view line : inController.GetPreviousScans())
        state.mLines.emplace_back(line);
    if (const auto* circulation = dynamic_cast<const CCirculationController*>(&inController))
        state.mTarget.assign(circulation->GetTarget(),
                             strnlen(circulation->GetTarget(), kEntryFieldSize));
    return state;
}

std::string CFuzzStation::PreferencesLayout(const Preferences& inRecord)
{
    std::string bytes(kPreferencesSize, '\0');
    bytes[0] = static_cast<char>(inRecord.isFirstRun);
    std::memcpy(bytes.data() + 1, inRecord.reserved1, sizeof inRecord.reserved1);
    bytes[16] = static_cast<char>(inRecord.lastFunction & 0xFF);
    bytes[17] = static_cast<char>(inRecord.lastFunction >> 8);
    bytes[18] = static_cast<char>(inRecord.lastMode & 0xFF);
    bytes[19] = static_cast<char>(inRecord.lastMode >> 8);
    std::memcpy(bytes.data() + 20, inRecord.dataFolder, sizeof inRecord.dataFolder);
    std::memcpy(bytes.data() + 4116, inRecord.reserved2, sizeof inRecord.reserved2);
    return bytes;
}

std::string CFuzzStation::Describe(const State& inState)
{
    std::string text = "counters " + std::to_string(inState.mPrimary) + ", " +
                       std::to_string(inState.mSecondary) + "; target \"" + inState.mTarget +
                       "\"; lines:";
    for (const std::string& line : inState.mLines)
        text += " \"" + line + "\"";
    return text;
}

void CFuzzStation::Require(bool inCondition, const char* inWhat, const std::string& inDetail)
{
    if (inCondition)
        return;
    std::fprintf(stderr, "broken: %s\n%s\n", inWhat, inDetail.c_str());
    std::abort();
}
