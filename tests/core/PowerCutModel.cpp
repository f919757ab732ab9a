// The power-cut model itself: what it lets a cut keep and lose, so that the
// power-cut tests of the station cannot pass on a model that forgets nothing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CrossPlatform/CFSCSystemCalls.h"
#include "support/CPowerCutFileSystem.h"
#include "support/CTempFolder.h"

namespace
{

// Every file call in these cases goes through the current CFSCSystemCalls. The test then expects
// the armed CPowerCutFileSystem to have recorded at least one cut.
CFSCSystemCalls& Calls()
{
    return CFSCSystemCalls::Current();
}

int OpenFolder(const std::string& inPath)
{
    // O_DIRECTORY gives a descriptor for the folder itself, which fsync then uses to make its
    // entries durable.
    return Calls().open(inPath.c_str(), O_RDONLY | O_DIRECTORY, 0);
}

void Put(int inFd, const std::string& inBytes)
{
    // A failed ASSERT here returns only from Put; the calling lambda then goes on with its next
    // call.
    ASSERT_EQ(Calls().write(inFd, inBytes.data(), inBytes.size()),
              static_cast<ssize_t>(inBytes.size()));
}

// What the file holds in each state after the last call; "-" where it is gone.
std::set<std::string> FileAfterLastCut(const CPowerCutFileSystem& inFileSystem,
                                       const std::string& inPath)
{
    // A fixed seed makes the states drawn from the generator the same on every run.
    std::mt19937 random(1);
    std::uint64_t all = 0;
    std::set<std::string> held;
    for (const auto& state :
         CPowerCutFileSystem::StatesAt(inFileSystem.Cuts().back(), 100000, random, all))
    {
        const auto found = state.find(inPath);
        // Each state maps a path to its contents; a path missing from the state is recorded as
        // "-".
        held.insert(found == state.end() ? "-" : found->second.mBytes);
    }
    return held;
}

// mHeld is compared as a whole set. A model that allows fewer outcomes fails just as one that
// allows more does.
struct ModelCase
{
    const char* mName;
    std::string mBefore; // a.txt on the device before; "-" for none
    std::function<void(const std::string& inFolder, const std::string& inFile)> mCalls;
    std::set<std::string> mHeld; // what the file may hold after the last call
    const char* mPath = "a.txt"; // the file looked at
};

// Keeps a prefix, then zeros up to the final length; for example, Torn(kOld + "B", 3) is "A\r\nB"
// plus three zero bytes, the 7 bytes of the full append.
std::string Torn(const std::string& inKept, std::size_t inZeros)
{
    return inKept + std::string(inZeros, '\0');
}

const std::string kOld = "A\r\n";

const ModelCase kModelCases[] = {
    {"AnAppendNotSyncedIsLostKeptOrTorn",
     kOld,
     [](const std::string&, const std::string& inFile)
     {
         // An unsynced append may be lost, kept, or kept at the new length with zeros after any
         // shorter prefix.
         const int fd = Calls().open(inFile.c_str(), O_RDWR, 0);
         Calls().lseek(fd, 0, SEEK_END);
         Put(fd, "BC\r\n");
         Calls().close(fd);
     },
     {kOld, kOld + "BC\r\n", Torn(kOld + "B", 3), Torn(kOld + "BC", 2), Torn(kOld + "BC\r", 1)}},
    {"ASyncedAppendStays",
     kOld,
     [](const std::string&, const std::string& inFile)
     {
         const int fd = Calls().open(inFile.c_str(), O_RDWR, 0);
         Calls().lseek(fd, 0, SEEK_END);
         Put(fd, "BC\r\n");
         Calls().fdatasync(fd);
         Calls().close(fd);
     },
     {kOld + "BC\r\n"}},
    {"AFileMadeAndSyncedButNotItsFolderMayBeGone",
     "-",
     [](const std::string&, const std::string& inFile)
     {
         // O_EXCL makes sure the file is new. fdatasync makes its data durable but not its entry
         // in the folder, so the file may vanish.
         const int fd = Calls().open(inFile.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
         Put(fd, "A");
         Calls().fdatasync(fd);
         Calls().close(fd);
     },
     {"-", "A"}},
    {"AFileMadeAndItsFolderSyncedStays",
     "-",
     [](const std::string& inFolder, const std::string& inFile)
     {
         const int fd = Calls().open(inFile.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
         const int folder = OpenFolder(inFolder);
         // Syncing the folder keeps the new entry. Nothing is written, so the file stays empty
         // ("").
         Calls().fsync(folder);
         Calls().close(folder);
         Calls().close(fd);
     },
     {""}},
    {"ARemovalNotSyncedMayBeUndone",
     kOld,
     [](const std::string&, const std::string& inFile) { Calls().unlink(inFile.c_str()); },
     {"-", kOld}},
    {"ARenameNotSyncedMayBeUndone",
     kOld,
     [](const std::string& inFolder, const std::string& inFile)
     {
         const std::string other = inFolder + "/b.txt";
         const int fd = Calls().open(other.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
         Put(fd, "B\r\n");
         // The new file is synced before the rename, so only the rename itself can be undone: the
         // result is all old or all new, never a partial file.
         Calls().fdatasync(fd);
         Calls().close(fd);
         Calls().rename(other.c_str(), inFile.c_str());
     },
     {kOld, "B\r\n"}},
    {"ATruncationNotSyncedMayBeUndone",
     kOld,
     [](const std::string&, const std::string& inFile)
     {
         const int fd = Calls().open(inFile.c_str(), O_RDWR, 0);
         // Cutting the file to 1 byte leaves "A"; without a sync, the old contents may come back.
         Calls().ftruncate(fd, 1);
         Calls().close(fd);
     },
     {kOld, "A"}},
    {"AnOverwriteNotSyncedLeavesEachSectorOldOrNewOrTorn",
     std::string(1024, 'o'),
     [](const std::string&, const std::string& inFile)
     {
         const int fd = Calls().open(inFile.c_str(), O_RDWR, 0);
         // Overwriting 1024 bytes in place: the set lists exactly the six whole and mixed results
         // that the model must allow.
         Put(fd, std::string(1024, 'n'));
         Calls().close(fd);
     },
     {std::string(1024, 'o'), std::string(1024, 'n'), std::string(512, 'n') + std::string(512, 'o'),
      std::string(512, 'o') + std::string(512, 'n'), std::string(256, 'n') + std::string(768, 'o'),
      std::string(768, 'n') + std::string(256, 'o')}},
    {"AFolderMadeWithoutSyncingItsParentMayBeGoneWithItsFiles",
     "-",
     [](const std::string& inFolder, const std::string&)
     {
         const std::string made = inFolder + "/made";
         Calls().mkdir(made.c_str(), 0777);
         const int fd = Calls().open((made + "/a.txt").c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
         // The new folder and its entries are synced, but not its parent, so the folder and its
         // file may vanish together.
         const int folder = OpenFolder(made);
         Calls().fsync(folder);
         Calls().close(folder);
         Calls().close(fd);
     },
     {"-", ""},
     "made/a.txt"},
};

// Google Test uses this overload to print the case by its name rather than its bytes.
void PrintTo(const ModelCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

class PowerCutModel : public testing::TestWithParam<ModelCase>
{
};

TEST_P(PowerCutModel, ACutKeepsWhatWasSyncedAndMayLoseTheRest)
{
    CTempFolder temporary;
    // The symbolic links in the temporary path are resolved; the same resolved folder is given to
    // the model, to the calls and to the lookup.
    const std::string folder = std::filesystem::canonical(temporary.Path()).string();
    const std::string file = folder + "/a.txt";
    // "-" stands for no file before the calls.
    if (GetParam().mBefore != "-")
        CTempFolder::WriteFile(file, GetParam().mBefore);
    CPowerCutFileSystem fileSystem(folder);
    // Only calls made between Arm and Disarm are recorded as cuts; the file written above is the
    // starting state.
    fileSystem.Arm();
    GetParam().mCalls(folder, file);
    fileSystem.Disarm();
    // FileAfterLastCut reads Cuts().back(), which must not be called on an empty list.
    ASSERT_FALSE(fileSystem.Cuts().empty());
    EXPECT_EQ(FileAfterLastCut(fileSystem, folder + "/" + GetParam().mPath), GetParam().mHeld);
}

INSTANTIATE_TEST_SUITE_P(Cases, PowerCutModel, testing::ValuesIn(kModelCases),
                         [](const testing::TestParamInfo<ModelCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

} // namespace
