/*
 * Tests the check helpers and the exception classes. A failing check throws a CFSCException whose
 * text names the expression, its value or range where given, the file and the line, and a holding
 * check throws nothing. The FSC_ macros supply the expression text, __FILE__ and __LINE__
 * themselves. Texts are cut to kPathSize - 1 characters, which the tests also pin at 1023. A null
 * name or file prints as empty, while any null part of a CParseException empties its whole text,
 * and that class is caught as a CFSCException.
 */
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CrossPlatform/CFSCException.h"
#include "CrossPlatform/CParseException.h"
#include "CrossPlatform/FSCAssert.h"
#include "CrossPlatform/FSCTypes.h"

namespace
{
// Returns the what() text of a CFSCException thrown by inCall. It returns "(no exception)" when
// none is thrown, so a check that does not fire fails the comparison with a readable value. Other
// exception types pass through.
std::string MessageOf(const std::function<void()>& inCall)
{
    try
    {
        inCall();
    }
    catch (const CFSCException& exception)
    {
        return exception.what();
    }
    return "(no exception)";
}

struct FailingCheck
{
    const char* mName;
    std::function<void()> mCall;
    const char* mExpected;
};

TEST(Checks, FailingChecksFormatTheirMessages)
{
    const char* file = "CrossPlatform/CFSCFile.cpp";
    // AssertZero adds the actual value in parentheses, and AssertInRange adds the value and both
    // bounds. Null name and file texts print as nothing, leaving " is false" and empty quotes.
    const FailingCheck cases[] = {
        {"false", [&] { AssertFalse("isFileOpen", true, file, 12); },
         "isFileOpen is true (\"CrossPlatform/CFSCFile.cpp\" Line 12)"},
        {"true", [&] { AssertTrue("isOpen", false, file, 7); },
         "isOpen is false (\"CrossPlatform/CFSCFile.cpp\" Line 7)"},
        {"not zero", [&] { AssertNotZero("inBufferSize", 0, file, 300); },
         "inBufferSize is zero (\"CrossPlatform/CFSCFile.cpp\" Line 300)"},
        {"zero with -1", [&] { AssertZero("nResult", -1, file, 41); },
         "nResult is not zero (-1) (\"CrossPlatform/CFSCFile.cpp\" Line 41)"},
        {"in range above", [&] { AssertInRange("inMode", 3, 0, 2, file, 9); },
         "inMode (3) is NOT in [0..2] (\"CrossPlatform/CFSCFile.cpp\" Line 9)"},
        {"in range below", [&] { AssertInRange("inMode", -1, 0, 2, file, 9); },
         "inMode (-1) is NOT in [0..2] (\"CrossPlatform/CFSCFile.cpp\" Line 9)"},
        {"in range negative bounds", [&] { AssertInRange("delta", -11, -10, -5, file, 1); },
         "delta (-11) is NOT in [-10..-5] (\"CrossPlatform/CFSCFile.cpp\" Line 1)"},
        {"not null", [&] { AssertNotNull("inEntry", nullptr, file, 88); },
         "inEntry is NULL (\"CrossPlatform/CFSCFile.cpp\" Line 88)"},
        {"null texts", [] { AssertTrue(nullptr, false, nullptr, 3); }, " is false (\"\" Line 3)"},
    };
    for (const FailingCheck& check : cases)
    {
        SCOPED_TRACE(check.mName);
        EXPECT_EQ(MessageOf(check.mCall), check.mExpected);
    }
}

TEST(Checks, HoldingChecksDoNothing)
{
    const char* file = "f.cpp";
    // Boundary cases: both range ends are inclusive (0 and 2 in [0..2], -10 in [-10..-5]), and
    // AssertNotZero accepts a negative value.
    const std::function<void()> holding[] = {
        [&] { AssertFalse("c", false, file, 1); },
        [&] { AssertTrue("c", true, file, 1); },
        [&] { AssertNotZero("c", -1, file, 1); },
        [&] { AssertZero("c", 0, file, 1); },
        [&] { AssertInRange("c", 0, 0, 2, file, 1); },
        [&] { AssertInRange("c", 2, 0, 2, file, 1); },
        [&] { AssertInRange("c", -10, -10, -5, file, 1); },
        [&] { AssertNotNull("c", file, file, 1); },
    };
    for (const auto& call : holding)
        EXPECT_NO_THROW(call());
}

TEST(Checks, MacrosSupplyTextFileAndLine)
{
    const std::string file = __FILE__;
    // The expected messages embed __FILE__, so this check fails first, with a clear reason, if the
    // build records sources under another path.
    ASSERT_EQ(file, "tests/core/Checks.cpp") << "the build records sources by project path";

    // a 16-bit -1 widens without sign
    const std::uint16_t inMode = static_cast<std::uint16_t>(-1);
    // __LINE__ + 1 is the line of the macro call, so the call must stay on the very next line.
    // Worked: -1 stored in 16 bits prints as 65535, which is above 2.
    const long rangeLine = __LINE__ + 1;
    const std::string range = MessageOf([&] { FSC_ASSERT_IN_RANGE(inMode, 0, 2); });
    EXPECT_EQ(range, "inMode (65535) is NOT in [0..2] (\"" + file + "\" Line " +
                         std::to_string(rangeLine) + ")");

    const std::int32_t mFileHandle = -1;
    constexpr std::int32_t kClosed = -1;
    const long falseLine = __LINE__ + 1;
    const std::string expression = MessageOf([&] { FSC_ASSERT_FALSE(mFileHandle == kClosed); });
    EXPECT_EQ(expression, "mFileHandle == kClosed is true (\"" + file + "\" Line " +
                              std::to_string(falseLine) + ")");

    const long failLine = __LINE__ + 1;
    // unknownMode is declared nowhere, so FSC_FAIL must turn its argument into text and never
    // evaluate it. The message reads as if that text were a true condition.
    const std::string fail = MessageOf([] { FSC_FAIL(unknownMode); });
    EXPECT_EQ(fail, "unknownMode is true (\"" + file + "\" Line " + std::to_string(failLine) + ")");

    const char* inBarcode = nullptr;
    // Only the start of the message is checked here, since file and line formatting is covered by
    // the cases above.
    EXPECT_EQ(MessageOf([&] { FSC_ASSERT_NOT_NULL(inBarcode); }).rfind("inBarcode is NULL (", 0),
              0u);
    const std::uint32_t inBufferSize = 0;
    EXPECT_EQ(
        MessageOf([&] { FSC_ASSERT_NOT_ZERO(inBufferSize); }).rfind("inBufferSize is zero", 0), 0u);
    const int nResult = -1;
    EXPECT_EQ(MessageOf([&] { FSC_ASSERT_ZERO(nResult); }).rfind("nResult is not zero (-1)", 0),
              0u);
}

TEST(Checks, LongMessagesAreCutAt1023)
{
    // Worked: 2000 'c' characters plus the suffix is far over 1023, and keeping the first 1023
    // characters drops the file and line part entirely.
    const std::string condition(2000, 'c');
    const std::string full = condition + " is true (\"f.cpp\" Line 5)";
    const std::string message =
        MessageOf([&] { AssertFalse(condition.c_str(), true, "f.cpp", 5); });
    EXPECT_EQ(message.size(), kPathSize - 1);
    EXPECT_EQ(message, full.substr(0, kPathSize - 1));

    // just fitting: 1023 characters stay whole
    const std::string fitting(1023 - std::strlen(" is true (\"f.cpp\" Line 5)"), 'd');
    const std::string whole = MessageOf([&] { AssertFalse(fitting.c_str(), true, "f.cpp", 5); });
    EXPECT_EQ(whole, fitting + " is true (\"f.cpp\" Line 5)");
}

TEST(Exceptions, TextIsKeptCutOrLeftEmpty)
{
    EXPECT_STREQ(CFSCException("File failure").what(), "File failure");
    // A null text gives an empty message, not a crash.
    EXPECT_STREQ(CFSCException(nullptr).what(), "");
    const std::string longText(1500, 'x');
    EXPECT_EQ(std::string(CFSCException(longText.c_str()).what()), longText.substr(0, 1023));

    // Copy construction and assignment both keep the source's text.
    CFSCException original("first");
    CFSCException copy(original);
    EXPECT_STREQ(copy.what(), "first");
    CFSCException assigned("second");
    assigned = original;
    EXPECT_STREQ(assigned.what(), "first");
}

TEST(Exceptions, ParseExceptionForms)
{
    struct Case
    {
        CParseException mException;
        const char* mExpected;
    };
    // Two wordings: "TEXT (Line N)." and "Expected to find a X, but found a Y instead (Line N).".
    // A null in any text part leaves the whole message empty.
    const Case cases[] = {
        {CParseException("A scan was found that contains invalid characters", 3),
         "A scan was found that contains invalid characters (Line 3)."},
        {CParseException("Copy", "Patron or Command", 12),
         "Expected to find a Copy, but found a Patron or Command instead (Line 12)."},
        {CParseException(nullptr, 4), ""},
        {CParseException(nullptr, "Copy", 4), ""},
        {CParseException("Copy", nullptr, 4), ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.mException.what(), c.mExpected);

    const std::string longText(2000, 'y');
    // The parse message is cut to the same 1023 characters.
    EXPECT_EQ(std::strlen(CParseException(longText.c_str(), 1).what()), 1023u);
}

TEST(Exceptions, ParseExceptionIsCaughtAsFileException)
{
    bool caughtAsFileException = false;
    try
    {
        throw CParseException("End of file reached prematurely.", 1);
    }
    catch (const CFSCException& exception)
    {
        caughtAsFileException = true;
        EXPECT_STREQ(exception.what(), "End of file reached prematurely. (Line 1).");
    }
    EXPECT_TRUE(caughtAsFileException);

    // CParseException is also caught as a std::exception, and FSCFailCheck throws a CFSCException
    // directly.
    EXPECT_THROW(throw CParseException("Item", "Patron", 2), std::exception);
    EXPECT_THROW(FSCFailCheck("direct"), CFSCException);
}
} // namespace
