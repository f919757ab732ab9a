#include "support/CTempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

CTempFolder::CTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "corvale-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

CTempFolder::~CTempFolder()
{
    if (mSwitched)
    {
        if (mHadHome)
            setenv("HOME", mOldHome.c_str(), 1);
        else
            unsetenv("HOME");
        if (chdir(mOldDirectory.c_str()) != 0)
        {
            // the old directory may be gone; stay where we are
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string CTempFolder::File(const std::string& inName) const
{
    return mPath + "/" + inName;
}

void CTempFolder::BecomeHomeAndCurrentDirectory()
{
    if (const char* home = getenv("HOME"))
    {
        mHadHome = true;
        mOldHome = home;
    }
    mOldDirectory = std::filesystem::current_path().string();
    setenv("HOME", mPath.c_str(), 1);
    if (chdir(mPath.c_str()) != 0)
        throw std::runtime_error("chdir failed");
    mSwitched = true;
}

std::string CTempFolder::ReadFile(const std::string& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void CTempFolder::WriteFile(const std::string& inPath, const std::string& inBytes)
{
    std::ofstream out(inPath, std::ios::binary | std::ios::trunc);
    out.write(inBytes.data(), static_cast<std::streamsize>(inBytes.size()));
}

bool CTempFolder::Exists(const std::string& inPath)
{
    return std::filesystem::exists(inPath);
}
