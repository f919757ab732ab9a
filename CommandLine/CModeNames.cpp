/*
 * Maps mode names to mode numbers through CFunctionTable. Find tries modes kModeCheckIn to
 * kModeCheckOutAlternate in turn and takes the first exact match; a null name means the function
 * lacks that mode.
 */
#include "CommandLine/CModeNames.h"

#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTypes.h"

bool CModeNames::Find(const std::string& inName, std::uint16_t inFunction, std::uint16_t& outMode)
{
    for (std::uint16_t mode = kModeCheckIn; mode <= kModeCheckOutAlternate; ++mode)
    {
        const char* name = GetName(inFunction, mode);
        if (name != nullptr && inName == name)
        {
            outMode = mode;
            return true;
        }
    }
    return false;
}

const char* CModeNames::GetName(std::uint16_t inFunction, std::uint16_t inMode)
{
    if (inMode > kModeCheckOutAlternate)
        return nullptr;
    return CFunctionTable::GetMode(inFunction, inMode).mName;
}
