/*
 * Makes a uniquely named folder in the system temporary folder, deletes it with all its contents
 * on destruction, and builds paths inside it; BecomeHomeAndCurrentDirectory points HOME and the
 * working directory there.
 */
#include "bench/CBenchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

CBenchFolder::CBenchFolder()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvale-bench-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of pattern in place, so mPath is taken from pattern only
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

CBenchFolder::~CBenchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string CBenchFolder::File(const std::string& inName) const
{
    return mPath + "/" + inName;
}

std::string CBenchFolder::DefaultDataFolder() const
{
    const std::string folder = mPath + "/Corvale Remote/";
    std::filesystem::create_directories(folder);
    return folder;
}

void CBenchFolder::BecomeHomeAndCurrentDirectory()
{
    setenv("HOME", mPath.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    if (chdir(mPath.c_str()) != 0)
        throw std::runtime_error("chdir failed");
}
