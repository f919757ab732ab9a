#pragma once

#include <cstdint>

// The six checks. Each raises CFSCException with a message naming the
// condition text, the source file and the line; a holding check does nothing.
// Check sites use the FSC_ASSERT_... wrappers, which supply the text, file and
// line once.

[[noreturn]] void FSCFailCheck(const char* inMessage);

// The failures, out of line: a holding check costs one test at its site.
[[noreturn]] void FailFalse(const char* inCondition, const char* inFile, long inLine);
[[noreturn]] void FailTrue(const char* inCondition, const char* inFile, long inLine);
[[noreturn]] void FailNotZero(const char* inCondition, const char* inFile, long inLine);
[[noreturn]] void FailZero(const char* inCondition, std::int32_t inValue, const char* inFile,
                           long inLine);
[[noreturn]] void FailInRange(const char* inCondition, std::int32_t inValue, std::int32_t inLowest,
                              std::int32_t inHighest, const char* inFile, long inLine);
[[noreturn]] void FailNotNull(const char* inCondition, const char* inFile, long inLine);

inline void AssertFalse(const char* inCondition, bool inValue, const char* inFile, long inLine)
{
    if (inValue) [[unlikely]]
        FailFalse(inCondition, inFile, inLine);
}

inline void AssertTrue(const char* inCondition, bool inValue, const char* inFile, long inLine)
{
    if (!inValue) [[unlikely]]
        FailTrue(inCondition, inFile, inLine);
}

inline void AssertNotZero(const char* inCondition, std::int32_t inValue, const char* inFile,
                          long inLine)
{
    if (inValue == 0) [[unlikely]]
        FailNotZero(inCondition, inFile, inLine);
}

inline void AssertZero(const char* inCondition, std::int32_t inValue, const char* inFile,
                       long inLine)
{
    if (inValue != 0) [[unlikely]]
        FailZero(inCondition, inValue, inFile, inLine);
}

inline void AssertInRange(const char* inCondition, std::int32_t inValue, std::int32_t inLowest,
                          std::int32_t inHighest, const char* inFile, long inLine)
{
    if (inValue < inLowest || inValue > inHighest) [[unlikely]]
        FailInRange(inCondition, inValue, inLowest, inHighest, inFile, inLine);
}

inline void AssertNotNull(const char* inCondition, const void* inPointer, const char* inFile,
                          long inLine)
{
    if (inPointer == nullptr) [[unlikely]]
        FailNotNull(inCondition, inFile, inLine);
}

#define FSC_ASSERT_FALSE(cond) AssertFalse(#cond, static_cast<bool>(cond), __FILE__, __LINE__)
#define FSC_ASSERT_TRUE(cond) AssertTrue(#cond, static_cast<bool>(cond), __FILE__, __LINE__)
#define FSC_ASSERT_NOT_ZERO(value)                                                                 \
    AssertNotZero(#value, static_cast<std::int32_t>(value), __FILE__, __LINE__)
#define FSC_ASSERT_ZERO(value)                                                                     \
    AssertZero(#value, static_cast<std::int32_t>(value), __FILE__, __LINE__)
// 16-bit enumerations widen without sign, so a 16-bit -1 reports as 65535.
#define FSC_ASSERT_IN_RANGE(value, lowest, highest)                                                \
    AssertInRange(#value, static_cast<std::int32_t>(value), (lowest), (highest), __FILE__, __LINE__)
#define FSC_ASSERT_NOT_NULL(pointer)                                                               \
    AssertNotNull(#pointer, static_cast<const void*>(pointer), __FILE__, __LINE__)
// For the default branch of a selection: reaching it fails at once.
#define FSC_FAIL(name) AssertFalse(#name, true, __FILE__, __LINE__)
