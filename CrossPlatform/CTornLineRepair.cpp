#include "CrossPlatform/CTornLineRepair.h"

#include <cstdio>
#include <exception>

#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CFSCFile.h"
#include "CrossPlatform/FSCScanCharacters.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
// Copies beside one file before a free name is given up on.
constexpr int kMostCopies = 999;

// Raises the failure of one step, named, with the system's reason when the
// file has one and the check's message otherwise.
[[noreturn]] void RaiseStep(const char* inStep, CFSCFile& inFile, const std::exception& inFailure)
{
    const char* reason = inFile.GetFailureReason();
    const std::string message =
        std::string(inStep) + ": " + (reason[0] != '\0' ? reason : inFailure.what());
    throw CFSCException(message.c_str());
}

} // namespace

CTornLineRepair::Shape CTornLineRepair::Examine(std::string_view inContents, std::size_t& outKept)
{
    outKept = inContents.size();
    if (inContents.empty() || inContents.back() == kLineFeed)
        return kEndsWhole;

    // The last line: what follows the last LF.
    const std::size_t lastEnd = inContents.rfind(kLineFeed);
    const std::size_t start = lastEnd == std::string_view::npos ? 0 : lastEnd + 1;
    const std::string_view line = inContents.substr(start);

    // A cut leaves the start of one write, the entry and its CR LF: the
    // entry's characters, perhaps its CR, then perhaps the zeros of a torn
    // sector, never more than the write held.
    std::size_t at = 0;
    while (at < line.size() && IsScanCharacter(static_cast<unsigned char>(line[at])))
        ++at;
    const std::size_t characters = at;
    if (at < line.size() && line[at] == kCarriageReturn)
        ++at;
    while (at < line.size() && line[at] == '\0')
        ++at;
    if (at < line.size() || characters > kMaxEntryLength || line.size() > kMaxEntryLength + 2)
        return kOther;

    outKept = start;
    return kCutShort;
}

std::string CTornLineRepair::FreeCopyName(const char* inPath)
{
    for (int number = 1; number <= kMostCopies; ++number)
    {
        std::string name = std::string(inPath) + kCopySuffix;
        if (number > 1)
        {
            // appended piece by piece: GCC 12 at -O3 takes a joined
            // temporary for an overlapping copy (-Wrestrict)
            name += '.';
            name += std::to_string(number);
        }
        // A cut name would be another file's.
        if (name.size() >= kPathSize)
            return std::string();
        CFSCFile copy(name.c_str(), CFSCFile::kRefusesLink);
        if (!copy.Exists())
            return name;
    }
    return std::string();
}

std::string CTornLineRepair::CopyAndCut(CFSCFile& ioFile, std::string_view inContents,
                                        std::size_t inKept)
{
    const unsigned int permissions = ioFile.GetPermissions();

    // The copy first, whole and on the device with its name; an earlier copy
    // is never written over (a name taken meanwhile is passed by).
    std::string copyPath;
    for (int attempt = 1;; ++attempt)
    {
        copyPath = FreeCopyName(ioFile.GetFileName());
        if (copyPath.empty() || attempt > kMostCopies)
            throw CFSCException("the copy could not be kept: no free name beside the file");
        CFSCFile copy(copyPath.c_str(), CFSCFile::kRefusesLink);
        bool isMade = false;
        try
        {
            isMade = copy.Create(permissions);
            if (!isMade)
                continue;
            copy.Open();
            copy.Write(inContents.data(), static_cast<std::uint32_t>(inContents.size()));
            copy.Close();
            break;
        }
        catch (const std::exception& failure)
        {
            copy.Close();
            // Create may fail once the name is there (its folder's sync)
            if (isMade || copy.Exists())
            {
                try
                {
                    copy.Delete();
                }
                catch (...)
                {
                    // the copy stays, incomplete; the file is still as it was
                }
            }
            RaiseStep("the copy could not be kept", copy, failure);
        }
    }

    try
    {
        ioFile.Truncate(static_cast<std::int64_t>(inKept));
    }
    catch (const std::exception& failure)
    {
        RaiseStep("the file could not be cut back", ioFile, failure);
    }
    return copyPath;
}

std::string CTornLineRepair::Shown(std::string_view inBytes)
{
    std::string shown;
    for (const char byte : inBytes)
    {
        if (byte == kCarriageReturn)
            shown += "\\r";
        else if (IsScanCharacter(static_cast<unsigned char>(byte)))
            shown += byte;
        else
        {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(byte));
            shown += escape;
        }
    }
    return shown;
}

std::string CTornLineRepair::Readable(std::string_view inBytes)
{
    std::size_t length = 0;
    while (length < inBytes.size() && IsScanCharacter(static_cast<unsigned char>(inBytes[length])))
        ++length;
    return std::string(inBytes.substr(0, length));
}
