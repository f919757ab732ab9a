#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

/// A file system that can lose power. Installed as the table of
/// CFSCSystemCalls, it passes every call on to the real files under one
/// folder and keeps beside them, per file and per folder, what is on the
/// device and what is only cached:
///   - a file's bytes are on the device from its last fdatasync or fsync;
///   - a folder's entries (a file or folder made, a name removed or renamed)
///     from its last fsync, earlier changes of the folder before later ones.
/// The syncs themselves go no further than the model: it defines what a sync
/// makes durable, and the tests stay fast.
///
/// After every call while armed it keeps a picture of both, a cut. StatesAt
/// lists the files and folders the device may hold had the power failed right
/// after that call, as a journalling file system with ordered data (ext4 by
/// default, xfs) leaves them:
///   - bytes appended and not synced: lost wholly, or kept up to any whole
///     512-byte sector, or kept with the last sector torn (its unsynced
///     bytes from any point on zero);
///   - bytes overwritten in place and not synced: each 512-byte sector old
///     or new, one of them perhaps torn;
///   - a truncation not synced: undone or not;
///   - each folder's changes not synced: any first few of them kept.
///
///   CPowerCutFileSystem fileSystem(folder.Path());   // folder as it is: on the device
///   fileSystem.Arm();
///   ... the program at work ...
///   fileSystem.Disarm();
///   for (const auto& cut : fileSystem.Cuts())
///       for (const auto& state : CPowerCutFileSystem::StatesAt(cut, 40, random, all))
///           { fileSystem.Restore(state); ... start again and check ... }
class CPowerCutFileSystem
{
public:
    /// A name in a folder: a file (by its number in the model) or a folder.
    struct Node
    {
        bool mIsFolder = false;
        long mFile = -1;
        bool operator==(const Node& inOther) const = default;
    };
    /// A change of a folder not yet on the device.
    struct Change
    {
        std::string mName;    // added, removed, or renamed from
        std::string mNewName; // renamed to; empty otherwise
        bool mIsRemoval = false;
        Node mNode; // what an addition adds
        bool operator==(const Change& inOther) const = default;
    };
    struct Folder
    {
        std::map<std::string, Node> mDurable;
        std::vector<Change> mPending;
        bool operator==(const Folder& inOther) const = default;
    };
    struct File
    {
        std::string mDurable;
        std::string mCurrent;
        bool operator==(const File& inOther) const = default;
    };
    /// Both pictures right after one call.
    struct Cut
    {
        long mCall = 0;        // from 1
        std::string mCallName; // "write", "fdatasync", ...
        std::string mRoot;
        std::map<std::string, Folder> mFolders; // by absolute path
        std::map<long, File> mFiles;
    };
    /// What the device holds in one state: every folder and file under the
    /// root by its absolute path. A file also carries what the program had
    /// written to it at the cut, to tell a shortened file from a damaged one.
    struct Entry
    {
        bool mIsFolder = false;
        std::string mBytes;
        std::string mWritten;
    };
    using State = std::map<std::string, Entry>;

    explicit CPowerCutFileSystem(const std::string& inRoot);
    ~CPowerCutFileSystem();
    CPowerCutFileSystem(const CPowerCutFileSystem&) = delete;
    CPowerCutFileSystem& operator=(const CPowerCutFileSystem&) = delete;

    /// Takes the folder as it now is as on the device, and from here on keeps
    /// a cut after every call.
    void Arm();
    /// Calls go on to the real files, untracked.
    void Disarm();
    /// Calls since Arm.
    long Calls() const;
    const std::vector<Cut>& Cuts() const;

    /// The states the device may hold after inCut. Where there are more than
    /// inMost, inMost of them drawn with inRandom, always with the state that
    /// lost everything not synced and the one that lost nothing.
    /// outAllStates says how many there were in all.
    static std::vector<State> StatesAt(const Cut& inCut, std::size_t inMost, std::mt19937& ioRandom,
                                       std::uint64_t& outAllStates);
    /// Empties the root and writes inState into it, around the model.
    void Restore(const State& inState) const;

private:
    std::string mRoot;
};
