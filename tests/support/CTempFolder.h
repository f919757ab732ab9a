#pragma once

#include <string>

/// A fresh folder under the system's temporary folder, removed with all it
/// holds when the object goes. While it lives it can also stand in as HOME
/// and as the current directory, so the default data folder and the
/// preferences file land inside it.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    /// Path() + "/" + inName
    std::string File(const std::string& inName) const;

    /// Makes this folder HOME and the current directory until destruction.
    void BecomeHomeAndCurrentDirectory();

    static std::string ReadFile(const std::string& inPath);
    static void WriteFile(const std::string& inPath, const std::string& inBytes);
    static bool Exists(const std::string& inPath);

private:
    std::string mPath;
    std::string mOldHome;
    std::string mOldDirectory;
    bool mHadHome = false;
    bool mSwitched = false;
};
