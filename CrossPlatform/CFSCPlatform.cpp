#include "CrossPlatform/CFSCPlatform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{
constexpr const char* kDefaultFolderName = "Corvale Remote";
constexpr const char* kPreferencesFolderName = "corvale-remote";
constexpr mode_t kPrivateFolderPermissions = 0700;

bool sIsDatePinned = false;
CFSCPlatform::Date sPinnedDate = {};

// HOME, or the account's home folder when HOME says nothing, or /tmp.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return home;

    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
    struct passwd entry = {};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0')
        return found->pw_dir;
    return "/tmp";
}

// inFolder + "/" + inName, with no doubled separators between them.
std::string Join(std::string inFolder, const char* inName)
{
    while (inFolder.size() > 1 && inFolder.back() == '/')
        inFolder.pop_back();
    if (inFolder.back() != '/')
        inFolder += '/';
    return inFolder + inName;
}

// The default folder without its final separator.
std::string DefaultFolderWithoutSeparator()
{
    return Join(HomeFolder(), kDefaultFolderName);
}

// Desktops keep a user's settings under XDG_CONFIG_HOME; a relative value
// would depend on the current directory and is not used.
std::string PreferencesFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return Join(config, kPreferencesFolderName);
    return Join(Join(HomeFolder(), ".config"), kPreferencesFolderName);
}
// inText into a zero-filled field of inSize characters, cut to fit.
void CopyToField(const std::string& inText, char* outField, std::size_t inSize)
{
    FSC_ASSERT_NOT_NULL(outField);
    if (inSize == 0)
        return;
    std::memset(outField, 0, inSize);
    std::snprintf(outField, inSize, "%s", inText.c_str());
}

// A fresh account may lack even ~/.config: the missing folders above are made
// first, each synced into its parent. An existing folder keeps its permissions.
void MakeFolderAndParents(const std::string& inFolder, mode_t inPermissions)
{
    if (CFSCFile::CreateFolder(inFolder.c_str(), inPermissions) || errno != ENOENT)
        return;
    const std::size_t separator = inFolder.find_last_of('/');
    if (separator == std::string::npos || separator == 0)
        return;
    MakeFolderAndParents(inFolder.substr(0, separator), inPermissions);
    CFSCFile::CreateFolder(inFolder.c_str(), inPermissions);
}
} // namespace

CFSCPlatform::Date CFSCPlatform::GetLocalDate()
{
    if (sIsDatePinned)
        return sPinnedDate;
    const std::time_t now = std::time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void CFSCPlatform::PinDate(int inYear, int inMonth, int inDay)
{
    sPinnedDate = Date{inYear, inMonth, inDay};
    sIsDatePinned = true;
}

void CFSCPlatform::UnpinDate()
{
    sIsDatePinned = false;
}

void CFSCPlatform::GetDefaultDataFolder(char* outFolder, std::size_t inSize)
{
    CopyToField(DefaultFolderWithoutSeparator() + '/', outFolder, inSize);
}

void CFSCPlatform::CreateDefaultDataFolder()
{
    char folder[kPathSize] = {};
    std::snprintf(folder, sizeof folder, "%s", DefaultFolderWithoutSeparator().c_str());
    // an existing folder, or one that cannot be made, is found out when the
    // day's file is opened in it
    CFSCFile::CreateFolder(folder);
}

void CFSCPlatform::GetPreferencesFolder(char* outFolder, std::size_t inSize)
{
    CopyToField(PreferencesFolder(), outFolder, inSize);
}

void CFSCPlatform::CreatePreferencesFolder()
{
    MakeFolderAndParents(PreferencesFolder(), kPrivateFolderPermissions);
}

void CFSCPlatform::OpenStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd)
    {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is the closed one. Open for the other
        // way only: reading it, or writing output to it, fails as on the
        // closed descriptor rather than vanishing in /dev/null unnoticed.
        const int opened = open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        if (opened != -1 && opened != fd)
            close(opened);
    }
}
