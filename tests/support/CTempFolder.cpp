/*
 * Owns a fresh temporary directory for one test and removes it with all its contents on
 * destruction. BecomeHomeAndCurrentDirectory points HOME and XDG_CONFIG_HOME into it and changes
 * into it, saving the previous values; the destructor restores them only once mSwitched is set.
 * The static helpers read and write whole files in binary.
 */
#include "support/CTempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <utility>

CTempFolder::CTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "corvale-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

CTempFolder::~CTempFolder()
{
    if (mSwitched)
    {
        for (const SavedVariable& variable : mSavedVariables)
        {
            if (variable.mWasSet)
                setenv(variable.mName, variable.mValue.c_str(), 1);
            else
                unsetenv(variable.mName);
        }
        if (chdir(mOldDirectory.c_str()) != 0)
        {
            // the old directory may be gone; stay where we are
        }
    }
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(mPath, ignored);
}

std::string CTempFolder::File(const std::string& inName) const
{
    return mPath + "/" + inName;
}

void CTempFolder::BecomeHomeAndCurrentDirectory()
{
    const std::string config = File(".config");
    // HOME and XDG_CONFIG_HOME both lead to the same .config folder inside this one, where
    // PreferencesFile points.
    const std::pair<const char*, const std::string&> variables[] = {{"HOME", mPath},
                                                                    {"XDG_CONFIG_HOME", config}};
    for (const auto& [name, value] : variables)
    {
        const char* old = getenv(name);
        mSavedVariables.push_back({name, old != nullptr, old != nullptr ? old : ""});
        setenv(name, value.c_str(), 1);
    }
    mOldDirectory = std::filesystem::current_path().string();
    if (chdir(mPath.c_str()) != 0)
        throw std::runtime_error("chdir failed");
    mSwitched = true;
}

std::string CTempFolder::ReadFile(const std::string& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened reads as an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

std::string CTempFolder::PreferencesFile() const
{
    return File(".config/corvale-remote/CorvaleRemote2.DAT");
}

void CTempFolder::WriteFile(const std::string& inPath, const std::string& inBytes)
{
    const std::filesystem::path folder = std::filesystem::path(inPath).parent_path();
    // Parent folders are made first; a bare file name has no parent and skips this.
    if (!folder.empty())
        std::filesystem::create_directories(folder);
    // trunc replaces any earlier content entirely.
    std::ofstream out(inPath, std::ios::binary | std::ios::trunc);
    out.write(inBytes.data(), static_cast<std::streamsize>(inBytes.size()));
}

bool CTempFolder::Exists(const std::string& inPath)
{
    return std::filesystem::exists(inPath);
}
