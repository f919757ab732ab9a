/*
 * Turns failed checks into CFSCException. Each Fail function formats the condition text, the file
 * and the line through one variadic helper. That helper hands the finished message to
 * FSCFailCheck, which throws it.
 */
#include "CrossPlatform/FSCAssert.h"

#include <cstdarg>
#include <cstdio>

#include "CrossPlatform/CFSCException.h"

namespace
{
// A missing text prints as nothing rather than reaching printf as null.
const char* Text(const char* inText)
{
    return inText != nullptr ? inText : "";
}

[[noreturn]] void FailFormatted(const char* inFormat, ...)
{
    // zeroed and cut at 1023 characters by vsnprintf
    char message[kPathSize] = {};
    va_list arguments;
    va_start(arguments, inFormat);
    std::vsnprintf(message, sizeof message, inFormat, arguments);
    va_end(arguments);
    // FSCFailCheck always throws, which is what lets this helper be declared noreturn.
    FSCFailCheck(message);
}
} // namespace

void FSCFailCheck(const char* inMessage)
{
    throw CFSCException(inMessage);
}

void FailFalse(const char* inCondition, const char* inFile, long inLine)
{
    FailFormatted("%s is true (\"%s\" Line %ld)", Text(inCondition), Text(inFile), inLine);
}

void FailTrue(const char* inCondition, const char* inFile, long inLine)
{
    FailFormatted("%s is false (\"%s\" Line %ld)", Text(inCondition), Text(inFile), inLine);
}

void FailNotZero(const char* inCondition, const char* inFile, long inLine)
{
    FailFormatted("%s is zero (\"%s\" Line %ld)", Text(inCondition), Text(inFile), inLine);
}

// The value is cast to long to match %ld. For example, a check on x holding 3 reads "x is not zero
// (3)", followed by the file and line.
void FailZero(const char* inCondition, std::int32_t inValue, const char* inFile, long inLine)
{
    FailFormatted("%s is not zero (%ld) (\"%s\" Line %ld)", Text(inCondition),
                  static_cast<long>(inValue), Text(inFile), inLine);
}

void FailInRange(const char* inCondition, std::int32_t inValue, std::int32_t inLowest,
                 std::int32_t inHighest, const char* inFile, long inLine)
{
    // Both bounds are printed as well as the value, so for example 70 against 0 to 12 reads "(70)
    // is NOT in [0..12]".
    FailFormatted("%s (%ld) is NOT in [%ld..%ld] (\"%s\" Line %ld)", Text(inCondition),
                  static_cast<long>(inValue), static_cast<long>(inLowest),
                  static_cast<long>(inHighest), Text(inFile), inLine);
}

void FailNotNull(const char* inCondition, const char* inFile, long inLine)
{
    FailFormatted("%s is NULL (\"%s\" Line %ld)", Text(inCondition), Text(inFile), inLine);
}
