#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CMainWindowGlue;

/// Where a function's day's file lies: its name joined to a data folder, the
/// one given or else the folder of the function's kind in the preferences.
/// One rule says whether a folder can hold a day's file: the folder, its
/// final separator and the file's name fit the 1023 characters of a path. A
/// folder too deep for the day's file would hold it only under a cut path,
/// which names another file.
class CDayFileLocator
{
public:
    /// "YYYY-MM-DD.txt", behind the function's file name base.
    static constexpr std::size_t kSuffixLength = 14;

    /// The day's file inName in inFolder, or, when inFolder is null or empty,
    /// in the preferences' folder of inFolderKind: the default folder is
    /// created first, and a folder that is gone or too deep is replaced by
    /// the default, saved and reported to inMainWindow. True with the path in
    /// outPath (1024 characters, zero-filled); false with outPath empty and
    /// the reason in outReason, left empty when the path is too long.
    static bool Locate(CMainWindowGlue* inMainWindow, std::uint16_t inFolderKind,
                       const char* inFolder, const char* inName, char* outPath,
                       std::string& outReason);

    /// The rule: true when a day's file named inNameLength characters does not
    /// fit in inFolder, whose final separator is counted when it lacks one.
    static bool IsTooDeep(const char* inFolder, std::size_t inNameLength);
    /// The longest folder, its final separator included, that holds a day's
    /// file named inNameLength characters.
    static std::size_t GetMaxFolderLength(std::size_t inNameLength);

    /// The length of inFunction's day's file name.
    static std::size_t GetNameLength(std::uint16_t inFunction);
    /// The length of the longest day's file name of the thirteen functions:
    /// a folder chosen for one kind holds that one too.
    static std::size_t GetLongestNameLength();

    /// inFolder followed by inName into outPath (1024 characters, zero-filled);
    /// a folder without its final separator gets one. False, and nothing
    /// written, when the folder is too deep for the name.
    static bool JoinPath(const char* inFolder, const char* inName, char* outPath);
};
