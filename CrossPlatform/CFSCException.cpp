/*
 * Keeps the exception's message in a fixed, zero-filled field owned by the object, so what() never
 * points outside it. Copying and assignment take the whole field.
 */
#include "CrossPlatform/CFSCException.h"

#include <cstdio>
#include <cstring>

CFSCException::CFSCException() noexcept : std::exception()
{
    std::memset(mMessage, 0, sizeof mMessage);
}

CFSCException::CFSCException(const char* inMessage) : CFSCException()
{
    // A null message leaves the field zeroed, so what() returns an empty string.
    if (inMessage != nullptr)
        std::snprintf(mMessage, sizeof mMessage, "%s", inMessage);
}

CFSCException::CFSCException(const CFSCException& inOther) noexcept : std::exception(inOther)
{
    std::memcpy(mMessage, inOther.mMessage, sizeof mMessage);
}

CFSCException& CFSCException::operator=(const CFSCException& inOther) noexcept
{
    if (this != &inOther)
    {
        std::exception::operator=(inOther);
        std::memcpy(mMessage, inOther.mMessage, sizeof mMessage);
    }
    return *this;
}

CFSCException::~CFSCException() = default;

const char* CFSCException::what() const noexcept
{
    return mMessage;
}
