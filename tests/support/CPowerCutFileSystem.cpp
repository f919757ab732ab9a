/*
 * Models what a power cut could leave on disk under one root folder. The constructor puts
 * kPowerCutCalls in place of the program's system calls; each Cut function makes the real call
 * and, while armed, mirrors its effect in the global gModel. The model keeps each file's current
 * and durable bytes, and each folder's durable entries with its pending, unsynced changes. Arm
 * takes the root's tree as all durable; from then on, every call records a Cut, a copy of the
 * model after that call. StatesAt turns a cut into possible disk states, and Restore writes one
 * state back under the root.
 */
#include "support/CPowerCutFileSystem.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "CrossPlatform/CFSCSystemCalls.h"

namespace
{

// Unsynced bytes are kept or lost a whole 512-byte sector at a time, except for the torn variants.
constexpr std::size_t kSectorSize = 512;
// Random masks of sectors tried for an overwrite beyond the ordered ones.
constexpr int kRandomMasks = 16;

using Cut = CPowerCutFileSystem::Cut;
using Change = CPowerCutFileSystem::Change;
using Node = CPowerCutFileSystem::Node;

// Plain functions stand in for the calls, so the model is global.
struct Model
{
    // When false, every call only passes through to the real one.
    bool mIsArmed = false;
    std::string mRoot;        // resolved
    // Absolute maps paths that start with this name onto mRoot, so both spellings of the root
    // compare equal.
    std::string mRootAsGiven; // as the caller named it (HOME may hold this one)
    // Reset only by the constructor, so file numbers keep growing across repeated Arm calls.
    long mNextFile = 0;
    // The model as of the latest call; each recorded Cut is a full copy of it.
    Cut mNow;
    std::map<int, long> mFileOf;          // descriptor to file
    std::map<int, std::string> mFolderOf; // descriptor to folder
    // A file reopened by any name maps to the same model file through its device and inode.
    std::map<std::pair<dev_t, ino_t>, long> mFileByInode;
    // One per call made while armed, in call order; mCall counts from 1.
    std::vector<Cut> mCuts;
};
// Constructing a second CPowerCutFileSystem resets this shared model.
Model gModel;

const CFSCSystemCalls& Real()
{
    return CFSCSystemCalls::Real();
}

// Normalizes by text alone and follows no links: "/r/a/../b" becomes "/r/b", and ".." above "/"
// stays at "/". If getcwd fails, a relative path comes back unchanged, and IsInside then rejects
// it.
std::string Absolute(const char* inPath)
{
    std::string path = inPath;
    if (path.empty() || path[0] != '/')
    {
        char current[PATH_MAX];
        if (getcwd(current, sizeof current) == nullptr)
            return path;
        path = std::string(current) + "/" + path;
    }
    std::vector<std::string> parts;
    std::stringstream stream(path);
    std::string part;
    while (std::getline(stream, part, '/'))
    {
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string joined;
    for (const std::string& each : parts)
        joined += "/" + each;
    if (joined.empty())
        joined = "/";
    const std::string& given = gModel.mRootAsGiven;
    if (joined.compare(0, given.size(), given) == 0 &&
        (joined.size() == given.size() || joined[given.size()] == '/'))
        joined = gModel.mRoot + joined.substr(given.size());
    return joined;
}

// The root or anything under it.
bool IsInside(const std::string& inPath)
{
    // Matches whole components only: with root "/a/b", both "/a/b" and "/a/b/c" are inside, but
    // "/a/bc" is not.
    const std::string& root = gModel.mRoot;
    return inPath.compare(0, root.size(), root) == 0 &&
           (inPath.size() == root.size() || inPath[root.size()] == '/');
}

std::string ParentOf(const std::string& inPath)
{
    // For "/x" this gives "", a folder the model never holds.
    return inPath.substr(0, inPath.find_last_of('/'));
}

std::string NameOf(const std::string& inPath)
{
    return inPath.substr(inPath.find_last_of('/') + 1);
}

// A rename moves the node and replaces any entry at the new name; it does nothing when the old
// name is absent. A removal erases the entry, and any other change adds or replaces one.
void Apply(std::map<std::string, Node>& ioEntries, const Change& inChange)
{
    if (!inChange.mNewName.empty())
    {
        const auto found = ioEntries.find(inChange.mName);
        if (found == ioEntries.end())
            return;
        const Node node = found->second;
        ioEntries.erase(found);
        ioEntries[inChange.mNewName] = node;
    }
    else if (inChange.mIsRemoval)
        ioEntries.erase(inChange.mName);
    else
        ioEntries[inChange.mName] = inChange.mNode;
}

void AddChange(const std::string& inFolder, const Change& inChange)
{
    // Changes to folders the model does not hold are dropped.
    const auto found = gModel.mNow.mFolders.find(inFolder);
    if (found != gModel.mNow.mFolders.end())
        found->second.mPending.push_back(inChange);
}

std::string ReadWhole(const std::string& inPath)
{
    std::ifstream in(inPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

long NewFile(const std::string& inBytes, dev_t inDevice, ino_t inInode)
{
    // A new file starts synced (durable equal to current); a file just created has its durable
    // bytes cleared by the caller.
    const long file = gModel.mNextFile++;
    gModel.mNow.mFiles[file] = CPowerCutFileSystem::File{inBytes, inBytes};
    gModel.mFileByInode[{inDevice, inInode}] = file;
    return file;
}

void Record(const char* inCall)
{
    if (!gModel.mIsArmed)
        return;
    // The whole of mNow is copied, so memory grows with calls times model size.
    Cut cut = gModel.mNow;
    cut.mCall = static_cast<long>(gModel.mCuts.size()) + 1;
    cut.mCallName = inCall;
    cut.mRoot = gModel.mRoot;
    gModel.mCuts.push_back(std::move(cut));
}

CPowerCutFileSystem::File* FileOf(int inFd)
{
    const auto found = gModel.mFileOf.find(inFd);
    // Null for descriptors that are not tracked: those opened before arming, outside the root, or
    // on folders.
    return found == gModel.mFileOf.end() ? nullptr : &gModel.mNow.mFiles[found->second];
}

// ---------------------------------------------------------------------------
// The calls

int CutOpen(const char* inPath, int inFlags, mode_t inMode)
{
    if (!gModel.mIsArmed)
        return Real().open(inPath, inFlags, inMode);
    const std::string path = Absolute(inPath);
    struct stat before = {};
    // The stat before the open tells whether O_CREAT really made the file.
    const bool existed = Real().stat(inPath, &before) == 0;
    const int fd = Real().open(inPath, inFlags, inMode);
    struct stat info = {};
    if (fd != -1 && IsInside(path) && Real().fstat(fd, &info) == 0)
    {
        // Folder descriptors are tracked so that an fsync on one commits its pending entries.
        if (S_ISDIR(info.st_mode))
            gModel.mFolderOf[fd] = path;
        else if ((inFlags & O_CREAT) != 0 && !existed)
        {
            // A created file has nothing durable: its bytes wait for a sync of the file, and its
            // name for a sync of the folder.
            const long file = NewFile("", info.st_dev, info.st_ino);
            gModel.mNow.mFiles[file].mDurable.clear();
            AddChange(ParentOf(path), Change{NameOf(path), "", false, Node{false, file}});
            gModel.mFileOf[fd] = file;
        }
        else
        {
            // A file already known keeps its model bytes; an unknown one is read from disk as
            // durable.
            const auto known = gModel.mFileByInode.find({info.st_dev, info.st_ino});
            const long file = known != gModel.mFileByInode.end()
                                  ? known->second
                                  : NewFile(ReadWhole(path), info.st_dev, info.st_ino);
            // O_TRUNC empties only the current bytes; the old ones stay durable until a sync.
            if ((inFlags & O_TRUNC) != 0)
                gModel.mNow.mFiles[file].mCurrent.clear();
            gModel.mFileOf[fd] = file;
        }
    }
    Record("open");
    return fd;
}

int CutClose(int inFd)
{
    // The descriptor is untracked before the real close, since its number may be reused at once.
    gModel.mFileOf.erase(inFd);
    gModel.mFolderOf.erase(inFd);
    const int result = Real().close(inFd);
    Record("close");
    return result;
}

ssize_t CutRead(int inFd, void* outBuffer, size_t inCount)
{
    const ssize_t result = Real().read(inFd, outBuffer, inCount);
    Record("read");
    return result;
}

ssize_t CutWrite(int inFd, const void* inBuffer, size_t inCount)
{
    // The position is read before the write, so the model patches the same range.
    const off_t position = Real().lseek(inFd, 0, SEEK_CUR);
    const ssize_t written = Real().write(inFd, inBuffer, inCount);
    CPowerCutFileSystem::File* file = gModel.mIsArmed ? FileOf(inFd) : nullptr;
    if (file != nullptr && written > 0 && position >= 0)
    {
        const auto at = static_cast<std::size_t>(position);
        const auto count = static_cast<std::size_t>(written);
        // Writing past the end fills the gap with zeros.
        if (file->mCurrent.size() < at + count)
            file->mCurrent.resize(at + count, '\0');
        file->mCurrent.replace(at, count, static_cast<const char*>(inBuffer), count);
    }
    Record("write");
    return written;
}

off_t CutLseek(int inFd, off_t inOffset, int inWhence)
{
    const off_t result = Real().lseek(inFd, inOffset, inWhence);
    Record("lseek");
    return result;
}

// The device is the model's: a sync only moves what the model holds.
int Sync(int inFd, const char* inCall)
{
    // Returns 0 whether armed or not, and makes no real fdatasync or fsync; both calls commit the
    // same way.
    if (gModel.mIsArmed)
    {
        // Makes the file's current bytes durable.
        if (CPowerCutFileSystem::File* file = FileOf(inFd))
            file->mDurable = file->mCurrent;
        const auto folder = gModel.mFolderOf.find(inFd);
        if (folder != gModel.mFolderOf.end())
        {
            CPowerCutFileSystem::Folder& entries = gModel.mNow.mFolders[folder->second];
            // Pending changes are applied in the order they were made.
            for (const Change& change : entries.mPending)
                Apply(entries.mDurable, change);
            entries.mPending.clear();
        }
    }
    Record(inCall);
    return 0;
}

int CutFdatasync(int inFd)
{
    return Sync(inFd, "fdatasync");
}

int CutFsync(int inFd)
{
    return Sync(inFd, "fsync");
}

int CutFtruncate(int inFd, off_t inLength)
{
    const int result = Real().ftruncate(inFd, inLength);
    CPowerCutFileSystem::File* file = gModel.mIsArmed ? FileOf(inFd) : nullptr;
    if (file != nullptr && result == 0)
        file->mCurrent.resize(static_cast<std::size_t>(inLength), '\0');
    Record("ftruncate");
    return result;
}

int CutFstat(int inFd, struct stat* outInfo)
{
    const int result = Real().fstat(inFd, outInfo);
    Record("fstat");
    return result;
}

int CutStat(const char* inPath, struct stat* outInfo)
{
    const int result = Real().stat(inPath, outInfo);
    Record("stat");
    return result;
}

int CutUnlink(const char* inPath)
{
    // Resolved before the call, using the working folder of that moment.
    const std::string path = gModel.mIsArmed ? Absolute(inPath) : "";
    const int result = Real().unlink(inPath);
    if (gModel.mIsArmed && result == 0 && IsInside(path))
        AddChange(ParentOf(path), Change{NameOf(path), "", true, Node{}});
    Record("unlink");
    return result;
}

int CutFlock(int inFd, int inOperation)
{
    const int result = Real().flock(inFd, inOperation);
    Record("flock");
    return result;
}

int CutMkdir(const char* inPath, mode_t inMode)
{
    const std::string path = gModel.mIsArmed ? Absolute(inPath) : "";
    const int result = Real().mkdir(inPath, inMode);
    if (gModel.mIsArmed && result == 0 && IsInside(path))
    {
        // The new folder's own entries start empty; its name in the parent waits for the parent's
        // sync.
        gModel.mNow.mFolders[path] = CPowerCutFileSystem::Folder{};
        AddChange(ParentOf(path), Change{NameOf(path), "", false, Node{true, -1}});
    }
    Record("mkdir");
    return result;
}

int CutRename(const char* inFrom, const char* inTo)
{
    const std::string from = gModel.mIsArmed ? Absolute(inFrom) : "";
    const std::string to = gModel.mIsArmed ? Absolute(inTo) : "";
    const int result = Real().rename(inFrom, inTo);
    if (gModel.mIsArmed && result == 0 && IsInside(from) && IsInside(to))
    {
        if (ParentOf(from) == ParentOf(to))
            AddChange(ParentOf(from), Change{NameOf(from), NameOf(to), false, Node{}});
        else
        {
            // Between folders each side is a change of its own folder.
            const CPowerCutFileSystem::Folder& source = gModel.mNow.mFolders[ParentOf(from)];
            // The node is taken from the entries with every pending change applied. The two sides
            // are separate changes, so a state may show the file in both folders or in neither.
            std::map<std::string, Node> entries = source.mDurable;
            for (const Change& change : source.mPending)
                Apply(entries, change);
            AddChange(ParentOf(to), Change{NameOf(to), "", false, entries[NameOf(from)]});
            AddChange(ParentOf(from), Change{NameOf(from), "", true, Node{}});
        }
    }
    Record("rename");
    return result;
}

// Filled by position, so the order must follow the members of CFSCSystemCalls.
const CFSCSystemCalls kPowerCutCalls = {
    CutOpen,      CutClose, CutRead, CutWrite,  CutLseek, CutFdatasync, CutFsync,
    CutFtruncate, CutFstat, CutStat, CutUnlink, CutFlock, CutMkdir,     CutRename,
};

// ---------------------------------------------------------------------------
// States

// One way a file's unsynced bytes may stand on the device: its length, which
// sectors hold the new bytes, and from where one sector is torn (its bytes
// from there on as they were).
struct Variant
{
    // Length of the file in this variant.
    std::size_t mLength = 0;
    // Otherwise true for a sector that takes the current bytes.
    std::vector<bool> mNewSectors; // empty: all new
    // Overrides mNewSectors: every byte comes from the durable bytes.
    bool mNoneNew = false;
    // SIZE_MAX: not torn.
    std::size_t mTornFrom = SIZE_MAX;
};

std::size_t SectorCount(std::size_t inLength)
{
    // Rounds up: 513 bytes make 2 sectors.
    return (inLength + kSectorSize - 1) / kSectorSize;
}

// A byte is new only if its sector is new and it lies before mTornFrom; past a source's end it is
// zero. Durable "ab", current "abcd", length 4, torn from 3: "abc\0".
std::string Build(const CPowerCutFileSystem::File& inFile, const Variant& inVariant)
{
    const std::string& before = inFile.mDurable;
    const std::string& after = inFile.mCurrent;
    std::string bytes(inVariant.mLength, '\0');
    for (std::size_t i = 0; i < inVariant.mLength; ++i)
    {
        const std::size_t sector = i / kSectorSize;
        bool isNew = !inVariant.mNoneNew &&
                     (inVariant.mNewSectors.empty() ||
                      (sector < inVariant.mNewSectors.size() && inVariant.mNewSectors[sector]));
        if (i >= inVariant.mTornFrom)
            isNew = false;
        const std::string& source = isNew ? after : before;
        bytes[i] = i < source.size() ? source[i] : '\0';
    }
    return bytes;
}

std::vector<Variant> VariantsOf(const CPowerCutFileSystem::File& inFile, std::mt19937& ioRandom)
{
    const std::string& before = inFile.mDurable;
    const std::string& after = inFile.mCurrent;
    std::vector<Variant> variants;
    Variant durable;
    durable.mLength = before.size();
    durable.mNoneNew = true;
    // The first variant is always the durable bytes as they stand, and the second the current
    // bytes in full.
    variants.push_back(durable);
    // An unchanged file has the durable variant alone.
    if (before == after)
        return variants;
    Variant current;
    current.mLength = after.size();
    variants.push_back(current);

    const bool isAppend =
        after.size() > before.size() && after.compare(0, before.size(), before) == 0;
    const bool isTruncation =
        after.size() < before.size() && before.compare(0, after.size(), after) == 0;
    // A truncation stands at either its old or its new length.
    if (isTruncation)
        return variants;
    if (isAppend)
    {
        // Whole sectors kept from the start of the appended bytes; then each
        // kept length with its last sector torn at every byte of it.
        std::vector<std::size_t> lengths;
        // With 100 bytes durable and 1300 current, the kept lengths are 512 and 1024, and then
        // 1300 is added for the tears.
        for (std::size_t at = (before.size() / kSectorSize + 1) * kSectorSize; at < after.size();
             at += kSectorSize)
            lengths.push_back(at);
        for (std::size_t length : lengths)
        {
            Variant kept;
            kept.mLength = length;
            variants.push_back(kept);
        }
        lengths.push_back(after.size());
        for (std::size_t length : lengths)
        {
            const std::size_t sectorStart =
                std::max(before.size(), (length - 1) / kSectorSize * kSectorSize);
            // Tears the last sector of each length, after the durable bytes. For length 1024 that
            // is from 513 to 1023. Bytes past a tear come from the shorter durable bytes, so they
            // read as zeros.
            for (std::size_t from = sectorStart + 1; from < length; ++from)
            {
                Variant torn;
                torn.mLength = length;
                torn.mTornFrom = from;
                variants.push_back(torn);
            }
        }
        return variants;
    }

    // Overwritten in place: the sectors that differ, each old or new.
    const std::size_t sectors = SectorCount(std::max(before.size(), after.size()));
    std::vector<std::size_t> changed;
    for (std::size_t sector = 0; sector < sectors; ++sector)
    {
        const std::size_t start = sector * kSectorSize;
        const auto slice = [&](const std::string& inBytes)
        {
            // Each side's sector is padded with zeros, so a sector past one side's end differs
            // whenever the other holds anything but zeros there.
            std::string piece = start < inBytes.size() ? inBytes.substr(start, kSectorSize) : "";
            piece.resize(kSectorSize, '\0');
            return piece;
        };
        if (slice(before) != slice(after))
            changed.push_back(sector);
    }
    std::vector<std::vector<bool>> masks;
    const auto maskOf = [&](auto inIsNew)
    {
        std::vector<bool> mask(sectors, false);
        for (std::size_t i = 0; i < changed.size(); ++i)
            mask[changed[i]] = inIsNew(i);
        return mask;
    };
    // For each changed sector: it alone new, all but it new, and those before it new, as an
    // ordered write-back cut at that point.
    for (std::size_t one = 0; one < changed.size(); ++one)
    {
        masks.push_back(maskOf([&](std::size_t i) { return i == one; }));
        masks.push_back(maskOf([&](std::size_t i) { return i != one; }));
        masks.push_back(maskOf([&](std::size_t i) { return i < one; }));
    }
    // Random masks come only with two or more changed sectors, drawn from ioRandom, so a fixed
    // seed repeats them.
    for (int i = 0; i < kRandomMasks && changed.size() > 1; ++i)
        masks.push_back(maskOf([&](std::size_t) { return ioRandom() % 2 == 0; }));
    for (const std::vector<bool>& mask : masks)
    {
        for (const std::size_t length : {before.size(), after.size()})
        {
            Variant mixed;
            mixed.mLength = length;
            mixed.mNewSectors = mask;
            variants.push_back(mixed);
            // When the lengths are equal, each mask is tried once.
            if (before.size() == after.size())
                break;
        }
    }
    // Written back in order and torn in the middle of a changed sector.
    for (std::size_t one = 0; one < changed.size(); ++one)
    {
        Variant torn;
        torn.mLength = after.size();
        torn.mNewSectors = maskOf([&](std::size_t i) { return i <= one; });
        // Halfway into a changed sector: sector 2 tears from 2 * 512 + 256 = 1280, held to the
        // current length.
        torn.mTornFrom = std::min(after.size(), changed[one] * kSectorSize + kSectorSize / 2);
        variants.push_back(torn);
    }
    return variants;
}

// The folders and files reachable from inFolder once each folder kept the
// first inKept of its pending changes and each file stands as its variant.
void Walk(const Cut& inCut, const std::string& inFolder,
          const std::map<std::string, std::size_t>& inKept,
          const std::map<long, std::string>& inBytes, CPowerCutFileSystem::State& outState)
{
    const auto folder = inCut.mFolders.find(inFolder);
    if (folder == inCut.mFolders.end())
        return;
    std::map<std::string, Node> entries = folder->second.mDurable;
    const auto kept = inKept.find(inFolder);
    const std::size_t count = kept == inKept.end() ? 0 : kept->second;
    // Keeping 0 leaves only the durable entries.
    for (std::size_t i = 0; i < count; ++i)
        Apply(entries, folder->second.mPending[i]);
    for (const auto& [name, node] : entries)
    {
        const std::string path = inFolder + "/" + name;
        CPowerCutFileSystem::Entry entry;
        entry.mIsFolder = node.mIsFolder;
        if (node.mIsFolder)
        {
            outState[path] = entry;
            Walk(inCut, path, inKept, inBytes, outState);
            continue;
        }
        const auto file = inCut.mFiles.find(node.mFile);
        if (file == inCut.mFiles.end())
            continue;
        const auto bytes = inBytes.find(node.mFile);
        // A file with no chosen variant (durable equal to current) stands as its durable bytes.
        // mWritten keeps the current bytes to compare against.
        entry.mBytes = bytes != inBytes.end() ? bytes->second : file->second.mDurable;
        entry.mWritten = file->second.mCurrent;
        outState[path] = entry;
    }
}

} // namespace

CPowerCutFileSystem::CPowerCutFileSystem(const std::string& inRoot)
{
    char resolved[PATH_MAX];
    // realpath follows links; a missing root throws before anything is changed.
    if (realpath(inRoot.c_str(), resolved) == nullptr)
        throw std::runtime_error("no folder " + inRoot);
    gModel = Model();
    gModel.mRoot = resolved;
    gModel.mRootAsGiven = inRoot;
    mRoot = resolved;
    // From here every call through CFSCSystemCalls reaches the Cut functions, which only pass
    // through until Arm.
    CFSCSystemCalls::Current() = kPowerCutCalls;
}

CPowerCutFileSystem::~CPowerCutFileSystem()
{
    // The real calls come back before the model is cleared.
    CFSCSystemCalls::Reset();
    gModel = Model();
}

void CPowerCutFileSystem::Arm()
{
    // Starts a fresh record; the descriptors tracked before this are forgotten.
    gModel.mNow = Cut();
    gModel.mCuts.clear();
    gModel.mFileOf.clear();
    gModel.mFolderOf.clear();
    gModel.mFileByInode.clear();
    gModel.mNow.mFolders[mRoot] = Folder{};
    // Every file found is taken as durable; a folder's own record is created on first mention,
    // whether as a parent or itself.
    for (const auto& item : std::filesystem::recursive_directory_iterator(mRoot))
    {
        const std::string path = item.path().string();
        Folder& parent = gModel.mNow.mFolders[ParentOf(path)];
        if (item.is_directory())
        {
            gModel.mNow.mFolders[path];
            parent.mDurable[NameOf(path)] = Node{true, -1};
            continue;
        }
        struct stat info = {};
        // A file that vanished meanwhile is skipped.
        if (Real().stat(path.c_str(), &info) != 0)
            continue;
        parent.mDurable[NameOf(path)] =
            Node{false, NewFile(ReadWhole(path), info.st_dev, info.st_ino)};
    }
    gModel.mIsArmed = true;
}

void CPowerCutFileSystem::Disarm()
{
    // The cuts and their files stay for StatesAt; only descriptor tracking stops.
    gModel.mIsArmed = false;
    gModel.mFileOf.clear();
    gModel.mFolderOf.clear();
}

long CPowerCutFileSystem::Calls() const
{
    return static_cast<long>(gModel.mCuts.size());
}

const std::vector<CPowerCutFileSystem::Cut>& CPowerCutFileSystem::Cuts() const
{
    return gModel.mCuts;
}

std::vector<CPowerCutFileSystem::State> CPowerCutFileSystem::StatesAt(const Cut& inCut,
                                                                      std::size_t inMost,
                                                                      std::mt19937& ioRandom,
                                                                      std::uint64_t& outAllStates)
{
    // The choices: per folder how many of its changes are kept, per file
    // which of its variants stands. Choice 0 loses all, choice 1 (or the
    // last for a folder) keeps all.
    std::vector<std::string> folders;
    // Positions are mixed-radix: folders first, then files. One folder with 2 pending changes
    // (radix 3) and one file with 4 variants give 12 states, and index 7 means folder 7 % 3 = 1,
    // file 7 / 3 = 2.
    std::vector<std::size_t> radix;
    for (const auto& [path, folder] : inCut.mFolders)
    {
        if (folder.mPending.empty())
            continue;
        folders.push_back(path);
        radix.push_back(folder.mPending.size() + 1);
    }
    std::vector<long> files;
    std::vector<std::vector<Variant>> variants;
    for (const auto& [number, file] : inCut.mFiles)
    {
        if (file.mDurable == file.mCurrent)
            continue;
        files.push_back(number);
        variants.push_back(VariantsOf(file, ioRandom));
        radix.push_back(variants.back().size());
    }

    std::uint64_t all = 1;
    for (const std::size_t each : radix)
        all = all > UINT64_MAX / each ? UINT64_MAX : all * each;
    outAllStates = all;

    std::vector<std::vector<std::size_t>> choices;
    // Every state is listed when they number at most inMost; otherwise they are sampled.
    if (all <= inMost)
    {
        for (std::uint64_t index = 0; index < all; ++index)
        {
            std::vector<std::size_t> choice;
            std::uint64_t rest = index;
            for (const std::size_t each : radix)
            {
                choice.push_back(static_cast<std::size_t>(rest % each));
                rest /= each;
            }
            choices.push_back(choice);
        }
    }
    else
    {
        std::set<std::vector<std::size_t>> drawn;
        // Always included: nothing kept (durable variants), and everything kept (each folder's
        // last choice, each file's current variant at choice 1). Every file here has at least two
        // variants.
        std::vector<std::size_t> none(radix.size(), 0);
        std::vector<std::size_t> everything(radix.size(), 1);
        for (std::size_t i = 0; i < folders.size(); ++i)
            everything[i] = radix[i] - 1;
        for (const auto& choice : {none, everything})
            if (drawn.insert(choice).second)
                choices.push_back(choice);
        // Duplicates are rejected, and attempts are capped at eight times inMost, so fewer than
        // inMost states may come back.
        for (std::size_t attempt = 0; choices.size() < inMost && attempt < inMost * 8; ++attempt)
        {
            std::vector<std::size_t> choice;
            for (const std::size_t each : radix)
                choice.push_back(static_cast<std::size_t>(ioRandom() % each));
            if (drawn.insert(choice).second)
                choices.push_back(choice);
        }
    }

    std::vector<State> states;
    for (const std::vector<std::size_t>& choice : choices)
    {
        std::map<std::string, std::size_t> kept;
        for (std::size_t i = 0; i < folders.size(); ++i)
            kept[folders[i]] = choice[i];
        std::map<long, std::string> bytes;
        for (std::size_t i = 0; i < files.size(); ++i)
            bytes[files[i]] =
                Build(inCut.mFiles.at(files[i]), variants[i][choice[folders.size() + i]]);
        State state;
        Walk(inCut, inCut.mRoot, kept, bytes, state);
        states.push_back(std::move(state));
    }
    return states;
}

void CPowerCutFileSystem::Restore(const State& inState) const
{
    // Empties the root but keeps the root itself.
    for (const auto& item : std::filesystem::directory_iterator(mRoot))
        std::filesystem::remove_all(item.path());
    for (const auto& [path, entry] : inState)
    {
        if (entry.mIsFolder)
        {
            // create_directory needs the parent, so each folder must come before its contents in
            // the state's order.
            std::filesystem::create_directory(path);
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(entry.mBytes.data(), static_cast<std::streamsize>(entry.mBytes.size()));
    }
}
