#pragma once

#include <exception>

#include "CrossPlatform/FSCTypes.h"

/// A failed check or a file failure, with a message of at most 1023
/// characters held in a zero-filled field.
class CFSCException : public std::exception
{
public:
    explicit CFSCException(const char* inMessage);
    CFSCException(const CFSCException& inOther) noexcept;
    CFSCException& operator=(const CFSCException& inOther) noexcept;
    ~CFSCException() override;

    const char* what() const noexcept override;

protected:
    CFSCException() noexcept;

    char mMessage[kPathSize];
};
