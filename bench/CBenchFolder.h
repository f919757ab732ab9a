#pragma once

#include <string>

/// A fresh folder under the temporary folder (TMPDIR, else /tmp), removed
/// with all it holds when the object goes. It can stand in as HOME and as the
/// current directory, so that the default data folder and the preferences
/// file land inside it.
class CBenchFolder
{
public:
    CBenchFolder();
    ~CBenchFolder();
    CBenchFolder(const CBenchFolder&) = delete;
    CBenchFolder& operator=(const CBenchFolder&) = delete;

    const std::string& Path() const { return mPath; }
    /// Path() + "/" + inName
    std::string File(const std::string& inName) const;
    /// "$HOME/Corvale Remote/" once this folder is HOME, created.
    std::string DefaultDataFolder() const;

    /// Makes this folder HOME and the current directory for good: the
    /// process ends inside it.
    void BecomeHomeAndCurrentDirectory();

private:
    std::string mPath;
};
