#include "CommandLine/CModeNames.h"

#include "CrossPlatform/CFunctionTable.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{

// A mode tied to one function belongs only to it; the others belong to every
// function with more modes than the value.
struct CModeName
{
    const char* mName;
    std::uint16_t mMode;
    std::uint16_t mFunction; // kNone16: by the function's mode count
};

const CModeName kModeNames[] = {
    {"check-in", kModeCheckIn, kNone16},
    {"check-out", kModeCheckOut, kNone16},
    {"check-out-to-teacher", kModeCheckOutAlternate, kFunctionTextbookCirculation},
    {"check-out-to-location", kModeCheckOutAlternate, kFunctionAssetCirculation},
};

bool Belongs(const CModeName& inMode, std::uint16_t inFunction)
{
    return inMode.mFunction == kNone16 ? inMode.mMode < CFunctionTable::Get(inFunction).mModeCount
                                       : inMode.mFunction == inFunction;
}

} // namespace

bool CModeNames::Find(const std::string& inName, std::uint16_t inFunction, std::uint16_t& outMode)
{
    for (const CModeName& mode : kModeNames)
    {
        if (inName == mode.mName && Belongs(mode, inFunction))
        {
            outMode = mode.mMode;
            return true;
        }
    }
    return false;
}

const char* CModeNames::GetName(std::uint16_t inFunction, std::uint16_t inMode)
{
    for (const CModeName& mode : kModeNames)
    {
        if (mode.mMode == inMode && Belongs(mode, inFunction))
            return mode.mName;
    }
    return nullptr;
}
