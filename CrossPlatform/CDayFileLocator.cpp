#include "CrossPlatform/CDayFileLocator.h"

#include <algorithm>
#include <cstring>

#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/CFSCPlatform.h"
#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/CMainWindowGlue.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCTexts.h"
#include "CrossPlatform/FSCTypes.h"
#include "Windows/CPreferencesManager.h"

namespace
{
// The folder as a path has it: with its final separator.
std::size_t GetFolderLength(const char* inFolder)
{
    const std::size_t length = std::strlen(inFolder);
    return length > 0 && inFolder[length - 1] != '/' ? length + 1 : length;
}
} // namespace

bool CDayFileLocator::Locate(CMainWindowGlue* inMainWindow, std::uint16_t inFolderKind,
                             const char* inFolder, const char* inName, char* outPath,
                             std::string& outReason)
{
    FSC_ASSERT_NOT_NULL(inMainWindow);
    FSC_ASSERT_NOT_NULL(inName);
    std::memset(outPath, 0, kPathSize);
    outReason.clear();

    if (inFolder != nullptr && inFolder[0] != '\0')
    {
        // a folder of its own: the default folder is not made for nothing
        return JoinPath(inFolder, inName, outPath);
    }

    CFSCPlatform::CreateDefaultDataFolder();
    FSC_ASSERT_IN_RANGE(inFolderKind, kFolderKindCirculation, kFolderKindCount - 1);

    Preferences preferences;
    if (!CPreferencesManager::Load(&preferences))
    {
        // The defaults that stand in name no folder of the operator's:
        // nothing is opened, and the next scan asks again.
        outReason = kPreferencesBusyText;
        return false;
    }
    char* folder = preferences.dataFolder[inFolderKind];
    // An entry without its terminator is taken as its first 1023 characters.
    folder[kPathSize - 1] = '\0';

    // A folder too deep for the day's file counts as missing, like a folder that is gone.
    if (CFSCFile(folder).Exists() && JoinPath(folder, inName, outPath))
        return true;
    std::string folders = "Missing: " + std::string(folder);
    std::memset(folder, 0, kPathSize);
    CFSCPlatform::GetDefaultDataFolder(folder, kPathSize);
    folders += "\nUsed instead: " + std::string(folder);
    inMainWindow->ShowMessage(kMessageLocationMissing, folders.c_str());
    CPreferencesManager::Save(&preferences);
    return JoinPath(folder, inName, outPath);
}

bool CDayFileLocator::IsTooDeep(const char* inFolder, std::size_t inNameLength)
{
    FSC_ASSERT_NOT_NULL(inFolder);
    return GetFolderLength(inFolder) + inNameLength > kPathSize - 1;
}

std::size_t CDayFileLocator::GetMaxFolderLength(std::size_t inNameLength)
{
    // the folder that IsTooDeep lets pass with no character to spare
    return inNameLength < kPathSize ? kPathSize - 1 - inNameLength : 0;
}

std::size_t CDayFileLocator::GetNameLength(std::uint16_t inFunction)
{
    return std::strlen(CFunctionTable::Get(inFunction).mFileNameBase) + kSuffixLength;
}

std::size_t CDayFileLocator::GetLongestNameLength()
{
    std::size_t longest = 0;
    for (std::uint16_t function = 0; function < kFunctionCount; ++function)
        longest = std::max(longest, GetNameLength(function));
    return longest;
}

bool CDayFileLocator::JoinPath(const char* inFolder, const char* inName, char* outPath)
{
    FSC_ASSERT_NOT_NULL(inFolder);
    FSC_ASSERT_NOT_NULL(inName);
    const std::size_t nameLength = std::strlen(inName);
    if (IsTooDeep(inFolder, nameLength))
        return false;
    // The length is checked above, so the pieces are copied as they are.
    const std::size_t folderLength = std::strlen(inFolder);
    std::memset(outPath, 0, kPathSize);
    std::memcpy(outPath, inFolder, folderLength);
    std::size_t at = folderLength;
    if (GetFolderLength(inFolder) > folderLength)
        outPath[at++] = '/';
    std::memcpy(outPath + at, inName, nameLength);
    return true;
}
