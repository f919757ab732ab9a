#pragma once

#include <string>
#include <vector>

/// A fresh folder under the system's temporary folder, removed with all it
/// holds when the object goes. While it lives it can also stand in as HOME
/// (with XDG_CONFIG_HOME its .config) and as the current directory, so the
/// default data folder and the preferences file land inside it.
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

    /// Makes this folder HOME, its .config XDG_CONFIG_HOME and this folder
    /// the current directory until destruction.
    void BecomeHomeAndCurrentDirectory();
    /// Where the preferences file lies with this folder as HOME.
    std::string PreferencesFile() const;

    static std::string ReadFile(const std::string& inPath);
    /// Writes the file whole, making the folders it lies in.
    static void WriteFile(const std::string& inPath, const std::string& inBytes);
    static bool Exists(const std::string& inPath);

private:
    std::string mPath;
    struct SavedVariable
    {
        const char* mName;
        bool mWasSet;
        std::string mValue;
    };
    std::vector<SavedVariable> mSavedVariables;
    std::string mOldDirectory;
    bool mSwitched = false;
};
