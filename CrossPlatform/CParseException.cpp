/*
 * Builds a parse error's message, with its line number appended, in CFSCException's buffer
 * mMessage; snprintf cuts text that does not fit.
 */
#include "CrossPlatform/CParseException.h"

#include <cstdio>

CParseException::CParseException(const char* inText, std::int32_t inLineNumber) : CFSCException()
{
    if (inText != nullptr)
        std::snprintf(mMessage, sizeof mMessage, "%s (Line %d).", inText,
                      static_cast<int>(inLineNumber));
}

CParseException::CParseException(const char* inExpected, const char* inFound,
                                 std::int32_t inLineNumber)
    : CFSCException()
{
    // If either text is null, mMessage stays as the base constructor left it.
    if (inExpected != nullptr && inFound != nullptr)
        std::snprintf(mMessage, sizeof mMessage,
                      "Expected to find a %s, but found a %s instead (Line %d).", inExpected,
                      inFound, static_cast<int>(inLineNumber));
}

CParseException::~CParseException() = default;
