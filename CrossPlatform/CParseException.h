#pragma once

#include <cstdint>

#include "CrossPlatform/CFSCException.h"

/// A scan file whose lines break the line rules or the function's grammar.
class CParseException : public CFSCException
{
public:
    /// "%s (Line %d)."; a null text leaves the message empty.
    CParseException(const char* inText, std::int32_t inLineNumber);
    /// "Expected to find a %s, but found a %s instead (Line %d)."; a null text
    /// leaves the message empty.
    CParseException(const char* inExpected, const char* inFound, std::int32_t inLineNumber);
    ~CParseException() override;
};
